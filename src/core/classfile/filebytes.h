#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a file, mapped where possible: pages come straight from the
// cache, so a large class costs neither a copy nor fresh memory.
class FileBytes
{
public:
    // False (last error code set) when path is no regular file or cannot be read.
    bool open(const QString &path);
    const QByteArray &bytes() const { return m_bytes; }

private:
    QFile m_file;  // unmaps when closed
    QByteArray m_bytes;
};

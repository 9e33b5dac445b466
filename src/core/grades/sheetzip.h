// The parts of a zip package that the XLSX and ODS readers take out.
#pragma once

#include "core/grades/sheetparts.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <quazip.h>

namespace sheetfile::detail {

class ZipParts
{
public:
    explicit ZipParts(const QByteArray &bytes);
    bool isOpen() const { return m_open; }
    bool has(const QString &name);

    enum class Result { Ok, Missing, Broken, TooBig, Encrypted };
    // The whole entry, unpacked up to kMaxUnpacked; a part whose data do not
    // match its checksum is broken.
    Result read(const QString &name, QByteArray *out, qint64 limit = kMaxUnpacked);

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QuaZip m_zip;
    bool m_open = false;
};

// What the user is told for a part that could not be read.
QString problemOf(ZipParts::Result result);

Sheet readXlsx(ZipParts &zip);
Sheet readOds(ZipParts &zip);

} // namespace sheetfile::detail

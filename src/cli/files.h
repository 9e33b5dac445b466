#pragma once

#include <QByteArray>
#include <QString>

class QTextStream;

namespace cli {

// The whole of a regular file; a FIFO or device is refused before it could
// hang or never end. what names the file in the message ("pliku klasy").
bool readWhole(const QString &path, const QString &what, QByteArray *bytes, QTextStream &err);

// Replaces the file only once the new content is complete; an existing file keeps its mode.
bool writeWhole(const QString &path, const QByteArray &bytes, QTextStream &err);

}  // namespace cli

#pragma once

#include <QByteArray>
#include <QString>

#include "platform/platform.h"

#include <functional>

class QTextStream;

namespace cli {

// A descriptor of a regular file open for reading, -1 when reported; a FIFO
// or device is refused before it could hang or never end. what names the
// file in the message ("pliku klasy").
int openRegular(const QString &path, const QString &what, QTextStream &err);
// A read of the file that failed with the system's error code.
void reportUnreadable(const QString &path, const QString &what, const QString &why, QTextStream &err);

// The whole of a regular file; a FIFO or device is refused before it could
// hang or never end. what names the file in the message ("pliku klasy").
bool readWhole(const QString &path, const QString &what, QByteArray *bytes, QTextStream &err);

// Replaces the file only once the new content is complete; an existing file keeps its mode.
bool writeWhole(const QString &path, const QByteArray &bytes, QTextStream &err);
// The same for content made piece by piece; a produce that gives up by
// itself (false without a failed write) has said why and is not reported.
bool writeStreamed(const QString &path, const std::function<bool(const platform::WritePiece &write)> &produce,
                   QTextStream &err);

}  // namespace cli

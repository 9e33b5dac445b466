#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace update {

// A program version as the update server publishes it.
struct Version
{
    qint32 majorNo = 0;
    qint32 minorNo = 0;
    qint32 releaseNo = 0;

    // "1.4.6"
    QString text() const;
    bool operator==(const Version &) const = default;
};

// The version of this program (the numbers of the main window's caption).
Version programVersion();

// The version file: three signed 32-bit little-endian numbers, major, minor,
// release. Only the first 12 bytes count; numbers the bytes do not fill are 0.
Version readVersionFile(const QByteArray &bytes);

// Whether candidate is a later version than base (signed comparisons,
// major first, then minor, then release).
bool isNewer(const Version &candidate, const Version &base);

}  // namespace update

/*
 * Turns version numbers into text, reads them from raw bytes and ranks them.
 */
#include "core/update/versionfile.h"

#include "core/data/version.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <tuple>

namespace update {

QString Version::text() const
{
    return QStringLiteral("%1.%2.%3").arg(majorNo).arg(minorNo).arg(releaseNo);
}

Version programVersion()
{
    return {version::kMajor, version::kMinor, version::kRelease};
}

Version readVersionFile(const QByteArray &bytes)
{
    std::array<char, 12> raw{};
    // Copying into the zeroed buffer avoids reading past short input: the five bytes 1, 0, 0, 0, 4
    // give 1.4.0.
    std::memcpy(raw.data(), bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), qsizetype(raw.size()))));
    return {qFromLittleEndian<qint32>(raw.data()), qFromLittleEndian<qint32>(raw.data() + 4),
            qFromLittleEndian<qint32>(raw.data() + 8)};
}

bool isNewer(const Version &candidate, const Version &base)
{
    // Numeric, so 1.10.0 ranks above 1.9.9; equal versions give false.
    return std::tie(candidate.majorNo, candidate.minorNo, candidate.releaseNo) >
           std::tie(base.majorNo, base.minorNo, base.releaseNo);
}

}  // namespace update

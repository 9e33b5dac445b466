// Any bytes as the server's version file, and as the server setting: reading
// must not crash, only the first 12 bytes count, missing bytes count as zeros,
// and a host setting never moves the request off its fixed path.
#include "core/update/updateserver.h"
#include "core/update/versionfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const update::Version v = update::readVersionFile(bytes);
    QByteArray padded = bytes.left(12);
    padded.append(QByteArray(12 - padded.size(), '\0'));
    if (!(update::readVersionFile(padded) == v))
        __builtin_trap();
    const QStringList parts = v.text().split(u'.');
    if (parts.size() != 3 || parts[0].toInt() != v.majorNo || parts[1].toInt() != v.minorNo ||
        parts[2].toInt() != v.releaseNo)
        __builtin_trap();
    const update::Version program = update::programVersion();
    if (update::isNewer(v, program) && update::isNewer(program, v))
        __builtin_trap();
    if (update::isNewer(v, v))
        __builtin_trap();

    const QUrl url = UpdateServer::url(QString::fromUtf8(bytes), UpdateServer::kInstallerPath);
    if (url.isValid() && (url.scheme() != QLatin1String("http") || url.path() != UpdateServer::kInstallerPath ||
                          url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()))
        __builtin_trap();
    return 0;
}

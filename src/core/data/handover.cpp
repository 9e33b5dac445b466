#include "core/data/handover.h"

#include <QStringDecoder>

namespace handover {

QByteArray request(const QString &path)
{
    return path.toUtf8() + '\n';
}

Parsed parseRequest(const QByteArray &received, QString *path)
{
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return received.size() < kLongestRequest ? Parsed::Incomplete : Parsed::Invalid;
    // The sender waits for the answer: nothing may follow its line.
    if (end + 1 != received.size() || end + 1 > kLongestRequest)
        return Parsed::Invalid;
    const QByteArray line = received.left(end);
    if (line.contains('\0'))
        return Parsed::Invalid;
    // A byte-order mark is kept, so that it cannot hide before the "/".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = utf8.decode(line);
    if (utf8.hasError())
        return Parsed::Invalid;
    // The sender resolved its path: a relative one would mean our folder.
    if (!decoded.isEmpty() && !decoded.startsWith(u'/'))
        return Parsed::Invalid;
    *path = std::move(decoded);
    return Parsed::Complete;
}

}  // namespace handover

// Any bytes as what a later start sent the running program: a request is
// taken only when it is exactly what a sender of ours writes for its path.
#include "core/data/handover.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString path;
    switch (handover::parseRequest(bytes, &path)) {
    case handover::Parsed::Incomplete:
        if (bytes.contains('\n') || bytes.size() >= handover::kLongestRequest)
            __builtin_trap();
        break;
    case handover::Parsed::Invalid:
        break;
    case handover::Parsed::Complete:
        if ((!path.isEmpty() && !path.startsWith(u'/')) || path.contains(QChar(0)) ||
            handover::request(path) != bytes)
            __builtin_trap();
        break;
    }
    // A prefix of a request is still waiting for its end, never taken.
    const qsizetype end = bytes.indexOf('\n');
    if (end > 0 && handover::parseRequest(bytes.left(end), &path) == handover::Parsed::Complete)
        __builtin_trap();
    return 0;
}

// Any bytes as a class file read in pieces, from memory and from a file:
// wherever the pieces are cut, the entries, the inspection and every
// entry's bytes must be those the whole bytes give.
#include "core/classfile/classfile.h"
#include "core/classfile/classreader.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool sameAsWhole(const ClassScan &scan, const QByteArray &bytes)
{
    const ClassFile::Inspection whole = ClassFile::inspect(bytes);
    const ClassFile::Inspection found = scan.inspection();
    // A scan stopped by a refusing start has read only that far.
    if (scan.refused())
        return whole.refused() && found.kind == whole.kind;
    return scan.index().entries() == EntryIndex::of(bytes).entries() && found.kind == whole.kind &&
           found.lastKey == whole.lastKey && scan.size() == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Cuts everywhere, at small primes and at places the input picks.
    quint32 seed = 2166136261u;
    for (size_t i = 0; i < size && i < 64; ++i)
        seed = (seed ^ data[i]) * 16777619u;
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(64), qsizetype(-1)}) {
        ClassScan scan;
        for (qsizetype at = 0; at < bytes.size() && !scan.refused();) {
            qsizetype n = piece;
            if (n < 0) {
                seed = seed * 1103515245u + 12345u;
                n = 1 + qsizetype((seed >> 8) % 300);
            }
            n = std::min(n, bytes.size() - at);
            scan.feed(QByteArrayView(bytes).sliced(at, n));
            at += n;
        }
        scan.finish();
        if (!sameAsWhole(scan, bytes))
            __builtin_trap();
    }

    const QString path = dir.filePath(QStringLiteral("klasa.kdl"));
    if (!platform::writeFile(path, bytes))
        return 0;
    // Small reads, so that lines and entries straddle them.
    ClassReader reader(platform::openRegular(path), 1 + qsizetype(seed % 97), 1 + qsizetype((seed >> 8) % 61));
    if (reader.scan() != ClassReader::Result::Read || !sameAsWhole(reader.scanned(), bytes))
        __builtin_trap();
    if (reader.scanned().refused())
        return 0;
    for (const auto &[key, body] : reader.scanned().index().entries()) {
        QByteArray entry;
        if (reader.entryAt(body, &entry) != ClassReader::Result::Read || entry != ClassFile::entryAt(bytes, body))
            __builtin_trap();
    }
    return 0;
}

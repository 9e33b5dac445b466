// Any bytes as gpgv's status lines: reading must not crash, a version comes
// only with a valid verdict, a valid verdict needs gpgv's own good and valid
// lines, and one bad line more always takes the verdict away.
#include "core/update/gpgvstatus.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const update::GpgvStatus status = update::readGpgvStatus(bytes);
    if (!status.valid && !status.version.isEmpty())
        __builtin_trap();
    if (status.valid) {
        bool good = false, valid = false;
        for (const QByteArray &line : bytes.split('\n')) {
            good = good || line.startsWith("[GNUPG:] GOODSIG");
            valid = valid || line.startsWith("[GNUPG:] VALIDSIG");
        }
        if (!good || !valid)
            __builtin_trap();
        for (const char *bad : {"BADSIG 0EFB", "ERRSIG C327", "EXPKEYSIG 0EFB", "REVKEYSIG 0EFB", "NO_PUBKEY C327"})
            if (update::readGpgvStatus(bytes + "\n[GNUPG:] " + bad + "\n").valid)
                __builtin_trap();
    }
    return 0;
}

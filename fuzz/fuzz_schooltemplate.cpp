// Any bytes as a school data template: reading must not crash, and what was
// read must write back into 35 lines that read the same.
#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/people/schooltemplate.h"
#include "platform/linuxplatform.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static LinuxPlatform platform(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent"),
                                  QStringLiteral("/nonexistent"));
    static SilentDialogs dialogs;
    static AppEnv env(platform, dialogs);

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    SchoolTemplate read(env);
    read.readLines(linefile::split(bytes));

    const QStringList written = read.lines();
    bool ok = false;
    const QByteArray again = linefile::join(written, &ok);
    if (!ok || written.size() != SchoolTemplate::kFieldCount)
        __builtin_trap();
    SchoolTemplate reread(env);
    reread.readLines(linefile::split(again));
    for (const SchoolTemplate::Field &f : SchoolTemplate::fields()) {
        if (reread.value(f.name) != read.value(f.name))
            __builtin_trap();
    }
    return 0;
}

// Any bytes as a class file: listing, ordering and reading every entry must
// neither crash nor read outside the input.
#include "core/data/appenv.h"
#include "core/classfile/classfile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "platform/linuxplatform.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static LinuxPlatform platform(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent"),
                                  QStringLiteral("/nonexistent"));
    static SilentDialogs dialogs;
    static AppEnv env(platform, dialogs);
    static StudentRecord student;
    static DocumentSet documents;
    static ClassFile file(env, student, documents);

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList keys = ClassFile::keysOf(bytes);
    const QStringList ordered = ClassFile::treeOrder(keys);
    if (ordered.size() != keys.size())
        __builtin_trap();
    for (const QString &key : keys) {
        if (!file.readStudent(bytes, key))
            __builtin_trap();  // every listed key must be readable
    }
    return 0;
}

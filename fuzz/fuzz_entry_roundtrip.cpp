// Any bytes as a student's entry: what is read, written and read again must
// write the same lines, so that saving a student never changes what was read.
#include "core/data/appenv.h"
#include "core/classfile/classfile.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "platform/linuxplatform.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

AppEnv &env()
{
    static LinuxPlatform platform(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent"),
                                  QStringLiteral("/nonexistent"));
    static SilentDialogs dialogs;
    static AppEnv env(platform, dialogs);
    return env;
}

// A fresh record and documents for every read: the record keeps some values
// from the student before, and one input must not depend on the last.
struct Entry
{
    StudentRecord student;
    DocumentSet documents;
    ClassFile file{env(), student, documents};
};

// A trap alone would leave the finding to be read out of a debugger.
[[noreturn]] void differ(const QStringList &first, const QStringList &second)
{
    for (qsizetype i = 0; i < qMax(first.size(), second.size()); ++i) {
        if (first.value(i) != second.value(i)) {
            std::fprintf(stderr, "entry line %lld differs:\n first: %s\nsecond: %s\n", static_cast<long long>(i),
                         qPrintable(first.value(i)), qPrintable(second.value(i)));
            break;
        }
    }
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Not copied, so that a read past the input's end is caught.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList keys = ClassFile::keysOf(bytes);
    if (keys.isEmpty()) {
        // Bare lines are read as the body of an entry.
        bytes = "<DANE SWIADECTW DLA: Nowak Jan>\r\n" + bytes;
        keys = ClassFile::keysOf(bytes);
    }
    const QString key = keys.first();
    Entry first;
    if (!first.file.readStudent(bytes, key))
        __builtin_trap();

    const QStringList lines = first.file.entryLines(key);
    bool ok = false;
    const QByteArray written = linefile::join(lines, &ok);
    if (!ok)
        __builtin_trap();  // what was read from the file must be writable again

    const QStringList writtenKeys = ClassFile::keysOf(written);
    if (writtenKeys.size() != 1)
        __builtin_trap();
    Entry second;
    if (!second.file.readStudent(written, writtenKeys.first()))
        __builtin_trap();
    const QStringList again = second.file.entryLines(writtenKeys.first());
    if (again != lines)
        differ(lines, again);
    return 0;
}

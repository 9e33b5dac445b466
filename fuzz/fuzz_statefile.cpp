// Any bytes as the working copy's state file: reading what a program left
// must not crash, and what is read, recorded again, must read the same, so
// that a class given back at one start is given back alike at the next.
#include "core/classfile/classfile.h"
#include "core/classfile/workingcopy.h"
#include "core/data/appenv.h"
#include "sandbox.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

struct World
{
    SandboxPlatform platform;
    SilentDialogs dialogs;
    AppEnv env{platform, dialogs};
    QString stateFile;

    World()
    {
        env.setDataFolder(sandbox::root() + QStringLiteral("/data"));
        QFile work(env.dataPath(ClassFile::kWorkingCopyName));
        if (!work.open(QIODevice::WriteOnly) || work.write("<DANE SWIADECTW DLA: Nowak Jan>\r\n") < 0)
            __builtin_trap();
        stateFile = env.dataPath(WorkingCopyOwner::kStateName);
    }
};

World &world()
{
    static World w;
    return w;
}

[[noreturn]] void differ(const char *what, const WorkingCopyOwner::Leftover &first,
                         const WorkingCopyOwner::Leftover &again)
{
    std::fprintf(stderr, "%s differs after recording:\n first: %d %s\n again: %d %s\n", what, first.unsaved,
                 qPrintable(first.classFile), again.unsaved, qPrintable(again.classFile));
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    {
        QFile state(w.stateFile);
        if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            state.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            __builtin_trap();
    }
    // A fresh owner: one that recorded before would skip an unchanged state.
    WorkingCopyOwner reader(w.env);
    const WorkingCopyOwner::Leftover first = reader.leftover();
    if (!first.workingCopy)
        __builtin_trap();
    // A relative name would be resolved against whatever folder the program
    // was started in, not written back as it was read.
    if (!first.classFile.isEmpty() && QFileInfo(first.classFile).isRelative())
        return 0;

    WorkingCopyOwner writer(w.env);
    writer.record(first.unsaved, first.classFile);
    const WorkingCopyOwner::Leftover again = WorkingCopyOwner(w.env).leftover();
    if (again.unsaved != first.unsaved)
        differ("the modified mark", first, again);
    const QString expected = first.classFile.isEmpty() ? QString() : QFileInfo(first.classFile).absoluteFilePath();
    if (again.classFile != expected)
        differ("the class file", first, again);
    return 0;
}

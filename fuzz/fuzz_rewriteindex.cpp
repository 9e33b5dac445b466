// Any bytes as the working copy: after each rewrite (a removal, a replace in
// place with an append, a replace at the end) the entries found from the old
// ones must be those a fresh search of the new bytes finds.
#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "platform/linuxplatform.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static LinuxPlatform platform(dir.filePath(QStringLiteral("share")), dir.filePath(QStringLiteral("config")),
                                  dir.path());
    static SilentDialogs dialogs;
    static AppEnv env(platform, dialogs);
    static StudentRecord student;
    static DocumentSet documents;
    static ClassFile file(env, student, documents);
    static bool checked = false;
    static bool same = true;
    if (!checked) {
        checked = true;
        QDir().mkpath(env.dataPath(QString()));
        file.onEntries = [](const QByteArray &bytes, const EntryIndex &index) {
            same = same && index.entries() == EntryIndex::of(bytes).entries() &&
                   index.marks().size() == index.entries().size();
        };
    }
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // A new file each time, never the old one's stamp.
    if (!platform::writeFile(file.strFunSciezkaPlikuRoboczego(), bytes))
        return 0;
    same = true;
    file.bFunWczytajListeUczniow();
    const QStringList keys = ClassFile::keysOf(bytes);
    if (!keys.isEmpty()) {
        file.bFunUsunUcznia(keys.last());
        file.bFunWczytajListeUczniow();
    }
    if (keys.size() > 1) {
        file.replaceEntries({{keys.first(), "<DANE SWIADECTW DLA: " + keys.first().toLatin1() + ">\r\n"},
                             {QStringLiteral("Nowy Jan"), "<DANE SWIADECTW DLA: Nowy Jan>\r\n</KONIEC DANYCH SWIADECTW>"}});
        file.bFunWczytajListeUczniow();
    }
    student.clear();
    student.key = keys.isEmpty() ? QStringLiteral("Nowak Anna") : keys.first();
    file.vFunZastapUcznia(student.key);
    if (!same)
        __builtin_trap();
    return 0;
}

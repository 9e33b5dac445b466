// Any bytes as the city and voivodeship lists, loaded as the student data
// dialog loads them when it is shown: every line is one entry, unchanged and
// in file order, and what the record holds stays in the field.
// Bytes up to the first form feed are the city list, the rest the
// voivodeship list; without one, both lists get all of them.
#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "sandbox.h"
#include "ui/people/studentdialog.h"

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

struct World
{
    SandboxPlatform platform;
    SilentDialogs dialogs;
    AppEnv env{platform, dialogs};
    StudentRecord student;
    DocumentSet documents;
    ClassFile classFile{env, student, documents};
    TFDaneUcznia dialog{env, classFile, student};

    World() { env.setDataFolder(sandbox::root() + QStringLiteral("/data")); }
};

World &world()
{
    static World w;
    return w;
}

void writeList(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        __builtin_trap();
}

void check(const char *list, const QComboBox *combo, const QByteArray &bytes, const QString &held)
{
    const QStringList lines = linefile::split(bytes);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    if (items != lines) {
        std::fprintf(stderr, "%s: %lld entries from %lld lines\n", list, static_cast<long long>(items.size()),
                     static_cast<long long>(lines.size()));
        __builtin_trap();
    }
    if (combo->currentText() != held) {
        std::fprintf(stderr, "%s: the field shows \"%s\" instead of \"%s\"\n", list, qPrintable(combo->currentText()),
                     qPrintable(held));
        __builtin_trap();
    }
}

}  // namespace

// Fontconfig's patterns that the toolkit's font database drops when it
// resolves a typeface or a fallback for the first time: not this program's.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // The font database finds a fallback for each new character once and
    // keeps it: found here for every character the code page holds, so that
    // the runs allocate only what they free and leak checks stay rare.
    QByteArray every;
    for (int c = 1; c < 256; ++c) {
        if (c != '\n' && c != '\f')
            every += char(c);
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(every.constData()), size_t(every.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\f');
    const QByteArray cities = split < 0 ? bytes : bytes.left(split);
    const QByteArray voivodeships = split < 0 ? bytes : bytes.mid(split + 1);
    writeList(w.env.dataPath(QStringLiteral("lista_miast.txt")), cities);
    writeList(w.env.dataPath(QStringLiteral("lista_woj.txt")), voivodeships);

    // The record holds an entry of the list, and a place the list lacks.
    const QStringList cityLines = linefile::split(cities);
    w.student.UrodzonyMiasto_DATA_COMBOBOX = cityLines.value(cityLines.size() / 2);
    w.student.UrodzonyWoj_DATA_COMBOBOX = QStringLiteral("zagraniczne");
    w.dialog.setEditMode(false);
    w.dialog.show();
    check("lista_miast.txt", w.dialog.UrodzonyMiasto_DATA_COMBOBOX, cities, w.student.UrodzonyMiasto_DATA_COMBOBOX);
    check("lista_woj.txt", w.dialog.UrodzonyWoj_DATA_COMBOBOX, voivodeships, w.student.UrodzonyWoj_DATA_COMBOBOX);
    w.dialog.hide();
    // Without an event loop the events that showing posts would pile up.
    QApplication::processEvents();
    return 0;
}

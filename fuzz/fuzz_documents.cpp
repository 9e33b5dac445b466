// Any bytes as one student's entry, through what a student's data meets
// after it is read: the class check, the copy of certificate results into
// the grade-sheet columns, and the drawing of a document with the installed
// calibrations and pictures. The last byte chooses the document, so that the
// seeds, one for each, draw all 24. Nothing may crash; copying is the same
// when done twice; the installed data must draw without a report.
#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/data/codepage.h"
#include "core/documents/classcheck.h"
#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/people/studentrecord.h"
#include "core/render/renderer.h"
#include "sandbox.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// Any report while drawing means the installed data is incomplete, or a
// value made the renderer fail: both are findings.
class TrappingDialogs : public SilentDialogs
{
public:
    MsgAnswer message(const QString &text, const QString &, MsgIcon, MsgButtons) override
    {
        std::fprintf(stderr, "report: %s\n", qPrintable(text));
        __builtin_trap();
    }
};

struct World
{
    SandboxPlatform platform{QStringLiteral(KORDALIVA_PROGRAM_DIR)};
    TrappingDialogs dialogs;
    AppEnv env{platform, dialogs};
    // One renderer for all runs: it keeps the decoded blanks.
    PageRenderer renderer{env};

    World()
    {
        // The installed calibrations and pictures, read where the build laid them.
        const QString data = sandbox::root() + QStringLiteral("/data");
        env.setDataFolder(data);
        for (const char *folder : {"kalibracja", "grafika"}) {
            const QString name = QLatin1String(folder);
            if (!QFile::link(QStringLiteral(KORDALIVA_PROGRAM_DIR "/") + name, env.dataPath(name)))
                __builtin_trap();
        }
    }
};

World &world()
{
    static World w;
    return w;
}

int columnsOf(DocId page)
{
    switch (page) {
    case DocId::ArkuszStr2b:
    case DocId::ArkuszStr3b: return 1;
    case DocId::ArkuszStr4b: return 2;
    default: return 4;
    }
}

const DocId kSheetPages[] = {DocId::ArkuszStr2,  DocId::ArkuszStr3,  DocId::ArkuszStr4, DocId::ArkuszStr5,
                             DocId::ArkuszStr2b, DocId::ArkuszStr3b, DocId::ArkuszStr4b};

// A certificate into a column of a copy of a page, names included: done
// twice it must give what it gave once, and a column outside the page
// takes no results, only the subjects' names.
void copyTwice(const Document &certificate, const Document &page, int column)
{
    Document once = page;
    transfer::vFunPrzepiszDoArkusza(certificate, once, transfer::pageNumberOf(page.id()), column, true);
    if (column < 1 || column > columnsOf(page.id())) {
        for (const LayoutObject &o : page.layout().objects) {
            if (once.text(o.name) == page.text(o.name) || o.name.startsWith(QLatin1String("ZMIENNA_EduOpis")) ||
                o.name.startsWith(QLatin1String("ZMIENNA_DodEduOpis")))
                continue;
            std::fprintf(stderr, "copying %s into %s column %d wrote %s\n", qPrintable(certificate.type().idName),
                         qPrintable(page.type().idName), column, qPrintable(o.name));
            __builtin_trap();
        }
    }
    Document twice = once;
    transfer::vFunPrzepiszDoArkusza(certificate, twice, transfer::pageNumberOf(page.id()), column, true);
    if (!(twice == once)) {
        std::fprintf(stderr, "copying %s into %s column %d twice differs\n", qPrintable(certificate.type().idName),
                     qPrintable(page.type().idName), column);
        __builtin_trap();
    }
}

// The copies that concern the drawn document. A page receives each
// certificate its list offers, in a column of its own or just outside the
// page (names only); a certificate goes into every page that offers it. The
// drawn page then holds what its editor copies with its first choices.
void copyAround(DocumentSet &docs, DocId drawn)
{
    for (const DocId page : kSheetPages) {
        const int columns = columnsOf(page);
        for (int choice = 0; choice < 6; ++choice) {
            const DocId certificate = *transfer::certificateForChoice(page, choice);
            if (page == drawn || certificate == drawn)
                copyTwice(docs[certificate], docs[page], choice == 0 ? 0 : choice == 5 ? columns + 1 : 1 + choice % columns);
        }
        if (page != drawn)
            continue;
        for (int column = 1; column <= columns; ++column) {
            const DocId certificate = *transfer::certificateForChoice(page, (column - 1) * 2 % 6);
            transfer::vFunPrzepiszDoArkusza(docs[certificate], docs[page], transfer::pageNumberOf(page), column,
                                            column == 1);
        }
    }
}

}  // namespace

// Fontconfig's patterns that the toolkit's font database drops when it
// resolves a typeface or a fallback for the first time: not this program's.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    static QGuiApplication app(*argc, *argv);
    // The font database finds a fallback for each new character in each
    // typeface once and keeps it: found here for every character of the code
    // page in every document, so that runs allocate only what they free and
    // leak checks stay rare.
    World &w = world();
    QByteArray bytes;
    for (int c = 1; c < 256; ++c) {
        if (c != '\n' && c != '\r')
            bytes += char(c);
    }
    const QString every = cp1250::decode(bytes);
    for (const DocumentType &type : catalogue::all()) {
        Document document(type.id);
        for (const LayoutObject &o : document.layout().objects)
            document.setText(o.name, every);
        w.renderer.vFunRysujSwiadectwo(document, true);
        w.renderer.vFunRysujSwiadectwo(document, false);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList keys = ClassFile::keysOf(bytes);
    if (keys.isEmpty()) {
        // Bare lines are read as the body of an entry.
        bytes = "<DANE SWIADECTW DLA: Nowak Jan>\r\n" + bytes;
        keys = ClassFile::keysOf(bytes);
    }
    // Fresh for every run: the record keeps some values from the student before.
    StudentRecord student;
    DocumentSet docs;
    ClassFile file(w.env, student, docs);
    if (!file.readStudent(bytes, keys.first()))
        __builtin_trap();

    // The list of findings as the user reads it.
    for (const Finding &f : classcheck::checkStudent(student, docs))
        (void)f.line();

    // The last byte chooses the document to draw, for paper or the screen,
    // and the two switches of the main window: the strike-out box and the
    // formatting mode, with one object marked. All 24 in every run would
    // cost several times the time a run may take.
    const int choice = size ? data[size - 1] : 0;
    const DocumentType &type = catalogue::all()[size_t(choice % kDocumentCount)];
    const int switches = choice / kDocumentCount;
    copyAround(docs, type.id);
    const Document &document = docs[type.id];
    w.renderer.state.strikeEmpty = switches & 1;
    w.renderer.state.formattingMode = switches & 2;
    const auto &objects = document.layout().objects;
    w.renderer.state.selectedName = objects.isEmpty() ? QString() : objects[qsizetype(size) % objects.size()].name;
    // On screen the page is laid over its blank, which the renderer decoded once.
    if (!w.renderer.vFunRysujSwiadectwo(document, !(switches & 4)))
        __builtin_trap();
    return 0;
}

// Printing a whole class: every student's two-page certificate drawn for
// paper and sent, into a PDF file and to a real print queue up to its spool.
#include "core/classfile/classfile.h"
#include "core/classfile/fillmarks.h"
#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/data/installation.h"
#include "core/documents/document.h"
#include "core/print/sheetprinter.h"
#include "core/render/renderer.h"
#include "generatedclass.h"
#include "headless.h"
#include "platform/linuxplatform.h"

#include <QApplication>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Setup
{
    QTemporaryDir dir;
    LinuxPlatform platform{dir.filePath(QStringLiteral("share")), dir.path(), QStringLiteral(KORDALIVA_PROGRAM_DIR)};
    SilentDialogs dialogs;
    AppEnv env{platform, dialogs};
    Setup() { Installation(env).bFunSprawdzPlikiKatalogi(); }
};

PrintChoice certificateChoice()
{
    PrintChoice choice;
    const char *values[] = {"10", "200", "15", "287", "10", "200", "15", "287"};
    for (int i = 0; i < 8; ++i)
        choice.margins.values[i] = QString::fromLatin1(values[i]);
    choice.margins.name = QStringLiteral("A4");
    return choice;
}

// Draws each student's certificate as the print command does, then prints them all.
void printClass(benchmark::State &state, const PrintChoice &choice)
{
    Setup s;
    const int count = int(state.range(0));
    std::vector<Document> certificates;
    std::vector<QByteArray> entries;  // as the class file holds them, for the chooser's check
    for (int i = 0; i < count; ++i) {
        DocumentSet docs;
        fillAll(docs, i);
        certificates.push_back(docs[DocId::Klasa1]);
        StudentRecord record;
        const QStringList lines = ClassFile::entryLinesOf(QStringLiteral("Uczeń %1").arg(i), record, docs);
        entries.push_back(linefile::join(lines.mid(1)));
    }
    PageRenderer renderer(s.env);
    for (auto _ : state) {
        // Who has the certificate filled, as the student chooser tells it.
        std::vector<const Document *> filled;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (FillMarks::judge(entries[i], nullptr).filled(DocId::Klasa1))
                filled.push_back(&certificates[i]);
        }
        std::vector<StudentPages> students;
        for (const Document *d : filled) {
            renderer.vFunRysujSwiadectwo(*d, true);
            students.push_back(StudentPages{{renderer.page(0), renderer.page(1)}, {}});
        }
        if (int(students.size()) != count) {
            state.SkipWithError("the check found a filled certificate empty");
            break;
        }
        SheetPrinter printer;
        printer.documentName = QStringLiteral("bench");
        if (!printer.print(choice, 2, students)) {
            state.SkipWithError(printer.error().toLocal8Bit().constData());
            break;
        }
    }
}

void BM_PrintClass(benchmark::State &state)
{
    QTemporaryDir out;
    PrintChoice choice = certificateChoice();
    choice.pdfPath = out.filePath(QStringLiteral("klasa.pdf"));
    printClass(state, choice);
}

// To the test queue of scripts/cups.sh, one duplex job; timed until CUPS has the job.
void BM_PrintClassToQueue(benchmark::State &state)
{
    PrintChoice choice = certificateChoice();
    choice.printerName = QStringLiteral("KordalivaPDFDuplex");
    choice.duplex = true;
    if (QPrinterInfo::printerInfo(choice.printerName).isNull()) {
        state.SkipWithError("no queue KordalivaPDFDuplex: run scripts/cups.sh as root");
        return;
    }
    printClass(state, choice);
}

}  // namespace

BENCHMARK(BM_PrintClass)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintClassToQueue)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runHeadlessBenchmarks(argc, argv);
}

// A click in the class tree of the main window, with the installed data.
#include "openclass.h"
#include "ui/app/treemarks.h"
#include "ui/render/zoomedpage.h"

#include <string>

namespace {

void BM_TreeClick(benchmark::State &state)
{
    OpenClass &c = classOf(int(state.range(0)));
    TFGlowna &w = c.app.mainWindow();
    for (auto _ : state)
        w.TreeViewClick();
}

// The part of the click that reads the entry from the working copy.
void BM_ReadLastStudentEntry(benchmark::State &state)
{
    OpenClass &c = classOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.app.classFile().bFunWczytajDaneUcznia(c.lastKey));
}

QByteArray workingCopyOf(OpenClass &c)
{
    QFile f(c.app.classFile().strFunSciezkaPlikuRoboczego());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The marks of filled documents of every student, judged from nothing and
// put into the tree's nodes.
void BM_TreeFill(benchmark::State &state)
{
    OpenClass &c = classOf(int(state.range(0)));
    TFGlowna &w = c.app.mainWindow();
    const QByteArray bytes = workingCopyOf(c);
    const EntryIndex index = EntryIndex::of(bytes);
    QTreeWidget *tree = w.TreeView;
    const QStringList keys = w.studentKeys();
    for (auto _ : state) {
        w.treeMarks().marks().clear();
        w.markEntries(bytes, index);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            w.treeMarks().apply(tree->topLevelItem(i), keys[i]);
    }
    if (w.treeMarks().marks().of(c.lastKey).documents.count() != kDocumentCount)
        state.SkipWithError("the generated class has every document filled");
}

// What every reading of the student list adds once the class has been
// judged: no entry changed.
void BM_TreeFillAgain(benchmark::State &state)
{
    OpenClass &c = classOf(int(state.range(0)));
    TFGlowna &w = c.app.mainWindow();
    const QByteArray bytes = workingCopyOf(c);
    const EntryIndex index = EntryIndex::of(bytes);
    w.markEntries(bytes, index);
    for (auto _ : state)
        w.markEntries(bytes, index);
}

// A class as teachers keep it: every field written, nearly all of them empty.
void BM_TreeFillSparse(benchmark::State &state)
{
    StudentRecord student;
    DocumentSet docs;
    QByteArray bytes;
    for (int i = 0; i < int(state.range(0)); ++i) {
        student.clear();
        student.Nazwisko_DATA_EDIT = QStringLiteral("Uczeń%1").arg(i, 3, 10, QLatin1Char('0'));
        student.Imie_DATA_EDIT = QStringLiteral("Łucja");
        student.NrPesel_DATA_EDIT = QStringLiteral("95050312345");
        student.key = student.formKey();
        docs.clearAll();
        docs[DocId::Klasa2].setText(QStringLiteral("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT"), QStringLiteral("ZSZ nr 1"));
        docs[DocId::ArkuszStr1].setText(QStringLiteral("ZMIENNA_WZawodzie_DATA_EDIT"), QStringLiteral("ślusarz"));
        if (i % 2)
            docs[DocId::Klasa1].setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), QStringLiteral("dobry"));
        bytes += linefile::join(ClassFile::entryLinesOf(student.key, student, docs));
    }
    const EntryIndex index = EntryIndex::of(bytes);
    FillMarks marks;
    for (auto _ : state) {
        marks.clear();
        marks.update(bytes, index, nullptr);
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// A click on a document in a shown window, and the repaint of the page it
// shows: what the user waits for until the preview changes.
void BM_TreeClickPaint(benchmark::State &state, DocId id, int students)
{
    OpenClass &c = classOf(students);
    TFGlowna &w = c.app.mainWindow();
    if (!w.isVisible()) {
        w.resize(1280, 1000);
        w.show();
        QCoreApplication::processEvents();
    }
    c.select(id);
    w.TreeViewClick();
    QCoreApplication::processEvents();
    ZoomedPage *page = w.pageImage(0);
    for (auto _ : state) {
        w.TreeViewClick();
        page->repaint();
    }
    if (page->pixmap().size() != c.app.renderer().previewImage(0).size())
        state.SkipWithError("the window does not show the preview");
    c.select(DocId::Klasa1);
}

}  // namespace

BENCHMARK(BM_TreeClick)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLastStudentEntry)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFill)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFillAgain)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFillSparse)->Arg(400)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    for (const int students : {40, 4000}) {
        for (const DocumentType &t : catalogue::all()) {
            const std::string name = "BM_TreeClickPaint/" + t.idName.toStdString() + "/" + std::to_string(students);
            benchmark::RegisterBenchmark(name.c_str(), BM_TreeClickPaint, t.id, students)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return runWindowBenchmarks(argc, argv);
}

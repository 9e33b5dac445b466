// Opening and confirming a document editor of the running program.
#include "openclass.h"

#include "ui/documents/documenteditor.h"

namespace {

// Shown and painted, then closed again.
void BM_OpenEditor(benchmark::State &state, DocId id)
{
    OpenClass &c = classOf(40);
    TFDokument &editor = c.app.editor(id);
    for (auto _ : state) {
        editor.show();
        QApplication::processEvents();
        editor.hide();
    }
}

// "OK": the student's entry written, the list reloaded, the node selected and drawn again.
void BM_ConfirmEditor(benchmark::State &state)
{
    OpenClass &c = classOf(int(state.range(0)));
    TFDokument &editor = c.app.editor(DocId::Klasa1);
    for (auto _ : state) {
        state.PauseTiming();
        c.select(DocId::Klasa1);
        c.app.mainWindow().TreeViewClick();
        editor.show();
        QApplication::processEvents();
        state.ResumeTiming();
        editor.OKButtonClick();
        c.select(DocId::Klasa1);
        c.app.mainWindow().TreeViewClick();
        QApplication::processEvents();
    }
    if (c.app.student().key != c.lastKey)
        state.SkipWithError("the student was lost");
}

// What the 24 editors add to the start of the program.
void BM_CreateEditors(benchmark::State &state)
{
    OpenClass &c = classOf(40);
    const EditorServices services{&c.app.env(), &c.app.classFile(), &c.app.student(), &c.app.documents(), nullptr};
    for (auto _ : state) {
        for (const DocumentType &type : catalogue::all())
            TFDokument editor(type.id, services);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_OpenEditor, Klasa1, DocId::Klasa1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenEditor, ArkuszStr2, DocId::ArkuszStr2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenEditor, ArkuszStr4b, DocId::ArkuszStr4b)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfirmEditor)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateEditors)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}

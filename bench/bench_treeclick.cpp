// A click in the class tree of the main window, with the installed data.
#include "openclass.h"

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

}  // namespace

BENCHMARK(BM_TreeClick)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLastStudentEntry)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}

// The class's grade table on generated classes of fully filled students.
#include "core/grades/gradetable.h"
#include "openclass.h"
#include "ui/grades/gradetablewindow.h"

#include <QFile>

namespace {

const certificatepair::Pair kClassOne{DocId::Klasa1, DocId::Klasa1wyr};

QByteArray workingCopy(OpenClass &c)
{
    QFile f(c.app.classFile().strFunSciezkaPlikuRoboczego());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reading every student, building the table and its first paint.
void BM_GradeTableOpen(benchmark::State &state)
{
    OpenClass &c = classOf(int(state.range(0)));
    TFOcenyKlasy &w = c.app.gradeTable();
    w.show();
    for (auto _ : state) {
        w.open(kClassOne);
        benchmark::DoNotOptimize(w.grab());
    }
    w.hide();
    if (w.table().rowCount() != state.range(0))
        state.SkipWithError("the table does not show every student");
}

// 25 changed students written in one rewrite of the working copy.
void BM_GradeTableSave(benchmark::State &state)
{
    OpenClass &c = classOf(int(state.range(0)));
    ClassFile &file = c.app.classFile();
    const QString work = file.strFunSciezkaPlikuRoboczego();
    const QByteArray original = workingCopy(c);
    GradeTable table(kClassOne);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile f(work);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(original);
        }
        table.load(original, nullptr);
        std::vector<GradeTable::Cell> cells;
        for (int r = 0; r < 25 && r < table.rowCount(); ++r) {
            // A grade the student does not hold yet, so that the row is written.
            for (int g = 0; g < 6; ++g) {
                const QString digit = QString::number(1 + (r + round + g) % 6);
                if (table.completed(r, 2, digit) != table.value(r, 2)) {
                    cells.push_back({r, 2, digit});
                    break;
                }
            }
        }
        table.set(cells);
        ++round;
        state.ResumeTiming();
        const GradeTable::Save s = table.prepare(workingCopy(c));
        if (s.entries.size() != 25 || !file.replaceEntries(s.entries)) {
            state.SkipWithError("the save did not write 25 students");
            break;
        }
    }
}

BENCHMARK(BM_GradeTableOpen)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradeTableSave)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}

// The start of the program on a large class, up to the first paint of its tree.
#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "generatedclass.h"
#include "headless.h"
#include "platform/linuxplatform.h"
#include "ui/app/application.h"
#include "ui/app/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// A whole school in one file: every student with the first certificate and
// the first grade-sheet page filled, the rest of the documents empty.
QString writeSchool(AppEnv &env, int students, const QString &path)
{
    StudentRecord student;
    // A template filled once; each student's two documents are copied from it instead of being
    // filled again.
    DocumentSet filled;
    fillAll(filled, 0);
    DocumentSet docs;
    ClassFile file(env, student, docs);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < students; ++i) {
        docs.clearAll();
        for (DocId id : {DocId::Klasa1, DocId::ArkuszStr1})
            docs[id] = filled[id];
        student.clear();
        // The number is all that differs between the students, so it has to keep them apart: 4000
        // students run from Uczeń0000 to Uczeń3999.
        student.Nazwisko_DATA_EDIT = QStringLiteral("Uczeń%1").arg(i, 4, 10, QLatin1Char('0'));
        student.Imie_DATA_EDIT = QStringLiteral("Łucja");
        student.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        student.key = student.formKey();
        f.write(linefile::join(file.entryLines(student.key)));
    }
    return path;
}

// Sees the tree's first paint.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    // Sets the flag when the paint event arrives, before the widget handles it. Returning false
    // passes the event on, so the tree still paints itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// From the program's objects made to its window shown and its tree painted.
void BM_StartShown(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("klasa.kdl"));
    {
        // This platform serves just to write the class file; the block ends its life before any
        // start is measured.
        LinuxPlatform platform(dir.filePath(QStringLiteral("x")), dir.filePath(QStringLiteral("x")), dir.path());
        SilentDialogs dialogs;
        AppEnv env(platform, dialogs);
        writeSchool(env, int(state.range(0)), user);
    }
    int run = 0;
    qsizetype students = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A data folder of its own every time: each start is a first one.
        const QString data = dir.filePath(QStringLiteral("run%1").arg(run++));
        QDir().mkpath(data + QStringLiteral("/share"));
        QDir().mkpath(data + QStringLiteral("/config"));
        auto platform = std::make_unique<LinuxPlatform>(data + QStringLiteral("/share"), data + QStringLiteral("/config"),
                                                        QStringLiteral(KORDALIVA_PROGRAM_DIR));
        platform->setRunDatabaseTools(false);
        SilentDialogs dialogs;
        // Declared before app, so that it outlives the window it watches, also when an error
        // breaks off the loop.
        FirstPaint paint;
        state.ResumeTiming();

        auto app = std::make_unique<Application>(*platform, dialogs);
        // Items are painted on the viewport, not on the tree widget itself. The filter goes in
        // before start and show, so the first paint cannot slip by.
        app->mainWindow().TreeView->viewport()->installEventFilter(&paint);
        if (!app->start(user)) {
            state.SkipWithError("the program did not start");
            break;
        }
        app->show();
        QElapsedTimer waited;
        waited.start();
        // Handles events in slices of at most about 5 ms and looks at the flag after each. The
        // limit of 10 seconds keeps a window that never paints from hanging the run.
        while (!paint.painted && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);

        state.PauseTiming();
        if (!paint.painted) {
            state.SkipWithError("the tree was never painted");
            break;
        }
        // Taken while the window still exists; the check after the loop uses the count of the last
        // start.
        students = app->mainWindow().TreeView->topLevelItemCount();
        app->mainWindow().quietClose = true;
        app->mainWindow().close();
        // The program's objects go before the data folder they work in is deleted. All of this
        // happens with the clock stopped.
        app.reset();
        QDir(data).removeRecursively();
        // The clock must run again before the loop comes round, because the library stops it
        // itself after the last iteration.
        state.ResumeTiming();
    }
    if (students != state.range(0))
        state.SkipWithError("the tree does not show the whole class");
    state.counters["MB"] = double(QFile(user).size()) / 1e6;
}

}  // namespace

// The two sizes set an ordinary class against a whole school, so the part of the start that grows
// with the file can be seen.
BENCHMARK(BM_StartShown)->Arg(40)->Arg(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runHeadlessBenchmarks(argc, argv);
}

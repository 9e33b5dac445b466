// Class file operations on generated classes of fully filled students.
#include "core/data/appenv.h"
#include "generatedclass.h"
#include "core/classfile/classfile.h"
#include "core/classfile/classreview.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "platform/linuxplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

namespace {

// Members are built in the order they are declared, and each needs those above it: platform takes
// its paths from dir, env takes platform and dialogs, and file takes env, student and docs.
// Destruction runs the other way, so the folder goes last.
struct Class
{
    QTemporaryDir dir;
    LinuxPlatform platform;
    SilentDialogs dialogs;
    AppEnv env;
    StudentRecord student;
    DocumentSet docs;
    ClassFile file;
    QString user;
    QString lastKey;

    explicit Class(int students)
        : platform(dir.filePath(QStringLiteral("share")), dir.filePath(QStringLiteral("config")), dir.path()),
          env(platform, dialogs),
          file(env, student, docs),
          user(dir.filePath(QStringLiteral("klasa.kdl")))
    {
        // QTemporaryDir creates just its own folder, so the share folder has to be made before a
        // class is generated and opened.
        QDir().mkpath(dir.filePath(QStringLiteral("share")));
        lastKey = writeGeneratedClass(env, students, user);
        // The lambda captures this, so a Class must stay at the address where it was built;
        // classOf constructs it in place on the heap.
        file.currentFile = [this] { return user; };
        file.bFunOtworzPlikSwiadectw(user);
    }
};

// Builds a class at the first request for its size and keeps it until the program ends, so
// generating it stays out of the timed loops. Benchmarks with the same size share one object, and
// what one of them changes is there for the next.
Class &classOf(int students)
{
    static std::map<int, std::unique_ptr<Class>> classes;
    // For a new size operator[] inserts a null pointer, which the test below then fills.
    auto &c = classes[students];
    if (!c)
        c = std::make_unique<Class>(students);
    return *c;
}

void BM_Open(benchmark::State &state)
{
    Class &c = classOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.file.bFunOtworzPlikSwiadectw(c.user));
    // Megabytes of 1,000,000 bytes: a file of 2,500,000 bytes shows as 2.5.
    state.counters["MB"] = double(QFile(c.user).size()) / 1e6;
}

void BM_List(benchmark::State &state)
{
    Class &c = classOf(int(state.range(0)));
    qsizetype count = 0;
    // The class outlives this benchmark: the receiver of its lists must not
    // keep pointing at count once it is gone.
    const auto before = std::exchange(c.file.onStudentList, [&](const QStringList &keys) { count = keys.size(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(c.file.bFunWczytajListeUczniow());
    c.file.onStudentList = before;
    state.counters["students"] = double(count);
}

void BM_ReadLastStudent(benchmark::State &state)
{
    Class &c = classOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.file.bFunWczytajDaneUcznia(c.lastKey));
}

void BM_ReplaceLastStudent(benchmark::State &state)
{
    Class &c = classOf(int(state.range(0)));
    // Read before the loop, so that the loop times the replacing alone.
    c.file.bFunWczytajDaneUcznia(c.lastKey);
    for (auto _ : state)
        c.file.vFunZastapUcznia(c.lastKey);
}

void BM_Save(benchmark::State &state)
{
    Class &c = classOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.file.bFunZapiszIstniejacyPlikSwiadectw());
}

// Reading every student of the class file and checking each.
void BM_CheckClass(benchmark::State &state)
{
    Class &c = classOf(int(state.range(0)));
    // The bytes are read once, ahead of the loop, so disk access is not timed and each iteration
    // checks the same content.
    QFile f(c.user);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    size_t findings = 0;
    for (auto _ : state)
        findings = checkClass(c.env, bytes).findings.size();
    state.counters["findings"] = double(findings);
}

}  // namespace

// The argument is the number of students, which the benchmarks read back as state.range(0);
// comparing 40 with 400 shows how the cost grows with the class.
BENCHMARK(BM_Open)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLastStudent)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceLastStudent)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckClass)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

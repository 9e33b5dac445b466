// One year's certificates onto the grade sheets of a generated class.
#include "core/data/linecursor.h"
#include "core/transfer/classtransfer.h"
#include "openclass.h"

#include <QFile>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The generated students hold both certificates of every pair; here each
// keeps only the plain class I one, as a real class does.
QByteArray withPlainClassOne(const QByteArray &bytes)
{
    QByteArray out;
    const EntryIndex index = EntryIndex::of(bytes);
    for (const auto &[key, body] : index.entries()) {
        const QStringList lines = linefile::split(ClassFile::entryAt(bytes, body).toByteArray());
        LineCursor in(lines);
        StudentRecord record;
        record.readBlock(in);
        record.key = key;
        DocumentSet docs;
        docs.readBlocks(in, record);
        docs[DocId::Klasa1wyr].vFunWyczyscPola();
        out += linefile::join(ClassFile::entryLinesOf(key, record, docs));
    }
    return out;
}

// Every student's class I certificate onto pages 2 and 3 of the sheet, with
// names: the plan from the working copy and its one rewrite.
void BM_CopyClassToSheets(benchmark::State &state)
{
    const int students = int(state.range(0));
    OpenClass &c = classOf(students);
    ClassFile &file = c.app.classFile();
    const QString work = file.strFunSciezkaPlikuRoboczego();
    const QByteArray original = withPlainClassOne(readAll(work));
    const classtransfer::Choice choice =
        classtransfer::suggested(certificatepair::Pair{DocId::Klasa1, DocId::Klasa1wyr});
    for (auto _ : state) {
        state.PauseTiming();
        writeAll(work, original);
        state.ResumeTiming();
        const classtransfer::Plan plan = classtransfer::plan(readAll(work), choice);
        if (int(plan.entries.size()) != students || !file.replaceEntries(plan.entries)) {
            state.SkipWithError("the copy did not write every student");
            break;
        }
    }
    writeAll(work, original);
}

BENCHMARK(BM_CopyClassToSheets)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}

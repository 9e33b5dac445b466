// Drawing a certificate and exporting a class, with the installed calibrations.
#include "cli/commandline.h"
#include "core/data/appenv.h"
#include "core/classfile/classfile.h"
#include "core/data/installation.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "core/render/renderer.h"
#include "generatedclass.h"
#include "platform/linuxplatform.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

namespace {

void fill(Document &d, int n)
{
    for (const LayoutObject &o : d.layout().objects)
        if (d.isSaved(o.name) && fieldname::isVariable(o.name))
            d.setText(o.name, QStringLiteral("bardzo dobry %1").arg(n));
}

// A data folder set up from the built program folder.
struct Setup
{
    QTemporaryDir dir;
    LinuxPlatform platform{dir.filePath(QStringLiteral("share")), dir.path(), QStringLiteral(KORDALIVA_PROGRAM_DIR)};
    SilentDialogs dialogs;
    AppEnv env{platform, dialogs};
    Setup() { Installation(env).bFunSprawdzPlikiKatalogi(); }
};

void BM_RenderCertificate(benchmark::State &state)
{
    Setup s;
    Document d(DocId::Klasa1);
    fill(d, 1);
    PageRenderer renderer(s.env);
    for (auto _ : state)
        renderer.vFunRysujSwiadectwo(d, true);
}

void BM_ExportClass(benchmark::State &state)
{
    Setup s;
    QTemporaryDir &dir = s.dir;
    LinuxPlatform &platform = s.platform;
    AppEnv &env = s.env;
    const QString kdl = dir.filePath(QStringLiteral("klasa.kdl"));
    writeGeneratedClass(env, int(state.range(0)), kdl);
    QString out, err;
    QTextStream o(&out), e(&err);
    const QStringList args{QStringLiteral("export-pdf"), kdl, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                           QStringLiteral("-o"), dir.filePath(QStringLiteral("klasa.pdf"))};
    for (auto _ : state) {
        if (commandline::run(args, platform, o, e) != 0) {
            state.SkipWithError(err.toLocal8Bit().constData());
            break;
        }
    }
    state.counters["MB"] = double(QFile(kdl).size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_RenderCertificate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportClass)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

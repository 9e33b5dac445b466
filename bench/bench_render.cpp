// Drawing a certificate and exporting a class, with the installed calibrations.
#include "cli/commandline.h"
#include "core/data/appenv.h"
#include "core/classfile/classfile.h"
#include "core/data/installation.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "core/print/pageoutput.h"
#include "core/render/calibration.h"
#include "core/render/renderer.h"
#include "generatedclass.h"
#include "platform/linuxplatform.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Touches a field only if it is both saved and a variable one, and leaves the others as they were.
// The number makes the text differ between students: n = 7 gives "bardzo dobry 7".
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
    // Runs after all members are built, since the installation works through env. The calibrations
    // and pictures read later through dataPath depend on it.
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

// Runs the command line's export in this process, so each iteration pays for the whole command,
// from reading the class file to writing the PDF. Generating the class stays outside the loop.
void BM_ExportClass(benchmark::State &state)
{
    Setup s;
    QTemporaryDir &dir = s.dir;
    LinuxPlatform &platform = s.platform;
    AppEnv &env = s.env;
    const QString kdl = dir.filePath(QStringLiteral("klasa.kdl"));
    writeGeneratedClass(env, int(state.range(0)), kdl);
    // These collect what the command prints; the error text becomes the message of a failed
    // benchmark.
    QString out, err;
    QTextStream o(&out), e(&err);
    const QStringList args{QStringLiteral("export-pdf"), kdl, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                           QStringLiteral("-o"), dir.filePath(QStringLiteral("klasa.pdf"))};
    for (auto _ : state) {
        if (commandline::run(args, platform, o, e) != 0) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(err.toLocal8Bit().constData());
            break;
        }
    }
    state.counters["MB"] = double(QFile(kdl).size()) / 1e6;
}

// What the export would cost with nothing between the class and the PDF:
// every student read from the same class file, the same texts, dotted
// lines, frames, seal and eagle of the certificate drawn straight into a
// QPdfWriter on the same sheets, the seal and eagle decoded once.
void BM_ExportBaseline(benchmark::State &state)
{
    Setup s;
    AppEnv &env = s.env;
    const QString kdl = s.dir.filePath(QStringLiteral("klasa.kdl"));
    writeGeneratedClass(env, int(state.range(0)), kdl);
    QStringList lines;
    linefile::read(env.dataPath(catalogue::type(DocId::Klasa1).calibrationFile), &lines);
    std::vector<CalibrationEntry> entries;
    for (const QString &line : lines) {
        CalibrationEntry e;
        // Lines that do not parse as a calibration entry are left out.
        if (calibration::vFunWczytajWpisKalibracji(line, e))
            entries.push_back(e);
    }
    const QImage seal(env.dataPath(QStringLiteral("grafika\\m_p.bmp")));
    QSvgRenderer eagle(env.dataPath(QStringLiteral("grafika\\orzel.svg")));
    // With any of these absent the baseline would draw less than the export does, and the
    // comparison would mean nothing.
    if (entries.empty() || seal.isNull() || !eagle.isValid()) {
        state.SkipWithError("no calibration, seal or eagle installed");
        return;
    }
    const int dpi = PdfPageWriter::kResolution;
    // The corners (10, 15) and (200, 287) give an area 190 wide and 272 high, turned into pixels
    // at the writer's resolution.
    const QRect rect = SheetGeometry::toPixels(QRectF(QPointF(10, 15), QPointF(200, 287)), dpi, dpi);
    for (auto _ : state) {
        QByteArray bytes;
        QFile in(kdl);
        if (in.open(QIODevice::ReadOnly))
            bytes = in.readAll();
        const EntryIndex index = EntryIndex::of(bytes);
        StudentRecord student;
        DocumentSet documents;
        ClassFile classFile(env, student, documents);
        // A reference into the set that classFile was built on: each readEntryAt below refills it,
        // so d shows the student just read.
        const Document &d = documents[DocId::Klasa1];
        QFile out(s.dir.filePath(QStringLiteral("wzorzec.pdf")));
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        writer.setResolution(dpi);
        // With zero margins the painter's origin is the corner of the sheet, so the offset of rect
        // counts from the paper's edge. This is set before the painter starts, so that it holds
        // for the first page too.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        bool first = true;
        for (const QString &key : ClassFile::treeOrder(index.keys())) {
            classFile.readEntryAt(bytes, index.find(key));
            for (int page = 0; page < 2; ++page) {
                // The writer already has a page when painting starts, so newPage is skipped once:
                // exchange returns true the first time and false afterwards. Two students make 4
                // pages with 3 calls.
                if (!std::exchange(first, false))
                    writer.newPage();
                p.save();
                // Moving before scaling keeps the offset in device pixels. After both steps the
                // calibration's coordinates, in units of kPageWidth by kPageHeight, fall inside
                // rect. The save and restore around the page stop the transforms from adding up.
                p.translate(rect.topLeft());
                p.scale(rect.width() / double(PageRenderer::kPageWidth), rect.height() / double(PageRenderer::kPageHeight));
                for (const CalibrationEntry &e : entries) {
                    // A name containing STR2 belongs to the second page and any other name to the
                    // first, so ZMIENNA_Klasa_STR1_DATA_EDIT is drawn on page 0.
                    if ((e.name.contains(QLatin1String("STR2")) ? 1 : 0) != page)
                        continue;
                    const QRectF box(QPointF(e.left, e.top), QPointF(e.right, e.bottom));
                    // The first matching name decides, so pictures, dotted lines and frames are
                    // handled before the document's fields are looked up. An entry that matches
                    // nothing and is not in the layout draws nothing.
                    if (e.name.contains(QLatin1String("ORZELEK"))) {
                        eagle.render(&p, box);
                    } else if (e.name.contains(QLatin1String("PIECZATKA"))) {
                        p.drawImage(box, seal);
                        p.drawText(box, Qt::AlignCenter, QStringLiteral("m.p."));
                    } else if (e.name.contains(QLatin1String("LINIA_Z_KROPEK"))) {
                        QFont dots(e.fontName);
                        dots.setPixelSize(19);
                        p.setFont(dots);
                        p.drawText(QPointF(e.left, e.bottom), QString((e.right - e.left + 5) / 6, u'.'));
                    } else if (e.name.contains(QLatin1String("RAMKA"))) {
                        p.drawRect(box);
                    } else if (d.layout().find(e.name)) {
                        // A memo field holds several lines, joined here into one text; the other
                        // fields give theirs directly.
                        const QString text = e.name.contains(QLatin1String("_DATA_MEMO"))
                                                 ? d.memoLines(e.name).join(u'\n')
                                                 : d.text(e.name);
                        p.setFont(PageRenderer::entryFont(e));
                        p.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
                    }
                }
                p.restore();
            }
        }
        // Ending the painter completes the PDF, so that work counts in the iteration.
        p.end();
    }
}

// A class in which every student has only the certificate filled, as the
// export of one document reads it: "bench_render --write-class N FILE".
bool writeClassOnRequest(int argc, char **argv)
{
    // Four arguments: the program, the flag, the number of students and the file. A true result
    // tells main to end without running benchmarks.
    if (argc != 4 || std::strcmp(argv[1], "--write-class") != 0)
        return false;
    Setup s;
    StudentRecord student;
    DocumentSet docs;
    ClassFile file(s.env, student, docs);
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly))
        return true;
    for (int i = 0; i < std::atoi(argv[2]); ++i) {
        student.clear();
        // Padding to four digits keeps the alphabetical order equal to the numeric one up to 9999:
        // i = 7 gives Uczeń0007.
        student.Nazwisko_DATA_EDIT = QStringLiteral("Uczeń%1").arg(i, 4, 10, QLatin1Char('0'));
        student.Imie_DATA_EDIT = QStringLiteral("Łucja");
        // Formed after the names are set, since the key is made from the student's data.
        student.key = student.formKey();
        docs.clearAll();
        fill(docs[DocId::Klasa1], i);
        // entryLines gets just the key; the rest comes from student and docs, which file was built
        // on.
        out.write(linefile::join(file.entryLines(student.key)));
    }
    return true;
}

}  // namespace

BENCHMARK(BM_RenderCertificate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportClass)->Arg(40)->Arg(4000)->Unit(benchmark::kMillisecond);
// Compare this with the export at 40 students; the larger size has no baseline.
BENCHMARK(BM_ExportBaseline)->Arg(40)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The platform plugin and the 96 dpi setting take effect when the application object is
    // created, so both must come before it. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    QGuiApplication app(argc, argv);
    // Handled before the benchmark library parses the arguments, as the flag is not one of its
    // own.
    if (writeClassOnRequest(argc, argv))
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

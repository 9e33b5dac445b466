#include "cli/commandline.h"
#include "cli/importcsv.h"
#include "cli/importgrades.h"
#include "cli/files.h"

#include "core/data/appenv.h"
#include "core/classfile/classfile.h"
#include "core/classfile/classreader.h"
#include "core/classfile/classreview.h"
#include "core/data/version.h"
#include "core/data/installation.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "core/print/marginsets.h"
#include "core/print/pageoutput.h"
#include "core/print/sheetprinter.h"
#include "core/render/renderer.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTextStream>

#include <cstring>
#include <memory>
#include <optional>

namespace {

// Messages of the program's routines go to the error stream; questions are
// answered No, so nothing is ever replaced behind the user's back.
class ConsoleDialogs : public SilentDialogs
{
public:
    explicit ConsoleDialogs(QTextStream &err) : m_err(err) {}
    MsgAnswer message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override
    {
        m_err << (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) << text << Qt::endl;
        return SilentDialogs::message(text, caption, icon, buttons);
    }

private:
    QTextStream &m_err;
};

// One line a command, for "kordaliva --help".
QString help()
{
    return QStringLiteral("Kordaliva %1: świadectwa i arkusze ocen szkoły zawodowej.\n"
                          "  kordaliva [KLASA.kdl]        otwiera okno programu, z plikiem klasy\n"
                          "  kordaliva list KLASA.kdl     wypisuje uczniów klasy\n"
                          "  kordaliva check KLASA.kdl    sprawdza dane klasy przed drukowaniem\n"
                          "  kordaliva export-pdf ...     zapisuje dokument uczniów do pliku PDF\n"
                          "  kordaliva print ...          drukuje dokument uczniów na drukarce\n"
                          "  kordaliva printers           wypisuje drukarki\n"
                          "  kordaliva import-csv ...     dopisuje uczniów z listy CSV do pliku klasy\n"
                          "  kordaliva import-grades ...  wczytuje oceny z tabeli dziennika do świadectw klasy\n"
                          "  kordaliva --version          wypisuje wersję programu\n"
                          "  kordaliva --help             wypisuje ten opis\n")
        .arg(version::text());
}

const QString kUsage = QStringLiteral(
    "Użycie:\n"
    "  kordaliva list KLASA.kdl\n"
    "  kordaliva check KLASA.kdl\n"
    "  kordaliva export-pdf KLASA.kdl --document ID|ETYKIETA [--student KLUCZ]... [--margins NAZWA]\n"
    "            [--strike-empty] [--data-dir KATALOG] -o WYNIK.pdf\n"
    "  kordaliva print KLASA.kdl --document ID|ETYKIETA [--student KLUCZ]... [--printer NAZWA]\n"
    "            [--margins NAZWA] [--duplex] [--strike-empty] [--yes] [--data-dir KATALOG]\n"
    "  kordaliva printers\n"
    "Bez --printer drukuje na drukarce domyślnej. Dokument dwustronny bez --duplex drukuje najpierw\n"
    "pierwsze strony wszystkich uczniów, a po odwróceniu kartek i naciśnięciu Enter drugie strony\n"
    "(--yes: bez czekania).\n");

const QString kTurnOver = QStringLiteral(
    "Gdy zakończy się drukowanie pierwszych stron, proszę odwrócić świadectwa, włożyć je ponownie\n"
    "w tej samej kolejności i nacisnąć Enter.");

struct Options
{
    QString classFile;
    QString document;
    QStringList students;
    QString margins;
    bool strikeEmpty = false;
    QString dataDir;
    QString output;
    QString printer;
    bool duplex = false;
    bool yes = false;
};

bool parse(const QStringList &args, Options *o, QString *problem)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString *target) {
            if (i + 1 >= args.size()) {
                *problem = QStringLiteral("Brak wartości po %1.").arg(a);
                return false;
            }
            *target = args[++i];
            return true;
        };
        if (a == QLatin1String("--document")) {
            if (!value(&o->document))
                return false;
        } else if (a == QLatin1String("--student")) {
            QString key;
            if (!value(&key))
                return false;
            o->students << key;
        } else if (a == QLatin1String("--margins")) {
            if (!value(&o->margins))
                return false;
        } else if (a == QLatin1String("--data-dir")) {
            if (!value(&o->dataDir))
                return false;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!value(&o->output))
                return false;
        } else if (a == QLatin1String("--printer")) {
            if (!value(&o->printer))
                return false;
        } else if (a == QLatin1String("--strike-empty")) {
            o->strikeEmpty = true;
        } else if (a == QLatin1String("--duplex")) {
            o->duplex = true;
        } else if (a == QLatin1String("--yes")) {
            o->yes = true;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            *problem = QStringLiteral("Nieznana opcja: %1").arg(a);
            return false;
        } else if (o->classFile.isEmpty()) {
            o->classFile = a;
        } else {
            *problem = QStringLiteral("Nadmiarowy argument: %1").arg(a);
            return false;
        }
    }
    if (o->classFile.isEmpty() && args[0] != QLatin1String("printers")) {
        *problem = QStringLiteral("Nie podano pliku klasy.");
        return false;
    }
    return true;
}

// Exit code of a class file that cannot be read or is not one.
constexpr int kUnreadable = 2;

const QString kClassFileWhat = QStringLiteral("pliku klasy");

// Anything but a whole class file in its own code page is refused: a command
// must not report success on what it could not read.
bool accepted(const ClassFile::Inspection &inspection, const QString &path, QTextStream &err)
{
    if (inspection.kind == ClassFile::Inspection::Kind::Ok)
        return true;
    err << ClassFile::inspectionText(inspection, path);
    if (inspection.kind == ClassFile::Inspection::Kind::Utf8)
        err << QStringLiteral(" Otwórz go w oknie programu, aby go przekształcić.");
    err << Qt::endl;
    return false;
}

// False (reported) unless the reader read what it was asked for.
bool readWell(ClassReader::Result result, const ClassReader &reader, const QString &path, QTextStream &err)
{
    switch (result) {
    case ClassReader::Result::Read:
        return true;
    case ClassReader::Result::Failed:
        cli::reportUnreadable(path, kClassFileWhat, QString::fromLocal8Bit(std::strerror(reader.error())), err);
        break;
    case ClassReader::Result::Changed:
        // What the first pass found may no longer be where it was.
        err << QStringLiteral("Plik klasy %1 został zmieniony przez inny program w trakcie odczytu. "
                              "Uruchom polecenie ponownie.")
                   .arg(path)
            << Qt::endl;
        break;
    }
    return false;
}

// The class file read where it lies, never copied into the data folder:
// each student is read from the file when wanted, so no class is held whole.
std::unique_ptr<ClassReader> scanClass(const QString &path, QTextStream &err)
{
    const int fd = cli::openRegular(path, kClassFileWhat, err);
    if (fd < 0)
        return nullptr;
    auto reader = std::make_unique<ClassReader>(fd);
    if (!readWell(reader->scan(), *reader, path, err) || !accepted(reader->scanned().inspection(), path, err))
        return nullptr;
    return reader;
}

int list(const Options &o, QTextStream &out, QTextStream &err)
{
    const std::unique_ptr<ClassReader> reader = scanClass(o.classFile, err);
    if (!reader)
        return kUnreadable;
    for (const QString &key : ClassFile::treeOrder(reader->scanned().index().keys()))
        out << key << '\n';
    out.flush();
    return 0;
}

// The pages of one document drawn for paper, student after student, with the
// print choice (paper, orientation, margin set) its preset gives.
struct Drawn
{
    const DocumentType *type = nullptr;
    PrintChoice choice;
    std::vector<StudentPages> students;
};

// The class read and the data folder set up, drawing one student at a time.
struct Reading
{
    Reading(Platform &platform, const QString &path, QTextStream &err)
        : path(path), err(err), dialogs(err), env(platform, dialogs)
    {
    }
    QString path;
    QTextStream &err;
    ConsoleDialogs dialogs;
    AppEnv env;
    StudentRecord student;
    DocumentSet documents;
    std::optional<ClassFile> classFile;
    std::optional<PageRenderer> renderer;
    std::unique_ptr<ClassReader> reader;
    std::vector<qsizetype> entries;
    const DocumentType *type = nullptr;
    PrintChoice choice;
    bool unreadable = false;

    // A class file changed since it was scanned, or a calibration that
    // places nothing (blank pages): false, and unreadable set.
    bool readStudent(int index)
    {
        QByteArray entry;
        if (!readWell(reader->entryAt(entries[size_t(index)], &entry), *reader, path, err)) {
            unreadable = true;
            return false;
        }
        // Only the document drawn: the other blocks are passed over.
        classFile->readEntryAt(entry, 0, type->id);
        return true;
    }
    bool drawStudent(int index, StudentPages &pages)
    {
        if (!readStudent(index))
            return false;
        if (!renderer->vFunRysujSwiadectwo(documents[type->id], true)) {
            unreadable = true;
            return false;
        }
        for (int page = 0; page < type->pages; ++page)
            pages.pages[page] = renderer->page(page);
        return true;
    }
    // The same, drawn straight onto the PDF's pages as they are written.
    bool paperStudent(int index, StudentPages &pages)
    {
        if (!readStudent(index))
            return false;
        if (!renderer->beginPaper(documents[type->id])) {
            unreadable = true;
            return false;
        }
        pages.paint = [this](QPainter &painter, int page, const QRectF &target) {
            if (renderer->drawPaperPage(page, painter, target))
                return true;
            unreadable = true;
            return false;
        };
        return true;
    }
};

// Reads the class, sets up the data folder as a start of the program does,
// picks the margin set and draws the document of every chosen student.
// Returns the exit code on failure, 0 when drawn.
int prepare(const Options &o, Platform &platform, QTextStream &err, std::unique_ptr<Reading> *reading)
{
    const DocumentType *type = catalogue::byName(o.document);
    if (!type) {
        err << QStringLiteral("Nieznany dokument: %1").arg(o.document) << Qt::endl;
        return 1;
    }
    auto r = std::make_unique<Reading>(platform, o.classFile, err);
    r->reader = scanClass(o.classFile, err);
    if (!r->reader)
        return kUnreadable;
    // One pass finds every entry; each student is then read where it stands.
    const EntryIndex &index = r->reader->scanned().index();
    const QStringList students = o.students.isEmpty() ? ClassFile::treeOrder(index.keys()) : o.students;
    if (students.isEmpty()) {
        err << QStringLiteral("Plik klasy nie zawiera żadnego ucznia: %1").arg(o.classFile) << Qt::endl;
        return 1;
    }
    std::vector<qsizetype> &entries = r->entries;
    entries = index.findAll(students);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] < 0) {
            err << QStringLiteral("W pliku klasy nie ma ucznia: %1").arg(students[qsizetype(i)]) << Qt::endl;
            return 1;
        }
    }

    // The data folder, set up as a start of the program sets it up.
    AppEnv &env = r->env;
    if (!o.dataDir.isEmpty())
        env.setDataFolder(o.dataDir);
    Installation installation(env);
    if (!installation.bFunSprawdzPlikiKatalogi())
        return 1;
    installation.vFunSprawdzZmanePlikowKatalogow();

    QStringList marginLines;
    linefile::read(env.dataPath(QStringLiteral("marginesy.set")), &marginLines);
    const QStringList setNames = marginsets::names(marginLines);
    QStringList masterLines;
    linefile::read(env.programPath(QStringLiteral("marginesy.set")), &masterLines);
    // The document's own set, wherever edits have moved it in the user's file.
    const QString setName =
        o.margins.isEmpty() ? setNames.value(marginsets::presetIndex(setNames, masterLines, type->preset.marginSet))
                            : o.margins;
    Reading &d = *r;
    d.type = type;
    if (setName.isEmpty() || !marginsets::load(marginLines, setName, &d.choice.margins)) {
        err << QStringLiteral("Nieznany zestaw marginesów: %1").arg(setName) << Qt::endl;
        return 1;
    }
    d.choice.paper = SheetGeometry::paperOf(type->preset.paper);
    d.choice.orientation = SheetGeometry::orientationOf(type->preset.orientation);

    // Without its calibration the document would come out as blank pages.
    const QString calibration = env.dataPath(type->calibrationFile);
    if (!QFileInfo(calibration).isFile() || !QFileInfo(calibration).isReadable()) {
        err << QStringLiteral("Nie można narysować dokumentu: brak pliku kalibracji %1").arg(calibration) << Qt::endl;
        return kUnreadable;
    }

    d.classFile.emplace(env, d.student, d.documents);
    d.renderer.emplace(env);
    d.renderer->state.strikeEmpty = o.strikeEmpty;
    *reading = std::move(r);
    return 0;
}

// Every chosen student drawn, for a print queue that takes them job by job.
int draw(const Options &o, Platform &platform, QTextStream &err, Drawn *drawn)
{
    std::unique_ptr<Reading> r;
    if (const int code = prepare(o, platform, err, &r))
        return code;
    Drawn d;
    d.type = r->type;
    d.choice = r->choice;
    for (int i = 0; i < int(r->entries.size()); ++i) {
        StudentPages pages;
        if (!r->drawStudent(i, pages))
            return kUnreadable;
        d.students.push_back(std::move(pages));
    }
    *drawn = std::move(d);
    return 0;
}

int exportPdf(const Options &o, Platform &platform, QTextStream &out, QTextStream &err)
{
    Q_UNUSED(out);
    if (o.document.isEmpty() || o.output.isEmpty()) {
        err << kUsage;
        return 2;
    }
    std::unique_ptr<Reading> r;
    if (const int code = prepare(o, platform, err, &r))
        return code;
    // The same geometry as on paper, one-page shortening included; each
    // student is drawn as its sheets are written.
    r->choice.pdfPath = o.output;
    SheetPrinter printer;
    const bool ok = printer.exportPdf(r->choice, r->type->pages, int(r->entries.size()),
                                      [&r](int student, StudentPages &pages) { return r->paperStudent(student, pages); });
    if (r->unreadable)
        return kUnreadable;
    if (!ok) {
        err << printer.error() << Qt::endl;
        return 1;
    }
    return 0;
}

// Exit 0: nothing found, 1: findings, 2: the class cannot be read.
int check(const Options &o, Platform &platform, QTextStream &out, QTextStream &err)
{
    const std::unique_ptr<ClassReader> reader = scanClass(o.classFile, err);
    if (!reader)
        return kUnreadable;
    ConsoleDialogs dialogs(err);
    AppEnv env(platform, dialogs);
    if (!o.dataDir.isEmpty())
        env.setDataFolder(o.dataDir);
    const ClassReview review = checkClass(env, reader->scanned().index(), [&](qsizetype body, QByteArray *entry) {
        return readWell(reader->entryAt(body, entry), *reader, o.classFile, err);
    });
    if (review.stopped)
        return kUnreadable;
    // "No findings" would pass a class with nobody in it.
    if (review.students == 0) {
        err << QStringLiteral("Plik klasy nie zawiera żadnego ucznia: %1").arg(o.classFile) << Qt::endl;
        return kUnreadable;
    }
    for (const Finding &f : review.findings)
        out << f.line() << '\n';
    if (review.findings.empty())
        out << QStringLiteral("Nie znaleziono żadnych uwag.") << '\n';
    return review.findings.empty() ? 0 : 1;
}

int printers(QTextStream &out)
{
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    for (const QString &name : names)
        out << name << (name == defaultName ? QStringLiteral(" (domyślna)") : QString()) << '\n';
    if (names.isEmpty())
        out << QStringLiteral("Brak zainstalowanych drukarek.") << '\n';
    return 0;
}

int print(const Options &o, Platform &platform, QTextStream &out, QTextStream &err, QTextStream *in)
{
    if (o.document.isEmpty()) {
        err << kUsage;
        return 2;
    }
    // A wrong name is told before anything is drawn.
    const QString printerName = o.printer.isEmpty() ? QPrinterInfo::defaultPrinterName() : o.printer;
    if (printerName.isEmpty()) {
        err << QStringLiteral("Nie ustawiono drukarki domyślnej: podaj --printer NAZWA (listę drukarek pokazuje: "
                              "kordaliva printers)")
            << Qt::endl;
        return 1;
    }
    if (QPrinterInfo::printerInfo(printerName).isNull()) {
        err << QStringLiteral("Nieznana drukarka: %1 (listę drukarek pokazuje: kordaliva printers)").arg(printerName)
            << Qt::endl;
        return 1;
    }
    Drawn d;
    if (const int code = draw(o, platform, err, &d))
        return code;
    d.choice.printerName = printerName;
    d.choice.duplex = o.duplex;
    if (!SheetPrinter::fitsSheet(d.choice, d.type->pages))
        err << QStringLiteral("Uwaga: strona wychodzi poza arkusz %1 (zestaw marginesów „%2”).")
                   .arg(QPageSize(d.choice.paper).name(), d.choice.margins.name)
            << Qt::endl;

    SheetPrinter printer;
    printer.documentName = d.type->idName;
    printer.turnOver = [&] {
        out << QStringLiteral("Wysłano pierwsze strony: %1.").arg(printer.jobNames().join(QStringLiteral(", ")))
            << '\n' << kTurnOver << Qt::endl;
        if (o.yes)
            return true;
        // No answer (the end of the input) stops here, as "Anuluj" would.
        return in && !in->readLine().isNull();
    };
    const bool ok = printer.print(d.choice, d.type->pages, d.students);
    if (printer.cancelled()) {
        err << QStringLiteral("Przerwano: wydrukowano tylko pierwsze strony, drugich stron nie wysłano.") << Qt::endl;
        return 1;
    }
    if (!ok) {
        err << printer.error() << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Wysłano do drukarki %1: %2, uczniów: %3 (%4).")
               .arg(printerName, d.type->treeLabel)
               .arg(d.students.size())
               .arg(printer.jobNames().join(QStringLiteral(", ")))
        << Qt::endl;
    return 0;
}

}  // namespace

namespace commandline {

bool isCommand(const QStringList &args)
{
    if (importcsv::isCommand(args) || importgrades::isCommand(args))
        return true;
    static const QStringList commands{QStringLiteral("list"),     QStringLiteral("export-pdf"),
                                      QStringLiteral("print"),    QStringLiteral("printers"),
                                      QStringLiteral("check"),    QStringLiteral("--help"),
                                      QStringLiteral("-h"),       QStringLiteral("--version")};
    return !args.isEmpty() && commands.contains(args[0]);
}

int run(const QStringList &args, Platform &platform, QTextStream &out, QTextStream &err, QTextStream *in)
{
    if (importcsv::isCommand(args))
        return importcsv::run(args, out, err);
    if (importgrades::isCommand(args))
        return importgrades::run(args, out, err);
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        out << help() << '\n' << kUsage;
        out.flush();
        return 0;
    }
    if (args[0] == QLatin1String("--version")) {
        out << QStringLiteral("Kordaliva %1").arg(version::text()) << Qt::endl;
        return 0;
    }
    Options o;
    QString problem;
    if (!parse(args, &o, &problem)) {
        err << problem << '\n' << kUsage;
        err.flush();
        return 2;
    }
    int code = 0;
    if (args[0] == QLatin1String("list"))
        code = list(o, out, err);
    else if (args[0] == QLatin1String("printers"))
        code = printers(out);
    else if (args[0] == QLatin1String("print"))
        code = print(o, platform, out, err, in);
    else if (args[0] == QLatin1String("check"))
        code = check(o, platform, out, err);
    else
        code = exportPdf(o, platform, out, err);
    out.flush();
    err.flush();
    return code;
}

}  // namespace commandline

#include "cli/commandline.h"
#include "cli/importcsv.h"

#include "core/data/appenv.h"
#include "core/classfile/classfile.h"
#include "core/data/installation.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "core/print/marginsets.h"
#include "core/print/pageoutput.h"
#include "core/render/renderer.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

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

const QString kUsage = QStringLiteral(
    "Użycie:\n"
    "  kordaliva list KLASA.kdl\n"
    "  kordaliva export-pdf KLASA.kdl --document ID|ETYKIETA [--student KLUCZ]... [--margins NAZWA]\n"
    "            [--strike-empty] [--data-dir KATALOG] -o WYNIK.pdf\n");

struct Options
{
    QString classFile;
    QString document;
    QStringList students;
    QString margins;
    bool strikeEmpty = false;
    QString dataDir;
    QString output;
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
        } else if (a == QLatin1String("--strike-empty")) {
            o->strikeEmpty = true;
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
    if (o->classFile.isEmpty()) {
        *problem = QStringLiteral("Nie podano pliku klasy.");
        return false;
    }
    return true;
}

// The class file's bytes; it is only read, never copied into the data folder.
bool readClass(const QString &path, QByteArray *bytes, QTextStream &err)
{
    QFile f(path);
    const bool folder = QFileInfo(path).isDir();
    if (folder || !f.open(QIODevice::ReadOnly)) {
        const QString why = folder ? QStringLiteral("to jest folder, a nie plik") : f.errorString();
        err << QStringLiteral("Nie można otworzyć pliku klasy: %1 (%2)").arg(path, why) << Qt::endl;
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        err << QStringLiteral("Nie można odczytać pliku klasy: %1 (%2)").arg(path, f.errorString()) << Qt::endl;
        return false;
    }
    return true;
}

int list(const Options &o, QTextStream &out, QTextStream &err)
{
    QByteArray bytes;
    if (!readClass(o.classFile, &bytes, err))
        return 1;
    for (const QString &key : ClassFile::treeOrder(ClassFile::keysOf(bytes)))
        out << key << '\n';
    out.flush();
    return 0;
}

int exportPdf(const Options &o, Platform &platform, QTextStream &out, QTextStream &err)
{
    Q_UNUSED(out);
    if (o.document.isEmpty() || o.output.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const DocumentType *type = catalogue::byName(o.document);
    if (!type) {
        err << QStringLiteral("Nieznany dokument: %1").arg(o.document) << Qt::endl;
        return 1;
    }
    QByteArray bytes;
    if (!readClass(o.classFile, &bytes, err))
        return 1;
    // One pass finds every entry; each student is then read where it stands.
    const EntryIndex index = EntryIndex::of(bytes);
    const QStringList students = o.students.isEmpty() ? ClassFile::treeOrder(index.keys()) : o.students;
    if (students.isEmpty()) {
        err << QStringLiteral("Plik klasy nie zawiera żadnego ucznia: %1").arg(o.classFile) << Qt::endl;
        return 1;
    }
    std::vector<qsizetype> entries;
    for (const QString &key : students) {
        entries.push_back(index.find(key));
        if (entries.back() < 0) {
            err << QStringLiteral("W pliku klasy nie ma ucznia: %1").arg(key) << Qt::endl;
            return 1;
        }
    }

    // The data folder, set up as a start of the program sets it up.
    ConsoleDialogs dialogs(err);
    AppEnv env(platform, dialogs);
    if (!o.dataDir.isEmpty())
        env.setDataFolder(o.dataDir);
    Installation installation(env);
    if (!installation.bFunSprawdzPlikiKatalogi())
        return 1;
    installation.vFunSprawdzZmanePlikowKatalogow();

    QStringList marginLines;
    linefile::read(env.dataPath(QStringLiteral("marginesy.set")), &marginLines);
    const QStringList setNames = marginsets::names(marginLines);
    const QString setName = o.margins.isEmpty() ? setNames.value(type->preset.marginSet) : o.margins;
    MarginSet margins;
    if (setName.isEmpty() || !marginsets::load(marginLines, setName, &margins)) {
        err << QStringLiteral("Nieznany zestaw marginesów: %1").arg(setName) << Qt::endl;
        return 1;
    }

    StudentRecord student;
    DocumentSet documents;
    ClassFile classFile(env, student, documents);
    PageRenderer renderer(env);
    renderer.state.strikeEmpty = o.strikeEmpty;
    PdfPageWriter pdf(o.output);
    for (const qsizetype entry : entries) {
        classFile.readEntryAt(bytes, entry);
        renderer.vFunRysujSwiadectwo(documents[type->id], true);
        for (int page = 0; page < type->pages; ++page) {
            SheetGeometry sheet;
            sheet.paper = SheetGeometry::paperOf(type->preset.paper);
            sheet.orientation = SheetGeometry::orientationOf(type->preset.orientation);
            sheet.pageRectMm = margins.pageRectMm(page);
            if (!pdf.addPage(renderer.page(page), sheet)) {
                err << QStringLiteral("Nie można zapisać pliku %1: %2").arg(o.output, pdf.error()) << Qt::endl;
                return 1;
            }
        }
    }
    if (!pdf.finish()) {
        err << QStringLiteral("Nie można zapisać pliku %1: %2").arg(o.output, pdf.error()) << Qt::endl;
        return 1;
    }
    return 0;
}

}  // namespace

namespace commandline {

bool isCommand(const QStringList &args)
{
    if (importcsv::isCommand(args))
        return true;
    return !args.isEmpty() && (args[0] == QLatin1String("list") || args[0] == QLatin1String("export-pdf"));
}

int run(const QStringList &args, Platform &platform, QTextStream &out, QTextStream &err)
{
    if (importcsv::isCommand(args))
        return importcsv::run(args, out, err);
    Options o;
    QString problem;
    if (!parse(args, &o, &problem)) {
        err << problem << '\n' << kUsage;
        err.flush();
        return 2;
    }
    const int code = args[0] == QLatin1String("list") ? list(o, out, err) : exportPdf(o, platform, out, err);
    out.flush();
    err.flush();
    return code;
}

}  // namespace commandline

/*
 * Carries a table of grades into one certificate pair of a class held in memory and writes the
 * changed class, or only reports the change with --dry-run. run() checks the arguments, the pair,
 * the class file and the sheet before it plans the import against the loaded GradeTable. The
 * plan's cells and names are then set in the table, prepare() turns the table into new entries,
 * and those are spliced into the class bytes. Each of these checks returns ahead of the write, so
 * a refused import leaves no output.
 */
#include "cli/importgrades.h"
#include "cli/files.h"

#include "core/classfile/classfile.h"
#include "core/documents/catalogue.h"
#include "core/grades/certificatepair.h"
#include "core/grades/gradeimport.h"
#include "core/grades/gradetable.h"
#include "core/grades/sheetfile.h"

#include <QTextStream>

#include <optional>

namespace importgrades {

namespace {

const QString kUsage =
    QStringLiteral("Użycie:\n  kordaliva import-grades TABELA KLASA.kdl --document ID [--dry-run] -o WYNIK.kdl\n");

constexpr int kAllPlaced = 0;
constexpr int kLeftOut = 1;
constexpr int kError = 2;

struct Options
{
    QString table, classFile, document, output;
    bool dryRun = false;
};

// Bare arguments fill the table first and the class file second; a third one is an error. -o is
// required unless --dry-run is given; with both, the output name is accepted but nothing is
// written to it.
bool parse(const QStringList &args, Options *o, QString *problem)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        QString *target = nullptr;
        if (a == QLatin1String("--document"))
            target = &o->document;
        else if (a == QLatin1String("-o") || a == QLatin1String("--output"))
            target = &o->output;
        if (target) {
            if (i + 1 >= args.size()) {
                *problem = QStringLiteral("Brak wartości po %1.").arg(a);
                return false;
            }
            *target = args[++i];
        } else if (a == QLatin1String("--dry-run")) {
            o->dryRun = true;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            *problem = QStringLiteral("Nieznana opcja: %1").arg(a);
            return false;
        } else if (o->table.isEmpty()) {
            o->table = a;
        } else if (o->classFile.isEmpty()) {
            o->classFile = a;
        } else {
            *problem = QStringLiteral("Nadmiarowy argument: %1").arg(a);
            return false;
        }
    }
    if (o->table.isEmpty())
        *problem = QStringLiteral("Nie podano tabeli z ocenami.");
    else if (o->classFile.isEmpty())
        *problem = QStringLiteral("Nie podano pliku klasy.");
    else if (o->document.isEmpty())
        *problem = QStringLiteral("Nie podano świadectwa (--document).");
    else if (o->output.isEmpty() && !o->dryRun)
        *problem = QStringLiteral("Nie podano pliku wynikowego (-o).");
    // No message means success, so *problem must be empty when parse() is called.
    return problem->isEmpty();
}

// Either certificate of a pair names the pair.
std::optional<certificatepair::Pair> pairOf(const QString &document)
{
    // Two lookups can fail: a name that byName() does not find, and a document that has no pair.
    // Both give nullopt, and run() answers both with the same message.
    const DocumentType *type = catalogue::byName(document);
    return type ? certificatepair::of(type->id) : std::nullopt;
}

// Lists both ids of each pair, since either may be given to --document.
QString certificateIds()
{
    QStringList ids;
    for (const certificatepair::Pair &p : certificatepair::all())
        ids << catalogue::type(p.plain).idName << catalogue::type(p.distinction).idName;
    return ids.join(QStringLiteral(", "));
}

}  // namespace

bool isCommand(const QStringList &args)
{
    return !args.isEmpty() && args[0] == QLatin1String("import-grades");
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Options o;
    QString problem;
    if (!parse(args, &o, &problem)) {
        err << problem << '\n' << kUsage;
        err.flush();
        return kError;
    }
    const std::optional<certificatepair::Pair> pair = pairOf(o.document);
    if (!pair) {
        err << QStringLiteral("Nieznane świadectwo: %1. Oceny można wczytać do świadectw: %2.")
                   .arg(o.document, certificateIds())
            << Qt::endl;
        return kError;
    }
    QByteArray klass;
    if (!cli::readWhole(o.classFile, QStringLiteral("pliku klasy"), &klass, err))
        return kError;
    // Entries are replaced in the class file's own code page, whole entries only.
    const ClassFile::Inspection inspection = ClassFile::inspect(klass);
    // A damaged last entry ends here as well, while ClassFile::open() lets such a file in with a
    // warning.
    if (inspection.kind != ClassFile::Inspection::Kind::Ok) {
        err << ClassFile::inspectionText(inspection, o.classFile) << Qt::endl;
        return kError;
    }
    const Sheet sheet = sheetfile::read(o.table);
    if (!sheet.error.isEmpty()) {
        err << o.table << ":\n" << sheet.error << Qt::endl;
        return kError;
    }

    // The plan is made against the table as loaded, so load() has to come before it.
    GradeTable table(*pair);
    table.load(klass, nullptr);
    const GradeImport plan(table, sheet.rows);
    if (!plan.applicable()) {
        err << o.table << ":\n" << plan.error() << Qt::endl;
        return kError;
    }
    // Told as planned: the names below change the table's heads.
    const QString report = plan.report(GradeImport::OffList::Leave);
    // Asked here, like the report, before set() and rename() change the table that the plan was
    // made against.
    const bool allPlaced = plan.allPlaced();
    // Without a window to mark them, values off the list would reach paper unseen.
    table.set(plan.cells(GradeImport::OffList::Leave));
    for (const auto &[column, name] : plan.names())
        table.rename(column, name);
    // The entries come as pairs of key and bytes. withEntriesReplaced() puts each in place of the
    // key's first entry, drops further entries of that key and keeps the other students' bytes.
    const GradeTable::Save save = table.prepare(klass);
    if (!save.error.isEmpty()) {
        err << save.error << Qt::endl;
        return kError;
    }
    // A dry run leaves out the write alone: the planning, the changes to the table and prepare()
    // have run in full, so it meets the same errors up to this point as a real run.
    if (!o.dryRun && !cli::writeWhole(o.output, ClassFile::withEntriesReplaced(klass, save.entries), err))
        return kError;

    // The results go to out once the write has succeeded or was not asked for.
    out << report << '\n';
    if (!save.bothFilled.isEmpty())
        out << QStringLiteral("Oba świadectwa pary były wypełnione, zostało jedno: ")
            << save.bothFilled.join(QStringLiteral(", ")) << '\n';
    if (!save.kept.isEmpty())
        out << QStringLiteral("Zostało na świadectwie, z którego uczeń przechodzi:\n") << save.kept.join(u'\n') << '\n';
    out << (o.dryRun ? QStringLiteral("Bez zapisu (--dry-run): zmieniłyby się wpisy uczniów: %1.")
                     : QStringLiteral("Zmienione wpisy uczniów: %1."))
               .arg(save.entries.size())
        << Qt::endl;
    // Code 1 does not mean that nothing was done: outside a dry run the output has been written
    // with what the plan could place.
    return allPlaced ? kAllPlaced : kLeftOut;
}

}  // namespace importgrades

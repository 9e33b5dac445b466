/*
 * Turns the rows of a CSV student list into class entries and writes them to the output file,
 * behind the bytes of an existing class when --into names one. run() parses the arguments, reads
 * the inputs whole, refuses a class file that does not pass inspection, and then reads the rows
 * against the keys the class already has. The output is produced piece by piece, after the checks
 * of the inputs have passed. The exit code tells full success, skipped rows and errors apart.
 */
#include "cli/importcsv.h"
#include "cli/files.h"

#include "core/classfile/classfile.h"
#include "core/data/codepage.h"
#include "core/data/linefile.h"
#include "core/people/csvimport.h"
#include "core/people/studentrecord.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>


namespace importcsv {

namespace {

const QString kUsage = QStringLiteral("Użycie:\n  kordaliva import-csv PLIK.csv [--into KLASA.kdl] -o WYNIK.kdl\n");

constexpr int kAllAdded = 0;
constexpr int kRowsSkipped = 1;
constexpr int kError = 2;

struct Options
{
    QString csv, into, output;
};

// Starts at 1 because args[0] is the command word. A repeated option overwrites its earlier value.
// A lone "-" counts as a file name, since a word starting with a dash is taken for an option only
// when it is longer.
bool parse(const QStringList &args, Options *o, QString *problem)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        QString *target = nullptr;
        if (a == QLatin1String("--into"))
            target = &o->into;
        else if (a == QLatin1String("-o") || a == QLatin1String("--output"))
            target = &o->output;
        if (target) {
            // The next argument is taken as the value whatever it looks like: "-o --into" sets the
            // output to "--into".
            if (i + 1 >= args.size()) {
                *problem = QStringLiteral("Brak wartości po %1.").arg(a);
                return false;
            }
            *target = args[++i];
        } else if (a.startsWith(u'-') && a.size() > 1) {
            *problem = QStringLiteral("Nieznana opcja: %1").arg(a);
            return false;
        } else if (o->csv.isEmpty()) {
            o->csv = a;
        } else {
            *problem = QStringLiteral("Nadmiarowy argument: %1").arg(a);
            return false;
        }
    }
    if (o->csv.isEmpty())
        *problem = QStringLiteral("Nie podano pliku CSV.");
    else if (o->output.isEmpty())
        *problem = QStringLiteral("Nie podano pliku wynikowego (-o).");
    // Success is read off the message, so *problem must be empty when parse() is called.
    return problem->isEmpty();
}

// The line after the first entry header opens the student block of this
// program's class files.
bool opensWithOurStudentBlock(const QByteArray &bytes)
{
    // Looks at the first place where the header text occurs: with a line feed at 30 behind it, the
    // bytes from 31 on must start with the block tag. Without a header, or without a line after
    // it, the answer is false.
    const QByteArray header = "<DANE SWIADECTW DLA: ";
    const qsizetype at = bytes.indexOf(header);
    const qsizetype next = at < 0 ? -1 : bytes.indexOf('\n', at);
    return next >= 0 && QByteArrayView(bytes).sliced(next + 1).startsWith(
                            cp1250::encode(StudentRecord::kBlockTag));
}

}  // namespace

bool isCommand(const QStringList &args)
{
    return !args.isEmpty() && args[0] == QLatin1String("import-csv");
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
    QByteArray csv, klass;
    // Without --into the second read is skipped and klass stays empty; below, it then serves as a
    // class without students.
    if (!cli::readWhole(o.csv, QStringLiteral("pliku CSV"), &csv, err) ||
        (!o.into.isEmpty() && !cli::readWhole(o.into, QStringLiteral("pliku klasy"), &klass, err))) {
        err.flush();
        return kError;
    }
    if (!o.into.isEmpty()) {
        // New students go after whole entries only, in the class file's own code page.
        ClassFile::Inspection inspection = ClassFile::inspect(klass);
        // A lower-secondary school's file has the same entry headers.
        if (inspection.kind == ClassFile::Inspection::Kind::Ok && !opensWithOurStudentBlock(klass))
            inspection.kind = ClassFile::Inspection::Kind::NotAClassFile;
        if (inspection.kind != ClassFile::Inspection::Kind::Ok) {
            err << ClassFile::inspectionText(inspection, o.into) << Qt::endl;
            return kError;
        }
    }
    const csvimport::Import im = csvimport::read(csv, ClassFile::keysOf(klass));
    if (!im.error.isEmpty()) {
        err << o.csv << ":\n" << im.error << Qt::endl;
        return kError;
    }
    std::vector<StudentRecord> students;
    for (const csvimport::Row &row : im.rows) {
        if (row.importable())
            students.push_back(row.record());
    }
    // A list without rows ends here too, with exit code 1.
    if (students.empty()) {
        // Nothing to add: the target is not even created.
        out << csvimport::report(im, 0) << Qt::endl;
        err << QStringLiteral("Nie zapisano pliku %1: żaden wiersz listy nie nadaje się do dodania.").arg(o.output)
            << Qt::endl;
        return kRowsSkipped;
    }
    bool encodable = true;
    QChar bad;
    // Written as the entries are made: a long list never lies in memory whole.
    const bool written = cli::writeStreamed(
        o.output,
        [&](const platform::WritePiece &write) {
            // The old class goes first, byte for byte. If its last line were left open, the first
            // new header would continue that line and not be found as a header.
            if (!write(klass) || (!klass.isEmpty() && !klass.endsWith('\n') && !write("\r\n")))
                return false;
            return ClassFile::writeNewEntries(students, write, &encodable, &bad);
        },
        err);
    // Asked before written: a character that cannot be encoded makes writeNewEntries() return
    // false, which writeStreamed() takes for a producer that gave up and leaves unreported.
    if (!encodable) {
        // Rows that the code page cannot hold were left out above.
        err << linefile::badCharacterMessage(bad) << Qt::endl;
        return kError;
    }
    if (!written)
        return kError;
    out << csvimport::report(im, int(students.size())) << Qt::endl;
    // With 30 rows read and 28 of them importable the sizes differ, so the exit code is 1 although
    // the file was written.
    return students.size() == im.rows.size() ? kAllAdded : kRowsSkipped;
}

}  // namespace importcsv

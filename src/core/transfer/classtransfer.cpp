/*
 * Copies certificate results onto the pages of the record sheet for a whole class, working on the
 * bytes of a class file and storing nothing itself. sheetsFor lists the page groups that suit a
 * certificate pair, and suggested picks one of them with a column. plan checks that choice, runs
 * copyStudent on each student's documents in memory, compares the pages before and after, and
 * keeps a rebuilt entry for each student whose pages changed. The resulting Plan is the shared
 * state: summary and overwriteQuestion word it ahead of the copy, report words it afterwards.
 */
#include "core/transfer/classtransfer.h"

#include "core/classfile/classfile.h"
#include "core/data/linecursor.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/people/studentrecord.h"

#include <QSet>

#include <algorithm>

namespace classtransfer {

namespace {

QString pageName(DocId page)
{
    return QStringLiteral("„") + catalogue::type(page).treeLabel + QStringLiteral("”");
}

QString joined(const QStringList &keys)
{
    return keys.join(QStringLiteral(", "));
}

// Row captions carry no column: they are the same for every year.
bool isName(const QString &field)
{
    return field.startsWith(QLatin1String("ZMIENNA_EduOpis")) || field.startsWith(QLatin1String("ZMIENNA_DodEduOpis"));
}

// Read from the plain certificate alone; the pair's other page is not consulted.
Edition editionOf(const certificatepair::Pair &pair)
{
    return catalogue::type(pair.plain).edition;
}

bool contains(const std::vector<DocId> &pages, DocId page)
{
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

// Keeps pages unique in the order they are first met. That order depends on which student changed
// what, so plan sorts the lists at the end.
void addPage(std::vector<DocId> &pages, DocId page)
{
    if (!contains(pages, page))
        pages.push_back(page);
}

// What the copy did to one page: which fields it changed and whether one
// of them held something else.
struct PageChange
{
    // names is set by a changed row caption, column by any other changed field. The two are kept
    // apart because captions are shared by all years, while a column belongs to one.
    bool column = false, names = false, overwrites = false;
};

// Both arguments must be the same page, since the fields are taken from the layout of the first.
// Fields that are not saved are skipped: a difference there would not reach the class file.
PageChange compare(const Document &before, const Document &after)
{
    PageChange change;
    for (const LayoutObject &o : before.layout().objects) {
        if (!before.isSaved(o.name))
            continue;
        const QString was = before.text(o.name);
        if (was == after.text(o.name))
            continue;
        (isName(o.name) ? change.names : change.column) = true;
        // Filling a blank field is a change but no overwrite: "" to "5" sets only column or names,
        // while "4" to "5" sets overwrites too. Emptying a field that held text also counts as
        // overwriting, and a field of spaces counts as blank.
        if (!was.trimmed().isEmpty())
            change.overwrites = true;
    }
    return change;
}

}  // namespace

// The order matters: suggested picks its sheet from this list by index, 0 to 2 for edition A and 0
// otherwise. Moving a row changes what is suggested.
std::vector<Sheet> sheetsFor(const certificatepair::Pair &pair)
{
    using D = DocId;
    if (editionOf(pair) == Edition::A)
        return {
            {{D::ArkuszStr2b}, QStringLiteral("MEN-I/45b/2 wkładka str 2 (jeden rok, zwykle klasa I)")},
            {{D::ArkuszStr3b}, QStringLiteral("MEN-I/45b/2 wkładka str 3 (jeden rok, zwykle klasa II)")},
            {{D::ArkuszStr4b}, QStringLiteral("MEN-I/45b/2 wkładka str 4 (dwie kolumny: klasa III i końcowa)")},
        };
    return {
        {{D::ArkuszStr2, D::ArkuszStr3},
         QStringLiteral("MEN-I/45/2 strony 2 i 3 (cały rok: oceny, zajęcia dodatkowe, osiągnięcia)")},
        {{D::ArkuszStr4, D::ArkuszStr5},
         QStringLiteral("MEN-I/45/2 strony 4 i 5 (dalsze kolumny: oceny, zajęcia dodatkowe, osiągnięcia)")},
        {{D::ArkuszStr2}, QStringLiteral("MEN-I/45/2 tylko strona 2 (zachowanie, religia, przedmioty 1–24)")},
        {{D::ArkuszStr3}, QStringLiteral("MEN-I/45/2 tylko strona 3 (przedmiot 25, zajęcia dodatkowe, osiągnięcia)")},
        {{D::ArkuszStr4}, QStringLiteral("MEN-I/45/2 tylko strona 4 (zachowanie, religia, przedmioty 1–24)")},
        {{D::ArkuszStr5}, QStringLiteral("MEN-I/45/2 tylko strona 5 (przedmiot 25, zajęcia dodatkowe, osiągnięcia)")},
    };
}

// The smallest count among the pages, so that a column accepted for the group exists on each of
// them. Pages with 4 and 2 columns together allow 2. An empty list gives 0, which makes plan
// refuse the choice.
int columnsOf(const std::vector<DocId> &pages)
{
    if (pages.empty())
        return 0;
    int columns = transfer::columnsOf(pages.front());
    for (DocId page : pages)
        columns = std::min(columns, transfer::columnsOf(page));
    return columns;
}

// Only the first page decides the wording, so the pages of one sheet are expected to share their
// column heads.
QString columnLabel(const std::vector<DocId> &pages, int column)
{
    const QString plain = QStringLiteral("kolumna %1").arg(column);
    if (pages.empty())
        return plain;
    // The printed heads: classes I to III, then a kind typed over the last column.
    switch (pages.front()) {
    case DocId::ArkuszStr2:
    case DocId::ArkuszStr3: {
        static const char *const words[] = {"klasa I", "klasa II", "klasa III", "klasyfikacja końcowa"};
        // Guards the index into words, which has four entries counted from 0: column 3 reads
        // words[2], "klasa III", while column 0 or 5 gets the plain label.
        if (column < 1 || column > 4)
            return plain;
        return plain + QStringLiteral(" (zwykle %1)").arg(QString::fromUtf8(words[column - 1]));
    }
    case DocId::ArkuszStr4b:
        return column == 1 ? plain + QStringLiteral(" (klasyfikacja roczna)")
                           : plain + QStringLiteral(" (zwykle klasyfikacja końcowa)");
    default: return plain;
    }
}

// Offers a starting choice from the kind and edition of the plain certificate. Fields not set
// here, such as the column for most edition A kinds, keep the defaults of Choice.
Choice suggested(const certificatepair::Pair &pair)
{
    Choice c;
    c.pair = pair;
    const DocumentType &type = catalogue::type(pair.plain);
    const std::vector<Sheet> sheets = sheetsFor(pair);
    if (type.edition == Edition::A) {
        switch (type.kind) {
        case CertificateKind::ClassTwo: c.pages = sheets[1].pages; break;
        case CertificateKind::Graduation:
            c.pages = sheets[2].pages;
            c.column = 2;
            break;
        default: c.pages = sheets[0].pages; break;
        }
        return c;
    }
    c.pages = sheets[0].pages;
    // Class two goes to column 2, graduation to column 4, and any other kind to column 1.
    c.column = type.kind == CertificateKind::ClassTwo ? 2 : type.kind == CertificateKind::Graduation ? 4 : 1;
    return c;
}

// Gives the name of the field for the number in the class register, or an empty string when the
// page saves no such field. Callers must test for empty before using it.
QString numberField(DocId page, int column)
{
    // An empty document of that page, made only to ask which fields it saves.
    const Document probe(page);
    // The one-year inserts name their single column 1.
    const int c = transfer::columnsOf(page) == 1 ? 1 : column;
    const QString name = QStringLiteral("ZMIENNA_NrDziennika%1_DATA_EDIT").arg(c);
    return probe.isSaved(name) ? name : QString();
}

// Changes the chosen pages inside documents directly. The certificate may itself belong to that
// set, as it does when plan calls this. The column is not checked here; plan does that before the
// first call.
void copyStudent(const Document &certificate, const StudentRecord &student, DocumentSet &documents,
                 const Choice &choice)
{
    for (DocId id : choice.pages) {
        Document &page = documents[id];
        transfer::vFunPrzepiszDoArkusza(certificate, page, transfer::pageNumberOf(id), choice.column,
                                        choice.withNames);
        // Looked at after the transfer, so a number already on the page stays. The student's own
        // number is used only when the field is blank and the student has one.
        const QString number = numberField(id, choice.column);
        if (!number.isEmpty() && page.text(number).trimmed().isEmpty() &&
            !student.NrDziennika_DATA_EDIT.trimmed().isEmpty())
            page.setText(number, student.NrDziennika_DATA_EDIT);
    }
}

QStringList Plan::keys(Student::Outcome outcome) const
{
    QStringList out;
    for (const Student &s : students) {
        if (s.outcome == outcome)
            out << s.key;
    }
    return out;
}

int Plan::count(Student::Outcome outcome) const
{
    return int(std::count_if(students.begin(), students.end(), [&](const Student &s) { return s.outcome == outcome; }));
}

// Keys of students whose sheet held other data, in plan order, so the question can name them.
QStringList Plan::overwritten() const
{
    QStringList out;
    for (const Student &s : students) {
        if (s.outcome == Student::Outcome::Copies && s.overwrites)
            out << s.key;
    }
    return out;
}

// Counts a subset of the Copies students, which lets summary get the plain certificates by
// subtraction.
int Plan::distinctions() const
{
    return int(std::count_if(students.begin(), students.end(), [&](const Student &s) {
        return s.outcome == Student::Outcome::Copies && s.certificate == choice.pair.distinction;
    }));
}

int Plan::numbers() const
{
    return int(std::count_if(students.begin(), students.end(), [](const Student &s) { return s.numberFilled; }));
}

// Works out the whole copy without touching classBytes. Entries are produced only for students
// with a real change. When error is set, entries is empty and nothing may be written from the
// plan.
Plan plan(const QByteArray &classBytes, const Choice &choice)
{
    Plan out;
    out.choice = choice;
    const int columns = columnsOf(choice.pages);
    // The column must lie within 1 to columns: with four columns, 0 and 5 are refused. The pair
    // must also be the one its plain page belongs to, and each page must share its edition. An
    // empty page list fails through columns being 0.
    bool fits = columns > 0 && choice.column >= 1 && choice.column <= columns &&
                certificatepair::of(choice.pair.plain) == choice.pair;
    for (DocId page : choice.pages)
        fits = fits && transfer::editionOf(page) == editionOf(choice.pair);
    if (!fits) {
        out.error = QStringLiteral("Wybrana strona lub kolumna arkusza nie pasuje do świadectwa.");
        return out;
    }

    const EntryIndex index = EntryIndex::of(classBytes);
    QStringList keys;
    for (const auto &entry : index.entries())
        keys << entry.first;
    // The tree's order; a key stored twice is one student, read from its first entry.
    QSet<QString> seen;
    // One set serves all students, so each turn depends on readBlocks replacing what the previous
    // student left.
    DocumentSet docs;
    for (const QString &key : ClassFile::treeOrder(keys)) {
        QString upper = key;
        // Folds only the letters a to z, so "Nowak" and "NOWAK" count as one key, while "ś" and
        // "Ś" stay different.
        for (QChar &ch : upper) {
            if (ch >= u'a' && ch <= u'z')
                ch = QChar(ch.unicode() - 'a' + 'A');
        }
        if (seen.contains(upper))
            continue;
        seen.insert(upper);

        Student s;
        s.key = key;
        const QStringList lines = linefile::split(ClassFile::entryAt(classBytes, index.find(key)).toByteArray());
        LineCursor in(lines);
        // A fresh record: clear() would carry one student's birth data over to the next.
        StudentRecord record;
        // The record and the documents are read through the same cursor, so the record has to come
        // first: readBlocks goes on from the line where it stopped.
        record.readBlock(in);
        record.key = key;
        docs.readBlocks(in, record);
        const bool plain = certificatepair::isFilled(docs[choice.pair.plain]);
        const bool distinction = certificatepair::isFilled(docs[choice.pair.distinction]);
        // With both filled, nothing tells which one applies, so the student is listed and left
        // unchanged.
        if (plain && distinction) {
            s.outcome = Student::Outcome::BothFilled;
            out.students.push_back(s);
            continue;
        }
        // The student keeps the outcome a new Student starts with and is still listed, so that the
        // totals cover the whole class.
        if (!plain && !distinction) {
            out.students.push_back(s);
            continue;
        }
        s.certificate = plain ? choice.pair.plain : choice.pair.distinction;

        // Copies taken now because copyStudent alters the pages in docs. before[i] belongs to
        // choice.pages[i], and the loop below relies on that pairing.
        std::vector<Document> before;
        for (DocId page : choice.pages)
            before.push_back(docs[page]);
        copyStudent(docs[s.certificate], record, docs, choice);
        bool changed = false;
        for (size_t i = 0; i < choice.pages.size(); ++i) {
            const DocId page = choice.pages[i];
            const PageChange change = compare(before[i], docs[page]);
            if (change.column)
                addPage(out.columnPages, page);
            if (change.names)
                addPage(out.namePages, page);
            s.overwrites = s.overwrites || change.overwrites;
            changed = changed || change.column || change.names;
            // Judged by comparing the field before and after, so it tells whether the number
            // really changed. A page without such a field is passed over.
            const QString number = numberField(page, choice.column);
            if (!number.isEmpty() && before[i].text(number) != docs[page].text(number))
                s.numberFilled = true;
        }
        // A second run over a sheet that already holds the same texts ends as Unchanged, and no
        // entry is rebuilt for it.
        s.outcome = changed ? Student::Outcome::Copies : Student::Outcome::Unchanged;
        out.students.push_back(s);
        if (!changed)
            continue;
        bool ok = true;
        QChar bad;
        QByteArray entry = linefile::join(ClassFile::entryLinesOf(key, record, docs), &ok, &bad);
        // A single character that cannot be stored stops the whole plan. Entries built for earlier
        // students are dropped, so a class is never left half copied; the message names the
        // student and the character.
        if (!ok) {
            out.error = key + QStringLiteral(": ") + linefile::badCharacterMessage(bad);
            out.entries.clear();
            return out;
        }
        out.entries.emplace_back(key, std::move(entry));
    }
    // In the order of the choice, whatever student came first.
    const auto byChoice = [&](DocId a, DocId b) {
        return std::find(choice.pages.begin(), choice.pages.end(), a) <
               std::find(choice.pages.begin(), choice.pages.end(), b);
    };
    // If the first student changes only the second chosen page and the next one changes the first,
    // the list was gathered as second, first; sorting restores the order of the choice.
    std::sort(out.columnPages.begin(), out.columnPages.end(), byChoice);
    std::sort(out.namePages.begin(), out.namePages.end(), byChoice);
    return out;
}

// Tells what would happen, for showing before the copy. A plan with an error yields just that
// error, and the optional lines are left out when their count is 0.
QString summary(const Plan &plan)
{
    if (!plan.error.isEmpty())
        return plan.error;
    using O = Student::Outcome;
    const int copies = plan.count(O::Copies);
    QStringList lines;
    lines << QStringLiteral("Uczniów w klasie: %1.").arg(plan.students.size());
    if (copies > 0) {
        // With 20 copies of which 3 are distinctions, this reads 20, 17 and 3.
        lines << QStringLiteral("Świadectwo przepisane zostanie uczniom: %1 (zwykłe: %2, z wyróżnieniem: %3).")
                     .arg(copies)
                     .arg(copies - plan.distinctions())
                     .arg(plan.distinctions());
    } else {
        lines << QStringLiteral("Nikomu nie zostanie nic przepisane.");
    }
    if (const int n = int(plan.overwritten().size()))
        lines << QStringLiteral("Arkusz ma tu już inne dane (program zapyta, czy je zastąpić) u uczniów: %1.").arg(n);
    if (const int n = plan.numbers())
        lines << QStringLiteral("Nr kolejny w dzienniku zostanie uzupełniony uczniom: %1.").arg(n);
    if (const int n = plan.count(O::Unchanged))
        lines << QStringLiteral("Arkusz ma już te dane (bez zmian): %1.").arg(n);
    if (const int n = plan.count(O::NoCertificate))
        lines << QStringLiteral("Bez świadectwa, pominięci: %1.").arg(n);
    if (const int n = plan.count(O::BothFilled))
        lines << QStringLiteral("Z wypełnionymi oboma świadectwami, pominięci: %1.").arg(n);
    return lines.join(u'\n');
}

QString overwriteQuestion(const Plan &plan)
{
    QStringList pages;
    for (DocId page : plan.choice.pages)
        pages << pageName(page);
    // The pages and keys are filled in by one two-argument call, so a "%1" inside a student's key
    // is not taken for a placeholder.
    return QStringLiteral("W kolumnie %1 arkusza %2 lub w nazwach przedmiotów są już inne dane niż na świadectwie u "
                          "uczniów:\n%3\n\nCzy zastąpić je danymi ze świadectw?")
        .arg(plan.choice.column)
        .arg(pages.join(QStringLiteral(" i ")), joined(plan.overwritten()));
}

// Words the same plan in the past tense, so it is meant for after the entries have been written.
// Skipped students are listed by key here, where summary gives only their number.
QString report(const Plan &plan)
{
    using O = Student::Outcome;
    QStringList lines;
    const int copies = plan.count(O::Copies);
    if (copies > 0) {
        lines << QStringLiteral("Przepisano świadectwa uczniów: %1.").arg(copies);
        QStringList columns;
        // These lists hold only pages that changed for at least one student, so a chosen page that
        // already had all its data is not mentioned.
        for (DocId page : plan.columnPages)
            columns << QStringLiteral("kolumna %1 na %2").arg(plan.choice.column).arg(pageName(page));
        if (!columns.isEmpty())
            lines << QStringLiteral("Zapisane kolumny: ") + columns.join(QStringLiteral(", ")) + u'.';
        QStringList names;
        for (DocId page : plan.namePages)
            names << pageName(page);
        if (!names.isEmpty())
            lines << QStringLiteral("Nazwy przedmiotów wpisano na: ") + names.join(QStringLiteral(", ")) + u'.';
        if (const int n = plan.numbers())
            lines << QStringLiteral("Nr kolejny w dzienniku uzupełniono uczniom: %1.").arg(n);
    } else {
        lines << QStringLiteral("Nic nie zostało przepisane.");
    }
    if (const int n = plan.count(O::Unchanged))
        lines << QStringLiteral("Arkusz miał już te dane: %1.").arg(n);
    const QStringList none = plan.keys(O::NoCertificate);
    if (!none.isEmpty())
        lines << QStringLiteral("Pominięci, bez świadectwa %1 ani %2: %3.")
                     .arg(pageName(plan.choice.pair.plain), pageName(plan.choice.pair.distinction), joined(none));
    const QStringList both = plan.keys(O::BothFilled);
    if (!both.isEmpty())
        lines << QStringLiteral("Pominięci, bo mają wypełnione oba świadectwa, zwykłe i z wyróżnieniem: %1.")
                     .arg(joined(both));
    return lines.join(u'\n');
}

}  // namespace classtransfer

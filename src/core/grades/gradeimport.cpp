/*
 * Reads a pasted or opened sheet of grades against a class's GradeTable and works out which cell
 * belongs to which student and subject. The constructor finds the header row once, which settles
 * what each sheet column is; refresh() then matches rows to students and collects values, and
 * setColumnMatch() runs it again after the user reassigns a column. The results stay in m_columns,
 * m_rows and m_values, from which cells(), names(), the counts and report() are read. Nothing here
 * writes to the real table: the caller gets cells and names to apply, and off-list values are
 * judged on a trial copy.
 */
#include "core/grades/gradeimport.h"

#include "core/documents/layout.h"
#include "core/grades/gradevalue.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// E-registers put a title and a date above the table.
constexpr int kHeaderSearch = 10;

QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("”");
}

// The stem is the part that differs between grade fields of page 2: "WfOcn" gives
// "ZMIENNA_WfOcn_STR2_DATA_COMBOBOX".
QString fieldOf(const char *stem)
{
    return QStringLiteral("ZMIENNA_%1_STR2_DATA_COMBOBOX").arg(QLatin1String(stem));
}

// A header cell as the tables below spell it: folded, without dots and
// colons, a comma as a blank.
QString idKey(const QString &head)
{
    QString s = gradevalue::folded(head);
    // Dots go without leaving a blank, so "l.p." becomes "lp" while "l. p." becomes "l p"; the
    // table in idKindOf() therefore holds both.
    s.remove(u'.').remove(u':').replace(u',', u' ');
    static const QRegularExpression slash(QStringLiteral("\\s*/\\s*"));
    s.replace(slash, QStringLiteral("/"));
    return s.simplified();
}

// Abbreviations keep their dots, "j.polski" gets its blank, "w - f" and
// "religia / etyka" lose theirs.
QString subjectKey(const QString &foldedText)
{
    QString s;
    s.reserve(foldedText.size() + 4);
    for (qsizetype i = 0; i < foldedText.size(); ++i) {
        QChar c = foldedText[i];
        // Typographic dashes become hyphens first, so that the pattern below and the key "w-f"
        // meet one kind only.
        if (c == u'–' || c == u'—')
            c = u'-';
        s += c;
        // The blank after an inner dot makes separate words for matchKey() to compare. "e.d.b."
        // becomes "e. d. b.", which is how kShortForms spells it; the last dot gets none.
        if (c == u'.' && i + 1 < foldedText.size() && !foldedText[i + 1].isSpace())
            s += u' ';
    }
    static const QRegularExpression joined(QStringLiteral("\\s*([/-])\\s*"));
    s.replace(joined, QStringLiteral("\\1"));
    s = s.simplified();
    // Several marks can follow each other, as in "matematyka*:", so they are taken off until none
    // is left.
    while (s.endsWith(u':') || s.endsWith(u',') || s.endsWith(u'*'))
        s.chop(1);
    return s.trimmed();
}

QString withoutBrackets(const QString &text)
{
    // A bracket that is not closed runs to the end of the text, so "matematyka (gr. 1" also gives
    // "matematyka".
    static const QRegularExpression brackets(QStringLiteral("\\([^)]*(\\)|$)|\\[[^\\]]*(\\]|$)"));
    QString s = text;
    return s.remove(brackets).simplified();
}

// "język angielski - grupa 2", "matematyka: ocena roczna": the subject before the rest.
QString beforeSeparator(const QString &text)
{
    // A dash separates only with blanks on both sides, which keeps "w-f" whole; a colon, comma or
    // semicolon separates anywhere.
    static const QRegularExpression separator(QStringLiteral("\\s[-–—]\\s|[:,;]"));
    const QRegularExpressionMatch m = separator.match(text);
    return m.hasMatch() ? text.left(m.capturedStart()).simplified() : text;
}

// "ocena roczna z matematyki" is rare; "matematyka ocena roczna" and
// "ocena z zachowania" are not.
QString withoutQualifiers(const QString &text)
{
    static const QSet<QString> words{QStringLiteral("ocena"),         QStringLiteral("oceny"),
                                     QStringLiteral("roczna"),        QStringLiteral("roczne"),
                                     QStringLiteral("koncowa"),       QStringLiteral("koncoworoczna"),
                                     QStringLiteral("klasyfikacyjna"), QStringLiteral("klasyfikacji")};
    QStringList w = text.split(u' ', Qt::SkipEmptyParts);
    // "ocena z zachowania" loses "ocena" and then "z", leaving "zachowania", which kShortForms
    // knows. The preposition is dropped only right after a qualifier. A text of qualifiers alone
    // ends up empty, and match() passes over it.
    while (!w.isEmpty() && words.contains(w.front())) {
        w.removeFirst();
        if (!w.isEmpty() && (w.front() == QLatin1String("z") || w.front() == QLatin1String("ze")))
            w.removeFirst();
    }
    while (!w.isEmpty() && words.contains(w.back()))
        w.removeLast();
    return w.join(u' ');
}

// None is a head that may still name a subject; NoGrades is a known register column, such as the
// average or the class, that must not be tried as one.
enum class IdKind { None, Pesel, Surname, FirstName, FullName, NoGrades };

IdKind idKindOf(const QString &head)
{
    // Built on the first call and kept. The keys must be spelled as idKey() returns them, and only
    // a whole head matches, so a longer head that merely contains "nr" remains a possible subject.
    static const QHash<QString, IdKind> kinds = [] {
        QHash<QString, IdKind> k;
        for (const char *s : {"pesel", "nr pesel", "numer pesel", "pesel ucznia"})
            k.insert(QLatin1String(s), IdKind::Pesel);
        for (const char *s : {"nazwisko", "nazwisko ucznia"})
            k.insert(QLatin1String(s), IdKind::Surname);
        for (const char *s : {"imie", "imiona", "imie ucznia", "imiona ucznia", "pierwsze imie"})
            k.insert(QLatin1String(s), IdKind::FirstName);
        for (const char *s : {"uczen", "uczennica", "uczen/uczennica", "uczniowie", "dane ucznia",
                              "nazwisko i imie", "nazwisko i imiona", "imie i nazwisko", "imiona i nazwisko",
                              "nazwisko imie", "imie nazwisko", "nazwisko i imie ucznia", "imie i nazwisko ucznia"})
            k.insert(QLatin1String(s), IdKind::FullName);
        for (const char *s : {"lp", "l p", "nr", "numer", "#", "nr w dzienniku", "numer w dzienniku", "nr dziennika",
                              "nr ucznia", "klasa", "oddzial", "srednia", "srednia ocen", "frekwencja", "plec",
                              "data urodzenia", "uwagi", "drugie imie"})
            k.insert(QLatin1String(s), IdKind::NoGrades);
        return k;
    }();
    return kinds.value(idKey(head), IdKind::None);
}

// The usual short forms of registers, by the field they name; the first
// field the pair's blank has counts.
struct ShortForm
{
    const char *key;
    // Tried in order; the second is null when an entry gives one stem. "fizyka" prefers FizykaOcn
    // and "fizyka i astronomia" FizykaIOcn, each falling back to the other.
    const char *stems[2];
};
// Keys are compared with what subjectKey() returns: folded, with a blank after an inner dot and
// none around a slash or hyphen. A key spelled otherwise would not be found.
const ShortForm kShortForms[] = {
    {"zachowanie", {"ZachowanieOcnBox"}},
    {"zachowania", {"ZachowanieOcnBox"}},
    {"zach.", {"ZachowanieOcnBox"}},
    {"religia", {"ReligiaOcn"}},
    {"etyka", {"ReligiaOcn"}},
    {"religia lub etyka", {"ReligiaOcn"}},
    {"religia albo etyka", {"ReligiaOcn"}},
    {"etyka/religia", {"ReligiaOcn"}},
    {"polski", {"PolskiOcn"}},
    {"j polski", {"PolskiOcn"}},
    {"jez polski", {"PolskiOcn"}},
    {"jezyk obcy", {"ObcyOcn"}},
    {"jezyk obcy nowozytny", {"ObcyOcn"}},
    {"j. obcy", {"ObcyOcn"}},
    {"j obcy", {"ObcyOcn"}},
    {"jez. obcy", {"ObcyOcn"}},
    {"historia", {"HistoriaOcn"}},
    {"wos", {"WosOcn"}},
    {"mat.", {"MatematykaOcn"}},
    {"fizyka", {"FizykaOcn", "FizykaIOcn"}},
    {"fizyka i astronomia", {"FizykaIOcn", "FizykaOcn"}},
    {"geografia", {"GeografiaOcn"}},
    {"geografia z ochrona i ksztaltowaniem srodowiska", {"GeografiaOcn"}},
    {"pp", {"PodstPrzedOcn"}},
    {"ti", {"TechInfOcn"}},
    {"wf", {"WfOcn"}},
    {"w-f", {"WfOcn"}},
    {"w f", {"WfOcn"}},
    {"wych fiz", {"WfOcn"}},
    {"po", {"PoOcn"}},
    {"p. o.", {"PoOcn"}},
    {"edb", {"EduBezpOcn"}},
    {"e. d. b.", {"EduBezpOcn"}},
};

// Foreign languages as certificates name them after "język".
const char *const kLanguages[] = {"angielski", "niemiecki",  "francuski", "rosyjski", "hiszpański",
                                  "włoski",    "łaciński",   "ukraiński", "czeski",   "słowacki",
                                  "portugalski", "chiński",  "japoński",  "szwedzki", "norweski"};

// A word of the head fits a word of the name: the same, or its beginning with a dot.
bool wordFits(const QString &head, const QString &name)
{
    if (head == name)
        return true;
    // "ang." fits "angielski". Two characters are the least, because a lone dot would leave an
    // empty beginning that fits every word.
    return head.size() >= 2 && head.endsWith(u'.') && name.startsWith(head.chopped(1));
}

struct Match
{
    // -1 when no column fits.
    int column = -1;
    QString name;  // for a named row without a name
};

// Finds the table column that a sheet head names. The names are turned into keys once, in the
// constructor, but the table itself is kept by reference and must outlive the matcher; after a
// change of the table's names a new matcher is needed.
class SubjectMatcher
{
public:
    explicit SubjectMatcher(const GradeTable &table) : m_table(table)
    {
        for (int c = 0; c < table.columnCount(); ++c) {
            QStringList names{subjectKey(gradevalue::folded(table.header(c)))};
            if (!table.columnName(c).isEmpty())
                names << subjectKey(gradevalue::folded(table.columnName(c)));
            if (table.column(c).nameField.isEmpty() && !table.column(c).printed.isEmpty())
                names << subjectKey(gradevalue::folded(table.column(c).printed));
            // A column may have the same key from several sources. Position c in m_names is table
            // column c, so an entry is pushed for each column, even one whose key is empty.
            names.removeDuplicates();
            m_names.push_back(names);
        }
        // -1 when the blank has no foreign language row; matchKey() then tries no languages.
        m_language = table.columnOf(fieldOf("ObcyOcn"));
    }

    Match match(const QString &head) const
    {
        const QString f = gradevalue::folded(head);
        // The whole head first, then without what registers add to the subject.
        QStringList variants;
        for (const QString &base : {f, withoutBrackets(f)}) {
            // beforeSeparator() gets the base and not the finished key, because subjectKey()
            // closes the blanks around a dash: "jezyk angielski - grupa 2" would become "jezyk
            // angielski-grupa 2" and no longer split. From the base it gives "jezyk angielski".
            const QString whole = subjectKey(base), before = subjectKey(beforeSeparator(base));
            variants << whole << before << withoutQualifiers(whole) << withoutQualifiers(before);
        }
        // Keeps the first of equal variants, so the order from the strictest to the loosest stays.
        variants.removeDuplicates();
        for (const QString &v : variants) {
            if (v.isEmpty())
                continue;
            bool ambiguous = false;
            const Match m = matchKey(v, &ambiguous);
            // An ambiguous variant ends the search too. Going on would let a looser reading of the
            // same head pick a column that the closer reading left open.
            if (m.column >= 0 || ambiguous)
                return m;
        }
        return {};
    }

    // The language a head names, with its full name ("angielski"); empty when none.
    static QString languageOf(const QString &key)
    {
        QStringList words = key.split(u' ', Qt::SkipEmptyParts);
        static const QSet<QString> language{QStringLiteral("jezyk"), QStringLiteral("j."), QStringLiteral("jez."),
                                            QStringLiteral("j"), QStringLiteral("jez")};
        // The leading word is dropped only from a pair of words: "j. ang." leaves "ang.", which
        // fits "angielski". A single word is tried as it is, and longer heads name no language.
        if (words.size() == 2 && language.contains(words.front()))
            words.removeFirst();
        if (words.size() != 1)
            return QString();
        // The first language that fits wins, so the order of kLanguages decides for very short
        // forms: "n." is "niemiecki", not "norweski".
        for (const char *l : kLanguages) {
            const QString name = QString::fromUtf8(l);
            if (wordFits(words.front(), gradevalue::folded(name)))
                return name;
        }
        return QString();
    }

private:
    // Goes from the surest evidence to the weakest: the table's own names, the fixed short forms,
    // a language, then abbreviated words. ambiguous tells "several fit, or it is the wrong
    // language" from plain "nothing fits", because both return column -1.
    Match matchKey(const QString &key, bool *ambiguous) const
    {
        // The table's own names first.
        std::vector<int> hits;
        for (size_t c = 0; c < m_names.size(); ++c) {
            if (m_names[c].contains(key))
                hits.push_back(int(c));
        }
        if (hits.size() == 1)
            return {hits.front(), QString()};
        // Two columns with the same name cannot be told apart by the head, so the choice is left
        // to the user.
        if (hits.size() > 1) {
            *ambiguous = true;
            return {};
        }
        for (const ShortForm &s : kShortForms) {
            if (key != QLatin1String(s.key))
                continue;
            for (const char *stem : s.stems) {
                // The null test keeps fieldOf() from getting a missing second stem. When the blank
                // has neither field, the search goes on with the language and the abbreviations.
                const int c = stem ? m_table.columnOf(fieldOf(stem)) : -1;
                if (c >= 0)
                    return {c, QString()};
            }
        }
        if (m_language >= 0) {
            const QString language = languageOf(key);
            if (!language.isEmpty()) {
                const QString named = m_table.columnName(m_language);
                // A language row without a name takes any known language, and the match carries
                // the name it should get. A row that has a name accepts only that language.
                if (named.isEmpty())
                    return {m_language, language};
                if (gradevalue::folded(named) == gradevalue::folded(language))
                    return {m_language, QString()};
                // Another language than the one the class learns.
                *ambiguous = true;
                return {};
            }
        }
        // "wych. fiz.", "jęz. polski", "podst. przeds.": every word begun.
        const QStringList words = key.split(u' ');
        // Only a key with a dot can be an abbreviation; without one, all words would have to be
        // equal, which the first loop has already tested.
        if (!key.contains(u'.'))
            return {};
        for (size_t c = 0; c < m_names.size(); ++c) {
            for (const QString &name : m_names[c]) {
                const QStringList nameWords = name.split(u' ');
                // "wych. fiz." is compared with "wychowanie fizyczne" word by word, two against
                // two; "wych." alone would not fit it.
                if (nameWords.size() != words.size())
                    continue;
                bool fits = true;
                for (qsizetype i = 0; i < words.size() && fits; ++i)
                    fits = wordFits(words[i], nameWords[i]);
                // hits is still empty when this loop starts. One column counts once even if two of
                // its names fit, or it would look ambiguous with itself.
                if (fits && std::find(hits.begin(), hits.end(), int(c)) == hits.end())
                    hits.push_back(int(c));
            }
        }
        if (hits.size() == 1)
            return {hits.front(), QString()};
        *ambiguous = hits.size() > 1;
        return {};
    }

    const GradeTable &m_table;
    std::vector<QStringList> m_names;
    int m_language = -1;
};

// A name as the sheet and the class are compared: folded, "Nowak - Kowal" as "nowak-kowal".
QString nameKey(const QString &text)
{
    static const QRegularExpression dash(QStringLiteral("\\s*[-–]\\s*"));
    QString s = gradevalue::folded(text);
    s.replace(dash, QStringLiteral("-"));
    return s;
}

QString firstWord(const QString &text)
{
    return text.section(u' ', 0, 0);
}

// The eleven digits of a PESEL, with the leading zero a spreadsheet drops
// from numbers put back; empty when the cell holds none.
QString peselOf(QString cell)
{
    cell.remove(u' ');
    // Spreadsheets use a leading apostrophe to mark a number typed as text.
    if (cell.startsWith(u'\''))
        cell.remove(0, 1);
    // Up to two zeros can be missing: the PESEL of somebody born in 2000 begins with "00", and as
    // a number it keeps nine digits. Anything shorter or longer is not taken for a PESEL.
    if (cell.size() < 9 || cell.size() > 11)
        return QString();
    for (QChar c : cell) {
        if (c < u'0' || c > u'9')
            return QString();
    }
    return cell.rightJustified(11, u'0');
}

// A head as a subject's name on the certificate: "Technologia" as "technologia",
// an abbreviation such as "WOS" as it is.
QString asName(const QString &head, bool language)
{
    QString name = withoutBrackets(head.simplified());
    if (language) {
        const QString first = gradevalue::folded(firstWord(name));
        // The language row is named without its leading "język", so "Język angielski" gives
        // "angielski".
        if (first == QLatin1String("jezyk") || first == QLatin1String("j.") || first == QLatin1String("jez."))
            name = name.section(u' ', 1);
    }
    if (name.size() > 1 && name[0].isUpper() && name[1].isLower())
        name[0] = name[0].toLower();
    return name;
}

// Rows are counted from 0 in the code and from 1 in messages, as a spreadsheet numbers them.
QString rowWord(int row)
{
    return QStringLiteral("wiersz %1").arg(row + 1);
}

// The genitive after "oceny" has one plural form, so "2 uczniów" and "5 uczniów" need no separate
// case.
QString studentsWord(int n)
{
    return n == 1 ? QStringLiteral("ucznia") : QStringLiteral("uczniów");
}

// "wartości" serves both after 2 to 4 and after 5 and more.
QString valuesWord(int n)
{
    return n == 1 ? QStringLiteral("wartość") : QStringLiteral("wartości");
}

}  // namespace

GradeImport::GradeImport(const GradeTable &table, std::vector<QStringList> rows)
    : m_table(table), m_sheet(std::move(rows))
{
    // Must come before refresh(), which needs the header's position and the kinds of the columns.
    findHeader();
    refresh();
}

QString GradeImport::cell(int row, int column) const
{
    // A row outside the sheet reads as empty, and so does a column past the end of a short row,
    // through value(). Callers can therefore scan the full width without checks.
    if (row < 0 || row >= int(m_sheet.size()))
        return QString();
    return m_sheet[size_t(row)].value(column).trimmed();
}

// Takes the first of the top rows that both tells the student and names at least one subject of
// the table. A title or date row fails this test. When none passes, m_header stays negative,
// m_headerError says why, and the later steps produce nothing.
void GradeImport::findHeader()
{
    const SubjectMatcher matcher(m_table);
    // The first row that had student columns but no known subject; it makes the error message more
    // exact.
    int studentsOnly = -1;
    for (int r = 0; r < std::min(int(m_sheet.size()), kHeaderSearch); ++r) {
        const QStringList &head = m_sheet[size_t(r)];
        std::map<IdKind, int> ids;
        std::vector<SheetColumn> columns(size_t(head.size()));
        bool subject = false;
        for (int i = 0; i < int(head.size()); ++i) {
            SheetColumn &col = columns[size_t(i)];
            col.head = head[i].trimmed();
            const IdKind kind = idKindOf(col.head);
            // Of two columns of the same kind the first counts and the later one is skipped, so
            // matchRows() finds at most one of each.
            if (kind == IdKind::NoGrades || (kind != IdKind::None && ids.count(kind))) {
                col.skipped = true;
                continue;
            }
            if (kind != IdKind::None) {
                ids[kind] = i;
                col.kind = kind == IdKind::Pesel     ? Kind::Pesel
                           : kind == IdKind::Surname ? Kind::Surname
                           : kind == IdKind::FirstName ? Kind::FirstName
                                                       : Kind::FullName;
                continue;
            }
            if (col.head.isEmpty())
                continue;
            const Match m = matcher.match(col.head);
            col.tableColumn = m.column;
            col.name = m.name;
            subject = subject || m.column >= 0;
        }
        // Read before the kinds are changed below, so a first name alone does not count as telling
        // the student.
        const bool surname = ids.count(IdKind::Surname), first = ids.count(IdKind::FirstName);
        const bool full = ids.count(IdKind::FullName);
        // A surname column without a first name's holds both, or only the
        // surname, which fits nobody.
        if (surname && !first && !full)
            columns[size_t(ids[IdKind::Surname])].kind = Kind::FullName;
        else if (first && !surname && !full) {
            // A first name alone tells nobody.
            SheetColumn &alone = columns[size_t(ids[IdKind::FirstName])];
            // As a Grades column it can still be assigned through setColumnMatch(); skipped keeps
            // its first names from being read as grades until then.
            alone.kind = Kind::Grades;
            alone.skipped = true;
        }
        const bool tellsStudent = ids.count(IdKind::Pesel) || surname || full;
        if (tellsStudent && !subject && studentsOnly < 0)
            studentsOnly = r;
        if (!tellsStudent || !subject)
            continue;
        m_header = r;
        m_columns = std::move(columns);
        break;
    }
    if (m_header < 0) {
        m_headerError = QStringLiteral("Tabela nie ma wiersza nagłówka z nazwiskami uczniów i nazwami przedmiotów.");
        if (studentsOnly >= 0)
            m_headerError += QStringLiteral("\nW wierszu %1 są kolumny uczniów, ale żadna kolumna nie nazywa przedmiotu "
                                            "świadectwa %2.")
                                 .arg(studentsOnly + 1)
                                 .arg(certificatepair::label(m_table.pair()));
        else
            m_headerError += QStringLiteral("\nNagłówek powinien nazywać kolumny, np. „Nazwisko”, „Imię” (albo „PESEL”), "
                                            "„Język polski”, „Matematyka”.");
        return;
    }
    // Rows longer than the header bring columns without a head.
    int width = int(m_columns.size());
    for (size_t r = size_t(m_header) + 1; r < m_sheet.size(); ++r)
        width = std::max(width, int(m_sheet[r].size()));
    // The added columns have an empty head and no subject. They are kept so that their values can
    // be reported or assigned by hand.
    m_columns.resize(size_t(width));
    for (int c = 0; c < width; ++c) {
        // Stops at the first filled cell, and looks only below the header, so titles above it do
        // not count as data.
        for (size_t r = size_t(m_header) + 1; r < m_sheet.size() && !m_columns[size_t(c)].hasData; ++r)
            m_columns[size_t(c)].hasData = !cell(int(r), c).isEmpty();
    }
}

QString GradeImport::error() const
{
    if (m_header < 0)
        return m_headerError;
    // Groups the sheet columns in use by the table column they feed. Two for one subject would
    // compete for the same cell, so each such group gives a line; skipping all but one of them
    // settles it. The map keeps the lines in the table's order.
    std::map<int, QStringList> heads;
    for (int c = 0; c < columnCount(); ++c) {
        const SheetColumn &col = m_columns[size_t(c)];
        if (col.tableColumn >= 0 && !col.skipped)
            heads[col.tableColumn] << quoted(col.head.isEmpty() ? QStringLiteral("kolumna %1").arg(c + 1) : col.head);
    }
    QStringList lines;
    for (const auto &[tableColumn, names] : heads) {
        if (names.size() < 2)
            continue;
        // The last head is joined with "i", the others with commas: three heads read "A, B i C".
        // The size test above guarantees a last and at least one before it.
        const QString listed = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" i ") + names.back();
        lines << QStringLiteral("Kolumny %1 pasują do tego samego przedmiotu %2. Wskaż, która ma być użyta.")
                     .arg(listed, quoted(m_table.header(tableColumn)));
    }
    return lines.join(u'\n');
}

// tableColumn -1 leaves the sheet column out. False means an index out of range or a column that
// identifies students, and then nothing has changed.
bool GradeImport::setColumnMatch(int sheetColumn, int tableColumn)
{
    if (sheetColumn < 0 || sheetColumn >= columnCount() || tableColumn < -1 || tableColumn >= m_table.columnCount())
        return false;
    SheetColumn &col = m_columns[size_t(sheetColumn)];
    if (col.kind != Kind::Grades)
        return false;
    col.tableColumn = tableColumn;
    col.skipped = tableColumn < 0;
    col.chosen = true;
    // The old name belonged to the previous match and could otherwise be given to the new row.
    col.name.clear();
    // A name is proposed only for a row that may be renamed and has none; a name the table already
    // holds is kept.
    if (tableColumn >= 0 && m_table.canRename(tableColumn) && m_table.columnName(tableColumn).isEmpty() &&
        !col.head.isEmpty()) {
        // The head names the subject, unless it is the table's own placeholder.
        const Match automatic = SubjectMatcher(m_table).match(col.head);
        // When the matcher would have chosen this row itself, its name is better than the head:
        // "j. ang." gives "angielski". Otherwise the head becomes the name, so "Technologia" put
        // on an unnamed row gives "technologia".
        if (automatic.column == tableColumn)
            col.name = automatic.name;
        else if (gradevalue::folded(col.head) != gradevalue::folded(m_table.header(tableColumn)))
            col.name = asName(col.head, !m_table.column(tableColumn).printed.isEmpty());
    }
    // A changed column alters which rows have data and which values exist, so both are worked out
    // anew.
    refresh();
    return true;
}

// One entry for each table column, with the first sheet column in use for it or -1. If several
// compete, only the first is shown here, while error() names them all.
std::vector<GradeImport::Candidate> GradeImport::candidates() const
{
    std::vector<Candidate> out;
    for (int c = 0; c < m_table.columnCount(); ++c) {
        Candidate k{c, m_table.header(c), -1};
        for (int s = 0; s < columnCount() && k.sheetColumn < 0; ++s) {
            if (m_columns[size_t(s)].tableColumn == c && !m_columns[size_t(s)].skipped)
                k.sheetColumn = s;
        }
        out.push_back(k);
    }
    return out;
}

void GradeImport::refresh()
{
    // The order matters: workOutValues() reads the students found by matchRows(). Both clear their
    // results first, so refresh() can be repeated.
    matchRows();
    workOutValues();
}

// Finds the student for each row below the header, by PESEL first and by name when the PESEL finds
// nobody. A student is given to one row only, the first, and each row that gets none keeps the
// reason in found for report().
void GradeImport::matchRows()
{
    m_rows.clear();
    if (m_header < 0)
        return;
    int peselColumn = -1, surnameColumn = -1, firstColumn = -1, fullColumn = -1;
    for (int c = 0; c < columnCount(); ++c) {
        switch (m_columns[size_t(c)].kind) {
        case Kind::Pesel: peselColumn = c; break;
        case Kind::Surname: surnameColumn = c; break;
        case Kind::FirstName: firstColumn = c; break;
        case Kind::FullName: fullColumn = c; break;
        case Kind::Grades: break;
        }
    }
    struct Student
    {
        QString surname, first, pesel;
    };
    std::vector<Student> students;
    for (int t = 0; t < m_table.rowCount(); ++t) {
        const StudentRecord &s = m_table.student(t);
        students.push_back({nameKey(s.Nazwisko_DATA_EDIT), nameKey(s.Imie_DATA_EDIT), s.NrPesel_DATA_EDIT.trimmed()});
    }
    // The students whose names the row gives, exactly or by the first of several first names.
    const auto byName = [&](const QString &surname, const QString &first, const QString &full) {
        // Exact first names are tried before loose ones, and the second pass runs only if the
        // first found nobody. "Nowak Jan" finds "Jan Nowak" and stops there, though "Jan Piotr
        // Nowak" would fit loosely; without an exact Jan, the second pass finds Jan Piotr.
        std::vector<int> hits;
        for (const bool loose : {false, true}) {
            for (int t = 0; t < int(students.size()); ++t) {
                const Student &s = students[size_t(t)];
                const QString f = loose ? firstWord(s.first) : s.first;
                bool fits = false;
                if (!full.isEmpty())
                    fits = full == s.surname + u' ' + f || full == f + u' ' + s.surname;
                else if (!surname.isEmpty())
                    fits = surname == s.surname && (loose ? firstWord(first) == f : first == f);
                if (fits)
                    hits.push_back(t);
            }
            if (!hits.empty())
                break;
        }
        return hits;
    };

    // For each student the index in m_rows of the row that has it, -1 while free. It is not the
    // sheet's row number, since blank rows are left out of m_rows.
    std::vector<int> taken(size_t(m_table.rowCount()), -1);
    for (int r = m_header + 1; r < int(m_sheet.size()); ++r) {
        SheetRow row;
        row.row = r;
        const QString peselCell = peselColumn >= 0 ? cell(r, peselColumn) : QString();
        const QString surname = surnameColumn >= 0 ? cell(r, surnameColumn) : QString();
        const QString first = firstColumn >= 0 ? cell(r, firstColumn) : QString();
        const QString full = fullColumn >= 0 ? cell(r, fullColumn) : QString();
        if (!full.isEmpty())
            row.student = full.simplified();
        else
            row.student = (surname + u' ' + first).simplified();
        // Gives a row that has only a number something to be called in the report.
        if (row.student.isEmpty() && !peselCell.isEmpty())
            row.student = QStringLiteral("PESEL ") + peselCell;
        for (int c = 0; c < columnCount() && !row.hasData; ++c) {
            const SheetColumn &col = m_columns[size_t(c)];
            // Columns without a subject count as well, so a row whose only values stand under an
            // unknown head is still reported and keeps allPlaced() false.
            row.hasData = col.kind == Kind::Grades && !col.skipped && !cell(r, c).isEmpty();
        }
        // A row without a student and without grades is a blank or a number.
        if (row.student.isEmpty() && !row.hasData)
            continue;

        const QString pesel = peselOf(peselCell);
        std::vector<int> hits;
        // An unreadable or missing PESEL must not be compared: empty would equal empty for each
        // student without a number.
        if (!pesel.isEmpty()) {
            for (int t = 0; t < int(students.size()); ++t) {
                if (students[size_t(t)].pesel == pesel)
                    hits.push_back(t);
            }
        }
        row.found = Found::NotInClass;
        if (hits.empty() && (!surname.isEmpty() || !full.isEmpty())) {
            hits = byName(nameKey(surname), nameKey(first), nameKey(full));
            // A class without PESELs is matched by names; a different PESEL is another person.
            if (hits.size() == 1 && !pesel.isEmpty() && !students[size_t(hits.front())].pesel.isEmpty()) {
                // The name fits but the numbers differ, so the row is left without a student and
                // the report can say so.
                hits.clear();
                row.found = Found::OtherPesel;
            }
        }
        if (hits.size() > 1) {
            row.found = Found::Several;
        } else if (hits.size() == 1) {
            const int t = hits.front();
            // The earlier row keeps the student. This one is only noted, with takenBy pointing to
            // the row that came first, so its values cannot overwrite anything.
            if (taken[size_t(t)] >= 0) {
                row.found = Found::Twice;
                row.takenBy = taken[size_t(t)];
            } else {
                row.found = Found::Yes;
                row.tableRow = t;
                // The index that this row gets from push_back() below.
                taken[size_t(t)] = int(m_rows.size());
            }
        }
        m_rows.push_back(std::move(row));
    }
}

// Collects the filled cells of matched rows under matched columns, then marks those whose value
// the student's certificate does not list. An empty cell makes no value, so it does not erase a
// grade the table already has.
void GradeImport::workOutValues()
{
    m_values.clear();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const SheetRow &row = m_rows[size_t(i)];
        if (row.found != Found::Yes)
            continue;
        for (int c = 0; c < columnCount(); ++c) {
            const SheetColumn &col = m_columns[size_t(c)];
            if (col.tableColumn < 0 || col.skipped)
                continue;
            const QString text = cell(row.row, c);
            if (text.isEmpty())
                continue;
            // The text is kept as the sheet has it, for cells() and the report; the completed form
            // is what the list is tested against.
            m_values.push_back({i, c, row.tableRow, col.tableColumn, text,
                                m_table.completed(row.tableRow, col.tableColumn, text), false});
        }
    }
    // Whether a value is listed depends on the certificate the student goes
    // to, which the new grades decide.
    GradeTable trial = m_table;
    std::vector<GradeTable::Cell> all;
    for (const Value &v : m_values)
        all.push_back({v.tableRow, v.tableColumn, v.text});
    // All values go in before the first one is tested. A student's target can change between the
    // plain and the distinction certificate with the last grade, so testing during the filling
    // could use the wrong list.
    trial.set(all);
    for (Value &v : m_values) {
        const GradeTable::Column &column = m_table.column(v.tableColumn);
        // The list comes from the target's own layout; the column's list stands in when that
        // layout lacks the field.
        const LayoutObject *o = layouts::of(trial.target(v.tableRow)).find(column.field);
        v.offList = !gradevalue::isListed(v.completed, o ? o->items : column.list);
    }
}

std::vector<GradeTable::Cell> GradeImport::cells(OffList offList) const
{
    std::vector<GradeTable::Cell> out;
    // An import that cannot be applied gives no cells at all, not a part of them.
    if (!applicable())
        return out;
    for (const Value &v : m_values) {
        if (v.offList && offList == OffList::Leave)
            continue;
        out.push_back({v.tableRow, v.tableColumn, v.text});
    }
    return out;
}

// Names for unnamed rows, as pairs of table column and name. The table is asked again here because
// a row named in the meantime must keep its name, and a column without data names nothing.
std::vector<std::pair<int, QString>> GradeImport::names() const
{
    std::vector<std::pair<int, QString>> out;
    for (const SheetColumn &col : m_columns) {
        if (col.tableColumn < 0 || col.skipped || col.name.isEmpty() || !col.hasData)
            continue;
        if (m_table.canRename(col.tableColumn) && m_table.columnName(col.tableColumn).isEmpty())
            out.emplace_back(col.tableColumn, col.name);
    }
    return out;
}

int GradeImport::offListCount() const
{
    return int(std::count_if(m_values.begin(), m_values.end(), [](const Value &v) { return v.offList; }));
}

// Counts rows without a student too, so it is the total that the summary compares the placed rows
// with.
int GradeImport::rowsWithData() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const SheetRow &r) { return r.hasData; }));
}

int GradeImport::rowsPlaced(OffList offList) const
{
    // A set, because a row usually gives many values but counts once. With Leave, a row whose
    // values are all off the list is not placed.
    QSet<int> placed;
    for (const Value &v : m_values) {
        if (!v.offList || offList == OffList::Put)
            placed.insert(v.sheetRow);
    }
    return int(placed.size());
}

// True only if nothing with data was left behind: each such row has its own student, no filled
// column lacks a subject and no value is off the list. A repeated row for a student counts as left
// behind.
bool GradeImport::allPlaced() const
{
    if (!applicable())
        return false;
    for (const SheetRow &r : m_rows) {
        if (r.hasData && r.found != Found::Yes)
            return false;
    }
    for (const SheetColumn &c : m_columns) {
        if (c.unmatched() && c.hasData)
            return false;
    }
    return offListCount() == 0;
}

// Builds the text for the user from the top of the sheet down: header, how students are
// recognised, columns, rows, off-list values. It ends with the error if there is one, otherwise
// with the summary.
QString GradeImport::report(OffList offList) const
{
    if (m_header < 0)
        return m_headerError;
    QStringList lines;
    if (m_header > 0)
        lines << QStringLiteral("Nagłówek tabeli: %1.").arg(rowWord(m_header));
    const auto has = [&](Kind k) {
        return std::any_of(m_columns.begin(), m_columns.end(), [k](const SheetColumn &c) { return c.kind == k; });
    };
    const bool names = has(Kind::Surname) || has(Kind::FullName);
    if (has(Kind::Pesel))
        lines << (names ? QStringLiteral("Uczniowie według numeru PESEL, bez niego według nazwiska i imienia.")
                        : QStringLiteral("Uczniowie według numeru PESEL."));
    else
        lines << QStringLiteral("Uczniowie według nazwiska i imienia.");

    const auto headOf = [](const SheetColumn &c, int i) {
        return quoted(c.head.isEmpty() ? QStringLiteral("kolumna %1").arg(i + 1) : c.head);
    };
    QStringList matched, skipped, unmatched;
    for (int i = 0; i < columnCount(); ++i) {
        const SheetColumn &c = m_columns[size_t(i)];
        if (c.kind != Kind::Grades)
            continue;
        if (c.tableColumn >= 0 && !c.skipped) {
            QString line = headOf(c, i) + QStringLiteral(" → ") + m_table.header(c.tableColumn);
            if (!c.name.isEmpty() && m_table.canRename(c.tableColumn) && m_table.columnName(c.tableColumn).isEmpty())
                line += QStringLiteral(", nazwa przedmiotu ") + quoted(c.name);
            matched << line;
        } else if (c.skipped && !c.head.isEmpty()) {
            skipped << headOf(c, i);
        } else if (c.unmatched() && (c.hasData || !c.head.isEmpty())) {
            // A column without a head is worth a line only if it holds data; blank columns at the
            // edge of a sheet would otherwise fill the report.
            unmatched << headOf(c, i);
        }
    }
    if (!matched.isEmpty())
        lines << QStringLiteral("Przedmioty:") << matched;
    if (!skipped.isEmpty())
        lines << QStringLiteral("Pominięte kolumny: ") + skipped.join(QStringLiteral(", "));
    if (!unmatched.isEmpty())
        lines << QStringLiteral("Kolumny bez przedmiotu, nie wczytane: ") + unmatched.join(QStringLiteral(", "));

    QStringList notFound, twice;
    for (const SheetRow &r : m_rows) {
        QString line = rowWord(r.row) + QStringLiteral(": ") +
                       (r.student.isEmpty() ? QStringLiteral("(bez nazwiska i numeru PESEL)") : r.student);
        switch (r.found) {
        // continue leaves the switch and goes to the next row, while break goes on to the line
        // after it, which puts the row among those not found.
        case Found::Yes: continue;
        case Found::NotInClass: break;
        case Found::Several: line += QStringLiteral(" – pasuje do kilku uczniów klasy"); break;
        case Found::OtherPesel: line += QStringLiteral(" – uczeń klasy o tym nazwisku ma inny numer PESEL"); break;
        case Found::Twice:
            // takenBy is an index in m_rows, so the row number comes from that entry, plus one for
            // display.
            twice << line + QStringLiteral(" – ten sam uczeń co w wierszu %1").arg(m_rows[size_t(r.takenBy)].row + 1);
            continue;
        }
        notFound << line;
    }
    if (!notFound.isEmpty())
        lines << QStringLiteral("Nie znaleziono w klasie (%1):").arg(notFound.size()) << notFound;
    if (!twice.isEmpty())
        lines << QStringLiteral("Uczniowie w kilku wierszach, wczytano pierwszy (%1):").arg(twice.size()) << twice;

    QStringList off;
    for (const Value &v : m_values) {
        // Listed whichever way offList is set; only the heading tells whether they are left out or
        // entered.
        if (v.offList)
            off << QStringLiteral("%1, %2: %3 nie ma na liście")
                       .arg(m_table.key(v.tableRow), m_table.header(v.tableColumn), quoted(v.text));
    }
    if (!off.isEmpty())
        lines << (offList == OffList::Leave
                      ? QStringLiteral("Wartości spoza listy, nie wpisane (%1):").arg(off.size())
                      : QStringLiteral("Wartości spoza listy, wpisane do poprawienia (%1):").arg(off.size()))
              << off;

    const QString err = error();
    if (!err.isEmpty()) {
        // With an error the report stops here, without a sentence that says grades were read.
        lines << err;
        return lines.join(u'\n');
    }
    const int placed = rowsPlaced(offList), total = rowsWithData();
    // One student placed of three rows with data, and two values off the list, reads "Wczytano
    // oceny 1 ucznia z 3; 2 wartości spoza listy."
    QString summary = QStringLiteral("Wczytano oceny %1 %2 z %3").arg(placed).arg(studentsWord(placed)).arg(total);
    if (!off.isEmpty())
        summary += QStringLiteral("; %1 %2 spoza listy").arg(off.size()).arg(valuesWord(int(off.size())));
    lines << summary + u'.';
    return lines.join(u'\n');
}

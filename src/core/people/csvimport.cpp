/*
 * Turns the bytes of a CSV student list into rows of stored keys and values, each with the
 * problems found in it. The bytes are decoded, the separator is guessed from the first line, the
 * text is split into records, and the first record's names are mapped to columns before the others
 * are read through that map. A fault of the whole file ends the import with an error, while a
 * fault of one row is only noted on that row, so the user sees all bad rows at once. Rows can then
 * be written into student records or listed in the closing report.
 */
#include "core/people/csvimport.h"

#include "core/data/codepage.h"
#include "core/people/gimfile.h"
#include "core/people/studentrecord.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <optional>

namespace csvimport {

namespace {

const QString kDash = QStringLiteral(" – ");

// Lower case, Polish letters as their base letter, blanks and dashes as "_".
QString folded(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Header names, month names and the sex column are compared in this form. "Data - ur." becomes
    // "data_ur": the full stop goes, and the blank, dash and blank shrink to one "_".
    for (QChar c : text.trimmed().toLower()) {
        if (c == u'.')
            continue;
        c = c == u' ' || c == u'-' ? QChar(u'_') : cp1250::baseLetter(c);
        if (c == u'_' && out.endsWith(u'_'))
            continue;
        out += c;
    }
    return out;
}

// A cell as one line without surrounding blanks.
QString cleaned(QString cell)
{
    // Done before the single characters, so that a Windows line break leaves one blank and not
    // two.
    cell.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : cell) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return cell.trimmed();
}

// Only a to z change case, as the student dialog capitalises.
QString capitalised(QString text)
{
    // A first letter outside a to z, such as "ł", stays as typed.
    if (!text.isEmpty() && text[0] >= u'a' && text[0] <= u'z')
        text[0] = QChar(text[0].unicode() - u'a' + u'A');
    return text;
}

// Takes ASCII digits only, and says no to an empty text. readSex() relies on this when it takes
// the value of a single PESEL digit.
bool allDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// The genitive forms that dates are stored with, January first, so month m is at index m - 1.
const QString kMonths[] = {QStringLiteral("stycznia"), QStringLiteral("lutego"),     QStringLiteral("marca"),
                           QStringLiteral("kwietnia"), QStringLiteral("maja"),       QStringLiteral("czerwca"),
                           QStringLiteral("lipca"),    QStringLiteral("sierpnia"),   QStringLiteral("września"),
                           QStringLiteral("października"), QStringLiteral("listopada"), QStringLiteral("grudnia")};

// The month of a written name in either case form: the first three letters tell it.
int monthOfName(const QString &name)
{
    static const char *const starts[] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                         "lip", "sie", "wrz", "paz", "lis", "gru"};
    // Folding makes "Październik" and "października" both start with "paz", which gives 9 + 1 =
    // 10.
    const QString f = folded(name);
    for (int i = 0; i < 12; ++i) {
        if (f.startsWith(QLatin1String(starts[i])))
            return i + 1;
    }
    // No month has number 0, so parseDate() turns an unknown name down through its date check.
    return 0;
}

// One accepted header name. It must be written as folded() returns it, without capitals, Polish
// letters, blanks or full stops, or columnOf() will never match it. Several names may lead to the
// same column.
struct ColumnName
{
    const char *name;
    Column column;
};
// The names of the header row, with the longer names spreadsheets use.
const ColumnName kColumnNames[] = {
    {"nazwisko", Column::Nazwisko},
    {"imie", Column::Imie},
    {"imiona", Column::Imie},
    {"plec", Column::Plec},
    {"data_ur", Column::DataUr},
    {"data_urodzenia", Column::DataUr},
    {"urodzony_dnia", Column::UrodzonyDnia},
    {"rok_ur", Column::RokUr},
    {"rok_urodzenia", Column::RokUr},
    {"msc_ur", Column::MscUr},
    {"miejsce_urodzenia", Column::MscUr},
    {"woj_ur", Column::WojUr},
    {"wojewodztwo_urodzenia", Column::WojUr},
    {"wojewodztwo", Column::WojUr},
    {"woj", Column::WojUr},
    {"nr", Column::Nr},
    {"pesel", Column::Pesel},
    {"nr_pesel", Column::Pesel},
};

// The longest text a stored key may take. "what" is the field's name in the message to the user;
// it holds UTF-8, so it has to go through QString::fromUtf8.
struct Limit
{
    const char *key;
    const char *what;
    int length;
};
// The typing limits of the student dialog.
const Limit kLimits[] = {
    {"Nazwisko_DATA_EDIT", "nazwisko", 48},
    {"Imie_DATA_EDIT", "imię", 48},
    {"UrodzonyDnia_DATA_EDIT", "dzień urodzenia", 46},
    {"NrDziennika_DATA_EDIT", "numer ucznia", 48},
};

QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("”");
}

// "cyfrę", "cyfry" or "cyfr", as Polish counts them.
QString digitsWord(qsizetype n)
{
    if (n == 1)
        return QStringLiteral("cyfrę");
    // 2, 3, 4 and 22 take "cyfry", but 12 to 14 take "cyfr" although they end in the same digits.
    const qsizetype tens = n % 100, ones = n % 10;
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("cyfry");
    return QStringLiteral("cyfr");
}

// Words the reason a PESEL was refused. The caller has already ruled out a good number, so a text
// of digits that gets to the last message does not have 11 of them.
QString peselProblem(const QString &pesel)
{
    if (pesel.isEmpty())
        return QStringLiteral("brak numeru PESEL");
    if (!allDigits(pesel))
        return QStringLiteral("PESEL %1 ma znaki inne niż cyfry").arg(quoted(pesel));
    QString problem = QStringLiteral("PESEL ma %1 %2 zamiast 11").arg(pesel.size()).arg(digitsWord(pesel.size()));
    // A spreadsheet that took the number for a number drops its leading zero:
    // everyone born in 2000 to 2009 has one.
    if (pesel.size() == 10)
        problem += QStringLiteral(" (arkusz mógł usunąć zero z początku)");
    return problem;
}

// The stored key's value in the row; nullptr when the file does not hold it.
QString *valueOf(Row &row, const char *key)
{
    // The pointer leads into row.values, so use it before another setValue() may add an entry.
    for (auto &[name, value] : row.values) {
        if (name == QLatin1String(key))
            return &value;
    }
    return nullptr;
}

// Overwrites a key that is already there, so each key is held once and the last call wins.
// readBirth() depends on this to let a full date replace what the separate columns gave.
void setValue(Row &row, const char *key, const QString &value)
{
    if (QString *v = valueOf(row, key))
        *v = value;
    else
        row.values.emplace_back(QLatin1String(key), value);
}

// Turns one record into a Row with the help of the header's column map. It keeps only a reference
// to the map, which must outlive the reader. Nothing here stops at a bad cell: the value is stored
// as far as possible and the problem is added to the row.
class RowReader
{
public:
    explicit RowReader(const std::map<Column, qsizetype> &columns) : m_columns(columns) {}

    Row read(const Record &record) const
    {
        Row row;
        row.row = record.row;
        // Keeps two cases apart: nullopt means that the file has no such column, an empty string
        // that the column is there but the cell is blank. For most fields a missing column leaves
        // the key out, so applyTo() does not touch that field, while a blank cell stores an empty
        // value.
        auto cell = [&](Column c) -> std::optional<QString> {
            const auto at = m_columns.find(c);
            if (at == m_columns.end())
                return std::nullopt;
            // value() gives an empty string past the end, so a record shorter than the header
            // reads as blank cells.
            return cleaned(record.cells.value(at->second));
        };
        const auto surname = cell(Column::Nazwisko);
        const auto name = cell(Column::Imie);
        const auto pesel = cell(Column::Pesel);
        // The surname is stored even when it is missing, because the key below dereferences its
        // value without a test.
        setValue(row, "Nazwisko_DATA_EDIT", capitalised(surname.value_or(QString())));
        if (name)
            setValue(row, "Imie_DATA_EDIT", capitalised(*name));
        if (pesel)
            setValue(row, "NrPesel_DATA_EDIT", *pesel);
        if (const auto nr = cell(Column::Nr))
            setValue(row, "NrDziennika_DATA_EDIT", *nr);
        if (const auto town = cell(Column::MscUr))
            setValue(row, "UrodzonyMiasto_DATA_COMBOBOX", *town);
        if (const auto voivodeship = cell(Column::WojUr))
            setValue(row, "UrodzonyWoj_DATA_COMBOBOX", *voivodeship);
        readBirth(row, cell(Column::DataUr), cell(Column::UrodzonyDnia), cell(Column::RokUr));
        // Surname, blank, name. A missing part leaves the blank at that end of the key, which is
        // how csvimport::read() later tells a row without a full name.
        row.key = *valueOf(row, "Nazwisko_DATA_EDIT") + u' ' + (name ? capitalised(*name) : QString());

        if (!surname || surname->isEmpty())
            row.problems << QStringLiteral("brak nazwiska");
        if (!name || name->isEmpty())
            row.problems << QStringLiteral("brak imienia");
        const QString peselText = pesel.value_or(QString());
        const bool peselGood = peselText.size() == 11 && allDigits(peselText);
        if (!peselGood)
            row.problems << peselProblem(peselText);
        // A faulty PESEL is passed on as empty, so the sex is never worked out from its digits.
        readSex(row, cell(Column::Plec), peselGood ? peselText : QString());
        for (const Limit &l : kLimits) {
            const QString *v = valueOf(row, l.key);
            if (v && v->size() > l.length)
                row.problems << QStringLiteral("%1: więcej niż %2 znaków").arg(QString::fromUtf8(l.what)).arg(l.length);
        }
        // The class file holds Windows-1250 text, so each value is encoded on trial. The check
        // comes after all values are set, so that none escapes it.
        for (const auto &[key, value] : row.values) {
            bool ok = true;
            QChar bad;
            cp1250::encode(value, &ok, &bad);
            if (ok)
                continue;
            row.problems << QStringLiteral("znaku %1 (%2) nie można zapisać w pliku klasy")
                                .arg(quoted(bad), cp1250::describe(bad));
            // One such character is enough to name; the rest of the row is not searched.
            break;
        }
        return row;
    }

private:
    // Fills the day and the year from up to three columns, in rising order of weight: the day's
    // column, the year's column, then the full date, which overwrites both.
    static void readBirth(Row &row, const std::optional<QString> &date, const std::optional<QString> &day,
                          const std::optional<QString> &year)
    {
        QString dayMonth, y;
        if (day) {
            // A full date in the day's column is taken apart too.
            if (parseDate(*day, &dayMonth, &y)) {
                setValue(row, "UrodzonyDnia_DATA_EDIT", dayMonth);
                if (!year || year->isEmpty())
                    setValue(row, "UrodzonyRok_DATA_COMBOBOX", y);
            } else {
                setValue(row, "UrodzonyDnia_DATA_EDIT", *day);
            }
        }
        // An empty year leaves the one a full date in the day's column gave.
        if (year && (!year->isEmpty() || !valueOf(row, "UrodzonyRok_DATA_COMBOBOX")))
            setValue(row, "UrodzonyRok_DATA_COMBOBOX", *year);
        if (!date)
            return;
        if (date->isEmpty()) {
            // An empty date says nothing where the other two columns speak.
            if (!day && !year) {
                setValue(row, "UrodzonyDnia_DATA_EDIT", QString());
                setValue(row, "UrodzonyRok_DATA_COMBOBOX", QString());
            }
            return;
        }
        // On failure the day and year from the other two columns stay in the row beside the
        // problem.
        if (!parseDate(*date, &dayMonth, &y)) {
            row.problems << QStringLiteral("data urodzenia %1 nie jest pełną datą (np. 05.05.2001 lub 2001-05-05)")
                                .arg(quoted(*date));
            return;
        }
        setValue(row, "UrodzonyDnia_DATA_EDIT", dayMonth);
        setValue(row, "UrodzonyRok_DATA_COMBOBOX", y);
    }

    // The written sex comes first. An unknown word is reported and not replaced by what the PESEL
    // says; only a blank or missing cell falls back on the number. With neither of them the key is
    // not set at all.
    static void readSex(Row &row, const std::optional<QString> &sex, const QString &pesel)
    {
        // Folding lets "K", "Mężczyzna" and "m." match the plain words below.
        const QString f = folded(sex.value_or(QString()));
        if (f == QLatin1String("m") || f == QLatin1String("mezczyzna")) {
            setValue(row, "Plec_DATA_COMBOBOX", StudentRecord::kMale);
        } else if (f == QLatin1String("k") || f == QLatin1String("kobieta")) {
            setValue(row, "Plec_DATA_COMBOBOX", StudentRecord::kFemale);
        } else if (!f.isEmpty()) {
            row.problems << QStringLiteral("nieznana płeć %1 (m, k, mężczyzna lub kobieta)").arg(quoted(*sex));
        } else if (!pesel.isEmpty()) {
            // The tenth digit of a PESEL is odd for men and even for women.
            setValue(row, "Plec_DATA_COMBOBOX", pesel[9].digitValue() % 2 ? StudentRecord::kMale : StudentRecord::kFemale);
        }
    }

    const std::map<Column, qsizetype> &m_columns;
};

// Characters a Polish student list is made of: ASCII, Polish letters and
// the punctuation of Polish text. Anything else in one reading of the bytes
// tells that the bytes were not written that way.
bool ordinary(QChar c)
{
    if ((c >= u' ' && c <= u'~') || c == u'\t' || c == u'\r' || c == u'\n')
        return true;
    static const QString polish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ„”“‘’–—…«»§°\u00A0");
    return polish.contains(c);
}

// Measures how unlikely a reading of the bytes is; decode() compares the figure for its two
// readings.
qsizetype foreignCount(const QString &text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !ordinary(c); });
}

bool emptyRecord(const Record &r)
{
    for (const QString &cell : r.cells) {
        if (!cleaned(cell).isEmpty())
            return false;
    }
    // A record with an open quote counts as filled even if its cells are blank, so that the user
    // is told about the quote. A line of bare separators is empty.
    return !r.unclosedQuote;
}

}  // namespace

// Sets *column only when the name is known; otherwise it is left as it was.
bool columnOf(const QString &headerCell, Column *column)
{
    const QString name = folded(cleaned(headerCell));
    for (const ColumnName &c : kColumnNames) {
        if (name == QLatin1String(c.name)) {
            *column = c.column;
            return true;
        }
    }
    return false;
}

Text decode(const QByteArray &bytes)
{
    Text t;
    const auto starts = [&](std::initializer_list<unsigned char> prefix) {
        if (bytes.size() < qsizetype(prefix.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : prefix) {
            // char may be signed, so a byte such as 0xFF has to be made unsigned before the
            // comparison.
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        }
        return true;
    };
    // Both byte orders of the UTF-16 mark. The error text is the only result then, and read()
    // stops on it.
    if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})) {
        t.error = QStringLiteral("Plik zapisano w kodowaniu UTF-16, którego program nie czyta.\n"
                                 "Zapisz go w arkuszu jako „CSV UTF-8” albo „CSV”.");
        return t;
    }
    const bool bom = starts({0xEF, 0xBB, 0xBF});
    const QByteArray body = bom ? bytes.sliced(3) : bytes;
    // Stateless makes a character cut off at the end of the bytes an error, instead of one
    // awaiting more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result becomes a QString, so hasError() below has a meaning only
    // after this line.
    QString text = utf8(body);
    // Windows-1250 capitals such as "ÓŁ" in "GÓŁKA" are valid UTF-8 too, of
    // Cyrillic letters: the reading with fewer strange characters wins, UTF-8
    // when both are alike (plain ASCII).
    QString legacy = bom ? QString() : cp1250::decode(body);
    // A byte order mark settles the matter without a comparison. Otherwise the "ÓŁ" of "GÓŁKA" in
    // Windows-1250 is D3 A3, which as UTF-8 is the single letter U+04E3: one strange character
    // against none, so Windows-1250 wins. The other way round, "Ó" in UTF-8 is C3 93, which
    // Windows-1250 reads as "Ă“", again one against none, and UTF-8 wins.
    if (bom || (!utf8.hasError() && foreignCount(text) <= foreignCount(legacy))) {
        t.text = std::move(text);
        t.encoding = QStringLiteral("UTF-8");
    } else {
        // The spreadsheet's "CSV" of a Polish system.
        t.text = std::move(legacy);
        t.encoding = QStringLiteral("Windows-1250");
    }
    return t;
}

QChar separatorOf(const QString &text, qsizetype *dataStart)
{
    // Spreadsheets accept a first line such as "sep=;" that names the separator. It beats any
    // guess, and *dataStart is set past its line end so that the header is the first record
    // parsed. dataStart may be null.
    static const QRegularExpression hint(QStringLiteral("^sep=(.)(\r\n|\n|\r|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = hint.match(text);
    if (m.hasMatch()) {
        if (dataStart)
            *dataStart = m.capturedEnd();
        return m.captured(1).at(0);
    }
    if (dataStart)
        *dataStart = 0;
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    // Counts the candidates in the first line only. Those between quotes do not count, nor does a
    // line break there end the line; a doubled quote flips the state twice and so changes nothing.
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u';')
            ++semicolons;
        else if (c == u',')
            ++commas;
        else if (c == u'\t')
            ++tabs;
    }
    // "nazwisko,imie,nr" counts 0, 2 and 0, so the comma wins. Ties go to the semicolon first and
    // then to the comma, so a header of one column gets the semicolon.
    if (semicolons >= commas && semicolons >= tabs)
        return u';';
    return commas >= tabs ? QChar(u',') : QChar(u'\t');
}

// Splits the text from position "from" into records, reading each character once. Separators, line
// breaks and doubled quotes inside a quoted field belong to its text. Each line end closes a
// record, be it "\r\n", "\n" or "\r", and the one that ends the text does not open another.
std::vector<Record> parse(const QString &text, QChar separator, qsizetype from)
{
    std::vector<Record> records;
    const qsizetype size = text.size();
    qsizetype i = from;
    int row = 0;
    while (i < size) {
        Record r;
        // Counts records and not lines of text: a blank line takes a number, while a quoted field
        // with line breaks does not take extra ones.
        r.row = ++row;
        QString field;
        bool recordEnds = false;
        while (!recordEnds) {
            // A field: quoted at its start, or plain.
            if (i < size && text[i] == u'"') {
                ++i;
                for (;;) {
                    if (i >= size) {
                        // The quote has swallowed the rest of the text, so this is the last
                        // record; read() reports it.
                        r.unclosedQuote = true;
                        break;
                    }
                    const QChar c = text[i++];
                    if (c != u'"') {
                        field += c;
                    } else if (i < size && text[i] == u'"') {
                        // Two quotes inside a quoted field stand for one: "a""b" is read as a"b.
                        field += u'"';
                        ++i;
                    } else {
                        break;
                    }
                }
            }
            // Plain text, or whatever follows a closing quote, up to the
            // separator or the line's end.
            while (i < size && text[i] != separator && text[i] != u'\n' && text[i] != u'\r')
                field += text[i++];
            r.cells.append(field);
            field.clear();
            if (i >= size) {
                recordEnds = true;
            } else if (text[i] == separator) {
                ++i;
                // A separator that ends the text leaves one more, empty field.
                if (i >= size) {
                    // "a;b;" thus gives three fields, as it would with a line end after it.
                    r.cells.append(QString());
                    recordEnds = true;
                }
            } else {
                // Steps over the first half of "\r\n", or the pair would count as two line ends
                // and add an empty record.
                if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                    ++i;
                ++i;
                recordEnds = true;
            }
        }
        records.push_back(std::move(r));
    }
    return records;
}

// Reads a full date in one of three forms, such as "2001-05-05", "05.05.2001 r." or "5 maja 2001",
// the first two also with a time, which is dropped. The outputs are the day without a leading zero
// and the month's name, "5 maja", and the year, "2001". They are set only when the result is true.
bool parseDate(const QString &text, QString *dayAndMonth, QString *year)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})[.-](\\d{1,2})[.-](\\d{4})(?:\\s*r\\.?)?(?: \\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    // The Unicode option lets \w match the Polish letters in "września" or "października".
    static const QRegularExpression written(QStringLiteral("^(\\d{1,2})\\s+(\\w+)\\s+(\\d{4})(?:\\s*r\\.?)?$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString t = text.trimmed();
    int d = 0, m = 0, y = 0;
    if (const auto a = iso.match(t); a.hasMatch()) {
        y = a.captured(1).toInt();
        m = a.captured(2).toInt();
        d = a.captured(3).toInt();
    } else if (const auto b = dmy.match(t); b.hasMatch()) {
        d = b.captured(1).toInt();
        m = b.captured(2).toInt();
        y = b.captured(3).toInt();
    } else if (const auto c = written.match(t); c.hasMatch()) {
        d = c.captured(1).toInt();
        m = monthOfName(c.captured(2));
        y = c.captured(3).toInt();
    }
    // Also catches a text that fits no pattern, whose numbers are still 0, and days such as
    // "31.02.2001". After it m is from 1 to 12, so the month table can be indexed.
    if (!QDate(y, m, d).isValid() || y < 1)
        return false;
    *dayAndMonth = QString::number(d) + u' ' + kMonths[m - 1];
    *year = QString::number(y);
    return true;
}

void Row::applyTo(StudentRecord &record) const
{
    for (const auto &[name, value] : values) {
        // Names for which the record has no field are passed over, and fields the row does not
        // mention keep their value.
        if (QString *field = record.value(name))
            *field = value;
    }
}

StudentRecord Row::record() const
{
    StudentRecord r;
    applyTo(r);
    // Must follow applyTo(), as the key is made from the fields filled there.
    r.key = r.formKey();
    return r;
}

QString Row::line() const
{
    QString out = QStringLiteral("wiersz %1").arg(row);
    // A row without both names has a key of one blank, which trims to nothing: "wiersz 4 – brak
    // nazwiska; brak imienia".
    if (!key.trimmed().isEmpty())
        out += QStringLiteral(": ") + key.trimmed();
    if (!problems.isEmpty())
        out += kDash + problems.join(QStringLiteral("; "));
    return out;
}

// Uses the same test as report(), so this count and the number of skipped rows there add up to all
// rows.
int Import::importableCount() const
{
    int n = 0;
    for (const Row &r : rows)
        n += r.importable() ? 1 : 0;
    return n;
}

// Runs the whole import. classKeys are the keys of the students already in the class, against
// which the rows are compared. When error is set there are no rows.
Import read(const QByteArray &bytes, const QStringList &classKeys)
{
    Import result;
    const Text text = decode(bytes);
    if (!text.error.isEmpty()) {
        result.error = text.error;
        return result;
    }
    qsizetype start = 0;
    const QChar separator = separatorOf(text.text, &start);
    const std::vector<Record> records = parse(text.text, separator, start);

    std::map<Column, qsizetype> columns;
    if (!records.empty()) {
        const QStringList &header = records.front().cells;
        for (qsizetype i = 0; i < header.size(); ++i) {
            Column c;
            if (columnOf(header[i], &c)) {
                columns.emplace(c, i);  // the first of two same columns counts
            } else if (!cleaned(header[i]).isEmpty()) {
                // Unknown columns are not an error; their names are kept for the report. Blank
                // header cells are not worth naming.
                result.ignoredColumns << cleaned(header[i]);
            }
        }
    }
    // Only the surname column is demanded here. Without a name or PESEL column the import goes on,
    // but every row gets a problem for it.
    if (!columns.count(Column::Nazwisko)) {
        result.error = QStringLiteral(
            "W pierwszym wierszu pliku nie ma kolumny „nazwisko”.\n"
            "Pierwszy wiersz musi nazywać kolumny, na przykład:\n"
            "nazwisko;imie;plec;data_ur;msc_ur;woj_ur;nr;pesel\n"
            "(data_ur można zastąpić kolumnami urodzony_dnia i rok_ur).");
        result.ignoredColumns.clear();
        return result;
    }
    result.encoding = text.encoding;
    result.separator = separator;

    QSet<QString> inClass;
    // Keys from the class and from the file both go through upperAZ(), so spellings it makes alike
    // count as the same student.
    for (const QString &key : classKeys)
        inClass.insert(gimfile::upperAZ(key));
    std::map<QString, int> firstRow;
    // The reader refers to the map, which must be complete by now.
    const RowReader reader(columns);
    // Record 0 is the header. Empty records are skipped, but the others keep the row numbers
    // parse() gave them.
    for (size_t i = 1; i < records.size(); ++i) {
        const Record &record = records[i];
        if (emptyRecord(record))
            continue;
        Row row = reader.read(record);
        if (record.unclosedQuote)
            row.problems << QStringLiteral("cudzysłów otwarty w tym wierszu nie został zamknięty do końca pliku");
        const QString upper = gimfile::upperAZ(row.key);
        // Cells are trimmed: a blank at either end means a name is missing.
        const bool named = !row.key.startsWith(u' ') && !row.key.endsWith(u' ');
        // Rows without a full name are left out of both checks; otherwise two nameless rows would
        // be reported as the same student.
        if (named) {
            if (inClass.contains(upper))
                row.problems << QStringLiteral("uczeń %1 już jest w klasie").arg(quoted(row.key));
            // emplace() keeps the earlier entry: with the same student in rows 3, 5 and 8, both 5
            // and 8 point to row 3, and row 3 itself gets no such problem.
            const auto [first, added] = firstRow.emplace(upper, row.row);
            if (!added)
                row.problems << QStringLiteral("ten sam uczeń co w wierszu %1").arg(first->second);
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

// Sums up the import for the user. "added" is the caller's count of students really added and is
// not worked out from the rows.
QString report(const Import &import, int added)
{
    QString text = QStringLiteral("Dodano uczniów: %1.").arg(added);
    QStringList skipped;
    for (const Row &r : import.rows) {
        if (!r.importable())
            skipped << r.line();
    }
    if (!skipped.isEmpty())
        text += QStringLiteral("\nPominięte wiersze (%1):\n").arg(skipped.size()) + skipped.join(u'\n');
    if (!import.ignoredColumns.isEmpty())
        text += QStringLiteral("\nPominięte kolumny: ") + import.ignoredColumns.join(QStringLiteral(", "));
    return text;
}

}  // namespace csvimport

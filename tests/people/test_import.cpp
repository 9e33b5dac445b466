/*
 * Covers the two ways a student record gets filled: from the lines of a class file through
 * gimfile, and from a spreadsheet export through csvimport. The class file tests hand fixture
 * lines to keys() and readStudent() and compare the record. The CSV tests follow raw bytes through
 * decoding, separator, records and column names to rows with their problems, and then to a
 * StudentRecord or the report. Polish messages, stored words and row numbers are compared
 * literally, so rewording one in the program means changing it here.
 */
#include "core/data/linefile.h"
#include "core/people/csvimport.h"
#include "core/people/gimfile.h"
#include "core/people/studentrecord.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The macro must expand to a string literal to be joined with "/import/". File names are appended
// directly, so the slash at the end is needed.
const QString kFixtures = QStringLiteral(KORDALIVA_FIXTURES "/import/");

// A fixture that cannot be read is a recorded failure, yet the caller goes on with the lines it
// gets: GoogleTest's ASSERT macros cannot be used in a function that returns a value.
QStringList fixtureLines(const char *name)
{
    QStringList lines;
    EXPECT_TRUE(linefile::read(kFixtures + QLatin1String(name), &lines)) << name;
    return lines;
}

// The nine values in the order of the student block's controls.
QStringList values(const StudentRecord &r)
{
    // The position matters to the callers: index 0 and 1 are surname and first name, which form
    // the key, and mid(3, 2) cuts out the birth day and year.
    return {r.Nazwisko_DATA_EDIT,           r.Imie_DATA_EDIT,           r.Plec_DATA_COMBOBOX,
            r.UrodzonyDnia_DATA_EDIT,       r.UrodzonyRok_DATA_COMBOBOX, r.UrodzonyMiasto_DATA_COMBOBOX,
            r.UrodzonyWoj_DATA_COMBOBOX,    r.NrDziennika_DATA_EDIT,    r.NrPesel_DATA_EDIT};
}

QStringList u8(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

csvimport::Import readCsv(const QByteArray &bytes, const QStringList &classKeys = {})
{
    return csvimport::read(bytes, classKeys);
}

}  // namespace

TEST(GimFile, ListsEveryHeaderInFileOrder)
{
    EXPECT_EQ(gimfile::keys(fixtureLines("szkola.gim")),
              u8({"Nowak Anna", "zieliński marek", "Bez Bloku", "Wcięty Adam", "Znak Ewa"}));
    EXPECT_EQ(gimfile::keys(fixtureLines("bez_uczniow.gim")), QStringList());
    // The tag itself is matched in capitals only; an indented header names its key all the same.
    EXPECT_EQ(gimfile::keys(fixtureLines("male_litery.gim")), u8({"Nowak Anna"}));
    // A header cut off before its name still yields an entry, with an empty key.
    EXPECT_EQ(gimfile::keys({QStringLiteral("\t<DANE SWIADECTW DLA: Lis Jan>"), QStringLiteral("<DANE SWIADECTW DLA:")}),
              (QStringList{QStringLiteral("Lis Jan"), QString()}));
}

TEST(GimFile, ReadsTheBlockOfTheSelectedStudentOnly)
{
    const QStringList lines = fixtureLines("szkola.gim");
    const struct
    {
        const char *selected;
        std::initializer_list<const char *> record;  // after reading; the record held "Poprzedni" values before
    } cases[] = {
        // The father's block after the student's uses the same names: it must not count.
        {"Nowak Anna", {"Nowak", "Anna", "kobieta", "3 maja", "2001", "Łódź", "łódzkie", "7", "01250312349"}},
        {"NOWAK ANNA", {"Nowak", "Anna", "kobieta", "3 maja", "2001", "Łódź", "łódzkie", "7", "01250312349"}},
        {"zieliński marek",
         {"zieliński", "marek", "mężczyzna", "12 lutego", "2000", "Kraków", "małopolskie", "11", "00221212341"}},
        {"Zieliński Marek",
         {"zieliński", "marek", "mężczyzna", "12 lutego", "2000", "Kraków", "małopolskie", "11", "00221212341"}},
        // No block of its own: cleared, nothing of the student before nor of the next one.
        {"Bez Bloku", {"", "", "", "", "", "", "", "", ""}},
        // Closed by a line indented with blanks: the father's block after it is not read.
        {"Wcięty Adam", {"Wcięty", "Adam", "mężczyzna", "1 marca", "2001", "Opole", "opolskie", "3", "01230112343"}},
        {"Znak Ewa",
         {"Znak", "Ewa", "kobieta", "<b>5</b> czerwca", "2001", "Nowa <Wieś> >Górna", "pomorskie",
          "12 </DANE UCZNIA GIMNAZJUM>", "01260512344"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected);
        // Holds another student's data first, so that a field readStudent() neither overwrites nor
        // clears shows up: for "Bez Bloku" the year has to go from 1999 to empty.
        StudentRecord r;
        r.Nazwisko_DATA_EDIT = QStringLiteral("Poprzedni");
        r.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1999");
        r.UrodzonyMiasto_DATA_COMBOBOX = QStringLiteral("Poprzednie");
        r.UrodzonyWoj_DATA_COMBOBOX = QStringLiteral("poprzednie");
        r.key = QStringLiteral("Poprzedni Klucz");
        // True means that the header was found, not that a block followed it: "Bez Bloku" passes
        // here with nine empty values.
        ASSERT_TRUE(gimfile::readStudent(lines, QString::fromUtf8(c.selected), r));
        EXPECT_EQ(values(r), u8(c.record));
        EXPECT_EQ(r.key, QStringLiteral("Poprzedni Klucz"));  // formed by the student dialog's OK
    }
    // Polish letters keep their case in the comparison.
    StudentRecord r;
    r.Nazwisko_DATA_EDIT = QStringLiteral("Bez zmian");
    // "NOWAK ANNA" was found above, but Ń and ń count as different letters here. "Nowak" fails
    // because the whole key has to match, not its beginning. Not found leaves the record
    // untouched, unlike a student without a block, whose fields are cleared.
    EXPECT_FALSE(gimfile::readStudent(lines, QStringLiteral("ZIELIŃSKI MAREK"), r));
    EXPECT_FALSE(gimfile::readStudent(lines, QStringLiteral("Nowak"), r));
    EXPECT_EQ(r.Nazwisko_DATA_EDIT, QStringLiteral("Bez zmian"));
}

TEST(GimFile, AClosingLineIsKnownAfterAnyBlanksAndTabs)
{
    // The tag has to come first after blanks and tabs, and what follows it does not matter. That
    // is why the value "12 </DANE UCZNIA GIMNAZJUM>" in the test above does not end its block:
    // that line begins with the field's own tag. Letter case counts, and the closing tag of
    // another school type is not accepted.
    const QString tag = StudentRecord::kLowerSecondaryClosingTag;
    const std::pair<QString, bool> cases[] = {
        {u'\t' + tag, true},
        {tag, true},
        {QStringLiteral("  \t ") + tag + QStringLiteral(" reszta"), true},
        {QStringLiteral("\t\t<Imie_DATA_EDIT>") + tag, false},
        {QStringLiteral("x") + tag, false},
        {QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>"), false},
        {QStringLiteral("\t</dane ucznia gimnazjum>"), false},
        {QStringLiteral(" \t "), false},
    };
    for (const auto &[line, closing] : cases)
        EXPECT_EQ(StudentRecord::isClosingLine(line, tag), closing) << line.toStdString();
}

TEST(GimFile, TheFirstHeaderInAnyCaseWins)
{
    StudentRecord r;
    ASSERT_TRUE(gimfile::readStudent(fixtureLines("male_litery.gim"), QStringLiteral("Nowak Anna"), r));
    EXPECT_EQ(r.UrodzonyDnia_DATA_EDIT, QStringLiteral("3 maja"));
    EXPECT_EQ(r.NrPesel_DATA_EDIT, QStringLiteral("01250312349"));
}

TEST(CsvImport, SpreadsheetExportsReadWhole)
{
    const struct
    {
        const char *file;
        const char *encoding;
        char separator;
        QStringList ignored;
        // The row number, then the nine values in the order of values(). The header is row 1, so
        // students start at 2.
        std::vector<std::pair<int, QStringList>> rows;
    } cases[] = {
        {"arkusz_utf8.csv", "UTF-8", ',', {QStringLiteral("Adres")},
         {{2, u8({"Nowak", "Anna", "kobieta", "5 maja", "2001", "Łódź", "łódzkie", "1", "01250512345"})},
          {3, u8({"Żak", "Łukasz", "mężczyzna", "12 lutego", "2000", "Kędzierzyn-Koźle", "opolskie", "2", "00221212345"})},
          {4, u8({"Wiśniewska-Kowal", "Zofia", "kobieta", "1 września", "2001", "Nowa Wieś", "mazowieckie",
                  "3, klasa 1a", "01290112345"})}}},
        {"arkusz_1250.csv", "Windows-1250", ';', {},
         {{2, u8({"Nowak", "Anna", "kobieta", "5 maja", "2001", "Łódź", "łódzkie", "1", "01250512345"})},
          {3, u8({"Źrebiec", "Jędrzej", "mężczyzna", "12 lutego", "2000", "Świnoujście", "zachodniopomorskie", "2",
                  "00221212345"})},
          {4, u8({"Kowalska", "Ewa", "kobieta", "1; 2 czerwca", "2001", "Gdańsk", "pomorskie", "3", "01260212345"})}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The bytes go in undecoded, so encoding and separator must be found from the file itself.
        // Each file has a cell containing its own separator, "3, klasa 1a" under the comma and "1;
        // 2 czerwca" under the semicolon, which must stay one value.
        const csvimport::Import im = readCsv(readBytes(kFixtures + QLatin1String(c.file)));
        ASSERT_EQ(im.error, QString());
        EXPECT_EQ(im.encoding, QLatin1String(c.encoding));
        EXPECT_EQ(im.separator, QChar(QLatin1Char(c.separator)));
        EXPECT_EQ(im.ignoredColumns, c.ignored);
        ASSERT_EQ(im.rows.size(), c.rows.size());  // the empty row at the end is no student
        EXPECT_EQ(im.importableCount(), int(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(im.rows[i].row, c.rows[i].first);
            // A wrong check digit is no problem to the import: for 01250512345 the weights 1, 3,
            // 7, 9, repeated, give the sum 117, which calls for a last digit of 3, not 5. That
            // finding is worded by people::peselWarning().
            EXPECT_EQ(im.rows[i].problems, QStringList());
            const StudentRecord r = im.rows[i].record();
            EXPECT_EQ(values(r), c.rows[i].second);
            EXPECT_EQ(r.key, c.rows[i].second[0] + u' ' + c.rows[i].second[1]);
        }
    }
}

TEST(CsvImport, EveryRowSaysWhatIsWrongWithIt)
{
    // The class already holds "NOWAK ewa", and row 7 is refused as "Nowak Ewa": the comparison
    // with the class ignores letter case.
    const csvimport::Import im = readCsv(readBytes(kFixtures + QStringLiteral("problemy.csv")),
                                         {QStringLiteral("NOWAK ewa"), QStringLiteral("Dobra Ola")});
    ASSERT_EQ(im.error, QString());
    const std::vector<std::pair<int, QStringList>> expected = {
        {2, u8({"brak nazwiska"})},
        {3, u8({"PESEL ma 10 cyfr zamiast 11 (arkusz mógł usunąć zero z początku)"})},
        {4, u8({"PESEL ma 10 cyfr zamiast 11 (arkusz mógł usunąć zero z początku)"})},
        {5, u8({"PESEL „01A5051234X” ma znaki inne niż cyfry"})},
        {6, u8({"znaku „О” (U+041E) nie można zapisać w pliku klasy"})},
        {7, u8({"uczeń „Nowak Ewa” już jest w klasie"})},
        {8, {}},
        {9, u8({"ten sam uczeń co w wierszu 8"})},
        {10, u8({"nieznana płeć „x” (m, k, mężczyzna lub kobieta)"})},
        {11, u8({"data urodzenia „31.02.2001” nie jest pełną datą (np. 05.05.2001 lub 2001-05-05)"})},
        {12, u8({"uczeń „Dobra Ola” już jest w klasie"})},
        // The quote runs to the end of the file and takes the last row with it.
        {13, u8({"nieznana płeć „m;2001-05-05 01250512345;Po;Cudzysłowie;k;2001-05-05” (m, k, mężczyzna lub kobieta)",
                 "cudzysłów otwarty w tym wierszu nie został zamknięty do końca pliku"})},
    };
    // Rows 2 to 13 make twelve entries, so rows[i] is row i + 2. In the message of row 13 the line
    // break caught inside the quotes appears as a blank, before "01250512345".
    ASSERT_EQ(im.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(im.rows[i].row, expected[i].first);
        EXPECT_EQ(im.rows[i].problems, expected[i].second) << expected[i].first;
    }
    // Row 8 alone has no problem. Its twin in row 9 is refused, so of two equal students in one
    // file the first stays importable.
    EXPECT_EQ(im.importableCount(), 1);
    EXPECT_EQ(im.rows[6].key, QStringLiteral("Lis Ola"));
    EXPECT_EQ(im.rows[7].key, QStringLiteral("Lis Ola"));  // first letters in capitals, as the dialog's OK makes them

    // Missing names, lengths past the dialog's limits, and more than one problem a row.
    const QString longName(49, u'a');
    const csvimport::Import more = readCsv(
        (QStringLiteral("nazwisko;imie;urodzony_dnia;nr;pesel\n;;;;\n;Jan;;;\nLis;;;;01250512345\n") + longName + u';' +
         longName + u';' + QString(47, u'1') + u';' + QString(49, u'2') + QStringLiteral(";01250512345\n"))
            .toUtf8());
    ASSERT_EQ(more.rows.size(), 3u);  // the empty row is passed over but counted
    EXPECT_EQ(more.rows[0].row, 3);
    // This row has neither a sex nor a PESEL to take it from, yet gets no message about that: a
    // missing sex alone does not stop a row.
    EXPECT_EQ(more.rows[0].problems, u8({"brak nazwiska", "brak numeru PESEL"}));
    EXPECT_EQ(more.rows[1].problems, u8({"brak imienia"}));
    EXPECT_EQ(more.rows[2].problems, u8({"nazwisko: więcej niż 48 znaków", "imię: więcej niż 48 znaków",
                                         "dzień urodzenia: więcej niż 46 znaków", "numer ucznia: więcej niż 48 znaków"}));
}

TEST(CsvImport, AFileThatIsNoStudentListIsRefusedWhole)
{
    const struct
    {
        // The UTF-16 sample is given with its length of 8, because a QByteArray made from a plain
        // C string would end at the first zero byte, right after "n".
        QByteArray bytes;
        const char *startsWith;
    } cases[] = {
        {QByteArray(), "W pierwszym wierszu pliku nie ma kolumny „nazwisko”."},
        {"imie;pesel\nJan;01250512345\n", "W pierwszym wierszu pliku nie ma kolumny „nazwisko”."},
        {"Kowalski;Jan;01250512345\n", "W pierwszym wierszu pliku nie ma kolumny „nazwisko”."},
        {QByteArray("\xff\xfen\0a\0z\0", 8), "Plik zapisano w kodowaniu UTF-16"},
    };
    // A file without a header has its first student read as one: "Kowalski" is no column name, so
    // the whole file is refused instead of that student being dropped silently.
    for (const auto &c : cases) {
        const csvimport::Import im = readCsv(c.bytes);
        EXPECT_TRUE(im.error.startsWith(QString::fromUtf8(c.startsWith))) << im.error.toStdString();
        EXPECT_TRUE(im.rows.empty());
    }
    // Only the surname is needed; other columns may be missing and come in any order.
    const csvimport::Import im = readCsv("PESEL;Nazwisko\n01250512345;Lis\n");
    ASSERT_EQ(im.error, QString());
    ASSERT_EQ(im.rows.size(), 1u);
    // Surname comes before PESEL although the file has them the other way round. The sex was not
    // in the file: the tenth digit of 01250512345 is 4, which is even and gives "kobieta".
    EXPECT_EQ(im.rows[0].values,
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Lis")},
                                                        {QStringLiteral("NrPesel_DATA_EDIT"), QStringLiteral("01250512345")},
                                                        {QStringLiteral("Plec_DATA_COMBOBOX"), QStringLiteral("kobieta")}}));
}

TEST(CsvImport, HeaderNamesAreComparedWithoutCaseAndPolishLetters)
{
    using C = csvimport::Column;
    // Besides case and Polish marks, blanks at the ends and a final dot are ignored, and "_"
    // equals a blank: "Data_Ur" and "data ur" name the same column.
    const std::pair<const char *, C> known[] = {
        {"nazwisko", C::Nazwisko}, {" NAZWISKO ", C::Nazwisko}, {"Imię", C::Imie},     {"IMIĘ", C::Imie},
        {"imie", C::Imie},         {"Płeć", C::Plec},           {"PLEC", C::Plec},     {"Data_Ur", C::DataUr},
        {"data ur", C::DataUr},    {"Data urodzenia", C::DataUr}, {"Urodzony dnia", C::UrodzonyDnia},
        {"rok_ur", C::RokUr},      {"MSC_UR", C::MscUr},        {"Miejsce urodzenia", C::MscUr},
        {"woj_ur", C::WojUr},      {"Nr", C::Nr},               {"nr.", C::Nr},        {"PESEL", C::Pesel},
        {"Imiona", C::Imie},       {"IMIONA", C::Imie},         {"Województwo", C::WojUr}, {"WOJEWÓDZTWO", C::WojUr},
        {"woj.", C::WojUr},        {"Woj", C::WojUr},
    };
    for (const auto &[name, column] : known) {
        // Starts as Nr, so that a call which returns true without setting the column fails for the
        // names of the other columns.
        C c = C::Nr;
        EXPECT_TRUE(csvimport::columnOf(QString::fromUtf8(name), &c)) << name;
        EXPECT_EQ(c, column) << name;
    }
    // The whole name has to match: "pesel2" and "wojewódzki" begin like known names and are still
    // refused.
    for (const char *name : {"adres", "", "nazwisko i imię", "pesel2", "wojewódzki", "woj.ur.x"}) {
        C c;
        EXPECT_FALSE(csvimport::columnOf(QString::fromUtf8(name), &c)) << name;
    }
}

TEST(CsvImport, FullDatesBecomeDayWithMonthNameAndYear)
{
    // The year may come first or last, and the numeric forms use dots or hyphens. Leading zeros, a
    // time and a closing "r." are dropped. A month in its basic form comes out as used after a
    // day: "3 grudzień 2000" gives "3 grudnia".
    const std::tuple<const char *, const char *, const char *> good[] = {
        {"2001-05-05", "5 maja", "2001"},          {"05.05.2001", "5 maja", "2001"},
        {"5.5.2001", "5 maja", "2001"},            {"05-05-2001", "5 maja", "2001"},
        {"2000-1-31", "31 stycznia", "2000"},      {"29.02.2000", "29 lutego", "2000"},
        {"2001-05-05 00:00:00", "5 maja", "2001"}, {"05.05.2001 00:00", "5 maja", "2001"},
        {" 12.10.2001 r. ", "12 października", "2001"}, {"5 maja 2001", "5 maja", "2001"},
        {"1 WRZEŚNIA 1999 r.", "1 września", "1999"},    {"3 grudzień 2000", "3 grudnia", "2000"},
    };
    for (const auto &[text, day, year] : good) {
        QString d, y;
        ASSERT_TRUE(csvimport::parseDate(QString::fromUtf8(text), &d, &y)) << text;
        EXPECT_EQ(d, QString::fromUtf8(day)) << text;
        EXPECT_EQ(y, QString::fromUtf8(year)) << text;
    }
    // Refused are days the calendar lacks (2001 is no leap year, 2000 above is), two-digit years,
    // slashes, the year 0, incomplete dates, and a word where a time could stand.
    for (const char *text : {"31.02.2001", "29.02.2001", "2001-13-01", "05.05.01", "5 maja", "maj 2001", "",
                             "2001/05/05", "12345", "5 brumaire 2001", "0000-01-01", "05.05.2001 rano"}) {
        QString d, y;
        EXPECT_FALSE(csvimport::parseDate(QString::fromUtf8(text), &d, &y)) << text;
    }
    // In the day's column a full date gives the year too, unless the year's column has one.
    const csvimport::Import im =
        readCsv("nazwisko;imie;urodzony_dnia;rok_ur;pesel\nA;B;05.05.2001;;01250512345\nC;D;05.05.2001;2002;01250512345\n"
                "E;F;5 maja;;01250512345\n");
    ASSERT_EQ(im.rows.size(), 3u);
    EXPECT_EQ(values(im.rows[0].record()).mid(3, 2), (QStringList{QStringLiteral("5 maja"), QStringLiteral("2001")}));
    EXPECT_EQ(values(im.rows[1].record()).mid(3, 2), (QStringList{QStringLiteral("5 maja"), QStringLiteral("2002")}));
    // No year is taken from the PESEL, although 01250512345 carries 2001: its month 25 is May with
    // 20 added for the 2000s.
    EXPECT_EQ(values(im.rows[2].record()).mid(3, 2), (QStringList{QStringLiteral("5 maja"), QString()}));
}

// The column comes first, the PESEL second. "m" beside 01250512345 stays a man although the tenth
// digit, 4, says woman, and no problem is raised. An empty cell falls back to the PESEL, or to
// nothing when that has ten digits. An unknown word such as "x" is a problem and does not fall
// back.
TEST(CsvImport, SexComesFromTheLetterTheWordOrThePesel)
{
    const struct
    {
        const char *sex;
        const char *pesel;
        const char *stored;   // nullptr: nothing stored
        const char *problem;  // nullptr: none about the sex
    } cases[] = {
        {"m", "01250512345", "mężczyzna", nullptr},
        {"M", "01250512345", "mężczyzna", nullptr},
        {"k", "01250512355", "kobieta", nullptr},
        {"K", "01250512355", "kobieta", nullptr},
        {"mężczyzna", "01250512345", "mężczyzna", nullptr},
        {"Mężczyzna", "01250512345", "mężczyzna", nullptr},
        {"KOBIETA", "01250512345", "kobieta", nullptr},
        {" k ", "01250512345", "kobieta", nullptr},
        // The tenth digit of the PESEL: odd for a man, even for a woman.
        {"", "01250512355", "mężczyzna", nullptr},
        {"", "01250512345", "kobieta", nullptr},
        {"", "0125051235", nullptr, nullptr},
        {"x", "01250512345", nullptr, "nieznana płeć „x” (m, k, mężczyzna lub kobieta)"},
        {"chłopak", "01250512345", nullptr, "nieznana płeć „chłopak” (m, k, mężczyzna lub kobieta)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sex) + " " + c.pesel);
        const csvimport::Import im =
            readCsv(QByteArray("nazwisko;imie;plec;pesel\nLis;Jan;") + c.sex + ';' + c.pesel + '\n');
        ASSERT_EQ(im.rows.size(), 1u);
        const csvimport::Row &row = im.rows[0];
        EXPECT_EQ(row.record().Plec_DATA_COMBOBOX, c.stored ? QString::fromUtf8(c.stored) : QString());
        // In the record a value never stored looks the same as one stored empty, so the row's own
        // list is searched for the field.
        const bool stored = std::any_of(row.values.begin(), row.values.end(),
                                        [](const auto &v) { return v.first == QLatin1String("Plec_DATA_COMBOBOX"); });
        EXPECT_EQ(stored, c.stored != nullptr);
        // The ten-digit PESEL brings a problem of its own, which the filter leaves out.
        const QStringList sexProblems = row.problems.filter(QStringLiteral("płeć"));
        EXPECT_EQ(sexProblems, c.problem ? u8({c.problem}) : QStringList());
    }
}

TEST(CsvImport, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks)
{
    // Inside quotes a doubled quote is one quote and line breaks stay as they are, CR included. A
    // quote in the middle of an unquoted field is plain text, and text after a closing quote is
    // joined on. Outside quotes CR, LF and CRLF each end a record: in "a;b;\r\r\n;" the first CR
    // ends one, the CRLF ends an empty one, and the last ";" makes two empty cells. A line break
    // at the very end opens no new record.
    const struct
    {
        const char *text;
        std::vector<QStringList> records;
    } cases[] = {
        {"a;\"b;c\";\"d\"\"e\"\r\n", {{"a", "b;c", "d\"e"}}},
        {"\"x\r\ny\";z\n1;2", {{"x\r\ny", "z"}, {"1", "2"}}},
        {"a;b;\r\r\n;", {{"a", "b", ""}, {""}, {"", ""}}},
        {"ab\"c;\"q\"tail;\"\"", {{"ab\"c", "qtail", ""}}},
        {"a\rb\n", {{"a"}, {"b"}}},
        {"\"open;end\nnext", {{"open;end\nnext"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<csvimport::Record> records = csvimport::parse(QString::fromUtf8(c.text), u';');
        ASSERT_EQ(records.size(), c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].cells, c.records[i]);
            // Records are numbered, not lines of text: in the second case "1;2" stands on the
            // third line but is row 2, since the quoted field spans two lines.
            EXPECT_EQ(records[i].row, int(i + 1));
        }
        EXPECT_EQ(records.back().unclosedQuote, QByteArray(c.text).startsWith("\"open"));
    }
}

TEST(CsvImport, SeparatorAndEncodingAreFoundFromTheFile)
{
    // Separators are counted in the first line and outside quotes, so "a,b,c";d has no comma that
    // counts. The semicolon wins a tie, as in "nazwisko,imie;pesel", and is the answer when
    // nothing separates. A first line "sep=," gives the comma although the header after it has a
    // semicolon.
    const std::pair<const char *, char> separators[] = {
        {"nazwisko;imie;pesel", ';'}, {"nazwisko,imie,pesel", ','}, {"nazwisko\timie\tpesel", '\t'},
        {"\"a,b,c\";d", ';'},          {"nazwisko,imie;pesel", ';'}, {"nazwisko", ';'},
        {"a;b\nc,d,e,f", ';'},        {"sep=,\nnazwisko;imie", ','},
    };
    for (const auto &[text, separator] : separators)
        EXPECT_EQ(csvimport::separatorOf(QString::fromUtf8(text)), QChar(separator)) << text;
    const csvimport::Import hinted = readCsv("sep=,\r\nnazwisko,imie,pesel\r\nLis,Jan;X,01250512345\r\n");
    ASSERT_EQ(hinted.rows.size(), 1u);
    // The "sep=" line is not counted: the header is row 1 and the student row 2, though on the
    // file's third line. With the comma in force, the semicolon in "Jan;X" is ordinary text.
    EXPECT_EQ(hinted.rows[0].row, 2);
    EXPECT_EQ(hinted.rows[0].key, QStringLiteral("Lis Jan;X"));

    // The same text in either code.
    const QString text = QStringLiteral("nazwisko;imie\nŁącka;Żaneta\n");
    const struct
    {
        QByteArray bytes;
        const char *encoding;
    } encodings[] = {
        {text.toUtf8(), "UTF-8"},
        {"\xEF\xBB\xBF" + text.toUtf8(), "UTF-8"},
        {linefile::join({QStringLiteral("nazwisko;imie"), QStringLiteral("Łącka;Żaneta")}), "Windows-1250"},
    };
    for (const auto &e : encodings) {
        const csvimport::Text t = csvimport::decode(e.bytes);
        EXPECT_EQ(t.encoding, QLatin1String(e.encoding));
        EXPECT_EQ(t.text.split(u'\n')[1].remove(u'\r'), QStringLiteral("Łącka;Żaneta")) << e.encoding;
        const csvimport::Import im = readCsv(e.bytes);
        ASSERT_EQ(im.rows.size(), 1u);
        // This also shows that a byte-order mark does not stick to "nazwisko", which would keep
        // the surname column from being recognised.
        EXPECT_EQ(im.rows[0].key, QStringLiteral("Łącka Żaneta"));
    }
}

// Capitals of Windows-1250 such as "ÓŁ" are valid UTF-8 (of Cyrillic letters):
// the reading made of Polish letters and punctuation wins.
TEST(CsvImport, TheEncodingIsTheReadingThatGivesPolishText)
{
    // D3 A3 is "ÓŁ" in Windows-1250 and the one Cyrillic letter U+04E3 in UTF-8, both without an
    // error, so validity alone cannot decide. Plain ASCII and empty input are the same either way
    // and are reported as UTF-8.
    const struct
    {
        // Some literals are split, as in "\xAF" "aneta", because a hex escape also takes the hex
        // digits after it and "a" would become part of the byte's number.
        QByteArray bytes;
        const char *encoding;
        const char *text;  // in UTF-8
    } cases[] = {
        {"G\xD3\xA3KA;Anna", "Windows-1250", "GÓŁKA;Anna"},
        {"WR\xD3\xAFKA;Ewa", "Windows-1250", "WRÓŻKA;Ewa"},
        {"\xA3\xB9" "cka;\xAF" "aneta", "Windows-1250", "Łącka;Żaneta"},  // not UTF-8 at all
        {"\x84" "GOLA\x94;Jan \x96 st.", "Windows-1250", "„GOLA”;Jan – st."},
        {"G\xC3\x93\xC5\x81KA;Anna", "UTF-8", "GÓŁKA;Anna"},
        {"\xE2\x80\x9EKowal\xE2\x80\x9D \xE2\x80\x93 Jan", "UTF-8", "„Kowal” – Jan"},
        {"M\xC3\xBCller;J\xC3\xA9r\xC3\xB4me", "UTF-8", "Müller;Jérôme"},        // foreign, yet far less so
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD;Petrenko", "UTF-8", "Иван;Petrenko"},
        {"Nowak;Jan", "UTF-8", "Nowak;Jan"},
        {"\xEF\xBB\xBF" "G\xD3\xA3KA", "UTF-8", "GӣKA"},  // a byte-order mark decides
        {"", "UTF-8", ""},
    };
    for (const auto &c : cases) {
        const csvimport::Text t = csvimport::decode(c.bytes);
        EXPECT_EQ(t.encoding, QLatin1String(c.encoding)) << c.text;
        EXPECT_EQ(t.text, QString::fromUtf8(c.text)) << c.text;
    }
    // The whole import takes the surname so.
    const csvimport::Import im = readCsv("nazwisko;imie;pesel\r\nG\xD3\xA3KA;Anna;01250512343\r\n");
    ASSERT_EQ(im.rows.size(), 1u);
    EXPECT_EQ(im.encoding, QStringLiteral("Windows-1250"));
    EXPECT_EQ(im.rows[0].key, QStringLiteral("GÓŁKA Anna"));
}

// A list headed "Imiona" and "Województwo" (or "woj.") fills those values.
TEST(CsvImport, TheOtherNamesOfFirstNameAndVoivodeshipAreUsed)
{
    for (const char *voivodeship : {"Województwo", "woj.", "WOJ"}) {
        const csvimport::Import im = readCsv(
            (QStringLiteral("Nazwisko;Imiona;") + QString::fromUtf8(voivodeship) +
             QStringLiteral(";PESEL\nNowak;Anna Maria;łódzkie;01250512343\n"))
                .toUtf8());
        ASSERT_EQ(im.rows.size(), 1u) << voivodeship;
        // A header that is not recognised would be listed here and its values lost, without any
        // row being refused.
        EXPECT_TRUE(im.ignoredColumns.isEmpty()) << voivodeship;
        EXPECT_TRUE(im.rows[0].importable()) << voivodeship;
        // The sex comes from the even tenth digit, but birth day and year stay empty although
        // 01250512343 has a correct check digit and holds 5 May 2001: the import does not take
        // them from the PESEL.
        EXPECT_EQ(values(im.rows[0].record()),
                  u8({"Nowak", "Anna Maria", "kobieta", "", "", "", "łódzkie", "", "01250512343"}))
            << voivodeship;
    }
}

TEST(CsvImport, OneStudentFillsOnlyWhatTheFileHolds)
{
    const csvimport::Import im = readCsv("nazwisko;imie;plec;pesel\nlis;jan;m;01250512345\n");
    ASSERT_EQ(im.rows.size(), 1u);
    StudentRecord r;
    r.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("2000");
    r.UrodzonyMiasto_DATA_COMBOBOX = QStringLiteral("Łódź");
    r.UrodzonyDnia_DATA_EDIT = QStringLiteral("1 maja");
    // applyTo() overwrites what the row holds and leaves the rest, so the birth day, 2000 and Łódź
    // survive; record() puts the same row on an empty student.
    im.rows[0].applyTo(r);
    EXPECT_EQ(values(r), u8({"Lis", "Jan", "mężczyzna", "1 maja", "2000", "Łódź", "", "", "01250512345"}));
    // A new student starts empty.
    EXPECT_EQ(values(im.rows[0].record()), u8({"Lis", "Jan", "mężczyzna", "", "", "", "", "", "01250512345"}));
}

TEST(CsvImport, TheReportCountsTheAddedAndNamesEverySkippedRow)
{
    const csvimport::Import im =
        readCsv("nazwisko;imie;pesel;telefon;\nLis;Jan;01250512345;;\n;Ewa;1;;\nKot;Ala;01250512345;;\n", {QStringLiteral("Kot Ala")});
    // The number added is handed in by the caller; the skipped rows are taken from the import. Row
    // 3 has no surname and is named by "Ewa" alone, its two problems joined with "; ". The header
    // ends in a separator and so has a nameless fifth column, which is not listed among the
    // skipped ones.
    EXPECT_EQ(csvimport::report(im, 1),
              QString::fromUtf8("Dodano uczniów: 1.\n"
                                "Pominięte wiersze (2):\n"
                                "wiersz 3: Ewa – brak nazwiska; PESEL ma 1 cyfrę zamiast 11\n"
                                "wiersz 4: Kot Ala – uczeń „Kot Ala” już jest w klasie\n"
                                "Pominięte kolumny: telefon"));
    EXPECT_EQ(im.rows[0].line(), QStringLiteral("wiersz 2: Lis Jan"));
}

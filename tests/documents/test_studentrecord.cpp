#include "core/data/linecursor.h"
#include "core/people/studentrecord.h"

#include <gtest/gtest.h>

namespace {
StudentRecord kowalska()
{
    StudentRecord s;
    s.Nazwisko_DATA_EDIT = QStringLiteral("Kowalska");
    s.Imie_DATA_EDIT = QStringLiteral("Anna");
    s.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
    s.UrodzonyDnia_DATA_EDIT = QStringLiteral("3 maja");
    s.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1995");
    s.UrodzonyMiasto_DATA_COMBOBOX = QStringLiteral("Łódź");
    s.UrodzonyWoj_DATA_COMBOBOX = QStringLiteral("łódzkie");
    s.NrDziennika_DATA_EDIT = QStringLiteral("12");
    s.NrPesel_DATA_EDIT = QStringLiteral("95050312345");
    return s;
}
}  // namespace

TEST(StudentRecord, BlockIsWrittenInControlOrderAndReadsBack)
{
    QStringList lines;
    kowalska().writeBlock(&lines);
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("\t<DANE UCZNIA SZKOLY ZAWODOWEJ>"),
                         QStringLiteral("\t\t<Imie_DATA_EDIT>Anna"),
                         QStringLiteral("\t\t<UrodzonyDnia_DATA_EDIT>3 maja"),
                         QStringLiteral("\t\t<Plec_DATA_COMBOBOX>kobieta"),
                         QStringLiteral("\t\t<UrodzonyRok_DATA_COMBOBOX>1995"),
                         QStringLiteral("\t\t<UrodzonyMiasto_DATA_COMBOBOX>Łódź"),
                         QStringLiteral("\t\t<UrodzonyWoj_DATA_COMBOBOX>łódzkie"),
                         QStringLiteral("\t\t<NrDziennika_DATA_EDIT>12"),
                         QStringLiteral("\t\t<Nazwisko_DATA_EDIT>Kowalska"),
                         QStringLiteral("\t\t<NrPesel_DATA_EDIT>95050312345"),
                         QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>"),
                     }));
    lines << QStringLiteral("\t<NEXT>");
    StudentRecord r;
    LineCursor in(lines);
    r.readBlock(in);
    EXPECT_EQ(r.key, QStringLiteral("Kowalska Anna"));
    EXPECT_EQ(r.NrPesel_DATA_EDIT, QStringLiteral("95050312345"));
    EXPECT_EQ(r.UrodzonyMiasto_DATA_COMBOBOX, QStringLiteral("Łódź"));
    // The next reader starts right after the closing line.
    ASSERT_FALSE(in.atEnd());
    EXPECT_EQ(in.next(), QStringLiteral("\t<NEXT>"));
}

TEST(StudentRecord, SexIsMaleOnlyForTheExactWord)
{
    const struct
    {
        const char *stored;
        const char *loaded;
        bool male;
    } cases[] = {
        {"mężczyzna", "mężczyzna", true}, {"kobieta", "kobieta", false}, {"", "kobieta", false},
        {"Mężczyzna", "kobieta", false},  {"mężczyzna ", "kobieta", false},
    };
    for (const auto &c : cases) {
        const QStringList lines{QStringLiteral("\t\t<Plec_DATA_COMBOBOX>") + QString::fromUtf8(c.stored)};
        StudentRecord r;
        LineCursor in(lines);
        r.readBlock(in);
        EXPECT_EQ(r.Plec_DATA_COMBOBOX, QString::fromUtf8(c.loaded)) << c.stored;
        EXPECT_EQ(r.isMale(), c.male) << c.stored;
    }
}

TEST(StudentRecord, BlockWithoutSexLineReadsAsAnEmptyOneAndWritesBackTheSame)
{
    const QStringList without{QStringLiteral("\t\t<Imie_DATA_EDIT>Ewa"),
                              QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>")};
    const QStringList empty{QStringLiteral("\t\t<Plec_DATA_COMBOBOX>"), without[0], without[1]};
    StudentRecord a, b, again;
    a.Plec_DATA_COMBOBOX = StudentRecord::kMale;  // nothing of the student before may stay
    LineCursor inA(without), inB(empty);
    a.readBlock(inA);
    b.readBlock(inB);
    EXPECT_EQ(a.Plec_DATA_COMBOBOX, StudentRecord::kFemale);
    QStringList written, writtenB;
    a.writeBlock(&written);
    b.writeBlock(&writtenB);
    EXPECT_EQ(written, writtenB);
    LineCursor inAgain(written);
    again.readBlock(inAgain);
    QStringList rewritten;
    again.writeBlock(&rewritten);
    EXPECT_EQ(rewritten, written);

    // Another school's file says nothing of the sex: nothing is chosen for the teacher.
    const QStringList imported{without[0], QStringLiteral("\t</DANE UCZNIA GIMNAZJUM>")};
    StudentRecord c;
    c.Plec_DATA_COMBOBOX = StudentRecord::kMale;
    LineCursor inC(imported);
    c.readLowerSecondaryBlock(inC);
    EXPECT_EQ(c.Plec_DATA_COMBOBOX, QString());
}

// Nothing of the student before may reach the next one's documents.
TEST(StudentRecord, ClearingEmptiesEveryValueAndKeepsTheKey)
{
    StudentRecord r = kowalska();
    r.key = QStringLiteral("Kowalska Anna");
    r.clear();
    QStringList values;
    for (const char *name : {"Nazwisko_DATA_EDIT", "Imie_DATA_EDIT", "Plec_DATA_COMBOBOX", "UrodzonyDnia_DATA_EDIT",
                             "UrodzonyRok_DATA_COMBOBOX", "UrodzonyMiasto_DATA_COMBOBOX", "UrodzonyWoj_DATA_COMBOBOX",
                             "NrDziennika_DATA_EDIT", "NrPesel_DATA_EDIT"})
        values << *r.value(QLatin1String(name));
    EXPECT_EQ(values, QStringList(9, QString()));
    EXPECT_EQ(r.key, QStringLiteral("Kowalska Anna"));
}

TEST(StudentRecord, OnlyItsOwnClosingLineEndsTheBlock)
{
    const QStringList lines{
        QStringLiteral("\t<DANE UCZNIA SZKOLY ZAWODOWEJ>"),
        QStringLiteral("\t\t<Imie_DATA_EDIT>Jan </DANE UCZNIA SZKOLY ZAWODOWEJ> > <x>"),
        QStringLiteral("\t\t<Nieznane_DATA_EDIT>pominięte"),
        QStringLiteral("bez znaku zamykającego"),
        QStringLiteral("\t\t<Nazwisko_DATA_EDIT> Nowak"),
        QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>"),
        QStringLiteral("\t\t<NrPesel_DATA_EDIT>po bloku"),
    };
    StudentRecord r;
    r.NrPesel_DATA_EDIT = QStringLiteral("stary");
    LineCursor in(lines);
    r.readBlock(in);
    EXPECT_EQ(r.Imie_DATA_EDIT, QStringLiteral("Jan </DANE UCZNIA SZKOLY ZAWODOWEJ> > <x>"));
    EXPECT_EQ(r.Nazwisko_DATA_EDIT, QStringLiteral(" Nowak"));
    EXPECT_EQ(r.NrPesel_DATA_EDIT, QString());
    EXPECT_EQ(r.key, QStringLiteral(" Nowak Jan </DANE UCZNIA SZKOLY ZAWODOWEJ> > <x>"));
}

TEST(StudentRecord, LowerSecondaryBlockGivesThePeselAndLeavesTheKey)
{
    const QStringList lines{
        QStringLiteral("\t<DANE UCZNIA GIMNAZJUM>"),
        QStringLiteral("\t\t<Imie_DATA_EDIT>Ewa"),
        QStringLiteral("\t\t<Nazwisko_DATA_EDIT>Zając"),
        QStringLiteral("\t\t<Plec_DATA_COMBOBOX>kobieta"),
        QStringLiteral("\t\t<NrPesel_DATA_EDIT>96010112345"),
        QStringLiteral("\t</DANE UCZNIA GIMNAZJUM>"),
    };
    StudentRecord r;
    r.key = QStringLiteral("Poprzedni Uczeń");
    LineCursor in(lines);
    r.readLowerSecondaryBlock(in);
    EXPECT_EQ(r.NrPesel_DATA_EDIT, QStringLiteral("96010112345"));
    EXPECT_EQ(r.Nazwisko_DATA_EDIT, QStringLiteral("Zając"));
    EXPECT_EQ(r.key, QStringLiteral("Poprzedni Uczeń"));
    EXPECT_TRUE(in.atEnd());
}

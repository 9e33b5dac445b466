#include "classbuilder.h"
#include "cli/commandline.h"
#include "core/classfile/classfile.h"
#include "core/grades/gradetable.h"
#include "testenv.h"

#include <QDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QString field(const char *stem)
{
    return QStringLiteral("ZMIENNA_%1_STR2_DATA_COMBOBOX").arg(QLatin1String(stem));
}

const certificatepair::Pair kClassOne{DocId::Klasa1, DocId::Klasa1wyr};

struct ImportGradesTest : ::testing::Test
{
    QTemporaryDir home;
    TestPlatform platform{home.filePath(QStringLiteral("share")), home.filePath(QStringLiteral("config")),
                          home.filePath(QStringLiteral("program"))};
    QString out, err;
    // Kowalski holds a plain certificate already; Zieliński is in no table below.
    const QByteArray klass = ClassBuilder()
                                 .add(QStringLiteral("Kowalski"), QStringLiteral("Jan"), true,
                                      [](DocumentSet &d) {
                                          d[DocId::Klasa1].setText(field("MatematykaOcn"), QStringLiteral("dobry"));
                                      },
                                      QStringLiteral("05210112345"))
                                 .add(QStringLiteral("Nowak"), QStringLiteral("Anna"))
                                 .add(QStringLiteral("Zieliński"), QStringLiteral("Piotr"), true)
                                 .bytes();
    QString classPath = path("klasa.kdl");
    QString outPath = path("wynik.kdl");

    void SetUp() override { writeBytes(classPath, klass); }
    int run(const QStringList &args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        return commandline::run(QStringList{QStringLiteral("import-grades")} + args, platform, o, e);
    }
    QString path(const char *name) const { return home.filePath(QLatin1String(name)); }
    QString table(const char *name, const QString &text) const
    {
        const QString p = path(name);
        writeBytes(p, text.toUtf8());
        return p;
    }
    // What the grade table writes for the same grades set by hand.
    QByteArray expected(const std::vector<GradeTable::Cell> &cells) const
    {
        GradeTable t(kClassOne);
        t.load(klass, nullptr);
        t.set(cells);
        return ClassFile::withEntriesReplaced(klass, t.prepare(klass).entries);
    }
};

}  // namespace

TEST_F(ImportGradesTest, EveryValuePlacedExitsWithZeroAndWritesTheTablesEntries)
{
    ASSERT_TRUE(commandline::isCommand({QStringLiteral("import-grades")}));
    const QString csv = table("oceny.csv", QStringLiteral("PESEL;Nazwisko;Imię;Zachowanie;Język polski;Matematyka\n"
                                                          "05210112345;Kowalski;Jan;popr;3;\n"
                                                          ";NOWAK;anna;wz;5;6\n"));
    ASSERT_EQ(run({csv, classPath, QStringLiteral("--document"), QStringLiteral("Klasa1wyr"), QStringLiteral("-o"), outPath}), 0)
        << err.toStdString() << out.toStdString();
    EXPECT_EQ(err, QString());
    EXPECT_TRUE(out.endsWith(QStringLiteral("Wczytano oceny 2 uczniów z 2.\nZmienione wpisy uczniów: 2.\n")))
        << out.toStdString();

    GradeTable t(kClassOne);
    t.load(klass, nullptr);
    const int kowalski = t.rowOf(QStringLiteral("Kowalski Jan")), nowak = t.rowOf(QStringLiteral("Nowak Anna"));
    const int behaviour = t.columnOf(QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX"));
    const int polish = t.columnOf(field("PolskiOcn")), maths = t.columnOf(field("MatematykaOcn"));
    const QByteArray written = readBytes(outPath);
    EXPECT_EQ(written, expected({{kowalski, behaviour, QStringLiteral("poprawne")},
                                 {kowalski, polish, QStringLiteral("dostateczny")},
                                 {nowak, behaviour, QStringLiteral("wzorowe")},
                                 {nowak, polish, QStringLiteral("bardzo dobry")},
                                 {nowak, maths, QStringLiteral("celujący")}}));
    // Kowalski's empty cell keeps his grade; Nowak earns the distinction twin.
    EXPECT_EQ((*documentsOf(written, QStringLiteral("Kowalski Jan")))[DocId::Klasa1].text(field("MatematykaOcn")),
              QStringLiteral("dobry"));
    EXPECT_EQ((*documentsOf(written, QStringLiteral("Nowak Anna")))[DocId::Klasa1wyr].text(field("PolskiOcn")),
              QStringLiteral("bardzo dobry"));
    const QString untouched = QStringLiteral("Zieliński Piotr");
    EXPECT_EQ(ClassFile::entryAt(written, EntryIndex::of(written).find(untouched)),
              ClassFile::entryAt(klass, EntryIndex::of(klass).find(untouched)));
    EXPECT_EQ(readBytes(classPath), klass);
}

TEST_F(ImportGradesTest, WhatFindsNoPlaceIsToldWithOneAndTheRestWritten)
{
    const QString csv = table("oceny.csv", QStringLiteral("Uczeń;Język polski;Matematyka;Technika\n"
                                                          "Kowalski Jan;4;bdb+;\n"
                                                          "Nowak Anna;5;;5\n"
                                                          "Lis Adam;3;3;\n"));
    ASSERT_EQ(run({csv, classPath, QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("-o"), outPath}), 1)
        << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("Uczniowie według nazwiska i imienia.\n"
                                  "Przedmioty:\n"
                                  "„Język polski” → język polski\n"
                                  "„Matematyka” → matematyka\n"
                                  "Kolumny bez przedmiotu, nie wczytane: „Technika”\n"
                                  "Nie znaleziono w klasie (1):\n"
                                  "wiersz 4: Lis Adam\n"
                                  "Wartości spoza listy, nie wpisane (1):\n"
                                  "Kowalski Jan, matematyka: „bdb+” nie ma na liście\n"
                                  "Wczytano oceny 2 uczniów z 3; 1 wartość spoza listy.\n"
                                  "Zmienione wpisy uczniów: 2.\n"));
    GradeTable t(kClassOne);
    t.load(klass, nullptr);
    const int polish = t.columnOf(field("PolskiOcn"));
    // The value off the list is left out: Kowalski keeps his grade.
    EXPECT_EQ(readBytes(outPath), expected({{t.rowOf(QStringLiteral("Kowalski Jan")), polish, QStringLiteral("4")},
                                            {t.rowOf(QStringLiteral("Nowak Anna")), polish, QStringLiteral("5")}}));
}

TEST_F(ImportGradesTest, ADryRunReportsAndWritesNothing)
{
    const QString csv = table("oceny.csv", QStringLiteral("Nazwisko;Imię;Matematyka\nNowak;Anna;5\n"));
    writeBytes(outPath, "poprzedni wynik");
    ASSERT_EQ(run({csv, classPath, QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("--dry-run"),
                   QStringLiteral("-o"), outPath}),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.endsWith(QStringLiteral("Bez zapisu (--dry-run): zmieniłyby się wpisy uczniów: 1.\n")))
        << out.toStdString();
    EXPECT_EQ(readBytes(outPath), "poprzedni wynik");
    // No output needed.
    ASSERT_EQ(run({csv, classPath, QStringLiteral("--dry-run"), QStringLiteral("--document"), QStringLiteral("Klasa1")}), 0)
        << err.toStdString();
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // the class, the table, the old result
    EXPECT_EQ(readBytes(classPath), klass);
}

TEST_F(ImportGradesTest, ErrorsExitWithTwoAndLeaveTheOutputAlone)
{
    writeBytes(outPath, "poprzedni wynik");
    const QString good = table("dobra.csv", QStringLiteral("Nazwisko;Imię;Matematyka\nNowak;Anna;5\n"));
    const QString noHeader = table("bez_naglowka.csv", QStringLiteral("Nowak;Anna;5\nKowalski;Jan;4\n"));
    const QString twice = table("dwa_razy.csv", QStringLiteral("Uczeń;Religia;Etyka\nNowak Anna;5;\n"));
    const QString notAClass = path("nie_klasa.kdl");
    writeBytes(notAClass, "to nie jest plik klasy\r\n");
    const QString o = QStringLiteral("-o"), doc = QStringLiteral("--document"), one = QStringLiteral("Klasa1");
    const struct
    {
        QStringList args;
        const char *message;
    } cases[] = {
        {{path("brak.csv"), classPath, doc, one, o, outPath}, "brak.csv:\n"},
        {{home.path(), classPath, doc, one, o, outPath}, ":\n"},
        {{noHeader, classPath, doc, one, o, outPath},
         ":\nTabela nie ma wiersza nagłówka z nazwiskami uczniów i nazwami przedmiotów."},
        {{twice, classPath, doc, one, o, outPath},
         ":\nKolumny „Religia” i „Etyka” pasują do tego samego przedmiotu „religia/etyka”. Wskaż, która ma być użyta.\n"},
        {{good, path("brak.kdl"), doc, one, o, outPath}, "Nie można otworzyć pliku klasy: "},
        {{good, notAClass, doc, one, o, outPath}, "nie jest plikiem klasy programu Kordaliva."},
        {{good, classPath, doc, QStringLiteral("Klasa3"), o, outPath},
         "Nieznane świadectwo: Klasa3. Oceny można wczytać do świadectw: Klasa1, Klasa1wyr, Klasa2, Klasa2wyr, Koniec, "
         "Koniecwyr, Klasa1a, Klasa1awyr, Klasa2a, Klasa2awyr, Konieca, Koniecawyr."},
        {{good, classPath, doc, QStringLiteral("ArkuszStr2"), o, outPath}, "Nieznane świadectwo: ArkuszStr2."},
        {{good, classPath, o, outPath}, "Nie podano świadectwa (--document)."},
        {{good, classPath, doc, one}, "Nie podano pliku wynikowego (-o)."},
        {{good, doc, one, o, outPath}, "Nie podano pliku klasy."},
        {{doc, one, o, outPath}, "Nie podano tabeli z ocenami."},
        {{good, classPath, doc}, "Brak wartości po --document."},
        {{good, classPath, doc, one, QStringLiteral("--kolor"), o, outPath}, "Nieznana opcja: --kolor"},
        {{good, classPath, classPath, doc, one, o, outPath}, "Nadmiarowy argument: "},
        {{good, classPath, doc, one, o, path("brak/folder/wynik.kdl")}, "Nie można zapisać pliku "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        EXPECT_EQ(out, QString()) << c.args.join(u' ').toStdString();
        EXPECT_EQ(readBytes(outPath), "poprzedni wynik");
    }
    EXPECT_FALSE(QDir(path("brak")).exists());
    EXPECT_EQ(readBytes(classPath), klass);
}

TEST_F(ImportGradesTest, ALanguageTheClassHasNotNamedYetIsNamedByTheHead)
{
    const QString csv = table("oceny.csv", QStringLiteral("Uczeń;Język angielski\nNowak Anna;4\n"));
    ASSERT_EQ(run({csv, classPath, QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("-o"), outPath}), 0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\n„Język angielski” → język obcy, nazwa przedmiotu „angielski”\n")))
        << out.toStdString();
    const QByteArray written = readBytes(outPath);
    const QString name = QStringLiteral("ZMIENNA_JObcyOpis_STR2_DATA_EDIT");
    const auto nowak = documentsOf(written, QStringLiteral("Nowak Anna"));
    EXPECT_EQ((*nowak)[DocId::Klasa1].text(field("ObcyOcn")), QStringLiteral("dobry"));
    EXPECT_EQ((*nowak)[DocId::Klasa1].text(name), QStringLiteral("angielski"));
    // The row is named for the whole class, as renaming it in the table does.
    EXPECT_EQ((*documentsOf(written, QStringLiteral("Kowalski Jan")))[DocId::Klasa1].text(name), QStringLiteral("angielski"));
}

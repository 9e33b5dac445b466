/*
 * Runs the program's commands inside the test process and checks the exit code, the output, the
 * messages and the files left behind. Each test has a temporary home, whose folders a TestPlatform
 * passes to the program as its data and configuration places. run() puts streams over out and err,
 * so these hold what the latest command said. Two tests fork a child to measure memory or to limit
 * file sizes, and get its results through the exit code and a file. The printing tests take job
 * names from the output and fetch the printed PDFs from CUPS queues.
 */
#include "cli/commandline.h"
#include "core/documents/catalogue.h"
#include "cupsqueues.h"
#include "testenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPageSize>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kClass = QStringLiteral(KORDALIVA_FIXTURES "/klasa_reczna.kdl");

// home has to be declared before platform, which is built from its paths, and it takes what the
// commands wrote with it when the test ends.
struct CommandLineTest : ::testing::Test
{
    QTemporaryDir home;
    TestPlatform platform{home.filePath(QStringLiteral("share")), home.filePath(QStringLiteral("config")),
                          QStringLiteral(KORDALIVA_PROGRAM_DIR)};
    QString out, err;

    void SetUp() override { QDir().mkpath(home.filePath(QStringLiteral("share"))); }
    // Clears out and err first, so a test has to look at them before it runs the next command.
    int run(const QStringList &args, const QString &input = QString())
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        // QTextStream reads from a string it can change, so the const input is copied. Without
        // input the command meets the end of its input at once and does not wait for somebody at a
        // terminal.
        QString answers = input;
        QTextStream in(&answers, QIODevice::ReadOnly);
        return commandline::run(args, platform, o, e, &in);
    }
    QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Waits up to 30 seconds. If the program cannot start, the text stays empty, so the
        // callers look for pdftotext first.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(CommandLineTest, ListsTheStudentsInTheOrderOfTheTree)
{
    EXPECT_EQ(run({QStringLiteral("list"), kClass}), 0);
    EXPECT_EQ(out, QStringLiteral("Adamski Adam\nŁukasiewicz Łucja\nŻak Zenon\n"));
    EXPECT_TRUE(err.isEmpty());
}

TEST_F(CommandLineTest, ChecksAClassWithExitCodesForFindingsAndErrors)
{
    // The hand-made class has made-up PESEL numbers.
    EXPECT_EQ(run({QStringLiteral("check"), kClass}), 1);
    // The check digit follows from the first ten digits, weighted 1, 3, 7, 9, 1, 3, 7, 9, 1, 3.
    // For 9603031234 the sum is 103, so the last digit would have to be 10 - 3 = 7, and it is 5.
    EXPECT_TRUE(out.contains(QStringLiteral("Adamski Adam: dane ucznia: numer PESEL 96030312345 ma błędną cyfrę kontrolną\n"))) << out.toStdString();
    const QString clean = home.filePath(QStringLiteral("czysta.kdl"));
    // The PESEL number agrees with the other fields: 990715 is 15 July 1999, the tenth digit, 8,
    // is even as for a woman, and the weighted sum of 170 gives the check digit 0. Changing one of
    // these values alone would bring a finding.
    QStringList lines{QStringLiteral("<DANE SWIADECTW DLA: Nowak Ewa>"), QStringLiteral("\t<DANE UCZNIA SZKOLY ZAWODOWEJ>"),
                      QStringLiteral("\t\t<Imie_DATA_EDIT>Ewa"), QStringLiteral("\t\t<UrodzonyDnia_DATA_EDIT>15 lipca"),
                      QStringLiteral("\t\t<Plec_DATA_COMBOBOX>kobieta"), QStringLiteral("\t\t<UrodzonyRok_DATA_COMBOBOX>1999"),
                      QStringLiteral("\t\t<Nazwisko_DATA_EDIT>Nowak"), QStringLiteral("\t\t<NrPesel_DATA_EDIT>99071503480"),
                      QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>"), QStringLiteral("\t<KLASA I SZKOLY ZAWODOWEJ>")};
    for (const char *field : {"SzkolaZawodowa1", "RokSzkolny1", "RokSzkolny2", "Miejscowosc", "MiejscowoscDnia",
                              "MiejscowoscRok"})
        lines << QStringLiteral("\t\t<ZMIENNA_%1_STR1_DATA_EDIT>2024").arg(QLatin1String(field));
    lines << QStringLiteral("\t\t<ZMIENNA_PromocjiE_STR1_DATA_EDIT>ę")
          << QStringLiteral("\t\t<ZMIENNA_WfOcn_STR2_DATA_COMBOBOX>zwolniona")
          << QStringLiteral("\t\t<ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX>dobry")
          << QStringLiteral("\t</KLASA I SZKOLY ZAWODOWEJ>") << QStringLiteral("</KONIEC DANYCH SWIADECTW>");
    writeLines(clean, lines);
    EXPECT_EQ(run({QStringLiteral("check"), clean}), 0) << out.toStdString();
    EXPECT_EQ(out, QStringLiteral("Nie znaleziono żadnych uwag.\n"));
    // The three exit codes are 1 for findings, 0 for none and 2 for a class that could not be
    // read.
    EXPECT_EQ(run({QStringLiteral("check"), home.filePath(QStringLiteral("brak.kdl"))}), 2);
    EXPECT_FALSE(err.isEmpty());
}

TEST_F(CommandLineTest, CheckingWhatIsNoClassOrHasNobodyIsAnError)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString said;  // part of the message
    } cases[] = {
        {"lista.csv", "nazwisko;imie\r\nNowak;Ewa\r\n", QStringLiteral("nie jest plikiem klasy programu Kordaliva")},
        {"pusta.kdl", "", QStringLiteral("nie zawiera danych żadnego ucznia")},
        {"odstepy.kdl", "\r\n\r\n  \r\n", QStringLiteral("nie zawiera danych żadnego ucznia")},
    };
    for (const auto &c : cases) {
        const QString path = home.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closed before the command runs, so that the bytes are in the file and not in QFile's
        // buffer.
        f.close();
        EXPECT_EQ(run({QStringLiteral("check"), path}), 2) << c.name;
        EXPECT_TRUE(err.contains(c.said)) << c.name << ": " << err.toStdString();
        // The line that says nothing was found must not appear, or a file that was not checked
        // would look like one without mistakes.
        EXPECT_FALSE(out.contains(QStringLiteral("Nie znaleziono"))) << c.name;
    }
}

TEST_F(CommandLineTest, HelpAndVersionOpenNoWindow)
{
    EXPECT_TRUE(commandline::isCommand({QStringLiteral("--help")}));
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    for (const char *command : {"list", "check", "export-pdf", "print", "printers", "import-csv", "import-grades", "--version"})
        EXPECT_TRUE(out.contains(QStringLiteral("  kordaliva ") + QLatin1String(command))) << command;
    EXPECT_EQ(run({QStringLiteral("--version")}), 0);
    EXPECT_EQ(out, QStringLiteral("Kordaliva 1.4.6\n"));
}

TEST_F(CommandLineTest, ExportsADocumentOfChosenOrAllStudents)
{
    const QByteArray before = readBytes(kClass);
    const QString pdf = home.filePath(QStringLiteral("sw.pdf"));
    // The first name is typed in capitals, unlike in the class, and the student has to be found
    // all the same.
    ASSERT_EQ(run({QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                   QStringLiteral("--student"), QStringLiteral("Łukasiewicz ŁUCJA"), QStringLiteral("-o"), pdf}),
              0)
        << err.toStdString();
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF"));
    // The text can be looked at only where pdftotext is installed; elsewhere the check of the
    // PDF's first bytes has to do.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString text = pdfText(pdf);
        // The name comes from the student record, not from what the certificate stored.
        EXPECT_TRUE(text.contains(QStringLiteral("Łucja Łukasiewicz"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Stare Imię")));
        EXPECT_TRUE(text.contains(QStringLiteral("konkurs > etap wojewódzki <finał>")));
        EXPECT_TRUE(text.contains(QStringLiteral("96051212345")));
    }

    // Every student by tree label, two pages each; the strike-out on request.
    ASSERT_EQ(run({QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"),
                   QStringLiteral("MEN-I/17/2 klasa I"), QStringLiteral("--strike-empty"), QStringLiteral("-o"), pdf}),
              0)
        << err.toStdString();
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString text = pdfText(pdf);
        // pdftotext ends each page with a form feed, so three students with two pages each give 6.
        EXPECT_EQ(text.count(u'\f'), 6);
        EXPECT_LT(text.indexOf(QStringLiteral("Adam Adamski")), text.indexOf(QStringLiteral("Zenon Żak")));
    }
    // The class file is only read; the user's data folder holds no working copy.
    EXPECT_EQ(readBytes(kClass), before);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("share/Kestro-Kordaliva/data_temp.tmp"))));
    // The first export into a new data folder puts the calibration there. Other tests count on
    // this when they run an export just to get the folder ready.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("share/Kestro-Kordaliva/kalibracja/kalibracja_kordaliva_klasaI.set"))));
}

TEST_F(CommandLineTest, BadRequestsGetAMessageAndAnExitCode)
{
    const QString pdf = home.filePath(QStringLiteral("x.pdf"));
    const struct
    {
        QStringList args;
        // In these cases 2 stands for a class that cannot be opened or arguments that cannot be
        // understood, and 1 for a document, student or margin set that does not exist or a target
        // that cannot be written.
        int code;
        const char *message;
    } cases[] = {
        {{QStringLiteral("list"), home.filePath(QStringLiteral("brak.kdl"))}, 2, "Nie można otworzyć pliku klasy"},
        {{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Świadectwo"),
          QStringLiteral("-o"), pdf},
         1, "Nieznany dokument: Świadectwo"},
        {{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
          QStringLiteral("--student"), QStringLiteral("Nowak Jan"), QStringLiteral("-o"), pdf},
         1, "W pliku klasy nie ma ucznia: Nowak Jan"},
        {{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
          QStringLiteral("-o"), home.filePath(QStringLiteral("brak/folder/x.pdf"))},
         1, "Nie można zapisać pliku"},
        {{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
          QStringLiteral("--margins"), QStringLiteral("nie ma takich"), QStringLiteral("-o"), pdf},
         1, "Nieznany zestaw marginesów: nie ma takich"},
        {{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document")}, 2, "Brak wartości po --document"},
        {{QStringLiteral("export-pdf"), kClass, QStringLiteral("--kolor")}, 2, "Nieznana opcja: --kolor"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    }
    // Looked at once after the loop: none of the cases that name this target may have made it.
    EXPECT_FALSE(QFile::exists(pdf));
}

// The user's margin file after edits: sets moved to its end, others deleted.
// A document still prints with the set of its own name.
TEST_F(CommandLineTest, TheDocumentsMarginSetIsFoundByName)
{
    const QString pdf = home.filePath(QStringLiteral("arkusz.pdf"));
    const QStringList args{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("ArkuszStr2"),
                           QStringLiteral("-o"), pdf};
    // This run sets up the data folder. The margin file is written after it, over the one the
    // folder already has.
    ASSERT_EQ(run(args), 0) << err.toStdString();
    const QString sets = home.filePath(QStringLiteral("share/Kestro-Kordaliva/marginesy.set"));
    writeLines(sets, {QStringLiteral("<A4 poziomo - arkusz ocen>10,287,10,200,10,287,10,200"),
                      QStringLiteral("<A4 pionowo - świadectwa>12,198,10,286,12,198,10,286")});
    // Removed so that the last check shows a PDF from the second run and not one left from the
    // first.
    QFile::remove(pdf);
    EXPECT_EQ(run(args), 0) << err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(CommandLineTest, AnExportWithNothingToWriteFailsAndLeavesTheTargetAlone)
{
    const QString pdf = home.filePath(QStringLiteral("stary.pdf"));
    writeBytes(pdf, "poprzedni wynik");
    const QString empty = home.filePath(QStringLiteral("pusta.kdl"));
    writeBytes(empty, "");
    // The classes tried are an empty one, one without the student asked for, a directory and a
    // file that does not exist. The last case runs list, which has no target, and is here for the
    // system's reason in the message.
    const struct
    {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{QStringLiteral("export-pdf"), empty, QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("-o"), pdf},
         2, "jest pusty: nie zawiera danych żadnego ucznia."},
        {{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
          QStringLiteral("--student"), QStringLiteral("Nowak Jan"), QStringLiteral("-o"), pdf},
         1, "W pliku klasy nie ma ucznia: Nowak Jan"},
        {{QStringLiteral("export-pdf"), home.path(), QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("-o"), pdf},
         2, "Nie można otworzyć pliku klasy: "},
        {{QStringLiteral("list"), home.filePath(QStringLiteral("brak.kdl"))}, 2, "(No such file or directory)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        EXPECT_EQ(readBytes(pdf), "poprzedni wynik");
    }
    // The two files are the old PDF and the empty class written above. A third would be something
    // the failed exports left behind.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(CommandLineTest, WhatIsNoWholeClassFileFailsEveryCommandWithTwo)
{
    // The bytes are computed, so each run of the test gets the same ones. The shifted term changes
    // the pattern every 32 bytes, and the largest product, 65535 times 7919, is about 519 million
    // and fits an int.
    QByteArray random;
    for (int i = 0; i < 65536; ++i)
        random.append(char((i * 7919 + (i >> 5)) & 0xFF));
    // C5 81 is the letter Ł in UTF-8. There is no byte-order mark, so the encoding can be told
    // from the letters alone.
    const QByteArray utf8 = "<DANE SWIADECTW DLA: \xC5\x81ukasz Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
    const QByteArray cut = "<DANE SWIADECTW DLA: Nowak Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n"
                           "<DANE SWIADECTW DLA: Lis Jan>\r\n\t<DANE UCZ";
    const QString fifo = home.filePath(QStringLiteral("potok.kdl")), zero = home.filePath(QStringLiteral("zera.kdl"));
    // Opening a pipe for reading blocks while nobody writes to it, so a command that did not
    // notice what it was given would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link leads to a device that has no end. What the link points to has to be looked at, not
    // the link, or the reading would not stop.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"losowy.kdl", random, "nie jest plikiem klasy programu Kordaliva."},
        {"pusty.kdl", "", "jest pusty: nie zawiera danych żadnego ucznia."},
        {"utf8.kdl", utf8, "jest zapisany w kodowaniu UTF-8, a pliki klasy w kodowaniu Windows-1250. Otwórz go w oknie"},
        {"ucięty.kdl", cut, "(uczeń: Lis Jan) jest niepełny: plik mógł zostać ucięty."},
        {"potok.kdl", {}, "(to nie jest zwykły plik)"},
        {"zera.kdl", {}, "(to nie jest zwykły plik)"},
    };
    const QString pdf = home.filePath(QStringLiteral("wynik.pdf"));
    for (const auto &c : cases) {
        const QString path = home.filePath(QString::fromUtf8(c.name));
        // The pipe and the link are there already. Writing to the pipe would block the test, so
        // only the plain files are made here.
        if (!QFileInfo(path).exists())
            writeBytes(path, c.bytes);
        for (const QString &command : {QStringLiteral("list"), QStringLiteral("check"), QStringLiteral("export-pdf")}) {
            QStringList args{command, path};
            // The export needs a document and a target besides the class, or it would fail for its
            // arguments and not for the file.
            if (command == QLatin1String("export-pdf"))
                args << QStringLiteral("--document") << QStringLiteral("Klasa1") << QStringLiteral("-o") << pdf;
            EXPECT_EQ(run(args), 2) << c.name << ' ' << command.toStdString();
            // The cut class begins with a whole entry, yet not even that student may be listed:
            // the file is judged before something is printed.
            EXPECT_TRUE(out.isEmpty()) << c.name;
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CommandLineTest, ABrokenCalibrationFailsTheExportInsteadOfBlankPages)
{
    const QString pdf = home.filePath(QStringLiteral("wynik.pdf"));
    const QStringList args{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                           QStringLiteral("-o"), pdf};
    ASSERT_EQ(run(args), 0) << err.toStdString();  // sets up the data folder
    QFile::remove(pdf);
    // The catalogue may write the path with backslashes. QString() makes a copy for replace(),
    // which works in place and must not change the catalogue.
    const QString calibration =
        home.filePath(QStringLiteral("share/Kestro-Kordaliva/") +
                      QString(catalogue::byName(QStringLiteral("Klasa1"))->calibrationFile).replace(u'\\', u'/'));
    // If the path were wrong, the loop would write a file that the program does not read, and the
    // exports would go through.
    ASSERT_TRUE(QFile::exists(calibration)) << calibration.toStdString();
    // One file is empty and the other has lines without a usable position; both have to be told
    // from a calibration that places at least one field.
    for (const QByteArray &broken : {QByteArray(), QByteArray("\x01\x02 to nie jest kalibracja\r\n,,,\r\n")}) {
        writeBytes(calibration, broken);
        EXPECT_EQ(run(args), 2);
        EXPECT_TRUE(err.contains(QStringLiteral("jest pusty lub uszkodzony: nie podaje położenia żadnego pola."))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// The data folder is set up between the scan of the class and the drawing
// of its students: a change made there is one made while the export reads.
TEST_F(CommandLineTest, AClassChangedDuringTheExportStopsItWithoutAPdf)
{
    // Kept apart from the file, since each case starts by writing these bytes again.
    const QByteArray original = readBytes(kClass);
    const struct
    {
        const char *name;
        std::function<void(QFile &)> change;
    } cases[] = {
        {"shrunk", [](QFile &f) { f.resize(f.size() - 100); }},
        {"grown", [](QFile &f) { f.seek(f.size()); f.write("<DANE SWIADECTW DLA: Nowy Jan>\r\n</KONIEC DANYCH SWIADECTW>\r\n"); }},
        {"rewritten in place", [&](QFile &f) { f.write(QByteArray(original).replace("Adamski", "Adamska")); }},
    };
    const QString klass = home.filePath(QStringLiteral("klasa.kdl"));
    const QString pdf = home.filePath(QStringLiteral("wynik.pdf"));
    int n = 0;
    for (const auto &c : cases) {
        writeBytes(klass, original);
        {
            // The change in place must show even within the clock's tick.
            QFile f(klass);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        bool changed = false;
        // Called while the data folder is being set up. It holds references to variables of this
        // pass, so a later run needs a hook of its own.
        platform.beforeCopy = [&](const QString &, const QString &) {
            // Setting up may copy more than one file. The flag keeps the change to the first copy,
            // so that the class is not cut or extended again and again.
            if (!changed) {
                changed = true;
                QFile f(klass);
                if (f.open(QIODevice::ReadWrite))
                    c.change(f);
            }
            return true;
        };
        // A new data folder each time, so that its setting up copies.
        const QString data = home.filePath(QStringLiteral("dane%1").arg(++n));
        QDir().mkpath(data);
        EXPECT_EQ(run({QStringLiteral("export-pdf"), klass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                       QStringLiteral("--data-dir"), data, QStringLiteral("-o"), pdf}),
                  2)
            << c.name;
        // Without a copy the class would have stayed as it was, and the other checks would say
        // nothing about a change during the export.
        EXPECT_TRUE(changed) << c.name;
        EXPECT_TRUE(err.contains(QStringLiteral("Plik klasy %1 został zmieniony przez inny program w trakcie odczytu.").arg(klass)))
            << c.name << ": " << err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.name;
    }
}

// One student from a class a hundred times larger than it: what the export
// takes beyond a small class's share must not grow with the file.
TEST_F(CommandLineTest, ExportingFromALargeClassDoesNotHoldTheFileInMemory)
{
    const QString big = home.filePath(QStringLiteral("duza.kdl"));
    {
        QByteArray entry = "<DANE SWIADECTW DLA: Inny Jan>\r\n\t<DANE UCZNIA SZKOLY ZAWODOWEJ>\r\n";
        // Lines of 121 bytes are added until the entry has at least 64 KiB, so the finished entry
        // is a little longer than that.
        while (entry.size() < 64 * 1024)
            entry += "\t\t<Uwagi_DATA_EDIT>" + QByteArray(100, 'x') + "\r\n";
        entry += "\t</DANE UCZNIA SZKOLY ZAWODOWEJ>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
        // The block closes the file and frees the entry before the export reads the class.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1600 times 64 KiB is exactly 102400 KiB, and the bit by which each entry is longer
        // brings the file over the bound checked below.
        for (int i = 0; i < 1600; ++i) {
            ASSERT_EQ(f.write(entry), entry.size());
        }
        // The student drawn stands at the far end.
        ASSERT_EQ(f.write(readBytes(kClass)), readBytes(kClass).size());
    }
    const qint64 fileKb = QFileInfo(big).size() / 1024;
    ASSERT_GT(fileKb, 100 * 1024);
    const QString pdf = home.filePath(QStringLiteral("zak.pdf"));
    const QStringList args{QStringLiteral("export-pdf"), big, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                           QStringLiteral("--student"), QStringLiteral("Żak Zenon"), QStringLiteral("-o"), pdf};
    ASSERT_EQ(run({QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                   QStringLiteral("-o"), pdf}),
              0)
        << err.toStdString();  // the data folder and the drawing are ready

    // A child starts with the parent's pages and its high-water mark there,
    // so its peak less its start is what the export itself took.
    const QString grown = home.filePath(QStringLiteral("przyrost.txt"));
    // The child is a copy of this whole process, test and fixture included. It has to leave
    // through _exit(), or it would carry on with the tests and its copy of home would delete the
    // directory the parent still uses.
    const pid_t child = ::fork();
    if (child == 0) {
        long pages = 0, resident = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            // The second number is the resident size in pages. If it cannot be read it counts as
            // 0, which makes the growth look larger, so the test fails instead of passing
            // unmeasured.
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        const int code = run(args);
        // On Linux ru_maxrss is in kilobytes while statm counts pages, so the pages are multiplied
        // by the page size over 1024. With pages of 4096 bytes, 20000 pages are 80000 kB.
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        QFile f(grown);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(qint64(usage.ru_maxrss) - qint64(resident) * (::sysconf(_SC_PAGESIZE) / 1024)));
        // _exit() runs no destructors, so whatever is still in QFile's buffer would be lost
        // without this.
        f.close();
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this is checked before the code is looked at.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Tells a file that is empty or holds no number from a growth of 0, which would pass the
    // comparison.
    bool ok = false;
    const qint64 grownKb = readBytes(grown).toLongLong(&ok);
    ASSERT_TRUE(ok);
    // Holding the class would take all of it; a sanitizer's own bookkeeping
    // takes a few tens of megabytes more than a plain build's 11.
    EXPECT_LT(grownKb, fileKb / 2) << "the export took " << grownKb << " kB for a class of " << fileKb << " kB";
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Zenon Żak")));
    }
}

// A disk that fills up while the PDF is written: a file size limit makes
// every write past it fail as a full disk would.
TEST_F(CommandLineTest, AWriteErrorExitsWithTheReasonAndKeepsTheOldFile)
{
    const QString pdf = home.filePath(QStringLiteral("wynik.pdf"));
    writeBytes(pdf, "poprzedni wynik");
    const QStringList args{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                           QStringLiteral("-o"), pdf};
    ASSERT_EQ(run(args), 0) << err.toStdString();  // the data folder is ready, the export fits without a limit
    // Written again because the run above has put a real PDF in its place.
    writeBytes(pdf, "poprzedni wynik");
    const QString errors = home.filePath(QStringLiteral("bledy.txt"));
    const pid_t child = ::fork();
    // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it leaves
    // the write to fail with an error that the program can report.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Set in the child alone. It covers the hard limit too, which an ordinary process cannot
        // raise again, so in the parent it would hold for the tests that follow.
        const struct rlimit limit {64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int code = run(args);
        // The child's err is its own copy, out of the parent's reach, so the message goes through
        // a file. It is short and stays well below the limit.
        QFile f(errors);
        if (f.open(QIODevice::WriteOnly))
            f.write(err.toUtf8());
        f.close();
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const QString message = QString::fromUtf8(readBytes(errors));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Nie można zapisać pliku ") + pdf + QStringLiteral(": "))) << message.toStdString();
    EXPECT_EQ(readBytes(pdf), "poprzedni wynik");
    // The pattern also matches names that go on after wynik.pdf, so a count of 1 shows that no
    // temporary file was left next to the target.
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("wynik.pdf*")}, QDir::Files).size(), 1);
}

namespace {

// The jobs a print command names on its output, in order.
QStringList jobsIn(const QString &text)
{
    // Matches a name of three parts parted by blanks: the program, a word, and a number with a
    // hyphen and one digit. It is static so that the expression is compiled once.
    static const QRegularExpression job(QStringLiteral(R"(Kordaliva \S+ \d+-\d)"));
    QStringList out;
    for (auto it = job.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(0);
        // A job named twice counts once, at the place of its first mention, so the size of the
        // list is the number of jobs.
        if (!out.contains(name))
            out << name;
    }
    return out;
}

// Which student of the fixture class a certificate page shows, by words that
// survive the queue's conversion: "A1" for Adamski's page 1 and so on.
QString whose(const QString &pageText)
{
    // A word has to stand on a single page of the three students' certificates to be of use here.
    // If the fixture class changes, these words may have to change with it.
    const struct
    {
        const char *word, *page;
    } marks[] = {{"Adamski", "A1"}, {"96051212345", "L1"}, {"Zenon", "Z1"},
                 {"dostateczny", "A2"}, {"konkurs", "L2"}, {"WYNIKI", "Z2"}};
    // The text is split at blanks and whole words are compared, so a mark inside a longer word is
    // not found. The first mark that fits decides.
    for (const auto &m : marks)
        if (pageText.split(u' ').contains(QString::fromUtf8(m.word)))
            return QString::fromUtf8(m.page);
    // A page without a known word shows up as a question mark in the compared list, so a failing
    // test tells which page it was.
    return QStringLiteral("?");
}

// Both members stay empty when the job did not arrive in time.
struct PrintedJob
{
    QString pdf;
    QStringList pages;  // whose() of each page
};

struct CliPrintTest : CommandLineTest
{
    // The PDFs that job() has fetched, so that TearDown() can delete them.
    std::vector<QString> created;
    void TearDown() override
    {
        for (const QString &pdf : created)
            QFile::remove(pdf);
        // The variable belongs to the process and not to the test, so left in place it would
        // choose the default printer for later tests.
        qunsetenv("PRINTER");
    }
    PrintedJob job(const QString &name)
    {
        QString why;
        PrintedJob j;
        j.pdf = cupsqueues::waitForJob(name, 30000, &why);
        // A missing job is recorded as a failure with its reason. The caller goes on with an empty
        // result, so its comparison of pages fails as well.
        if (j.pdf.isEmpty()) {
            ADD_FAILURE() << why.toStdString();
            return j;
        }
        // Noted before the pages are read, so the file is deleted even if reading them goes wrong.
        created.push_back(j.pdf);
        for (const QString &text : pdfprobe::pageTexts(j.pdf))
            j.pages << whose(text);
        return j;
    }
};

}  // namespace

// --duplex: one two-sided job, the named students in the order named.
TEST_F(CliPrintTest, PrintsDuplexInOneJobInTheOrderNamed)
{
    REQUIRE_CUPS();
    ASSERT_EQ(run({QStringLiteral("print"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                   QStringLiteral("--student"), QStringLiteral("Żak Zenon"), QStringLiteral("--student"),
                   QStringLiteral("adamski adam"), QStringLiteral("--printer"), cupsqueues::kDuplex,
                   QStringLiteral("--duplex")}),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Wysłano do drukarki KordalivaPDFDuplex: MEN-I/17/2 klasa I, uczniów: 2")))
        << out.toStdString();
    // A two-sided job needs nobody to turn the paper, so the request to do so must not be printed.
    EXPECT_FALSE(out.contains(QStringLiteral("odwrócić")));
    const QStringList jobs = jobsIn(out);
    ASSERT_EQ(jobs.size(), 1) << out.toStdString();
    // Z comes before A because the students were named in that order, not in that of the class.
    // The two pages of a student follow each other and so share a sheet.
    EXPECT_EQ(job(jobs[0]).pages, (QStringList{"Z1", "Z2", "A1", "A2"}));
    EXPECT_EQ(cupsqueues::sidesOf(cupsqueues::kDuplex, jobs[0]), QStringLiteral("two-sided-short-edge"));
}

// Without --duplex: every first page, the turn-over line, Enter, every second page.
TEST_F(CliPrintTest, PrintsFirstPagesThenAsksToTurnThenSecondPages)
{
    REQUIRE_CUPS();
    const QStringList args{QStringLiteral("print"), kClass, QStringLiteral("--document"),
                           QStringLiteral("MEN-I/17/2 klasa I"), QStringLiteral("--printer"), cupsqueues::kSimplex};
    // The line end is the Enter that the command waits for between the two jobs.
    ASSERT_EQ(run(args, QStringLiteral("\n")), 0) << err.toStdString();
    const QStringList jobs = jobsIn(out);
    ASSERT_EQ(jobs.size(), 2) << out.toStdString();
    const qsizetype question = out.indexOf(QStringLiteral("proszę odwrócić świadectwa"));
    ASSERT_GE(question, 0) << out.toStdString();
    // The positions in the output show the order of events: the first job is announced, then comes
    // the request to turn the paper, then the second job.
    EXPECT_LT(out.indexOf(QStringLiteral("Wysłano pierwsze strony: ") + jobs[0]), question);
    EXPECT_GT(out.indexOf(jobs[1]), question);
    EXPECT_EQ(job(jobs[0]).pages, (QStringList{"A1", "L1", "Z1"}));
    EXPECT_EQ(job(jobs[1]).pages, (QStringList{"A2", "L2", "Z2"}));

    // No answer at all (the end of the input) stops after the first pages.
    ASSERT_EQ(run(args), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Przerwano: wydrukowano tylko pierwsze strony"))) << err.toStdString();
    const QStringList stopped = jobsIn(out);
    ASSERT_EQ(stopped.size(), 1) << out.toStdString();
    EXPECT_EQ(job(stopped[0]).pages, (QStringList{"A1", "L1", "Z1"}));

    // --yes: no waiting at all.
    ASSERT_EQ(run(args + QStringList{QStringLiteral("--yes")}), 0) << err.toStdString();
    const QStringList both = jobsIn(out);
    ASSERT_EQ(both.size(), 2) << out.toStdString();
    // The pages are not compared again. The jobs are fetched so that their PDFs have arrived and
    // are deleted afterwards.
    for (const QString &name : both)
        job(name);
}

// The default printer when none is named; what lands there lies where export-pdf puts it.
TEST_F(CliPrintTest, DefaultPrinterAndTheSameGeometryAsExportPdf)
{
    REQUIRE_CUPS();
    qputenv("PRINTER", cupsqueues::kDuplex.toUtf8());  // the default for this process
    ASSERT_EQ(run({QStringLiteral("printers")}), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("KordalivaPDF\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("KordalivaPDFDuplex (domyślna)\n"))) << out.toStdString();

    // A one-page document: the one-page shortening on paper and in the file.
    const QStringList args{QStringLiteral("--document"), QStringLiteral("ArkuszStr1"), QStringLiteral("--student"),
                           QStringLiteral("Adamski Adam")};
    // No printer is named, so the job goes to the default. The same arguments serve the export
    // below, which makes the two pages comparable.
    ASSERT_EQ(run(QStringList{QStringLiteral("print"), kClass} + args), 0) << err.toStdString();
    const QStringList jobs = jobsIn(out);
    ASSERT_EQ(jobs.size(), 1) << out.toStdString();
    const PrintedJob printed = job(jobs[0]);
    ASSERT_FALSE(printed.pdf.isEmpty());
    // The queue can print on both sides, but without --duplex the job has to ask for one.
    EXPECT_EQ(cupsqueues::sidesOf(cupsqueues::kDuplex, jobs[0]), QStringLiteral("one-sided"));

    const QString file = home.filePath(QStringLiteral("arkusz.pdf"));
    ASSERT_EQ(run(QStringList{QStringLiteral("export-pdf"), kClass} + args + QStringList{QStringLiteral("-o"), file}), 0)
        << err.toStdString();
    // The ink of the whole page (frames, lines, text) covers the same
    // rectangle on paper and in the file.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const auto paperInk = pdfprobe::darkBox(printed.pdf, 1, QRectF(QPointF(0, 0), a4), 600);
    const auto fileInk = pdfprobe::darkBox(file, 1, QRectF(QPointF(0, 0), a4), 600);
    // A page without ink gives no rectangle, so this has to hold before the results are used.
    ASSERT_TRUE(paperInk && fileInk);
    EXPECT_NEAR(paperInk->left(), fileInk->left(), 0.1);
    EXPECT_NEAR(paperInk->top(), fileInk->top(), 0.1);
    EXPECT_NEAR(paperInk->right(), fileInk->right(), 0.1);
    EXPECT_NEAR(paperInk->bottom(), fileInk->bottom(), 0.1);
    // Words that appear once on both pages start at the same place on both.
    auto unique = [](const pdfprobe::Page &page) {
        // The map points into page.words, so the lists of pages have to live as long as the maps
        // made from them. That is why both are kept in variables below.
        std::map<QString, const pdfprobe::Word *> byText;
        std::map<QString, int> count;
        // A word enters the map when it is first seen and is taken out afterwards if its count
        // went above 1; one that appears three times is not compared at all.
        for (const pdfprobe::Word &w : page.words)
            if (++count[w.text] == 1)
                byText[w.text] = &w;
        for (const auto &[text, n] : count)
            if (n > 1)
                byText.erase(text);
        return byText;
    };
    const auto paperPages = pdfprobe::words(printed.pdf);
    const auto filePages = pdfprobe::words(file);
    ASSERT_EQ(paperPages.size(), 1u);
    ASSERT_EQ(filePages.size(), 1u);
    const auto onPaper = unique(paperPages[0]);
    const auto inFile = unique(filePages[0]);
    int compared = 0;
    // Words found on one side only are passed over, as the two PDFs may split their text
    // differently.
    for (const auto &[text, w] : inFile) {
        const auto it = onPaper.find(text);
        if (it == onPaper.end())
            continue;
        ++compared;
        // The positions are in points, 72 to an inch of 25.4 mm, so the tolerance of 0.1 mm is
        // about 0.28 points.
        EXPECT_NEAR(it->second->xMin * 25.4 / 72, w->xMin * 25.4 / 72, 0.1) << text.toStdString();
    }
    // With no word in common the loop would compare nothing and still pass, so at least five pairs
    // are asked for.
    EXPECT_GE(compared, 5);
}

TEST_F(CliPrintTest, BadPrintRequestsGetAMessageAndAnExitCode)
{
    REQUIRE_CUPS();
    // Used by the cases whose mistake lies elsewhere. Those with a wrong or missing printer name
    // write out their own arguments.
    const QStringList base{QStringLiteral("print"), kClass, QStringLiteral("--printer"), cupsqueues::kSimplex};
    const struct
    {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{QStringLiteral("print"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("--printer"),
          QStringLiteral("Brak")},
         1, "Nieznana drukarka: Brak"},
        {base + QStringList{QStringLiteral("--document"), QStringLiteral("Świadectwo")}, 1, "Nieznany dokument: Świadectwo"},
        {base + QStringList{QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("--student"),
                            QStringLiteral("Nowak Jan")},
         1, "W pliku klasy nie ma ucznia: Nowak Jan"},
        {base + QStringList{QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("--margins"),
                            QStringLiteral("nie ma takich")},
         1, "Nieznany zestaw marginesów: nie ma takich"},
        {base + QStringList{QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("--duplex")}, 1,
         "Drukarka „KordalivaPDF” nie drukuje dwustronnie"},
        {base, 2, "kordaliva print KLASA.kdl --document"},
        {{QStringLiteral("print"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("--printer")},
         2, "Brak wartości po --printer"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        // No job may be named in the output: the request has to be turned down before something
        // goes to the printer.
        EXPECT_TRUE(jobsIn(out).isEmpty()) << out.toStdString();
    }
}

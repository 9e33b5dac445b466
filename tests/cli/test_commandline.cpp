#include "cli/commandline.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kClass = QStringLiteral(KORDALIVA_FIXTURES "/klasa_reczna.kdl");

struct CommandLineTest : ::testing::Test
{
    QTemporaryDir home;
    TestPlatform platform{home.filePath(QStringLiteral("share")), home.filePath(QStringLiteral("config")),
                          QStringLiteral(KORDALIVA_PROGRAM_DIR)};
    QString out, err;

    void SetUp() override { QDir().mkpath(home.filePath(QStringLiteral("share"))); }
    int run(const QStringList &args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        return commandline::run(args, platform, o, e);
    }
    QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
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

TEST_F(CommandLineTest, ExportsADocumentOfChosenOrAllStudents)
{
    const QByteArray before = readBytes(kClass);
    const QString pdf = home.filePath(QStringLiteral("sw.pdf"));
    ASSERT_EQ(run({QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
                   QStringLiteral("--student"), QStringLiteral("Łukasiewicz ŁUCJA"), QStringLiteral("-o"), pdf}),
              0)
        << err.toStdString();
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF"));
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
        EXPECT_EQ(text.count(u'\f'), 6);
        EXPECT_LT(text.indexOf(QStringLiteral("Adam Adamski")), text.indexOf(QStringLiteral("Zenon Żak")));
    }
    // The class file is only read; the user's data folder holds no working copy.
    EXPECT_EQ(readBytes(kClass), before);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("share/Kestro-Kordaliva/data_temp.tmp"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("share/Kestro-Kordaliva/kalibracja/kalibracja_kordaliva_klasaI.set"))));
}

TEST_F(CommandLineTest, BadRequestsGetAMessageAndAnExitCode)
{
    const QString pdf = home.filePath(QStringLiteral("x.pdf"));
    const struct
    {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{QStringLiteral("list"), home.filePath(QStringLiteral("brak.kdl"))}, 1, "Nie można otworzyć pliku klasy"},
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
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CommandLineTest, AnExportWithNothingToWriteFailsAndLeavesTheTargetAlone)
{
    const QString pdf = home.filePath(QStringLiteral("stary.pdf"));
    writeBytes(pdf, "poprzedni wynik");
    const QString empty = home.filePath(QStringLiteral("pusta.kdl"));
    writeBytes(empty, "");
    const struct
    {
        QStringList args;
        const char *message;
    } cases[] = {
        {{QStringLiteral("export-pdf"), empty, QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("-o"), pdf},
         "Plik klasy nie zawiera żadnego ucznia: "},
        {{QStringLiteral("export-pdf"), kClass, QStringLiteral("--document"), QStringLiteral("Klasa1"),
          QStringLiteral("--student"), QStringLiteral("Nowak Jan"), QStringLiteral("-o"), pdf},
         "W pliku klasy nie ma ucznia: Nowak Jan"},
        {{QStringLiteral("export-pdf"), home.path(), QStringLiteral("--document"), QStringLiteral("Klasa1"), QStringLiteral("-o"), pdf},
         "Nie można otworzyć pliku klasy: "},
        {{QStringLiteral("list"), home.filePath(QStringLiteral("brak.kdl"))}, "(No such file or directory)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        EXPECT_EQ(readBytes(pdf), "poprzedni wynik");
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2);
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
    writeBytes(pdf, "poprzedni wynik");
    const QString errors = home.filePath(QStringLiteral("bledy.txt"));
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit {64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int code = run(args);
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
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("wynik.pdf*")}, QDir::Files).size(), 1);
}

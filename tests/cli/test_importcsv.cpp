/*
 * Runs the import-csv command in-process and checks its exit code, its two text streams and the
 * class file it leaves behind. The tests here expect 0 when the whole list is added, 1 when rows
 * are skipped or none can be added, and 2 when an error stops the command. A test puts its input
 * in a temporary folder, calls run(), then compares out, err and the bytes on disk; studentOf()
 * reads a written class back through ClassFile. Since run() replaces out and err, they describe
 * only the latest call.
 */
#include "cli/commandline.h"
#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "testenv.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kFixtures = QStringLiteral(KORDALIVA_FIXTURES "/import/");
const QString kClass = QStringLiteral(KORDALIVA_FIXTURES "/klasa_reczna.kdl");

struct ImportCsvTest : ::testing::Test
{
    // Must stay declared before platform: members are initialised in order of declaration, and
    // platform's paths come from this folder. The folder is deleted along with the fixture object.
    QTemporaryDir home;
    TestPlatform platform{home.filePath(QStringLiteral("share")), home.filePath(QStringLiteral("config")),
                          home.filePath(QStringLiteral("program"))};
    QString out, err;

    // Takes only the arguments after the command name, which it puts in front itself. Clearing
    // both strings lets a test call it repeatedly, as the table of errors does, without seeing
    // earlier messages.
    int run(const QStringList &args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        return commandline::run(QStringList{QStringLiteral("import-csv")} + args, platform, o, e);
    }
    QString path(const char *name) const { return home.filePath(QLatin1String(name)); }
    // The student's record as a class file holds it.
    StudentRecord studentOf(const QByteArray &bytes, const QString &key)
    {
        SilentDialogs dialogs;
        AppEnv env(platform, dialogs);
        StudentRecord student;
        DocumentSet documents;
        ClassFile file(env, student, documents);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return a record. After a failure the caller still gets whatever the
        // record holds.
        EXPECT_TRUE(file.readStudent(bytes, key)) << key.toStdString();
        return student;
    }
};

}  // namespace

TEST_F(ImportCsvTest, EveryRowAddedToANewClassExitsWithZero)
{
    ASSERT_TRUE(commandline::isCommand({QStringLiteral("import-csv")}));
    const QString kdl = path("nowa.kdl");
    ASSERT_EQ(run({kFixtures + QStringLiteral("arkusz_utf8.csv"), QStringLiteral("-o"), kdl}), 0) << err.toStdString();
    // A column that is not imported is named in the report but does not change the exit code,
    // which stays 0.
    EXPECT_EQ(out, QStringLiteral("Dodano uczniów: 3.\nPominięte kolumny: Adres\n"));
    EXPECT_EQ(err, QString());
    const QByteArray bytes = readBytes(kdl);
    EXPECT_EQ(ClassFile::keysOf(bytes), (QStringList{QStringLiteral("Nowak Anna"), QStringLiteral("Żak Łukasz"),
                                                     QStringLiteral("Wiśniewska-Kowal Zofia")}));
    const StudentRecord s = studentOf(bytes, QStringLiteral("Żak Łukasz"));
    EXPECT_EQ(s.Plec_DATA_COMBOBOX, StudentRecord::kMale);
    // Agrees with the PESEL checked below: in 00221212345 the month is 22, which stands for
    // February of the 2000s, and the day is 12.
    EXPECT_EQ(s.UrodzonyDnia_DATA_EDIT, QStringLiteral("12 lutego"));
    EXPECT_EQ(s.UrodzonyRok_DATA_COMBOBOX, QStringLiteral("2000"));
    EXPECT_EQ(s.UrodzonyMiasto_DATA_COMBOBOX, QStringLiteral("Kędzierzyn-Koźle"));
    EXPECT_EQ(s.NrPesel_DATA_EDIT, QStringLiteral("00221212345"));
    // Windows-1250 with CR LF, as the program writes every class.
    EXPECT_TRUE(bytes.contains("\t\t<Nazwisko_DATA_EDIT>\xAF" "ak\r\n"));
    // The literal above is split after \xAF because a hex escape takes in all hex digits that
    // follow, and the "a" of "ak" is one. 0xAF is "Ż" in Windows-1250.
    EXPECT_FALSE(bytes.contains("\n\n"));
}

TEST_F(ImportCsvTest, SkippedRowsAreReportedTheClassKeptAndItsModeToo)
{
    const QString kdl = path("klasa.kdl");
    const QByteArray before = readBytes(kClass);
    writeBytes(kdl, before);
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a target recreated
    // with default rights would show up.
    ASSERT_EQ(::chmod(QFile::encodeName(kdl).constData(), 0640), 0);
    const QString csv = path("lista.csv");
    writeBytes(csv, QStringLiteral("nazwisko;imie;pesel\nŻak;Zenon;01250512345\nLis;Jan;0125051234\nNowy;Adam;01250512355\n")
                        .toUtf8());
    ASSERT_EQ(run({csv, QStringLiteral("--into"), kdl, QStringLiteral("-o"), kdl}), 1) << err.toStdString();
    // Rows are numbered with the header as 1, so the first student is "wiersz 2". One good row
    // among the three is still added, yet the skipped ones make the exit code 1.
    EXPECT_EQ(out, QStringLiteral("Dodano uczniów: 1.\nPominięte wiersze (2):\n"
                                  "wiersz 2: Żak Zenon – uczeń „Żak Zenon” już jest w klasie\n"
                                  "wiersz 3: Lis Jan – PESEL ma 10 cyfr zamiast 11 (arkusz mógł usunąć zero z początku)\n"));
    const QByteArray after = readBytes(kdl);
    // The class's own entries stay byte for byte; the new one follows them.
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_EQ(ClassFile::keysOf(after), ClassFile::keysOf(before) + QStringList{QStringLiteral("Nowy Adam")});
    // The list has no column for sex. The tenth digit of 01250512355 is 5, and an odd digit there
    // marks a man.
    EXPECT_EQ(studentOf(after, QStringLiteral("Nowy Adam")).Plec_DATA_COMBOBOX, StudentRecord::kMale);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kdl).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions together with the setuid, setgid
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(kClass), before);
}

TEST_F(ImportCsvTest, ErrorsExitWithTwoAndLeaveTheTargetAlone)
{
    const QString kdl = path("wynik.kdl");
    writeBytes(kdl, "poprzedni wynik");
    const QString noNames = path("bez_nazwisk.csv");
    writeBytes(noNames, "imie;pesel\nJan;01250512345\n");
    const QString good = kFixtures + QStringLiteral("arkusz_1250.csv");
    const struct
    {
        QStringList args;
        // Only a fragment, since some messages go on with a path.
        const char *message;
    } cases[] = {
        {{path("brak.csv"), QStringLiteral("-o"), kdl}, "Nie można otworzyć pliku CSV: "},
        {{home.path(), QStringLiteral("-o"), kdl}, "(to jest folder, a nie plik)"},
        {{good, QStringLiteral("--into"), path("brak.kdl"), QStringLiteral("-o"), kdl}, "Nie można otworzyć pliku klasy: "},
        {{noNames, QStringLiteral("-o"), kdl}, "W pierwszym wierszu pliku nie ma kolumny „nazwisko”."},
        {{good}, "Nie podano pliku wynikowego (-o)."},
        {{QStringLiteral("-o"), kdl}, "Nie podano pliku CSV."},
        {{good, QStringLiteral("--into")}, "Brak wartości po --into."},
        {{good, QStringLiteral("--kolor"), QStringLiteral("-o"), kdl}, "Nieznana opcja: --kolor"},
        {{good, good, QStringLiteral("-o"), kdl}, "Nadmiarowy argument: "},
        {{good, QStringLiteral("-o"), path("brak/folder/wynik.kdl")}, "Nie można zapisać pliku "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        EXPECT_EQ(out, QString());
        // Holds also for the cases that name no output or a different one: the earlier result must
        // survive them all.
        EXPECT_EQ(readBytes(kdl), "poprzedni wynik");
    }
    // The last case writes into folders that do not exist; the command must fail without creating
    // even the outermost one.
    EXPECT_FALSE(QDir(path("brak")).exists());
}

// A disk that fills up while the class is written: the old file stays whole.
TEST_F(ImportCsvTest, AWriteErrorKeepsTheOldFile)
{
    const QString kdl = path("wynik.kdl");
    writeBytes(kdl, "poprzedni wynik");
    const QString errors = path("bledy.txt");
    const pid_t child = ::fork();
    // The size limit cannot be raised again by an unprivileged process, so it is set in a child
    // and the test runner stays unaffected. With SIGXFSZ ignored, a write past the limit fails
    // with an error instead of killing the process.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 16 KiB has to stay below the size of the class written from this list, or the import
        // would succeed and return 0. The short error text fits under it.
        const struct rlimit limit {16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int code = run({kFixtures + QStringLiteral("arkusz_utf8.csv"), QStringLiteral("-o"), kdl});
        // The child's err is a copy the parent cannot see, so the text travels through a file.
        QFile f(errors);
        if (f.open(QIODevice::WriteOnly))
            f.write(err.toUtf8());
        // Needed before _exit, which runs no destructors and so would lose buffered text. That
        // same property keeps the child from deleting the temporary folder the parent still reads.
        f.close();
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(readBytes(errors).startsWith(("Nie można zapisać pliku " + kdl + ": ").toUtf8()));
    EXPECT_EQ(readBytes(kdl), "poprzedni wynik");
    // The pattern also matches names that extend the target's, so a partial file left beside it
    // under such a name would raise the count.
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("wynik.kdl*")}, QDir::Files).size(), 1);
}

// A lower-secondary school's file has the same entry headers: it is no class to add to.
TEST_F(ImportCsvTest, IntoAFileThatIsNoClassIsRefusedAndNothingIsWritten)
{
    const QString csv = kFixtures + QStringLiteral("arkusz_utf8.csv");
    const QString text = path("notatki.txt");
    writeBytes(text, "Lista uczniów klasy 2b\r\n");
    const QString gim = path("gimnazjum.gim");
    writeBytes(gim, "<DANE SWIADECTW DLA: Nowak Anna>\r\n\t<DANE UCZNIA GIMNAZJUM>\r\n\t\t<Imie_DATA_EDIT>Anna\r\n"
                    "\t</DANE UCZNIA GIMNAZJUM>\r\n</KONIEC DANYCH SWIADECTW>\r\n");
    // Covers lower-secondary files, the CSV given as its own class, and plain text.
    for (const QString &into : {gim, kFixtures + QStringLiteral("male_litery.gim"), kFixtures + QStringLiteral("szkola.gim"),
                                csv, text}) {
        SCOPED_TRACE(into.toStdString());
        const QByteArray before = readBytes(into);
        const QString kdl = path("wynik.kdl");
        EXPECT_EQ(run({csv, QStringLiteral("--into"), into, QStringLiteral("-o"), kdl}), 2);
        EXPECT_EQ(err, QStringLiteral("Plik ") + into + QStringLiteral(" nie jest plikiem klasy programu Kordaliva.\n"));
        EXPECT_EQ(out, QString());
        EXPECT_FALSE(QFile::exists(kdl));
        // Nor in its own place.
        EXPECT_EQ(run({csv, QStringLiteral("--into"), into, QStringLiteral("-o"), into}), 2);
        EXPECT_EQ(readBytes(into), before);
    }
}

TEST_F(ImportCsvTest, AListWithoutAValidRowWritesNothingAndExitsWithOne)
{
    const QString csv = path("lista.csv");
    writeBytes(csv, "nazwisko;imie;pesel\r\nLis;;01250512343\r\nKot;Ala;0125051234\r\n");
    const QString kdl = path("nowa.kdl");
    EXPECT_EQ(run({csv, QStringLiteral("-o"), kdl}), 1);
    EXPECT_EQ(out, QStringLiteral("Dodano uczniów: 0.\nPominięte wiersze (2):\nwiersz 2: Lis – brak imienia\n"
                                  "wiersz 3: Kot Ala – PESEL ma 10 cyfr zamiast 11 (arkusz mógł usunąć zero z "
                                  "początku)\n"));
    EXPECT_EQ(err, QStringLiteral("Nie zapisano pliku ") + kdl +
                       QStringLiteral(": żaden wiersz listy nie nadaje się do dodania.\n"));
    EXPECT_FALSE(QFile::exists(kdl));

    // A class given stays as it was, to the byte and its time.
    const QString klass = path("klasa.kdl");
    writeBytes(klass, readBytes(kClass));
    // Equal bytes alone would not reveal a class rewritten with the same content; the time does.
    const QDateTime modified = QFileInfo(klass).lastModified();
    // A header without rows counts as nothing to add, so it ends with 1, not 0.
    writeBytes(csv, "nazwisko;imie;pesel\r\n");  // no row at all
    EXPECT_EQ(run({csv, QStringLiteral("--into"), klass, QStringLiteral("-o"), klass}), 1);
    EXPECT_EQ(readBytes(klass), readBytes(kClass));
    EXPECT_EQ(QFileInfo(klass).lastModified(), modified);
}

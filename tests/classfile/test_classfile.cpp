/*
 * Drives ClassFile against real files in a temporary folder, from appending one student to
 * recovering an interrupted save. Data moves between three places: the student record and document
 * set in memory, a working copy in the data folder, and the user's own class file. Loading fills
 * the first from the second, appending and replacing go the other way, and opening or saving
 * copies between the last two. The fixture plays the main window: callbacks keep the current path
 * and the latest student list, while scripted dialogs and injected platform errors decide what the
 * user answers and what fails. Most checks compare whole files byte by byte and dialog texts word
 * for word.
 */
#include "core/classfile/classfile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Members are built in declaration order, so the environment, the record and the documents exist
// before the ClassFile that works on them and outlive it on destruction. Keep that order when
// adding members.
struct ClassFileTest : ::testing::Test
{
    TestEnv t;
    StudentRecord student;
    DocumentSet docs;
    ClassFile file{t.env, student, docs};
    // Stands in for the main window's path of the open class. ClassFile reads and writes it
    // through callbacks, and tests also assign it directly to choose the target of the next save.
    QString current;
    // Holds what the list callback last delivered, so it can be stale. Call keys() for the list as
    // the working copy stands now.
    QStringList listed;

    void SetUp() override
    {
        // The working copy and its scratch file live in this folder, so it has to exist before the
        // first append.
        QDir().mkpath(t.dataDir);
        file.currentFile = [this] { return current; };
        file.setCurrentFile = [this](const QString &p) { current = p; };
        file.onStudentList = [this](const QStringList &keys) { listed = keys; };
    }
    // The path ClassFile is expected to use for its working copy, spelled out here so that tests
    // can read, damage or delete the file directly.
    QString work() const { return t.dataFile(QStringLiteral("data_temp.tmp")); }
    QString userFile(const QString &name = QStringLiteral("klasa.kdl")) const { return t.root.filePath(name); }

    // Puts a student into the record and the documents, then appends it.
    void add(const QString &surname, const QString &name, const QString &grade = QString())
    {
        // Emptying the record and the documents first keeps fields of the previously added student
        // out of this entry. Both still hold the new student afterwards, which lets a test change
        // a field and call vFunZastapUcznia.
        student.clear();
        docs.clearAll();
        student.Nazwisko_DATA_EDIT = surname;
        student.Imie_DATA_EDIT = name;
        // The key comes from the name fields, so they must be set first: "Kowalski" and "Jan" give
        // "Kowalski Jan".
        student.key = student.formKey();
        docs[DocId::Klasa1].setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), grade);
        // ASSERT_TRUE leaves this helper only. The calling test goes on after a failed append,
        // although it is marked as failed.
        ASSERT_TRUE(file.bFunDopiszUcznia(student.key));
    }
    QString grade() const { return docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX")); }
    QStringList keys()
    {
        // Rereads the working copy so that the callback refreshes the list. This has to be an
        // EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(file.bFunWczytajListeUczniow());
        return listed;
    }
};

}  // namespace

TEST_F(ClassFileTest, EntriesAreAppendedReadAndReplacedAtTheEnd)
{
    // The leading space and the angle brackets are characters the file format itself uses around
    // values, so they show whether a value comes back exactly as typed.
    add(QStringLiteral("Kowalski"), QStringLiteral("Jan"), QStringLiteral(" dobry > <x>"));
    add(QStringLiteral("Nowak"), QStringLiteral("Ewa"), QStringLiteral("celujący"));
    // The record and documents still hold Nowak after the last add, so this extends her entry. The
    // memo has an empty middle line and a leading space, and both must survive.
    docs[DocId::ArkuszStr3].setText(QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO"), QStringLiteral("a > b\n\n c"));
    student.key = student.formKey();
    file.vFunZastapUcznia(student.key);
    add(QStringLiteral("Zieliński"), QStringLiteral("Łukasz"));
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Ewa"), QStringLiteral("Zieliński Łukasz")}));

    // The key is given in lower case. The match ignores case, and the record takes the spelling
    // stored in the file, not the one asked for.
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("kowalski jan")));
    EXPECT_EQ(student.key, QStringLiteral("Kowalski Jan"));
    EXPECT_EQ(grade(), QStringLiteral(" dobry > <x>"));
    // The same key again moves the entry to the end.
    file.vFunZastapUcznia(QStringLiteral("Kowalski Jan"));
    // No keys() call comes before this check: a replacement reports the new order through the list
    // callback by itself.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Nowak Ewa"), QStringLiteral("Zieliński Łukasz"), QStringLiteral("Kowalski Jan")}));

    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Nowak Ewa")));
    EXPECT_EQ(grade(), QStringLiteral("celujący"));
    EXPECT_EQ(docs[DocId::ArkuszStr3].memoLines(QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO")),
              (QStringList{QStringLiteral("a > b"), QString(), QStringLiteral(" c")}));
    // A key that is not found makes the load return false without a dialog and without touching
    // the record, so a caller may go on with the student it had.
    EXPECT_FALSE(file.bFunWczytajDaneUcznia(QStringLiteral("Brak Ucznia")));
    EXPECT_EQ(student.key, QStringLiteral("Nowak Ewa"));  // unchanged by a missing student
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(ClassFileTest, KeysMatchIgnoringTheCaseOfLatinLettersOnly)
{
    // Four spellings that differ in case. A to Z fold together, but Ł and ł, or Ś and ś, stay
    // different, so entries 2 and 4 share one key while 1 and 3 each stand alone.
    add(QStringLiteral("Łoś"), QStringLiteral("Jan"), QStringLiteral("1"));
    add(QStringLiteral("łoś"), QStringLiteral("Jan"), QStringLiteral("2"));
    add(QStringLiteral("ŁOŚ"), QStringLiteral("JAN"), QStringLiteral("3"));
    add(QStringLiteral("łoś"), QStringLiteral("jan"), QStringLiteral("4"));
    EXPECT_TRUE(file.bFunSprawdzCzyInstnieje(QStringLiteral("ŁOś jAN")));
    // The whole key has to match, so a longer key is not found through a shorter one it begins
    // with.
    EXPECT_FALSE(file.bFunSprawdzCzyInstnieje(QStringLiteral("ŁOŚ jAN X")));
    // "łOś JaN" equals both the second and the fourth entry. The first of them in file order is
    // read, hence the grade "2".
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("łOś JaN")));
    EXPECT_EQ(grade(), QStringLiteral("2"));
    // Removal drops every entry of the key: both spellings of "łoś jan".
    ASSERT_TRUE(file.bFunUsunUcznia(QStringLiteral("łoś JAN")));
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("Łoś Jan"), QStringLiteral("ŁOŚ JAN")}));
}

TEST_F(ClassFileTest, ManyKeysAreFoundAtOnceWhereEachIsFoundAlone)
{
    add(QStringLiteral("Łoś"), QStringLiteral("Jan"), QStringLiteral("1"));
    add(QStringLiteral("łoś"), QStringLiteral("Jan"), QStringLiteral("2"));
    add(QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("3"));
    add(QStringLiteral("NOWAK"), QStringLiteral("ANNA"), QStringLiteral("4"));
    // The index is built from the raw bytes of the working copy, which lets the two lookups be
    // compared without loading any student.
    const EntryIndex index = EntryIndex::of(readBytes(file.strFunSciezkaPlikuRoboczego()));
    // The keys are deliberately out of file order and include a repeated key, two spellings of one
    // key, a missing key and an empty string. Results must line up with the request, one for each
    // position.
    const QStringList wanted{QStringLiteral("nowak anna"), QStringLiteral("ŁOś jAN"), QStringLiteral("łoś JAN"),
                             QStringLiteral("Nowak Anna"), QStringLiteral("Brak Ucznia"), QString(),
                             QStringLiteral("nowak anna")};
    const std::vector<qsizetype> found = index.findAll(wanted);
    ASSERT_EQ(found.size(), size_t(wanted.size()));
    // The single lookup serves as the reference, so findAll may work in another way but must pick
    // the same entry, including the first one among equal keys.
    for (qsizetype i = 0; i < wanted.size(); ++i)
        EXPECT_EQ(found[size_t(i)], index.find(wanted[i])) << wanted[i].toStdString();
    EXPECT_EQ(found[4], -1);
    // Without this check a search that returned the same position for everything could pass the
    // comparison above.
    EXPECT_NE(found[0], found[1]);
}

TEST_F(ClassFileTest, TypedStructureInValuesCreatesNoStudentAndSurvivesSaveAndReopen)
{
    // Typed text that looks exactly like the header line of an entry. If it were taken for
    // structure, a student "X" would appear in the list.
    const QString phantom = QStringLiteral("<DANE SWIADECTW DLA: X>");
    // Typed text that looks like the line closing an entry, with a tab in front. Taken as the end,
    // it would cut off the fields that follow it.
    const QString end = QStringLiteral("\t</KONIEC DANYCH SWIADECTW>");
    add(QStringLiteral("Kowalski"), QStringLiteral("Jan"), phantom);
    docs[DocId::Klasa1].setText(QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT"), end);
    docs[DocId::Klasa1].setText(QStringLiteral("ZMIENNA_Szczegolne2_STR2_DATA_EDIT"),
                                QStringLiteral("\t</KLASA I SZKOLY ZAWODOWEJ>"));
    // The two extra fields were set after Kowalski was appended, so the entry has to be written
    // again before they are in the working copy.
    file.vFunZastapUcznia(student.key);
    add(QStringLiteral("Nowak"), QStringLiteral("Ewa"), end);
    t.dialogs.fileAnswers = {userFile()};
    ASSERT_TRUE(file.vFunZapiszNowyPlikSwiadectw());
    EXPECT_EQ(current, userFile());

    // With the working copy deleted, everything checked below must have come from the file just
    // saved.
    ASSERT_TRUE(file.bFunUsunPlikRoboczy());
    ASSERT_TRUE(file.bFunOtworzPlikSwiadectw(userFile()));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Ewa")}));
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Kowalski Jan")));
    EXPECT_EQ(grade(), phantom);
    EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT")), end);
    EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_Szczegolne2_STR2_DATA_EDIT")),
              QStringLiteral("\t</KLASA I SZKOLY ZAWODOWEJ>"));
    // Removal has to find the true end of the entry. Stopping at the typed end line would leave
    // remains of Kowalski behind, and running past it could take Nowak along.
    ASSERT_TRUE(file.bFunUsunUcznia(QStringLiteral("Kowalski Jan")));
    EXPECT_EQ(keys(), QStringList{QStringLiteral("Nowak Ewa")});
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Nowak Ewa")));
    EXPECT_EQ(grade(), end);
}

TEST_F(ClassFileTest, AFailedReplacementKeepsEveryStudent)
{
    add(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    add(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    const QByteArray before = readBytes(work());
    // Makes the platform's replacement of the working copy fail with a full disk. The new content
    // is prepared in temp.kdl first, so a failure at this step can leave the old working copy
    // whole.
    t.platform.failReplaceTo[work()] = ENOSPC;
    file.vFunZastapUcznia(QStringLiteral("Kowalski Jan"));
    EXPECT_EQ(readBytes(work()), before);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    // The code in the text is the errno value: ENOSPC is 28 on Linux. The scratch file is named as
    // the source and the working copy as the target.
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Błąd podczas próby przeniesienia pliku\nCel: ") + work() +
                                           QStringLiteral("\nŹródło: ") + t.dataFile(QStringLiteral("temp.kdl")) +
                                           QStringLiteral("\nKod błędu: 28"));
    EXPECT_FALSE(t.dialogs.shown[0].text.isEmpty());
    // The order is still the old one. A successful replacement would have moved Kowalski behind
    // Nowak.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Ewa")}));
    // A failed removal keeps the working copy too.
    EXPECT_FALSE(file.bFunUsunUcznia(QStringLiteral("Nowak Ewa")));
    EXPECT_EQ(readBytes(work()), before);
    EXPECT_FALSE(QFile::exists(t.dataFile(QStringLiteral("logi.txt"))));  // these reports are not logged
}

TEST_F(ClassFileTest, ARemovalWhoseScratchFileCannotBeOpenedSaysSo)
{
    add(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    const QByteArray before = readBytes(work());
    // Occupying the scratch file's name with a folder makes opening it for writing fail with
    // EISDIR, which is 21 on Linux, without any injected error.
    QDir().mkpath(t.dataFile(QStringLiteral("temp.kdl")));  // a folder cannot be written as a file
    EXPECT_FALSE(file.bFunUsunUcznia(QStringLiteral("Kowalski Jan")));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Błąd podczas otwarcia pliku do zapisu\n") +
                                           t.dataFile(QStringLiteral("temp.kdl")) + QStringLiteral("\nKod błędu: 21"));
    EXPECT_EQ(readBytes(work()), before);
}

TEST_F(ClassFileTest, AValueWithALineBreakIsWrittenOnOneLine)
{
    const QString edit = QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT");
    const QString memo = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");
    student.clear();
    docs.clearAll();
    student.Nazwisko_DATA_EDIT = QStringLiteral("Kowalski");
    student.Imie_DATA_EDIT = QStringLiteral("Jan");
    // The second line would read as another student's header if the line break reached the file.
    student.UrodzonyMiasto_DATA_COMBOBOX = QStringLiteral("Nowy\r\n<DANE SWIADECTW DLA: Obcy>");
    student.key = student.formKey();
    docs[DocId::Klasa1].setText(edit, QStringLiteral("wiersz\nnastępny\rtrzeci"));
    // A memo keeps its lines, so its breaks are split and not blanked. The "\r\n" counts as one
    // break and the lone "\r" as another, giving three lines and no empty one.
    docs[DocId::ArkuszStr3].setText(memo, QStringLiteral("a\r\nb\rc"));
    ASSERT_TRUE(file.bFunDopiszUcznia(student.key));
    EXPECT_EQ(keys(), QStringList{QStringLiteral("Kowalski Jan")});

    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Kowalski Jan")));
    // In a single-line field each control character becomes one space, so "\r\n" turns into two
    // spaces, while the lone "\n" and "\r" in the next check give one each.
    EXPECT_EQ(student.UrodzonyMiasto_DATA_COMBOBOX, QStringLiteral("Nowy  <DANE SWIADECTW DLA: Obcy>"));
    EXPECT_EQ(docs[DocId::Klasa1].text(edit), QStringLiteral("wiersz następny trzeci"));
    EXPECT_EQ(docs[DocId::ArkuszStr3].memoLines(memo), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // From then on what is read is written back byte for byte.
    file.vFunZastapUcznia(student.key);
    // The first rewrite may still change the form of the values. Loading and replacing once more
    // must then give identical bytes, or each save would alter the class a little further.
    const QByteArray once = readBytes(work());
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Kowalski Jan")));
    file.vFunZastapUcznia(student.key);
    EXPECT_EQ(readBytes(work()), once);
}

TEST_F(ClassFileTest, AWorkingCopyChangedBehindTheListIsReadAsItIsNow)
{
    add(QStringLiteral("Kowalski"), QStringLiteral("Jan"), QStringLiteral("dobry"));
    add(QStringLiteral("Nowak"), QStringLiteral("Ewa"), QStringLiteral("celujący"));
    // Reading the list first gives ClassFile the chance to remember where the entries are. Those
    // positions become wrong with the swap below.
    EXPECT_EQ(keys().size(), 2);
    // The same bytes with the entries swapped, written in place: same size, same file.
    const QByteArray bytes = readBytes(work());
    // Nowak's entry runs from here to the end of the file, so writing the part from this offset
    // first and the part before it second exchanges the two students.
    const qsizetype second = bytes.indexOf("<DANE SWIADECTW DLA: Nowak");
    QFile f(work());
    // ReadWrite does not truncate and no other file is renamed into place, so neither the size nor
    // the file's identity betrays the change. Offsets trusted on those grounds would read the
    // wrong student.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(bytes.mid(second) + bytes.left(second));
    f.close();
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Nowak Ewa")));
    EXPECT_EQ(grade(), QStringLiteral("celujący"));
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Kowalski Jan")));
    EXPECT_EQ(grade(), QStringLiteral("dobry"));
}

TEST_F(ClassFileTest, SavingKeepsTheUsersLinkModeAndAnotherOwnersWritableFile)
{
    add(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    const QString real = userFile(QStringLiteral("prawdziwa.kdl")), link = userFile();
    writeBytes(real, "stara klasa");
    ::chmod(QFile::encodeName(real).constData(), 0600);
    // The class is saved through this link. Replacing the path itself by a new file would turn the
    // link into a regular file and leave the real one with its old content.
    ASSERT_TRUE(QFile::link(real, link));
    current = link;
    EXPECT_TRUE(file.bFunZapiszIstniejacyPlikSwiadectw());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), readBytes(work()));
    // Qt reports the owner's rights a second time as rights of the current user. With no group or
    // other flags present, the mode is still 0600.
    EXPECT_EQ(QFileInfo(real).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(t.dialogs.shown.empty());

    // The checks above have already run at this point. The test counts as skipped for ordinary
    // users only because the second half cannot create a file owned by someone else.
    if (!runningAsRoot())
        GTEST_SKIP() << "a file of another owner needs root";
    // Root's class file, open to everyone's writing, opened and saved by an
    // ordinary user: nothing to warn about.
    const QString shared = userFile(QStringLiteral("wspolna.kdl"));
    writeBytes(shared, readBytes(work()));
    ::chmod(QFile::encodeName(shared).constData(), 0666);
    // The ordinary user must be able to enter these folders and create files in them. The working
    // copy made by root is deleted next, so that the user's own open creates it.
    for (const QString &dir : {t.root.path(), t.root.path() + QStringLiteral("/home"), t.appDataDir, t.dataDir})
        ::chmod(QFile::encodeName(dir).constData(), 0777);
    ::unlink(QFile::encodeName(work()).constData());
    // Opening, saving and the absence of dialogs are folded into one result, which is what the
    // helper hands back from the code run as another user.
    EXPECT_TRUE(asOrdinaryUser([&] {
        current = shared;
        const bool ok = file.bFunOtworzPlikSwiadectw(shared) && file.bFunZapiszIstniejacyPlikSwiadectw();
        return ok && t.dialogs.shown.empty();
    }));
    EXPECT_EQ(readBytes(shared), readBytes(userFile()));
}

TEST_F(ClassFileTest, ALongLineDoesNotHideAStudent)
{
    // The 300 characters form a line without any structure in front of the header. The search has
    // to get past it and still see the header at the start of the next line.
    writeBytes(work(), QByteArray(300, 'x') + "\r\n<DANE SWIADECTW DLA: Kowalski Jan>\r\n</KONIEC DANYCH SWIADECTW>\r\n");
    EXPECT_TRUE(file.bFunSprawdzCzyInstnieje(QStringLiteral("Kowalski Jan")));
}

TEST_F(ClassFileTest, OpeningCopiesTheUsersFileAndOnlyMakesItWritable)
{
    // The entries use bare line feeds, the last line has no line end, and B stands before A.
    // Opening must neither normalise the bytes nor sort the list.
    const QByteArray content =
        "<DANE SWIADECTW DLA: B>\n</KONIEC DANYCH SWIADECTW>\n<DANE SWIADECTW DLA: A>\n</KONIEC DANYCH SWIADECTW>";
    writeBytes(userFile(), content);
    // The user's file starts read-only. Opening changes its permissions so that a later save can
    // write to it, but not its content.
    QFile::setPermissions(userFile(), QFile::ReadOwner);
    writeBytes(work(), "stara klasa");
    // Left beside it by a save that was killed: students' data nobody owns.
    const QString leftover = userFile(QStringLiteral(".klasa.kdl.kordaliva-Ab12Cd"));
    writeBytes(leftover, content);
    ASSERT_TRUE(file.bFunOtworzPlikSwiadectw(userFile()));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(readBytes(userFile()), content);
    EXPECT_EQ(readBytes(work()), content);
    EXPECT_TRUE(QFileInfo(userFile()).isWritable());
    EXPECT_TRUE(t.dialogs.shown.empty());

    // EIO is 5 on Linux, the code expected in the message. The user's file is unchanged, so only
    // the copy into the data folder fails.
    t.platform.failCopyTo[work()] = EIO;
    EXPECT_FALSE(file.bFunOtworzPlikSwiadectw(userFile()));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Błąd kopiowania pliku\nz :") + userFile() +
                                           QStringLiteral("\ndo :") + work() +
                                           QStringLiteral("\nKod błędu: 5\nDane świadectw nie zostały wczytane."));
}

TEST_F(ClassFileTest, WhatIsNoClassFileIsRefusedBeforeTheOpenClassIsTouched)
{
    const QString fifo = userFile(QStringLiteral("potok.kdl"));
    // Opening a pipe for reading blocks until a writer appears, so the file type must be checked
    // before the file is opened. A missing check shows up as a hanging test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(userFile(QStringLiteral("folder.kdl")));
    QByteArray binary;
    // 131 is odd, so the low byte takes all 256 values before it repeats: 0, 131, 6, 137 and so
    // on. The 4096 bytes hold each value 16 times.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131) & 0xFF));
    writeBytes(userFile(QStringLiteral("losowy.kdl")), binary);
    writeBytes(userFile(QStringLiteral("tekst.kdl")), "x: y:\n<DANE SWIADECTW DLA: A: B>\n</KONIEC DANYCH SWIADECTW>\n");
    ::symlink("/dev/zero", QFile::encodeName(userFile(QStringLiteral("zera.kdl"))).constData());
    const QString notRegular = QStringLiteral("To nie jest zwykły plik (folder, potok lub urządzenie).");
    // An empty reason selects the general "not a class file" message, used when the file could be
    // read but its content is wrong. The zera.kdl link leads to an endless device, so the type of
    // the link's target is what counts.
    const struct
    {
        QString name;
        QString why;
    } cases[] = {
        {QStringLiteral("brak.kdl"), QStringLiteral("Plik nie istnieje.")},
        {QStringLiteral("potok.kdl"), notRegular},
        {QStringLiteral("folder.kdl"), notRegular},
        {QStringLiteral("zera.kdl"), notRegular},
        {QStringLiteral("losowy.kdl"), QString()},
        {QStringLiteral("tekst.kdl"), QString()},
    };
    const QByteArray open = "<DANE SWIADECTW DLA: Otwarty>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
    for (const auto &c : cases) {
        // Every row starts with the same open class, so the comparison after the attempt shows
        // whether that row touched the working copy.
        writeBytes(work(), open);
        t.dialogs.shown.clear();
        const QString path = userFile(c.name);
        EXPECT_EQ(file.open(path), ClassFile::OpenResult::Refused) << c.name.toStdString();
        EXPECT_EQ(readBytes(work()), open) << c.name.toStdString();
        ASSERT_EQ(t.dialogs.shown.size(), 1u) << c.name.toStdString();
        const QString text = c.why.isEmpty()
                                 ? QStringLiteral("Plik ") + path + QStringLiteral(" nie jest plikiem klasy programu Kordaliva.")
                                 : QStringLiteral("Nie można otworzyć pliku\n") + path + u'\n' + c.why;
        EXPECT_EQ(t.dialogs.shown[0].text, text + QStringLiteral("\nDane świadectw nie zostały wczytane."))
            << c.name.toStdString();
    }
}

TEST(ClassFileInspection, SaysWhatIsWrongWithTheBytes)
{
    using Kind = ClassFile::Inspection::Kind;
    // inspect is static and works on bytes alone, so this test needs no fixture. Blank lines may
    // come before the first header, but other text may not, and a final entry without its complete
    // end line counts as damaged.
    const struct
    {
        const char *what;
        // The bytes of "Łódź" in Windows-1250 are A3 F3 64 9F. The literal is split before the "d"
        // because that letter is a hex digit and would be drawn into the escape. The byte-order
        // mark row has plain letters, so the mark alone makes it UTF-8.
        QByteArray bytes;
        Kind kind;
        // Filled only for a damaged last entry, to tell the user whose data to check. It is
        // decoded from Windows-1250, so A3 becomes "Ł".
        QString lastKey;
    } cases[] = {
        {"whole", "<DANE SWIADECTW DLA: A>\r\n\t<X>\r\n</KONIEC DANYCH SWIADECTW>\r\n", Kind::Ok, {}},
        {"no final line end", "\r\n<DANE SWIADECTW DLA: A>\n</KONIEC DANYCH SWIADECTW>", Kind::Ok, {}},
        {"Polish letters", "<DANE SWIADECTW DLA: \xA3\xF3" "d\x9F>\r\n</KONIEC DANYCH SWIADECTW>\r\n", Kind::Ok, {}},
        {"empty", "", Kind::Empty, {}},
        {"blank lines", "\r\n \t\r\n", Kind::Empty, {}},
        {"text first", "Lista uczniów\r\n<DANE SWIADECTW DLA: A>\r\n</KONIEC DANYCH SWIADECTW>\r\n",
         Kind::NotAClassFile, {}},
        {"UTF-8", "<DANE SWIADECTW DLA: \xC5\x81ukasz>\r\n</KONIEC DANYCH SWIADECTW>\r\n", Kind::Utf8, {}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<DANE SWIADECTW DLA: Adam>\r\n</KONIEC DANYCH SWIADECTW>\r\n",
         Kind::Utf8, {}},
        {"cut in the last entry", "<DANE SWIADECTW DLA: A>\r\n</KONIEC DANYCH SWIADECTW>\r\n"
                                  "<DANE SWIADECTW DLA: \xA3ukasz B>\r\n\t<DANE UCZNIA",
         Kind::DamagedLastEntry, QStringLiteral("Łukasz B")},
        {"cut in the end line", "<DANE SWIADECTW DLA: A>\r\n</KONIEC DANYCH SWIA", Kind::DamagedLastEntry,
         QStringLiteral("A")},
    };
    for (const auto &c : cases) {
        const ClassFile::Inspection i = ClassFile::inspect(c.bytes);
        EXPECT_EQ(i.kind, c.kind) << c.what;
        EXPECT_EQ(i.lastKey, c.lastKey) << c.what;
    }
}

TEST_F(ClassFileTest, AUtf8ClassIsConvertedOnlyWhenTheUserAgrees)
{
    // In UTF-8 "Ł" takes the two bytes C5 81. It appears in the header and in the surname field,
    // so the conversion must reach keys and values alike.
    const QByteArray utf8 = "<DANE SWIADECTW DLA: \xC5\x81ukasiewicz Ewa>\r\n\t<DANE UCZNIA SZKOLY ZAWODOWEJ>\r\n"
                            "\t\t<Nazwisko_DATA_EDIT>\xC5\x81ukasiewicz\r\n\t</DANE UCZNIA SZKOLY ZAWODOWEJ>\r\n"
                            "</KONIEC DANYCH SWIADECTW>\r\n";
    writeBytes(userFile(), utf8);
    writeBytes(work(), "stara klasa");
    // Declining counts as a refusal: the class in the working copy stays, and the question is the
    // sole dialog.
    t.dialogs.answers = {MsgAnswer::No};
    EXPECT_EQ(file.open(userFile()), ClassFile::OpenResult::Refused);
    EXPECT_EQ(readBytes(work()), "stara klasa");
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text,
              QStringLiteral("Plik ") + userFile() +
                  QStringLiteral(" jest zapisany w kodowaniu UTF-8, a pliki klasy w kodowaniu Windows-1250.\n"
                                 "Czy chcesz go otworzyć, przekształcając polskie litery?\n"
                                 "Przy zapisie plik zostanie zapisany w kodowaniu Windows-1250."));

    t.dialogs.answers = {MsgAnswer::Yes};
    EXPECT_EQ(file.open(userFile()), ClassFile::OpenResult::Converted);
    QByteArray expected = utf8;
    // Windows-1250 writes "Ł" as the single byte A3, so each occurrence shortens the file by one
    // byte. Everything else is plain ASCII and stays the same.
    expected.replace("\xC5\x81", "\xA3");
    EXPECT_EQ(readBytes(work()), expected);
    // The conversion affects the working copy alone. The user's file remains UTF-8 until the class
    // is saved.
    EXPECT_EQ(readBytes(userFile()), utf8);
    EXPECT_EQ(listed, QStringList{QStringLiteral("Łukasiewicz Ewa")});
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Łukasiewicz Ewa")));
    EXPECT_EQ(student.Nazwisko_DATA_EDIT, QStringLiteral("Łukasiewicz"));

    // The byte-order mark an editor puts first is no part of the class.
    writeBytes(userFile(), "\xEF\xBB\xBF" + utf8);
    t.dialogs.answers = {MsgAnswer::Yes};
    EXPECT_EQ(file.open(userFile()), ClassFile::OpenResult::Converted);
    // The same expected bytes as without the mark, which shows that its three bytes were dropped
    // rather than converted.
    EXPECT_EQ(readBytes(work()), expected);

    // A letter the code page has no place for is said, and nothing opens.
    writeBytes(userFile(), "<DANE SWIADECTW DLA: \xE2\x9C\x93>\r\n</KONIEC DANYCH SWIADECTW>\r\n");
    // The key is U+2713, a check mark that Windows-1250 does not contain. The user agrees to the
    // conversion, and it then fails, which accounts for two dialogs: the question and the refusal.
    t.dialogs.answers = {MsgAnswer::Yes};
    t.dialogs.shown.clear();
    EXPECT_EQ(file.open(userFile()), ClassFile::OpenResult::Refused);
    EXPECT_EQ(readBytes(work()), expected);
    EXPECT_EQ(t.dialogs.shown.size(), 2u);
}

TEST_F(ClassFileTest, SavingToTheCurrentAndToANewFile)
{
    // A new class without students cannot be saved.
    t.dialogs.fileAnswers = {userFile()};
    // No student has been added, so there is no working copy to copy from. The attempt ends with
    // code 2, ENOENT, and the current path stays empty because it is set after a successful save.
    EXPECT_FALSE(file.vFunZapiszNowyPlikSwiadectw());
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: vFunZapiszNowyPlikSwiadectw()\n\nBłąd podczas próby "
                                                      "kopiowania pliku\nz\n") +
                                           work() + QStringLiteral("\ndo\n") + userFile() +
                                           QStringLiteral("\nKod błędu: 2\n\nDane nie zostały zapisane."));
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Atrybuty"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(current, QString());
    t.dialogs.shown.clear();

    add(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    writeBytes(userFile(), "cudzy plik");
    // The three outcomes of choosing a name: cancelling the file dialog, refusing to overwrite,
    // and agreeing. The working copy is read while the table is built, so the student must be
    // added before it.
    const struct
    {
        std::optional<QString> chosen;
        std::deque<MsgAnswer> answers;
        bool saved;
        QByteArray content;
    } cases[] = {
        {std::nullopt, {}, false, "cudzy plik"},
        {userFile(), {MsgAnswer::No}, false, "cudzy plik"},
        {userFile(), {MsgAnswer::Yes}, true, readBytes(work())},
    };
    for (const auto &c : cases) {
        t.dialogs.fileAnswers = {c.chosen};
        t.dialogs.answers = c.answers;
        EXPECT_EQ(file.vFunZapiszNowyPlikSwiadectw(), c.saved);
        EXPECT_EQ(readBytes(userFile()), c.content);
    }
    EXPECT_EQ(t.dialogs.shown.back().text, QStringLiteral("Wybrany plik już istnieje.\nCzy chcesz zastąpić istniejący plik ?"));
    EXPECT_EQ(t.dialogs.shown.back().caption, QStringLiteral("Zapisz"));
    EXPECT_EQ(current, userFile());
    // The dialog proposes "nowy" first and the last chosen name afterwards.
    EXPECT_TRUE(t.dialogs.fileDialogs[0].endsWith(QStringLiteral("|Kordaliva (*.kdl)")));

    add(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    // Saving over the current file must cope with a read-only target and leave it writable.
    QFile::setPermissions(userFile(), QFile::ReadOwner);
    EXPECT_TRUE(file.bFunZapiszIstniejacyPlikSwiadectw());
    EXPECT_EQ(readBytes(userFile()), readBytes(work()));
    EXPECT_TRUE(QFileInfo(userFile()).isWritable());

    t.dialogs.shown.clear();
    t.platform.failCopyTo[userFile()] = EIO;
    const QByteArray saved = readBytes(userFile());
    // Adding a student makes the working copy differ from the saved file. Without that difference
    // the unchanged content after the failed save would prove nothing.
    add(QStringLiteral("Trzeci"), QStringLiteral("Uczeń"));
    EXPECT_FALSE(file.bFunZapiszIstniejacyPlikSwiadectw());
    EXPECT_EQ(readBytes(userFile()), saved);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: vFunZapiszIstniejacyPlikSwiadectw()\n\nBłąd kopiowania "
                                                      "pliku z\n") +
                                           work() + QStringLiteral("\ndo:\n") + userFile() +
                                           QStringLiteral("\nKod błędu: 5\n\nDane nie zostały zapisane."));
}

TEST_F(ClassFileTest, MissingWorkingCopyReports)
{
    EXPECT_FALSE(file.bFunWczytajListeUczniow());
    EXPECT_FALSE(file.bFunUsunUcznia(QStringLiteral("A B")));
    // The existence check answers false without a dialog, and deleting a working copy that is not
    // there counts as success. The two dialogs therefore come from the list and the removal.
    EXPECT_FALSE(file.bFunSprawdzCzyInstnieje(QStringLiteral("A B")));
    EXPECT_TRUE(file.bFunUsunPlikRoboczy());
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: bFunWczytajListeUczniow()\n\nBłąd otwarcia pliku do odczytu:\n") +
                                           work() + QStringLiteral("\nKod błędu: 2"));
    EXPECT_EQ(t.dialogs.shown[1].text, QStringLiteral("Błąd podczas otwarcia pliku do odczytu\n") + work() +
                                           QStringLiteral("\nKod błędu: 2"));
    // Only the first one is logged.
    EXPECT_EQ(readBytes(t.dataFile(QStringLiteral("logi.txt"))).count("-----"), 1);

    writeBytes(work(), "x");
    // EBUSY is 16 on Linux. Unlike a missing file, one that exists but cannot be deleted is
    // reported and returns false.
    t.platform.failRemove[work()] = EBUSY;
    EXPECT_FALSE(file.bFunUsunPlikRoboczy());
    EXPECT_EQ(t.dialogs.shown.back().text, QStringLiteral("Funkcja: WinMain()\n\nBłąd podczas próby kasowania pliku\n") +
                                               work() + QStringLiteral("\nKod błędu: 16"));
}

TEST_F(ClassFileTest, AnyFileIsOpenedOrRefusedWithoutACrash)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131) & 0xFF));
    using R = ClassFile::OpenResult;
    // An empty file opens as a class without students, while text in front of the first header is
    // refused. The short headers give two empty keys and no warning, because the last entry has
    // its end line and the missing one before it is not reported.
    const struct
    {
        const char *what;
        QByteArray bytes;
        R result;
        QStringList keys;
        QString cutEntry;  // named in a warning: the last entry has no end line
    } cases[] = {
        {"empty", "", R::Opened, {}, {}},
        {"binary", binary, R::Refused, {}, {}},
        {"one 10 MB line", QByteArray(10 * 1024 * 1024, 'a'), R::Refused, {}, {}},
        {"no closing lines", "<DANE SWIADECTW DLA: A B>\n\t<DANE UCZNIA SZKOLY ZAWODOWEJ>\n\t\t<Imie_DATA_EDIT>B\n"
                             "<DANE SWIADECTW DLA: C D>\n\t\t<Imie_DATA_EDIT>D", R::Opened, {"A B", "C D"}, "C D"},
        {"headers only", "<DANE SWIADECTW DLA: A B>\r\n<DANE SWIADECTW DLA: C D>\r\n", R::Opened, {"A B", "C D"}, "C D"},
        {"short header", "<DANE SWIADECTW DLA: \n<DANE SWIADECTW DLA: >\n</KONIEC DANYCH SWIADECTW>\n", R::Opened,
         {"", ""}, {}},
        {"colons", "x: y:\n<DANE SWIADECTW DLA: A: B>\n::<DANE SWIADECTW DLA: C>\n<DANE SWIADECTW DLA: D>", R::Refused,
         {}, {}},
    };
    for (const auto &c : cases) {
        writeBytes(userFile(), c.bytes);
        // Cleared for each row, so that a list left by an earlier file cannot satisfy the
        // comparison.
        listed.clear();
        t.dialogs.shown.clear();
        ASSERT_EQ(file.open(userFile()), c.result) << c.what;
        EXPECT_EQ(readBytes(userFile()), c.bytes) << c.what;
        if (c.result == R::Refused)
            continue;
        EXPECT_EQ(listed, c.keys) << c.what;
        // Listed keys must also be loadable, including the empty key that occurs twice and entries
        // cut off after their header.
        for (const QString &key : c.keys)
            EXPECT_TRUE(file.bFunWczytajDaneUcznia(key)) << c.what;
        if (c.cutEntry.isEmpty()) {
            EXPECT_TRUE(t.dialogs.shown.empty()) << c.what;
        } else {
            ASSERT_EQ(t.dialogs.shown.size(), 1u) << c.what;
            EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Ostatni wpis pliku ") + userFile() +
                                                   QStringLiteral(" (uczeń: ") + c.cutEntry +
                                                   QStringLiteral(") jest niepełny: plik mógł zostać ucięty. "
                                                                  "Sprawdź dane tego ucznia."))
                << c.what;
            EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning) << c.what;
        }
    }
    // The entry without closing lines reads only its own lines.
    writeBytes(userFile(), cases[3].bytes);
    // The file now holds the "no closing lines" row, the fourth in the table.
    ASSERT_TRUE(file.bFunOtworzPlikSwiadectw(userFile()));
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("A B")));
    // Reading "A B" must end at the header of "C D". Running on would overwrite the first name "B"
    // with "D".
    EXPECT_EQ(student.Imie_DATA_EDIT, QStringLiteral("B"));
}

TEST_F(ClassFileTest, ASaveOverAFileAnotherProgramChangedAsksFirst)
{
    const QByteArray original = "<DANE SWIADECTW DLA: A>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
    writeBytes(userFile(), original);
    ASSERT_EQ(file.open(userFile()), ClassFile::OpenResult::Opened);
    // open is called directly here, so the test sets the current path that the save will use.
    current = userFile();
    add(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    // Unchanged since it was opened: saved without a question, and again after that save.
    EXPECT_TRUE(file.bFunZapiszIstniejacyPlikSwiadectw());
    // The first save changed the file on disk itself. ClassFile has to remember the state after
    // its own save, or this second one would ask about its own change.
    add(QStringLiteral("Lis"), QStringLiteral("Jan"));
    EXPECT_TRUE(file.bFunZapiszIstniejacyPlikSwiadectw());
    EXPECT_TRUE(t.dialogs.shown.empty());

    const QByteArray theirs = original + "<DANE SWIADECTW DLA: Z importu>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
    const QString other = userFile(QStringLiteral("inna.kdl"));
    // Answering "No" leads to the save-as dialog, whose outcome then decides whether anything was
    // saved. Answering "Yes" overwrites the file and opens no file dialog.
    const struct
    {
        MsgAnswer answer;
        std::optional<QString> saveAs;
        bool saved;
        bool overwritten;
    } cases[] = {
        {MsgAnswer::No, std::nullopt, false, false},  // "Zapisz jako…" cancelled
        {MsgAnswer::No, other, true, false},
        {MsgAnswer::Yes, std::nullopt, true, true},
    };
    for (const auto &c : cases) {
        // The save-as row leaves the current path on the other file, so each row sets it back and
        // reopens the class to record the present state of the file.
        current = userFile();
        ASSERT_EQ(file.open(userFile()), ClassFile::OpenResult::Opened);
        add(QStringLiteral("Kot"), QStringLiteral("Ala"));
        // Another program rewrites the file meanwhile: a rename, as import-csv does.
        writeBytes(userFile() + QStringLiteral(".nowy"), theirs);
        // Deleting and renaming puts a different file under the same path, in contrast to a change
        // written into the existing one.
        ASSERT_TRUE(QFile::remove(userFile()));
        ASSERT_TRUE(QFile::rename(userFile() + QStringLiteral(".nowy"), userFile()));
        t.dialogs.shown.clear();
        t.dialogs.answers = {c.answer};
        t.dialogs.fileAnswers = {c.saveAs};
        // Removes what an earlier row may have saved, so that its existence afterwards tells about
        // this row alone.
        QFile::remove(other);
        EXPECT_EQ(file.bFunZapiszIstniejacyPlikSwiadectw(), c.saved);
        ASSERT_FALSE(t.dialogs.shown.empty());
        EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Plik ") + userFile() +
                                               QStringLiteral(" został zmieniony przez inny program. Nadpisać go?\n\n"
                                                              "Wybierz \u201eNie\u201d, aby zapisać klasę pod inną nazwą."));
        // Unless the user agreed to overwrite, the other program's content must remain, even when
        // the class was saved under another name.
        EXPECT_EQ(readBytes(userFile()), c.overwritten ? readBytes(work()) : theirs);
        EXPECT_EQ(QFile::exists(other), bool(c.saveAs));
        if (c.saveAs) {
            EXPECT_EQ(current, other);
        }
        // Saved once, the file is this program's again: no second question.
        if (c.saved) {
            t.dialogs.shown.clear();
            EXPECT_TRUE(file.bFunZapiszIstniejacyPlikSwiadectw());
            EXPECT_TRUE(t.dialogs.shown.empty());
        }
    }
}

TEST_F(ClassFileTest, AnInPlaceSaveKeepsTheOldFileUntilTheNewOneIsWhole)
{
    const QByteArray old = "<DANE SWIADECTW DLA: Stary>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
    writeBytes(userFile(), old);
    ASSERT_TRUE(file.bFunOtworzPlikSwiadectw(userFile()));
    current = userFile();
    add(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    // Marks this path as one that is written directly instead of being replaced by a finished
    // file. An interruption could then leave half a file, which is why a backup is needed.
    t.platform.inPlace = {userFile()};
    const QString backup = t.dataFile(QStringLiteral("kopia_przed_zapisem.kdl"));

    // While the file is written in place, its old content waits in the data folder.
    QByteArray keptMeanwhile;
    // The hook runs before each copy. Returning true lets the copy go ahead, and reading the
    // backup when the user's file is the target catches the moment at which it must already be
    // complete.
    t.platform.beforeCopy = [&](const QString &, const QString &target) {
        if (target == userFile())
            keptMeanwhile = readBytes(backup);
        return true;
    };
    EXPECT_TRUE(file.bFunZapiszIstniejacyPlikSwiadectw());
    EXPECT_EQ(keptMeanwhile, old);
    EXPECT_EQ(readBytes(userFile()), readBytes(work()));
    EXPECT_FALSE(QFile::exists(backup));

    // A write that fails half way puts the old content back.
    const QByteArray saved = readBytes(userFile());
    add(QStringLiteral("Lis"), QStringLiteral("Jan"));
    // Limits the failure to the first copy onto the user's file. The second one is the restoration
    // from the backup, and the old content could not return if that failed too.
    bool first = true;
    t.platform.beforeCopy = [&](const QString &, const QString &target) {
        if (target != userFile() || !std::exchange(first, false))
            return true;
        // Leaves a truncated entry as a write that broke off would. errno is set after this call,
        // because writing the file could change it, and false makes the copy count as failed.
        writeBytes(userFile(), "<DANE SWIADECTW DLA: Nowak Ewa>\r\n\t<DANE");
        errno = ENOSPC;
        return false;
    };
    EXPECT_FALSE(file.bFunZapiszIstniejacyPlikSwiadectw());
    EXPECT_EQ(readBytes(userFile()), saved);
    // Once the old content is back the backup has to go, or the next start would offer to restore
    // it.
    EXPECT_FALSE(QFile::exists(backup));
}

TEST_F(ClassFileTest, ASaveCutShortInPlaceIsOfferedBackAtTheNextStart)
{
    const QByteArray old = "<DANE SWIADECTW DLA: Stary>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
    const QString backup = t.dataFile(QStringLiteral("kopia_przed_zapisem.kdl"));
    const QString info = t.dataFile(QStringLiteral("kopia_przed_zapisem.stan"));
    // The order matters: after "No" the backup must still be there, and the "Yes" round then
    // restores from it. Each round writes the damaged file, the backup and the info file anew.
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        // What a program killed during the write left.
        writeBytes(userFile(), "<DANE SWIADECTW DLA: Stary>\r\n<DANE SWIADECTW DL");
        writeBytes(backup, old);
        // The info file names the damaged file as an encoded URL. That form is pure ASCII, so the
        // conversion from Latin-1 loses nothing for any path.
        writeLines(info, {QString::fromLatin1(QUrl::fromLocalFile(userFile()).toEncoded())});
        t.dialogs.shown.clear();
        t.dialogs.answers = {answer};
        file.offerInterruptedSave();
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Zapis pliku ") + userFile() +
                                               QStringLiteral(" został przerwany i plik może być uszkodzony.\n"
                                                              "Jego zawartość sprzed zapisu jest zachowana.\n"
                                                              "Czy chcesz przywrócić plik sprzed zapisu ?"));
        EXPECT_EQ(readBytes(userFile()) == old, answer == MsgAnswer::Yes);
        // Declined, it is asked again; restored, it is gone.
        EXPECT_EQ(QFile::exists(backup), answer == MsgAnswer::No);
    }
    // A copy without its info may be incomplete: dropped without a word.
    writeBytes(backup, "pol");
    t.dialogs.shown.clear();
    // No info file is written for this backup, so the one from the "Yes" round must have gone with
    // the restoration. Otherwise the question would appear again.
    file.offerInterruptedSave();
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(backup));
}

TEST(TreeOrder, PolishLettersSortAsTheirBaseLetterAndEqualKeysKeepFileOrder)
{
    const QStringList keys{QStringLiteral("Żak Jan"),   QStringLiteral("Zak Jan"), QStringLiteral("Lis Ewa"),
                           QStringLiteral("Łoś Adam"),  QStringLiteral("lis Anna"), QStringLiteral("Mazur Ola"),
                           QStringLiteral("Kowal"),     QStringLiteral("Kowal Jan")};
    // Case and Polish marks are ignored: "lis Anna" comes before "Lis Ewa" by first name, and
    // "Łoś" sorts as "Los" between "Lis" and "Mazur". "Żak Jan" and "Zak Jan" then compare equal
    // and keep their input order, so the sort has to be stable.
    EXPECT_EQ(ClassFile::treeOrder(keys),
              (QStringList{QStringLiteral("Kowal"), QStringLiteral("Kowal Jan"), QStringLiteral("lis Anna"),
                           QStringLiteral("Lis Ewa"), QStringLiteral("Łoś Adam"), QStringLiteral("Mazur Ola"),
                           QStringLiteral("Żak Jan"), QStringLiteral("Zak Jan")}));
}

TEST_F(ClassFileTest, ManyStudentsAreAddedInOneReplacementAsOneByOne)
{
    add(QStringLiteral("Kowalski"), QStringLiteral("Jan"), QStringLiteral("dobry"));
    // The file with Kowalski alone is the common starting point for adding the students together,
    // one by one and as a stream.
    const QByteArray first = readBytes(work());
    std::vector<StudentRecord> added(3);
    const char *const names[][2] = {{"Nowak", "Ewa"}, {"Żak", "Łukasz"}, {"Lis", "Ola"}};
    for (size_t i = 0; i < added.size(); ++i) {
        added[i].Nazwisko_DATA_EDIT = QString::fromUtf8(names[i][0]);
        added[i].Imie_DATA_EDIT = QString::fromUtf8(names[i][1]);
        added[i].Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        added[i].UrodzonyRok_DATA_COMBOBOX = QStringLiteral("2001");
        added[i].NrPesel_DATA_EDIT = QStringLiteral("0125051234") + QString::number(i);
        added[i].key = added[i].formKey();
    }
    // The record and documents in use stay as they were.
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Kowalski Jan")));
    // Copied as a number before the call. The count must rise by one for three students, so a
    // failure cannot leave only some of them added.
    const auto replacementsBefore = t.platform.replacesTo[work()];
    ASSERT_TRUE(file.bFunDopiszUczniow(added));
    EXPECT_EQ(t.platform.replacesTo[work()], replacementsBefore + 1);
    EXPECT_EQ(student.key, QStringLiteral("Kowalski Jan"));
    EXPECT_EQ(grade(), QStringLiteral("dobry"));
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Ewa"),
                                   QString::fromUtf8("Żak Łukasz"), QStringLiteral("Lis Ola")}));
    const QByteArray together = readBytes(work());

    // The same students added one by one through the record give the same bytes.
    writeBytes(work(), first);
    for (const StudentRecord &s : added) {
        student = s;
        // Students added in bulk have no document values, so the documents must be empty here as
        // well for the bytes to agree.
        docs.clearAll();
        ASSERT_TRUE(file.bFunDopiszUcznia(s.key));
    }
    EXPECT_EQ(readBytes(work()), together);

    // Streamed, the same bytes come piece by piece, no piece holding more
    // than one student; a writer that gives up stops the stream at once.
    QByteArray streamed;
    int pieces = 0;
    bool ok = false;
    QChar badChar;
    EXPECT_TRUE(ClassFile::writeNewEntries(
        added,
        [&](QByteArrayView piece) {
            EXPECT_LE(piece.toByteArray().count("<DANE SWIADECTW DLA: "), 1);
            streamed.append(piece);
            // The incremented count is above zero, so this counts the piece and tells the stream
            // to continue.
            return ++pieces > 0;
        },
        &ok, &badChar));
    EXPECT_TRUE(ok);
    EXPECT_GE(pieces, 3);
    EXPECT_EQ(first + streamed, together);
    pieces = 0;
    EXPECT_FALSE(ClassFile::writeNewEntries(
        added,
        [&](QByteArrayView) {
            ++pieces;
            return false;
        },
        &ok, &badChar));
    // The return value and the flag mean different things: a writer that stops makes the call
    // return false, while ok stays true because no character failed to convert.
    EXPECT_TRUE(ok);
    EXPECT_EQ(pieces, 1);

    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QString::fromUtf8("Żak Łukasz")));
    EXPECT_EQ(student.NrPesel_DATA_EDIT, QStringLiteral("01250512341"));
    // Kowalski's "dobry" was in the documents before this load. An empty grade shows that loading
    // clears fields the new entry does not have.
    EXPECT_EQ(grade(), QString());
    EXPECT_TRUE(t.dialogs.shown.empty());

    // A value the code page cannot hold, or a failed replacement: nobody is added.
    std::vector<StudentRecord> bad = added;
    // The first letter is the Cyrillic U+041E, which looks like a Latin "O" but is not in
    // Windows-1250. It belongs to the last of the three students, so the two valid ones before it
    // must not be added either.
    bad[2].Imie_DATA_EDIT = QString::fromUtf8("Олександр");
    EXPECT_FALSE(file.bFunDopiszUczniow(bad));
    EXPECT_EQ(readBytes(work()), together);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text,
              QStringLiteral("Funkcja: bFunDopiszUczniow()\n\nTekst zawiera znak U+041E, którego nie można zapisać w pliku "
                             "(strona kodowa Windows-1250).\n\nDane nie zostały zapisane."));
    t.platform.failReplaceTo[work()] = ENOSPC;
    EXPECT_FALSE(file.bFunDopiszUczniow(added));
    EXPECT_EQ(readBytes(work()), together);
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[1].text,
              QStringLiteral("Błąd podczas próby otwarcia pliku do zapisu\n") + work() + QStringLiteral("\nKod błędu: 28"));
}

TEST_F(ClassFileTest, ARewriteFindsItsEntriesFromTheOldOnesAndKeepsTheMarksOfUnchangedOnes)
{
    // One snapshot of what the entries callback delivers. The fresh list comes from parsing the
    // bytes again in full and serves as the reference for the index that ClassFile carries over
    // from rewrite to rewrite.
    struct Seen
    {
        std::vector<std::pair<QString, qsizetype>> entries, fresh;
        // Stored by key so that marks can be compared after entries change places. Two entries
        // with the same key would overwrite each other here, so the test uses distinct keys.
        std::map<QString, quint64> marks;
    };
    Seen seen;
    file.onEntries = [&](const QByteArray &bytes, const EntryIndex &index) {
        seen.entries = index.entries();
        seen.fresh = EntryIndex::of(bytes).entries();
        seen.marks.clear();
        const std::vector<quint64> marks = index.marks();
        // The marks run parallel to the entries: the mark at position i belongs to the entry at
        // position i.
        for (size_t i = 0; i < marks.size(); ++i)
            seen.marks[seen.entries[i].first] = marks[i];
    };
    const QString a = QStringLiteral("Adamska Ewa"), b = QStringLiteral("Bąk Jan"), c = QStringLiteral("Cis Ola");
    // The middle entry has no end line and junk follows the last one.
    const QByteArray start = "<DANE SWIADECTW DLA: Adamska Ewa>\r\n\t\t<Nazwisko_DATA_EDIT>Adamska\r\n\t\t<Imie_DATA_EDIT>Ewa\r\n"
                             "</KONIEC DANYCH SWIADECTW>\r\n"
                             "<DANE SWIADECTW DLA: B\xB9k Jan>\r\n\t\t<Imie_DATA_EDIT>Jan\r\n"
                             "<DANE SWIADECTW DLA: Cis Ola>\r\n</KONIEC DANYCH SWIADECTW>\r\nnie wpis\r\n";
    writeBytes(work(), start);
    ASSERT_TRUE(file.bFunWczytajListeUczniow());
    ASSERT_EQ(seen.entries, seen.fresh);
    // A full copy, because the next callback overwrites the snapshot in use.
    const Seen opened = seen;

    // Replaced, an entry moves to the end with a new mark; the others keep theirs.
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(a));
    ASSERT_TRUE(file.vFunZastapUcznia(a));
    EXPECT_EQ(listed, (QStringList{b, c, a}));
    EXPECT_EQ(seen.entries, seen.fresh);
    // This entry has no end line, but the header of "Cis Ola" still follows it. It therefore ends
    // where it did before, and its mark holds although its position moved.
    EXPECT_EQ(seen.marks[b], opened.marks.at(b));
    EXPECT_EQ(seen.marks[c], opened.marks.at(c));
    EXPECT_NE(seen.marks[a], opened.marks.at(a));

    // Without the entry after it, the one without an end line runs on into
    // the junk line: its bytes changed, and so does its mark.
    const Seen replaced = seen;
    ASSERT_TRUE(file.bFunUsunUcznia(c));
    // The list is read explicitly to make the callback deliver the index as it stands after the
    // removal.
    ASSERT_TRUE(file.bFunWczytajListeUczniow());
    EXPECT_EQ(listed, (QStringList{b, a}));
    EXPECT_EQ(seen.entries, seen.fresh);
    EXPECT_NE(seen.marks[b], replaced.marks.at(b));
    EXPECT_EQ(seen.marks[a], replaced.marks.at(a));

    // Replaced in place and appended in one rewrite.
    const Seen removed = seen;
    // A key that is present is replaced where it stands, and one that is absent is appended,
    // giving b, a, c. This differs from vFunZastapUcznia, which moves the replaced entry to the
    // end.
    ASSERT_TRUE(file.replaceEntries({{b, "<DANE SWIADECTW DLA: B\xB9k Jan>\r\n</KONIEC DANYCH SWIADECTW>\r\n"},
                                     {c, "<DANE SWIADECTW DLA: Cis Ola>\r\n</KONIEC DANYCH SWIADECTW>\r\n"}}));
    ASSERT_TRUE(file.bFunWczytajListeUczniow());
    EXPECT_EQ(listed, (QStringList{b, a, c}));
    EXPECT_EQ(seen.entries, seen.fresh);
    EXPECT_NE(seen.marks[b], removed.marks.at(b));
    // The entry before this one changed its length, so its start moved. Loading the right first
    // name shows that the carried-over positions were shifted correctly.
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(a));
    EXPECT_EQ(student.Imie_DATA_EDIT, QStringLiteral("Ewa"));
}

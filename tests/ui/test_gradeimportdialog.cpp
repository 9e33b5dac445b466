/*
 * Checks how grades get from a file into the grade table, from two sides. One fixture fills a
 * GradeTable in memory and builds the dialog on rows split from a string, so column matching, the
 * report, keys and apply() are tested with no file involved. The other writes files to disk,
 * clicks the import button of the grade table window and feeds it scripted file choices, so the
 * reader, the error messages and the starting folder take part. Both begin with the same three
 * students.
 */
#include "classbuilder.h"
#include "modal.h"
#include "testenv.h"

#include "core/grades/gradetable.h"
#include "core/grades/sheetfile.h"
#include "ui/grades/gradeimportdialog.h"
#include "ui/grades/gradetablewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Field names are turned into table columns through columnOf(), so the tests do not depend on the
// order of the columns.
const QString kBehaviour = QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX");
const QString kPolish = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
const QString kMaths = QStringLiteral("ZMIENNA_MatematykaOcn_STR2_DATA_COMBOBOX");

QByteArray threeStudents()
{
    return ClassBuilder()
        .add(QStringLiteral("Nowak"), QStringLiteral("Anna"), false)
        .add(QStringLiteral("Żak"), QStringLiteral("Łukasz"), true)
        .add(QStringLiteral("Kowal"), QStringLiteral("Jan"), true)
        .bytes();
}

// Splits on bare semicolons and line feeds and knows no quoting. A line feed at the end of the
// text would add a last row with one empty cell, so the callers leave it off.
std::vector<QStringList> rowsOf(const QString &csv)
{
    std::vector<QStringList> rows;
    for (const QString &line : csv.split(u'\n'))
        rows.push_back(line.split(u';'));
    return rows;
}

struct GradeImportDialogTest : ::testing::Test
{
    TestEnv t;
    GradeTable table{{DocId::Klasa1, DocId::Klasa1wyr}};

    void SetUp() override { table.load(threeStudents(), nullptr); }
    int column(const QString &field) const { return table.columnOf(field); }
    // The student is given as surname, space, first name: "Żak Łukasz" finds the record added as
    // "Żak" and "Łukasz".
    QString value(const QString &student, const QString &field) const
    {
        return table.value(table.rowOf(student), column(field));
    }
};

TEST_F(GradeImportDialogTest, ShowsTheMatchLetsItBeChangedAndPutsTheGradesInOnlyAtWczytaj)
{
    // Row 1 names its student without capitals or Polish letters, row 2 carries the off-list grade
    // bdb+, and row 3 names someone the class does not have. Kowal Jan has no row at all.
    TFImportOcen dialog(table, QStringLiteral("oceny.csv"),
                        rowsOf(QStringLiteral("Lp.;Uczeń;Zachowanie;j. polski;Matematyka;Plastyka\n"
                                              "1;zak lukasz;wz;5;4;6\n"
                                              "2;Nowak Anna;db;bdb+;3;5\n"
                                              "3;Nowacki Piotr;db;3;3;3")));
    // The student columns are shown as such; the subjects go where their names say.
    QComboBox *polish = dialog.matchBox(3);
    // matchBox() counts the file's columns from 0, so 3 is "j. polski", after "Lp.", "Uczeń" and
    // "Zachowanie".
    ASSERT_TRUE(polish);
    EXPECT_EQ(polish->currentData().toInt(), column(kPolish));
    EXPECT_FALSE(dialog.matchBox(1));
    QComboBox *art = dialog.matchBox(5);
    ASSERT_TRUE(art);
    // A choice of -1 means no table column. An unmatched subject does not block the import: the
    // button is still enabled below.
    EXPECT_EQ(art->currentData().toInt(), -1);
    const QString report = dialog.RaportMemo->toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("Nowacki Piotr"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("bdb+"))) << report.toStdString();
    EXPECT_TRUE(dialog.WczytajButton->isEnabled());
    EXPECT_TRUE(value(QStringLiteral("Żak Łukasz"), kPolish).isEmpty());

    // Two file columns on one subject stop the import until one goes elsewhere.
    polish->setCurrentIndex(polish->findData(column(kMaths)));
    // Matematyka in file column 4 already points at this subject, so moving j. polski there makes
    // two sources for one table column.
    EXPECT_FALSE(dialog.BladLabel->text().isEmpty());
    EXPECT_FALSE(dialog.WczytajButton->isEnabled());
    polish->setCurrentIndex(polish->findData(column(kPolish)));
    EXPECT_TRUE(dialog.BladLabel->text().isEmpty());

    // Off-list values stay out when the box is cleared.
    dialog.SpozaListyCheckBox->setChecked(false);
    // The key is sent from inside runModal(), which hands back the dialog's result. Putting the
    // grades in is a separate step: the test calls apply() itself after Accepted.
    const int result = runModal(dialog, [&] { QTest::keyClick(dialog.WczytajButton, Qt::Key_Return); });
    ASSERT_EQ(result, QDialog::Accepted);
    ASSERT_TRUE(dialog.apply());
    // Short marks come out as full grade names: wz as wzorowe, 5 as bardzo dobry, 3 as
    // dostateczny.
    EXPECT_EQ(value(QStringLiteral("Żak Łukasz"), kBehaviour), QStringLiteral("wzorowe"));
    EXPECT_EQ(value(QStringLiteral("Żak Łukasz"), kPolish), QStringLiteral("bardzo dobry"));
    EXPECT_EQ(value(QStringLiteral("Nowak Anna"), kMaths), QStringLiteral("dostateczny"));
    // bdb+ was left out while the 3 in the same row went in, so the filter works on single grades
    // and not on whole rows.
    EXPECT_TRUE(value(QStringLiteral("Nowak Anna"), kPolish).isEmpty());
    EXPECT_TRUE(value(QStringLiteral("Kowal Jan"), kMaths).isEmpty());
    // One undo takes the grades back out.
    ASSERT_TRUE(table.undo());
    EXPECT_TRUE(value(QStringLiteral("Żak Łukasz"), kPolish).isEmpty());
}

TEST_F(GradeImportDialogTest, KeysGoFromChoiceToChoiceAndEscapeChangesNothing)
{
    // Surname and first name fill columns 0 and 1 here, so the first choice box is matchBox(2).
    TFImportOcen dialog(table, QStringLiteral("oceny.csv"),
                        rowsOf(QStringLiteral("Nazwisko;Imię;Język polski;Matematyka\nKowal;Jan;6;5")));
    // The checks inside are EXPECT and not ASSERT, so a failed one does not return early and the
    // closing Escape is still sent.
    const int result = runModal(dialog, [&] {
        QApplication::setActiveWindow(&dialog);
        EXPECT_EQ(QApplication::focusWidget(), dialog.matchBox(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.matchBox(3));
        // Down on a closed choice picks the next subject.
        QTest::keyClick(dialog.matchBox(3), Qt::Key_Down);
        // plan() follows the choice while the dialog is open, so this reads the match itself and
        // not the text in the box.
        EXPECT_NE(dialog.plan().columns()[3].tableColumn, column(kMaths));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.RaportMemo);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // The file holds a 6 for Kowal Jan in Polish, but nothing reaches the table without apply(),
    // not even the edited mark.
    EXPECT_TRUE(value(QStringLiteral("Kowal Jan"), kPolish).isEmpty());
    EXPECT_FALSE(table.edited());
}

// Through the window's button: the file dialog, the reader and the refusals.
struct ImportFromWindowTest : ::testing::Test
{
    TestEnv t;
    StudentRecord student;
    DocumentSet documents;
    // Takes the three members above, so it has to be declared after them. The window comes last
    // and is therefore destroyed first, before the class file it was given.
    ClassFile classFile{t.env, student, documents};
    std::unique_ptr<TFOcenyKlasy> w;

    void SetUp() override
    {
        QDir().mkpath(t.dataDir);
        writeBytes(t.dataFile(QStringLiteral("ustawienia.set")), "");
        // The working copy has to be on disk before open(), as the window is given the class file
        // and not the bytes.
        writeBytes(classFile.strFunSciezkaPlikuRoboczego(), threeStudents());
        w = std::make_unique<TFOcenyKlasy>(t.env, classFile);
        ASSERT_TRUE(w->open(certificatepair::Pair{DocId::Klasa1, DocId::Klasa1wyr}));
        w->show();
    }
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = t.root.filePath(QLatin1String(name));
        writeBytes(path, bytes);
        return path;
    }
};

TEST_F(ImportFromWindowTest, ATableThatCannotBeUsedIsToldAndChangesNothing)
{
    const QByteArray before = readBytes(classFile.strFunSciezkaPlikuRoboczego());
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // An empty file, one whose first row has numbers where headings belong, and an .xlsx that
    // begins with the ZIP signature but has only filler behind it.
    const Case cases[] = {
        {"pusty.csv", QByteArray()},
        {"bez_naglowka.csv", "1;2;3\r\n4;5;6\r\n"},
        {"uszkodzony.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x')},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the count of one below covers this file's message alone.
        t.dialogs.shown.clear();
        t.dialogs.fileAnswers = {file(c.name, c.bytes)};
        QTest::mouseClick(w->ImportujButton, Qt::LeftButton);
        ASSERT_EQ(t.dialogs.shown.size(), 1u) << c.name << t.dialogs.texts().join("|").toStdString();
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error) << c.name;
        EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(QStringLiteral("Nie można wczytać ocen z pliku"))) << c.name;
        EXPECT_FALSE(w->table().edited()) << c.name;
    }
    // Cancelling the file dialog asks nothing more.
    t.dialogs.shown.clear();
    // An empty optional plays the user who cancels the file dialog.
    t.dialogs.fileAnswers = {std::nullopt};
    QTest::mouseClick(w->ImportujButton, Qt::LeftButton);
    EXPECT_TRUE(t.dialogs.shown.empty());
    // Compared with the bytes read before the first click, so this covers the three refusals and
    // the cancel together.
    EXPECT_EQ(readBytes(classFile.strFunSciezkaPlikuRoboczego()), before);
}

TEST_F(ImportFromWindowTest, AnImportedCsvLandsInTheTableUnsavedAndTheNextDialogStartsThere)
{
    const QByteArray before = readBytes(classFile.strFunSciezkaPlikuRoboczego());
    // A UTF-8 byte order mark sits directly before Nazwisko and the rows end in CRLF, so the first
    // heading and the last cell are the ones at risk if the reader keeps either.
    const QString path = file("dziennik.csv", QByteArray("\xEF\xBB\xBF") +
                                                  QStringLiteral("Nazwisko;Imię;Zachowanie;Język polski\r\n"
                                                                 "Nowak;Anna;bardzo dobre;celujący\r\n")
                                                      .toUtf8());
    w->importFolder = t.root.path();
    t.dialogs.fileAnswers = {path};
    // The click on ImportujButton does not return while the import dialog is open, so the click
    // that accepts it has to be queued beforehand. The timer fires inside the dialog's own event
    // loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFImportOcen *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->WczytajButton, Qt::LeftButton);
    });
    QTest::mouseClick(w->ImportujButton, Qt::LeftButton);
    GradeTable &table = w->table();
    EXPECT_EQ(table.value(table.rowOf(QStringLiteral("Nowak Anna")), table.columnOf(kPolish)),
              QStringLiteral("celujący"));
    // Two grades came in, but they belong to one student, and changedRows() counts rows.
    EXPECT_EQ(table.changedRows(), 1);
    EXPECT_EQ(readBytes(classFile.strFunSciezkaPlikuRoboczego()), before);

    // This second round is cancelled; it is there to record the folder the file dialog is offered
    // after a successful import.
    t.dialogs.fileAnswers = {std::nullopt};
    QTest::mouseClick(w->ImportujButton, Qt::LeftButton);
    // The first dialog starts beside the class, the next one at the file read.
    ASSERT_EQ(t.dialogs.fileFolders.size(), 2u);
    EXPECT_EQ(t.dialogs.fileFolders[0], t.root.path());
    EXPECT_EQ(t.dialogs.fileFolders[1], path);
}

}  // namespace

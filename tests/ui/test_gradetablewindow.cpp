/*
 * Drives the grade table window by keys, mouse and clipboard and compares what the view shows,
 * what GradeTable holds and what the working copy contains. openClass() writes a class to the
 * working copy and opens a window on it; the key helpers then send to the widget with the focus,
 * so typed text passes through the cell editor. Saves are seen through a counter and by reading
 * the file again. Message boxes take their replies from t.dialogs.answers, which a test must fill
 * before the key or click that raises the question, and are recorded in t.dialogs.shown.
 */
#include "classbuilder.h"
#include "modal.h"
#include "testenv.h"

#include "core/grades/gradetable.h"
#include "ui/grades/gradetablemodel.h"
#include "ui/grades/gradetableview.h"
#include "ui/grades/gradetablewindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kBehaviour = QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX");
const QString kPolish = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
const QString kSchool = QStringLiteral("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT");

// A class whose working copy is open, and the grade table window on it.
struct GradeWindowTest : ::testing::Test
{
    TestEnv t;
    StudentRecord student;
    DocumentSet documents;
    ClassFile classFile{t.env, student, documents};
    std::unique_ptr<TFOcenyKlasy> w;
    // Counts the onSaved calls. openClass() does not reset it, so it runs on when one test opens
    // two windows.
    int saves = 0;

    void SetUp() override { QDir().mkpath(t.dataDir); }

    // The bytes are written before open() is called on the window. The window is then exposed and
    // activated before the table takes the focus, because focus() relies on the application's
    // focus widget. A second call in one test overwrites the working copy and replaces the window.
    void openClass(const QByteArray &bytes, certificatepair::Pair pair = {DocId::Klasa1, DocId::Klasa1wyr})
    {
        writeBytes(classFile.strFunSciezkaPlikuRoboczego(), bytes);
        w = std::make_unique<TFOcenyKlasy>(t.env, classFile);
        w->onSaved = [this] { ++saves; };
        ASSERT_TRUE(w->open(pair));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        w->OcenyTable->setFocus();
    }
    QByteArray working() { return readBytes(classFile.strFunSciezkaPlikuRoboczego()); }
    QAbstractItemModel *model() const { return w->OcenyTable->model(); }
    // Takes a column of the view, which is not the same number as a column of GradeTable;
    // viewColumn() and gradeColumn() convert between them.
    QString shown(int row, int viewColumn) const { return model()->index(row, viewColumn).data().toString(); }
    // Keys go where a user's would: to the widget with the focus, the cell editor while it is open.
    QWidget *focus() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f : w->OcenyTable;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    void key(char c) { QTest::keyClick(focus(), c); }
    // One key at a time: the first opens the cell editor, which takes the rest.
    void keys(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(focus(), c.toLatin1());
    }
};

// The number is padded to two digits, giving Uczeń00, Uczeń01 and so on, so that up to 100
// students the names sort in the order of their numbers. The last argument alternates, starting
// with true.
QByteArray classOf(int students)
{
    ClassBuilder b;
    for (int i = 0; i < students; ++i)
        b.add(QStringLiteral("Uczeń%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Jan"), i % 2 == 0);
    return b.bytes();
}

// The grade a test types in a cell: each digit of the scale in turn.
char digitFor(int row, int column)
{
    // One row down raises the digit by one and one column across shifts it by three, both wrapping
    // after 6: cell (0, 0) gets 1, (1, 0) gets 2, (0, 1) gets 4, and (2, 1) gets 6 from 17 % 6 =
    // 5. Neighbouring cells therefore differ, and a grade that lands one cell off is noticed.
    return char('1' + (row * 7 + column * 3) % 6);
}

TEST_F(GradeWindowTest, AWholeClassTypedByKeysAloneIsWhatTheFileHolds)
{
    constexpr int kStudents = 25;
    openClass(classOf(kStudents));
    GradeTable &table = w->table();
    const int columns = table.columnCount();
    ASSERT_GE(columns, 30);
    w->OcenyTable->setCurrentIndex(model()->index(0, GradeTableModel::viewColumn(0)));
    w->OcenyTable->setFocus();

    // One key a grade, one to move on: Enter goes down the column and from
    // the last student to the top of the next subject.
    int keys = 0;
    // The loop variables only choose the digit; nothing in here sets the current cell. If Enter
    // moved wrongly once, the digits after it would land in the wrong cells and the comparison
    // below would fail.
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < kStudents; ++r) {
            key(digitFor(r, c));
            key(Qt::Key_Return);
            keys += 2;
        }
    }
    EXPECT_EQ(keys, 2 * kStudents * columns);
    for (int r = 0; r < kStudents; ++r) {
        // The expected text comes from completed(), which is given the column, since the same
        // digit can stand for different words in different columns.
        for (int c = 0; c < columns; ++c)
            ASSERT_EQ(table.value(r, c), table.completed(r, c, QString(QChar(digitFor(r, c))))) << r << " " << c;
    }
    // Read after all the typing, so the difference found further down comes from the save.
    const QByteArray before = working();

    QTest::mouseClick(w->ZapiszButton, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(saves, 1);
    const QByteArray after = working();
    ASSERT_NE(after, before);
    // A fresh table loaded from the saved bytes supplies the student keys and the distinction, so
    // neither is taken from the window's own state.
    GradeTable reread({DocId::Klasa1, DocId::Klasa1wyr});
    reread.load(after, nullptr);
    for (int r = 0; r < kStudents; ++r) {
        const auto docs = documentsOf(after, reread.key(r));
        // The grades decide which of the two certificates a student gets, and that is the document
        // that must hold them.
        const DocId target = reread.earnsDistinction(r) ? DocId::Klasa1wyr : DocId::Klasa1;
        for (int c = 0; c < columns; ++c) {
            ASSERT_EQ((*docs)[target].text(reread.column(c).field), table.value(r, c)) << r << " " << c;
            // The other certificate of the pair must be empty in the same field, or the student
            // would have grades in both.
            ASSERT_TRUE((*docs)[certificatepair::twin(target)].text(reread.column(c).field).isEmpty());
        }
    }

    // The same grades pasted as one block give the same file.
    QStringList lines;
    for (int r = 0; r < kStudents; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << QString(QChar(digitFor(r, c)));
        // Tabs between cells and CRLF after rows, the shape in which a spreadsheet puts a block on
        // the clipboard.
        lines << cells.join(u'\t');
    }
    // Puts the class back to its state without grades, so what is saved next can come only from
    // the paste.
    openClass(classOf(kStudents));
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    w->OcenyTable->setCurrentIndex(model()->index(0, GradeTableModel::viewColumn(0)));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->table().changedRows(), kStudents);
    key(Qt::Key_S, Qt::ControlModifier);
    // Compared byte for byte, so pasting may not leave any trace in the file that typing does not.
    EXPECT_EQ(working(), after);
}

TEST_F(GradeWindowTest, CellKeysLikeASpreadsheet)
{
    openClass(classOf(3));
    const int polish = GradeTableModel::viewColumn(w->table().columnOf(kPolish));
    w->OcenyTable->setCurrentIndex(model()->index(0, polish));
    w->OcenyTable->setFocus();

    // Typing replaces, the cell completes when it is left; Down moves on.
    keys(QStringLiteral("bdb"));
    // Leaving the cell is what turns bdb into bardzo dobry, so the text is checked after the move
    // and not before it.
    key(Qt::Key_Down);
    EXPECT_EQ(shown(0, polish), QStringLiteral("bardzo dobry"));
    EXPECT_EQ(w->OcenyTable->currentIndex().row(), 1);
    keys(QStringLiteral("xyz"));
    key(Qt::Key_Tab);
    EXPECT_EQ(shown(1, polish), QStringLiteral("xyz"));
    // Text that matches no grade is kept as typed and marked off-list. offList() wants a table
    // column, hence the conversion back from the view's.
    EXPECT_TRUE(w->table().offList(1, GradeTableModel::gradeColumn(polish)));
    EXPECT_EQ(w->OcenyTable->currentIndex().column(), polish + 1);

    // F2 edits what is there; Escape in the cell drops the edit, not the window.
    key(Qt::Key_Left);
    key(Qt::Key_F2);
    keys(QStringLiteral("q"));
    // The editor has the focus here, so it receives the Escape and the q is dropped while xyz
    // stays.
    key(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shown(1, polish), QStringLiteral("xyz"));

    // Delete empties the selection; Ctrl+Z brings it back, Ctrl+Y takes it again.
    w->OcenyTable->setCurrentIndex(model()->index(0, polish));
    // The range is selected after setCurrentIndex(), which makes a selection of its own and would
    // undo this one if it came later.
    w->OcenyTable->selectionModel()->select(
        QItemSelection(model()->index(0, polish), model()->index(1, polish)), QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_Delete);
    EXPECT_EQ(shown(0, polish), QString());
    EXPECT_EQ(shown(1, polish), QString());
    // A single undo restores both cells, so Delete over a selection counts as one step.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(0, polish), QStringLiteral("bardzo dobry"));
    EXPECT_EQ(shown(1, polish), QStringLiteral("xyz"));
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shown(1, polish), QString());

    // A column copied out is tab-separated text a spreadsheet takes.
    key(Qt::Key_Z, Qt::ControlModifier);
    w->OcenyTable->selectionModel()->select(
        QItemSelection(model()->index(0, polish), model()->index(2, polish + 1)), QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_C, Qt::ControlModifier);
    // Three rows of two cells: a tab stands between the cells even when the second is empty, and
    // each row ends in a line feed, the last one too. The empty third student thus gives a lone
    // tab and line feed.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bardzo dobry\t\nxyz\t\n\t\n"));

    // Space on the certificate column overrides what the grades decide.
    w->OcenyTable->setCurrentIndex(model()->index(0, GradeTableModel::CertificateColumn));
    key(Qt::Key_Space);
    EXPECT_EQ(w->table().chosen(0), DocId::Klasa1wyr);
    EXPECT_EQ(shown(0, GradeTableModel::CertificateColumn), QStringLiteral("z wyróżnieniem (ręcznie)"));
    key(Qt::Key_Delete);
    // Delete on this column removes the override instead of choosing the other certificate, so the
    // grades decide again.
    EXPECT_FALSE(w->table().chosen(0).has_value());
}

TEST_F(GradeWindowTest, NothingIsWrittenBeforeZapiszAndEscapeAsksFirst)
{
    openClass(classOf(2));
    const QByteArray before = working();
    w->OcenyTable->setCurrentIndex(model()->index(0, GradeTableModel::viewColumn(0)));
    // The Enter that follows closes the cell editor. Without it the Escape below would go to the
    // editor and drop the edit instead of asking about the window.
    key('5');
    key(Qt::Key_Return);
    EXPECT_EQ(working(), before);

    // With No the window stays and the changes with it, which is why the second Escape has
    // something to ask about.
    t.dialogs.answers = {MsgAnswer::No};
    key(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Czy chcesz odrzucić wprowadzone zmiany ?"));
    t.dialogs.answers = {MsgAnswer::Yes};
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(working(), before);
    EXPECT_EQ(saves, 0);
}

TEST_F(GradeWindowTest, CtrlSWritesAndKeepsTheWindowOpen)
{
    openClass(classOf(2));
    w->OcenyTable->setCurrentIndex(model()->index(1, GradeTableModel::viewColumn(w->table().columnOf(kPolish))));
    key('4');
    // No Enter comes after the 4, so the save has to take in the text still standing in the cell
    // editor.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ((*documentsOf(working(), w->table().key(1)))[DocId::Klasa1].text(kPolish), QStringLiteral("dobry"));
    EXPECT_FALSE(w->table().edited());
    // Nothing left unsaved: Escape closes without a question.
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // The recorder has been empty since the test began, so this shows that neither the save nor
    // the closing raised a message.
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(GradeWindowTest, AStudentChangedBehindTheTableIsShownAgainNotOverwritten)
{
    openClass(classOf(2));
    const int polish = GradeTableModel::viewColumn(w->table().columnOf(kPolish));
    w->OcenyTable->setCurrentIndex(model()->index(0, polish));
    // The 3 goes to the first student, Enter moves down, and the 6 goes to the second, which
    // leaves two rows waiting to be saved.
    key('3');
    key(Qt::Key_Return);
    key('6');
    key(Qt::Key_Return);

    // Another change to the first student's entry lands in the working copy.
    const QString key0 = w->table().key(0);
    // The student's entry is read from the file, changed in the school name alone and put back in
    // place of the old one. The window is not told, so its table still rests on the entry as it
    // was when loaded.
    StudentRecord s;
    auto docs = documentsOf(working(), key0, &s);
    s.key = key0;
    (*docs)[DocId::Klasa1].setText(kSchool, QStringLiteral("Technikum"));
    writeBytes(classFile.strFunSciezkaPlikuRoboczego(),
               ClassFile::withEntriesReplaced(working(), {{key0, linefile::join(ClassFile::entryLinesOf(key0, s, *docs))}}));

    QTest::mouseClick(w->ZapiszButton, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    // The message has to name the student by key, so the user knows which row was held back.
    EXPECT_TRUE(t.dialogs.shown[0].text.contains(key0)) << t.dialogs.shown[0].text.toStdString();
    // The other student is written, the changed one kept its change and waits.
    EXPECT_EQ((*documentsOf(working(), w->table().key(1)))[DocId::Klasa1].text(kPolish), QStringLiteral("celujący"));
    EXPECT_EQ((*documentsOf(working(), key0))[DocId::Klasa1].text(kSchool), QStringLiteral("Technikum"));
    EXPECT_TRUE((*documentsOf(working(), key0))[DocId::Klasa1].text(kPolish).isEmpty());
    // The typed grade is still in the table although it was not written, so nothing has to be
    // entered again.
    EXPECT_EQ(shown(0, polish), QStringLiteral("dostateczny"));

    // The second save goes through, and the entry ends up with both changes: the school name from
    // outside and the grade from the table.
    QTest::mouseClick(w->ZapiszButton, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    const auto now = documentsOf(working(), key0);
    EXPECT_EQ((*now)[DocId::Klasa1].text(kSchool), QStringLiteral("Technikum"));
    EXPECT_EQ((*now)[DocId::Klasa1].text(kPolish), QStringLiteral("dostateczny"));
}

TEST_F(GradeWindowTest, ChangingTheCertificateAsksBeforeDroppingChanges)
{
    openClass(classOf(2));
    w->OcenyTable->setCurrentIndex(model()->index(0, GradeTableModel::viewColumn(0)));
    key('5');
    key(Qt::Key_Return);
    t.dialogs.answers = {MsgAnswer::No};
    w->SwiadectwoComboBox->setCurrentIndex(2);
    // The box must go back to 0 to agree with the table, which kept its pair. It also makes the
    // next setCurrentIndex(2) a real change; setting an index that is already current would signal
    // nothing.
    EXPECT_EQ(w->SwiadectwoComboBox->currentIndex(), 0);
    EXPECT_EQ(w->table().pair().plain, DocId::Klasa1);
    t.dialogs.answers = {MsgAnswer::Yes};
    w->SwiadectwoComboBox->setCurrentIndex(2);
    EXPECT_EQ(w->table().pair().plain, DocId::Koniec);
    // Once the new pair is in place the table counts as unedited: the 5 typed for the old one is
    // gone and not carried over.
    EXPECT_FALSE(w->table().edited());
}

}  // namespace

/*
 * Tests of the dialog that edits calibration files, driven through its real widgets and checked
 * from outside. A fixture copies the installed files into a temporary environment and connects the
 * dialog to a real renderer whose view is a stub. Most tests choose a type and an object, click or
 * press keys, then compare three things: the lines of the working file, the values in the controls
 * and the red mark in the recorded drawing. Messages and answers to questions go through the test
 * environment, which keeps what was shown. The last two tests go further out, one to an exported
 * PDF and one to the commands of the main window.
 */
#include "core/data/codepage.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/print/pageoutput.h"
#include "core/render/calibration.h"
#include "core/render/calibrationfile.h"
#include "core/render/renderer.h"
#include "recordingdevice.h"
#include "testenv.h"
#include "ui/render/formattingdialog.h"

#include "../app/apptest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The macro has to expand to a string literal, because QStringLiteral accepts nothing else. The
// tests read from this folder and do their writing in the copies made by SetUp.
const QString kProgramDir = QStringLiteral(KORDALIVA_PROGRAM_DIR);

// Stands in for the preview window. It keeps the two facts the tests ask about, the page last
// selected and the number of times pages were shown, and ignores the rest.
class FakeView : public PreviewView
{
public:
    // -1 is neither of the page indexes 0 and 1, so a test can put it back and then see whether
    // selectPage ran.
    int page = -1;
    // A running count that is not reset between steps. Tests take its value before an action and
    // compare the difference, so one redraw too many fails as well as a missing one.
    int shown = 0;
    void setSecondPageVisible(bool) override {}
    void selectPage(int i) override { page = i; }
    void setVerticalScroll(int, bool) override {}
    void setHorizontalScroll(int) override {}
    void showPages(const QImage &, const QImage &) override { ++shown; }
};

std::string s(const QString &text)
{
    return text.toStdString();
}

// The result of lineName is not looked at; the name simply starts out null.
QString nameOf(const QString &line)
{
    QString name;
    calibration::lineName(line, &name);
    return name;
}

// Parses a line into a fresh entry. Tests pass the result back through formatLine, so two entries
// are compared as one line of text and a failure prints both in the form the file has.
CalibrationEntry read(const QString &line)
{
    CalibrationEntry e;
    calibration::vFunWczytajWpisKalibracji(line, e);
    return e;
}

// The dialog on the installed calibration files, drawing into a renderer in
// formatting mode.
struct FormattingTest : ::testing::Test
{
    // The order of these members matters. The renderer is built from t.env, so t must come first,
    // and the dialog, which is given the environment, the renderer and the documents, comes last
    // so that it is destroyed before them.
    TestEnv t;
    PageRenderer renderer{t.env};
    DocumentSet documents;
    FakeView view;
    std::unique_ptr<TFKalibracja> dialog;

    // A fatal failure here keeps the test body from running, so tests may rely on the dialog
    // existing. The files are copied before the dialog is made.
    void SetUp() override
    {
        // Working copies and master copies alike.
        const QDir installed(kProgramDir + QStringLiteral("/kalibracja"));
        const QStringList files = installed.entryList(QDir::Files);
        // With a wrong program folder the list would be empty, the loop below would copy nothing,
        // and the tests would fail later for reasons hard to trace.
        ASSERT_FALSE(files.isEmpty());
        // The dialog edits the copy under dataDir, and restoring is checked against the copy under
        // programDir. QFile::copy does not overwrite, so it also fails if a file is already there.
        for (const QString &root : {t.dataDir, t.programDir}) {
            QDir().mkpath(root + QStringLiteral("/kalibracja"));
            for (const QString &file : files)
                ASSERT_TRUE(QFile::copy(installed.filePath(file), root + QStringLiteral("/kalibracja/") + file));
        }
        renderer.setView(&view);
        renderer.state.formattingMode = true;
        dialog = std::make_unique<TFKalibracja>(t.env, renderer, documents);
    }

    // Opening leaves type 0 loaded with its first object selected, so tests of that type go
    // straight to chooseObject. The mode is set before the window is shown, because it decides
    // which objects are listed.
    void open(bool advanced)
    {
        dialog->setAdvanced(advanced);
        dialog->show();
    }
    // Takes an index into formattingTypes(), not a row of the type list; the rows are ordered
    // differently and carry the index as their item data. The change handler is called here
    // explicitly, so that the object list belongs to the new type when this returns.
    void chooseType(int typeIndex)
    {
        dialog->selectType(typeIndex);
        ASSERT_EQ(dialog->typeIndex(), typeIndex);
        dialog->TypSwiadectwaComboBoxChange();
    }
    // Selects an object as a user would. A failed assertion leaves only this helper, and the
    // calling test goes on with the object selected before.
    void chooseObject(const QString &name)
    {
        // The match must be exact, since some object names are contained in longer ones.
        const int i = dialog->VariableComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << s(name);
        dialog->VariableComboBox->setCurrentIndex(i);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to make the dialog react.
        emit dialog->VariableComboBox->activated(i);
    }
    // The working copy, the one the dialog reads and writes. Several types may share a file, so
    // different indexes can give the same path.
    QString path(int typeIndex) { return t.env.dataPath(calibration::formattingTypes()[size_t(typeIndex)].file); }
    // The master copy, which serves as the reference for restoring.
    QString master(int typeIndex) { return t.env.programPath(calibration::formattingTypes()[size_t(typeIndex)].file); }
    QStringList lines(int typeIndex) { return readLines(path(typeIndex)); }
    // Reads the file again on each call, so it gives the state after the latest write. It returns
    // the first line with exactly this name, or an empty string if there is none.
    QString lineOf(int typeIndex, const QString &name)
    {
        for (const QString &line : lines(typeIndex))
            if (nameOf(line) == name)
                return line;
        return {};
    }
    // What the controls show, as an entry.
    CalibrationEntry shown() const
    {
        // toInt gives 0 for text that is not a whole number, so the result describes the controls
        // properly only while they hold valid numbers.
        CalibrationEntry e;
        e.name = dialog->selectedName();
        e.left = dialog->X1Edit->text().toInt();
        e.top = dialog->Y1Edit->text().toInt();
        e.right = dialog->X2Edit->text().toInt();
        e.bottom = dialog->Y2Edit->text().toInt();
        e.fontName = dialog->FontsNameComboBox->currentText();
        e.fontSize = dialog->FontSizeEdit->text().toInt();
        // The row of the list is the stored value: 0 for left, 1 for centre, 2 for right and 3 for
        // justified.
        e.alignment = dialog->AdjustmentComboBox->currentIndex();
        e.bold = dialog->PogrubienieCheckBox->isChecked();
        e.italic = dialog->KursywaCheckBox->isChecked();
        e.underline = dialog->PodkreslenieCheckBox->isChecked();
        e.strikeOut = dialog->PrzekreslenieCheckBox->isChecked();
        return e;
    }
    // The red marks of the last drawing, on both pages.
    std::vector<QRectF> marks()
    {
        // Replays both pages into a recording device and keeps the rectangles that are exactly
        // Qt::red. Looking at both pages means that a second mark left on the other page is found
        // too.
        std::vector<QRectF> out;
        for (int page = 0; page < 2; ++page) {
            const auto recorded = RecordingDevice::play(renderer.page(page));
            for (const auto &r : recorded->rects)
                if (r.color == QColor(Qt::red))
                    out.push_back(r.rect);
        }
        return out;
    }
    // Requires a single mark over both pages. Left and right must match exactly, while the bottom
    // may be off by up to 4: for an entry with bottom 200, anything from 196 to 204 passes. The
    // top is not compared.
    void expectMarkAt(const CalibrationEntry &e)
    {
        const std::vector<QRectF> red = marks();
        ASSERT_EQ(red.size(), 1u) << s(e.name);
        EXPECT_EQ(red[0].left(), e.left) << s(e.name);
        EXPECT_EQ(red[0].right(), e.right) << s(e.name);
        // A text's mark starts at its computed top, a dotted line's 4 above its bottom.
        EXPECT_NEAR(red[0].bottom(), e.bottom, 4.0) << s(e.name);
    }
};

}  // namespace

// Fixes the names, captions and order that the other tests and the user depend on. The Polish
// texts are compared letter for letter, so a changed caption has to be changed here as well.
TEST_F(FormattingTest, ControlsCaptionsAndTypeList)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Formatowanie podstawowe"));
    dialog->setAdvanced(true);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Formatowanie zaawansowane"));

    // The index of a group button is the number of its group: 0 and 1 are the variables of the
    // first and second page, 2 and 3 the constants of the first and second page.
    const struct
    {
        QPushButton *button;
        const char *objectName;
        QString text;
    } buttons[] = {
        {dialog->SaveButton, "SaveButton", QStringLiteral("Zastosuj")},
        {dialog->PrzywrocUstawieniaButton, "PrzywrocUstawieniaButton",
         QStringLiteral("Przywróć oryginalne ustawienia fomatowania")},
        {dialog->CloseButton, "CloseButton", QStringLiteral("Zamknij")},
        {dialog->ZastosujGrupaButtons[0], "ZastosujGrupa0Button",
         QStringLiteral("Zastosuj do wszystkich zmiennych na pierwszej stronie świadectwa")},
        {dialog->ZastosujGrupaButtons[1], "ZastosujGrupa1Button",
         QStringLiteral("Zastosuj do wszystkich zmiennych na drugiej stronie świadectwa")},
        {dialog->ZastosujGrupaButtons[2], "ZastosujGrupa2Button",
         QStringLiteral("Zastosuj do wszystkich stałych na pierwszej stronie świadectwa")},
        {dialog->ZastosujGrupaButtons[3], "ZastosujGrupa3Button",
         QStringLiteral("Zastosuj do wszystkich stałych na drugiej stronie świadectwa")},
    };
    for (const auto &b : buttons) {
        // Finding the widget by its object name and comparing pointers shows that the name belongs
        // to this very button and that it is a descendant of the dialog.
        EXPECT_EQ(dialog->findChild<QPushButton *>(QLatin1String(b.objectName)), b.button) << b.objectName;
        EXPECT_EQ(b.button->text(), b.text) << b.objectName;
    }
    // Enter in an edit field applies the values because this is the default button; the tests that
    // press Return rely on it.
    EXPECT_TRUE(dialog->SaveButton->isDefault());
    for (const char *name : {"TypSwiadectwaComboBox", "VariableComboBox", "X1Edit", "Y1Edit", "X2Edit", "Y2Edit",
                             "LeftSpeedButton", "RightSpeedButton", "UpSpeedButton", "DownSpeedButton", "FontSizeEdit",
                             "UpFontSizeSpeedButton", "DownFontSizeSpeedButton", "FontsNameComboBox",
                             "AdjustmentComboBox", "PogrubienieCheckBox", "KursywaCheckBox", "PodkreslenieCheckBox",
                             "PrzekreslenieCheckBox"})
        EXPECT_NE(dialog->findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(dialog->PodkreslenieCheckBox->text(), QStringLiteral("Podkreślenie"));
    EXPECT_EQ(dialog->PrzekreslenieCheckBox->text(), QStringLiteral("Przekreślenie"));
    // Read-only stops typing but not setText, so the size buttons and the tests can still change
    // the field.
    EXPECT_TRUE(dialog->FontSizeEdit->isReadOnly());
    EXPECT_TRUE(dialog->FontsNameComboBox->isEditable());

    QStringList alignments;
    for (int i = 0; i < dialog->AdjustmentComboBox->count(); ++i)
        alignments << dialog->AdjustmentComboBox->itemText(i);
    EXPECT_EQ(alignments, (QStringList{QStringLiteral("DO LEWEJ"), QStringLiteral("DO ŚRODKA"),
                                       QStringLiteral("DO PRAWEJ"), QStringLiteral("JUSTYFIKACJA")}));

    // Every type once; page 4 of the short sheet after page 4, page 6 of it after page 6.
    QComboBox *types = dialog->TypSwiadectwaComboBox;
    ASSERT_EQ(types->count(), calibration::kFormattingTypeCount);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Świadectwo dla klasy I"));
    EXPECT_EQ(types->itemText(19), QStringLiteral("Arkusz ocen str 4"));
    EXPECT_EQ(types->itemText(20), QStringLiteral("Arkusz ocen str 4 MEN-I/45b/2"));
    EXPECT_EQ(types->itemText(22), QStringLiteral("Arkusz ocen str 6"));
    EXPECT_EQ(types->itemText(23), QStringLiteral("Arkusz ocen str 6 MEN-I/45b/2"));
    // The row and the type index differ once the short sheet's pages are placed among the others,
    // so each caption is looked up through the index kept in the item data.
    for (int i = 0; i < types->count(); ++i)
        EXPECT_EQ(types->itemText(i), calibration::formattingTypes()[size_t(types->itemData(i).toInt())].item);

    // The group buttons lie inside the window.
    open(true);
    // Checked after opening, since isVisible is false for a child of a window that is not shown.
    for (QPushButton *b : dialog->ZastosujGrupaButtons) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(dialog->rect().contains(b->geometry())) << s(b->objectName());
    }
    dialog->reject();
}

// Rebuilds the expected object list from the working file for each mode and compares it in order,
// then checks which group buttons are enabled. Basic mode lists variables and so leaves the
// buttons for constants disabled.
TEST_F(FormattingTest, BasicListsVariablesAdvancedEveryObjectAndTheGroupsTheyMayChange)
{
    const struct
    {
        // The flags in groups follow the button order: variables of page 1, variables of page 2,
        // constants of page 1, constants of page 2. For type 15 the two entries for page 2 stay
        // false.
        int type;
        bool advanced;
        std::array<bool, 4> groups;
    } cases[] = {
        {0, false, {true, true, false, false}},
        {0, true, {true, true, true, true}},
        // One page: every text is of page 1.
        {15, false, {true, false, false, false}},
        {15, true, {true, false, true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", advanced " << c.advanced);
        open(c.advanced);
        chooseType(c.type);
        // The file is the source of the expectation, so adding an object to a calibration file
        // does not require a change here.
        QStringList expected;
        for (const QString &line : lines(c.type))
            if (c.advanced || line.contains(QLatin1String("ZMIENNA")))
                expected << nameOf(line);
        QStringList listed;
        for (int i = 0; i < dialog->VariableComboBox->count(); ++i)
            listed << dialog->VariableComboBox->itemText(i);
        EXPECT_EQ(listed, expected);
        if (c.advanced) {
            EXPECT_EQ(listed.size(), lines(c.type).size());
        } else {
            for (const QString &name : listed)
                EXPECT_TRUE(name.startsWith(QLatin1String("ZMIENNA_"))) << s(name);
        }
        // Object 0 is selected and shown.
        EXPECT_EQ(dialog->VariableComboBox->currentIndex(), 0);
        // The controls are compared with the line in the file as formatted text, which covers the
        // rectangle, font, alignment and style at once.
        EXPECT_EQ(calibration::formatLine(shown()), calibration::formatLine(read(lineOf(c.type, listed[0]))));
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(dialog->ZastosujGrupaButtons[size_t(g)]->isEnabled(), c.groups[size_t(g)]) << g;
        // Closed in each round, so that the next mode starts from a fresh opening.
        dialog->reject();
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}

// A type without its file: the list and the object change each report it,
// with no drawing attempted; Zastosuj has nothing to write.
TEST_F(FormattingTest, AMissingFileIsReportedByTheListAndByTheObjectChange)
{
    // The file is removed after the dialog was constructed and before it is opened, so the
    // messages counted below come from opening alone.
    const QString file = path(0);
    ASSERT_TRUE(QFile::remove(file));
    open(false);
    // The two spellings, "Funckcja" and "Funkcja", are part of the expected texts and are compared
    // exactly. Changing one here without changing the message makes the test fail.
    const QStringList expected = {
        QStringLiteral("Funckcja: vFunWczytajZmienneKalibracji()\n\nBłąd otwarcia pliku do odczytu\n") + file +
            QStringLiteral("\nKod błędu: 2"),
        QStringLiteral("Funkcja: VariableComboBoxChange()\n\nBłąd otwarcia pliku do odczytu\n") + file +
            QStringLiteral("\nKod błędu: 2"),
    };
    EXPECT_EQ(t.dialogs.texts(), expected);
    for (const auto &shown : t.dialogs.shown) {
        EXPECT_EQ(shown.caption, QStringLiteral("Błąd"));
        EXPECT_EQ(shown.icon, MsgIcon::Error);
    }
    // The log is checked as raw bytes: the text in code page 1250 with CRLF line ends, where the
    // message box has plain \n.
    const QByteArray log = readBytes(t.dataFile(QStringLiteral("logi.txt")));
    for (const QString &text : expected)
        EXPECT_TRUE(log.contains(cp1250::encode(text).replace("\n", "\r\n"))) << s(text);
    EXPECT_EQ(view.shown, 0);
    EXPECT_EQ(dialog->VariableComboBox->count(), 0);
    // The count stays at two and the file stays absent: saving without a selected object neither
    // reports anything nor creates an empty file.
    dialog->SaveButton->click();
    EXPECT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_FALSE(QFile::exists(file));
    dialog->reject();
}

// One arrow key in X1Edit moves by one unit, writes the line and redraws
// with the mark at the new place; Enter applies what was typed.
TEST_F(FormattingTest, ArrowKeysInX1EditMoveWriteAndRedraw)
{
    const QString name = QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT");
    open(false);
    chooseObject(name);
    dialog->X1Edit->setFocus();
    // The steps go right, down, left, up and right again, so the object ends one unit to the right
    // of its start and at its old height. Each round starts from what the previous one wrote.
    const struct
    {
        Qt::Key key;
        int dx, dy;
    } keys[] = {{Qt::Key_Right, 1, 0}, {Qt::Key_Down, 0, 1}, {Qt::Key_Left, -1, 0}, {Qt::Key_Up, 0, -1},
                {Qt::Key_Right, 1, 0}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.key);
        const QStringList before = lines(0);
        const qsizetype at = before.indexOf(lineOf(0, name));
        ASSERT_GE(at, 0);
        // The expectation comes from the line in the file, not from the controls, so controls that
        // had drifted from the file would be noticed. Both edges of an axis move together, which
        // keeps the size of the rectangle.
        CalibrationEntry expected = read(before[at]);
        expected.left += k.dx;
        expected.right += k.dx;
        expected.top += k.dy;
        expected.bottom += k.dy;
        const int drawn = view.shown;

        QTest::keyClick(dialog->X1Edit, k.key);

        EXPECT_EQ(calibration::formatLine(shown()), calibration::formatLine(expected));
        // Comparing the whole file, with one line replaced, shows that the other lines and their
        // order were left alone.
        QStringList after = before;
        after[at] = calibration::formatLine(expected);
        EXPECT_EQ(lines(0), after);
        // Exactly one redraw for each key press.
        EXPECT_EQ(view.shown, drawn + 1);
        expectMarkAt(expected);
        // The focus must stay in the field, or a user holding an arrow key would move the object
        // only once.
        EXPECT_EQ(dialog->focusWidget(), dialog->X1Edit);
    }

    // A number typed and Enter: the default button applies it.
    dialog->X1Edit->setText(QStringLiteral("300"));
    // X1 alone was typed, so this changes the left edge. The dialog has to stay open, as the
    // default button applies and does not close.
    QTest::keyClick(dialog->X1Edit, Qt::Key_Return);
    EXPECT_EQ(read(lineOf(0, name)).left, 300);
    EXPECT_TRUE(dialog->isVisible());
    // The move buttons change the controls only.
    const QStringList before = lines(0);
    // 300 was just written, so the field shows 301 after the click while the file still has 300.
    // The arrow keys write at once; these buttons wait for the values to be applied.
    dialog->RightSpeedButton->click();
    dialog->UpFontSizeSpeedButton->click();
    EXPECT_EQ(dialog->X1Edit->text(), QStringLiteral("301"));
    EXPECT_EQ(dialog->FontSizeEdit->text(), QString::number(read(lineOf(0, name)).fontSize + 1));
    EXPECT_EQ(lines(0), before);
    EXPECT_TRUE(t.dialogs.shown.empty());
    dialog->reject();
}

// Not a whole number, or a font name with ",": a message, and nothing written.
TEST_F(FormattingTest, BadValuesAreRefusedAndNothingIsWritten)
{
    // Runs each kind of bad input through the action that would write it. The file is read once
    // before the loop and must keep those bytes through all the cases.
    open(true);
    chooseObject(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"));
    const QByteArray before = readBytes(path(0));
    const QString unapplied = QStringLiteral("\nZmiana nie została zastosowana.");
    // spoil puts the bad value into a control and act triggers the write. They are separate so
    // that messages can be cleared between them, and only the answer to the action is counted. The
    // number 99999999999 is made of digits but lies above 2147483647, the largest 32-bit int, so
    // it is refused like a word.
    const struct
    {
        const char *what;
        std::function<void()> spoil;
        std::function<void()> act;
        QString message;
    } cases[] = {
        {"X1 empty, Zastosuj", [&] { dialog->X1Edit->clear(); }, [&] { dialog->SaveButton->click(); },
         QStringLiteral("Współrzędna X1 musi być liczbą całkowitą (wpisano: \"\").")},
        {"Y1 a fraction", [&] { dialog->Y1Edit->setText(QStringLiteral("12.5")); },
         [&] { dialog->SaveButton->click(); },
         QStringLiteral("Współrzędna Y1 musi być liczbą całkowitą (wpisano: \"12.5\").")},
        {"X2 a word", [&] { dialog->X2Edit->setText(QStringLiteral("abc")); }, [&] { dialog->SaveButton->click(); },
         QStringLiteral("Współrzędna X2 musi być liczbą całkowitą (wpisano: \"abc\").")},
        {"Y2 out of range", [&] { dialog->Y2Edit->setText(QStringLiteral("99999999999")); },
         [&] { dialog->SaveButton->click(); },
         QStringLiteral("Współrzędna Y2 musi być liczbą całkowitą (wpisano: \"99999999999\").")},
        {"font with a comma", [&] { dialog->FontsNameComboBox->setEditText(QStringLiteral("Arial, Bold")); },
         [&] { dialog->SaveButton->click(); },
         QStringLiteral("Nazwa czcionki nie może zawierać przecinka (wpisano: \"Arial, Bold\").")},
        {"X1 empty, arrow key", [&] { dialog->X1Edit->clear(); },
         [&] { QTest::keyClick(dialog->X1Edit, Qt::Key_Right); },
         QStringLiteral("Współrzędna X1 musi być liczbą całkowitą (wpisano: \"\").")},
        {"font with a comma, group change",
         [&] { dialog->FontsNameComboBox->setEditText(QStringLiteral("Arial,")); },
         [&] { dialog->ZastosujGrupaButtons[0]->click(); },
         QStringLiteral("Nazwa czcionki nie może zawierać przecinka (wpisano: \"Arial,\").")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Choosing the object again reloads its values from the file and so removes the bad value
        // left by the previous case.
        chooseObject(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"));
        const CalibrationEntry controls = shown();
        c.spoil();
        t.dialogs.shown.clear();
        c.act();
        EXPECT_EQ(readBytes(path(0)), before);
        // The group change normally asks a question first; a bad font name must be refused before
        // that, leaving one message.
        ASSERT_EQ(t.dialogs.shown.size(), 1u);  // no question after the refusal
        EXPECT_EQ(t.dialogs.shown[0].text, c.message + unapplied);
        EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Błędna wartość"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
        // Nor did a refused move change the controls.
        if (!c.message.contains(QLatin1String("X2"))) {
            // This matters most for the arrow key with X1 empty: X2 is valid and must not be moved
            // on its own. Where X2 itself was spoiled the check is skipped, because the field
            // still holds the typed text.
            EXPECT_EQ(dialog->X2Edit->text(), QString::number(controls.right));
        }
    }
    dialog->reject();
}

// Names that are part of others: the controls show, and Zastosuj writes, the
// object's own line only.
TEST_F(FormattingTest, AnObjectIsSelectedAndWrittenByItsExactName)
{
    // The shorter name is the end of the longer one in the first case and its beginning in the
    // other two, so a search for part of a name would hit both lines.
    const struct
    {
        int type;
        QString name;
        QString longer;  // a later line whose name holds it
    } cases[] = {
        {0, QStringLiteral("Klasa_STR1_LINIA_Z_KROPEK"), QStringLiteral("PromocjaKlasa_STR1_LINIA_Z_KROPEK")},
        {13, QStringLiteral("GRAFIKA: RAMKA"), QStringLiteral("GRAFIKA: RAMKA NrPesel1")},
        {13, QStringLiteral("GRAFIKA: RAMKA NrPesel1"), QStringLiteral("GRAFIKA: RAMKA NrPesel10")},
    };
    // Advanced mode is needed because these names do not start with ZMIENNA_ and basic mode would
    // not list them.
    open(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.name));
        chooseType(c.type);
        const QStringList before = lines(c.type);
        const QString own = lineOf(c.type, c.name);
        const QString longer = lineOf(c.type, c.longer);
        ASSERT_FALSE(own.isEmpty());
        // The order is a precondition of the test: a search by part of the name that let the last
        // hit win would show and overwrite the longer one.
        ASSERT_GT(before.indexOf(longer), before.indexOf(own)) << "the longer name comes later";

        chooseObject(c.name);
        EXPECT_EQ(calibration::formatLine(shown()), calibration::formatLine(read(own)));
        expectMarkAt(read(own));

        dialog->X1Edit->setFocus();
        QTest::keyClick(dialog->X1Edit, Qt::Key_Right);
        CalibrationEntry moved = read(own);
        ++moved.left;
        ++moved.right;
        QStringList after = before;
        // Only the object's own line is replaced in the expectation, so a write to the line with
        // the longer name would show as a difference.
        after[before.indexOf(own)] = calibration::formatLine(moved);
        EXPECT_EQ(lines(c.type), after);
        expectMarkAt(moved);
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
    dialog->reject();
}

// Pages 2 and 3 of the short sheet share the file their drawing reads; its
// pages 4 and 6 have items of their own. A change shows in the drawing.
TEST_F(FormattingTest, EveryTypeEditsTheFileItsDocumentIsDrawnFrom)
{
    // Two tables name a calibration file: the one for formatting types and the catalogue of
    // documents. The test edits through the first and reads back through the second, so it fails
    // if they disagree.
    open(false);
    for (int type : {16, 18, 22, 23}) {
        const DocId document = calibration::formattingTypes()[size_t(type)].document;
        SCOPED_TRACE(s(catalogue::type(document).idName));
        chooseType(type);
        ASSERT_GT(dialog->VariableComboBox->count(), 0);
        const QString drawn = t.env.dataPath(catalogue::type(document).calibrationFile);
        const QString name = dialog->selectedName();
        // The expected line is worked out before the key press, while the file still has the old
        // position.
        CalibrationEntry moved = read(lineOf(type, name));
        moved.top += 1;
        moved.bottom += 1;
        // The event is sent straight to the field, so it does not need the focus here.
        QTest::keyClick(dialog->X1Edit, Qt::Key_Down);
        QStringList drawnLines = readLines(drawn);
        EXPECT_TRUE(drawnLines.contains(calibration::formatLine(moved)));
        // The preview was drawn from that document.
        expectMarkAt(moved);
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
    dialog->reject();
}

// Restoring must replace the file, rebuild the list and select the object at index 3. The starting
// file is made to differ from the master in both content and length, so that each of these can be
// seen.
TEST_F(FormattingTest, RestoreRereadsTheListAndSelectsObjectThree)
{
    // A working file that lacks a variable and has one moved.
    QStringList working = readLines(master(0));
    // Drops the first variable line, which makes the list one entry shorter than the master's.
    const qsizetype dropped = working.indexOf(working.filter(QStringLiteral("<ZMIENNA_")).first());
    working.removeAt(dropped);
    writeLines(path(0), working);
    open(false);
    const int shorter = dialog->VariableComboBox->count();
    dialog->X1Edit->setFocus();
    QTest::keyClick(dialog->X1Edit, Qt::Key_Right);
    // Index 1 is neither the 0 selected on opening nor the 3 selected by restoring, so it shows
    // whether the selection was touched.
    dialog->VariableComboBox->setCurrentIndex(1);

    // No keeps everything.
    t.dialogs.answers = {MsgAnswer::No};
    dialog->PrzywrocUstawieniaButton->click();
    EXPECT_NE(readBytes(path(0)), readBytes(master(0)));
    EXPECT_EQ(dialog->VariableComboBox->currentIndex(), 1);

    t.dialogs.answers = {MsgAnswer::Yes};
    dialog->PrzywrocUstawieniaButton->click();
    // The messages were not cleared in between: the first is the question answered with No, the
    // second the one answered with Yes.
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[1].text, calibration::restoreQuestion(0));
    EXPECT_EQ(t.dialogs.shown[1].caption, QStringLiteral("Reset"));
    EXPECT_EQ(readBytes(path(0)), readBytes(master(0)));
    // The dropped variable is back in the list, which shows that it was read again from the
    // restored file.
    EXPECT_EQ(dialog->VariableComboBox->count(), shorter + 1);
    ASSERT_EQ(dialog->VariableComboBox->currentIndex(), 3);
    // Indexes start at 0, so this is the fourth variable line of the master, matching index 3 in
    // the basic list.
    const QString third = readLines(master(0)).filter(QStringLiteral("ZMIENNA")).at(3);
    EXPECT_EQ(dialog->selectedName(), nameOf(third));
    EXPECT_EQ(calibration::formatLine(shown()), calibration::formatLine(read(third)));
    expectMarkAt(read(third));
    dialog->reject();
}

// A group change rewrites the style of exactly its group's lines, keeping
// their names and rectangles, and shows the group's page.
TEST_F(FormattingTest, AGroupChangeRewritesExactlyItsGroupsLines)
{
    // Indexed by group number, in the same order as the buttons.
    const QString questions[] = {
        QStringLiteral("Czy na pewno chcesz zmienić ustawienia typu:\n-rozmiar czcionki\n-typ (nazwa) czcionki\n"
                       "-wyrównanie\n-krój czcionki\ndla wszystkich zmiennych strony 1 na świadectwie ?"),
        QStringLiteral("Czy na pewno chcesz zmienić ustawienia typu:\n-rozmiar czcionki\n-typ (nazwa) czcionki\n"
                       "-wyrównanie\n-krój czcionki\ndla wszystkich zmiennych strony 2 na świadectwie ?"),
        QStringLiteral("Czy na pewno chcesz zmienić ustawienia typu:\n-rozmiar czcionki\n-typ (nazwa) czcionki\n"
                       "-wyrównanie\n-krój czcionki\ndla wszystkich stałych strony 1 na świadectwie ?"),
        QStringLiteral("Czy na pewno chcesz zmienić ustawienia typu:\n-rozmiar czcionki\n-typ (nazwa) czcionki\n"
                       "-wyrównanie\n-krój czcionki\ndla wszystkich stałych strony 2 na świadectwie ?"),
    };
    // The rounds of type 0 build on each other, since each leaves its changes in the working file.
    // That is why the lines are read again at the start of a round.
    const struct
    {
        int type;
        int group;
        MsgAnswer answer;
    } cases[] = {
        {0, 0, MsgAnswer::Yes}, {0, 1, MsgAnswer::Yes}, {0, 2, MsgAnswer::Yes},
        {0, 3, MsgAnswer::Yes}, {0, 1, MsgAnswer::No},  {15, 0, MsgAnswer::Yes},
    };
    open(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", group " << c.group);
        chooseType(c.type);
        const QStringList before = lines(c.type);
        // groupOf needs this because on a one-page type the texts count as page 1, whatever the
        // name alone would suggest.
        const bool onePage = c.type == 15;
        // The style is set in the controls without being applied, so the group button has to take
        // it from there and not from the selected object's line.
        dialog->FontsNameComboBox->setEditText(QStringLiteral("Arial"));
        dialog->FontSizeEdit->setText(QStringLiteral("9"));
        dialog->AdjustmentComboBox->setCurrentIndex(2);
        dialog->PogrubienieCheckBox->setChecked(true);
        dialog->KursywaCheckBox->setChecked(false);
        dialog->PodkreslenieCheckBox->setChecked(true);
        dialog->PrzekreslenieCheckBox->setChecked(false);
        t.dialogs.shown.clear();
        t.dialogs.answers = {c.answer};
        // Reset so that a page selected in an earlier round cannot satisfy the check below.
        view.page = -1;

        dialog->ZastosujGrupaButtons[size_t(c.group)]->click();

        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text, questions[c.group]);
        EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Zmiana grupowa"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Question);
        QStringList expected = before;
        int changed = 0;
        if (c.answer == MsgAnswer::Yes) {
            for (QString &line : expected) {
                if (calibration::groupOf(nameOf(line), onePage) != c.group)
                    continue;
                // Starting from the parsed line and overwriting only the style fields carries its
                // name and rectangle over unchanged.
                CalibrationEntry e = read(line);
                e.fontName = QStringLiteral("Arial");
                e.fontSize = 9;
                e.alignment = 2;
                e.bold = 1;
                e.italic = 0;
                e.underline = 1;
                e.strikeOut = 0;
                line = calibration::formatLine(e);
                ++changed;
            }
            // Without this the comparison would also succeed for a group with no lines, where
            // nothing was tested.
            EXPECT_GT(changed, 0);
            // The remainder gives the page: groups 0 and 2 belong to page index 0, groups 1 and 3
            // to page index 1.
            EXPECT_EQ(view.page, c.group % 2);
        }
        EXPECT_EQ(lines(c.type), expected);
    }
    dialog->reject();
}

// Both documents get a text that differs from the sample before the dialog opens. The first is
// replaced by the sample word and the second must keep its own.
TEST_F(FormattingTest, ShowingPutsSampleTextsIntoEveryDocumentButPageFourOfTheShortSheet)
{
    const QString klasa = QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT");
    const QString rok = QStringLiteral("ZMIENNA_Rok1_DATA_EDIT");
    documents[DocId::Klasa1].setText(klasa, QStringLiteral("trzeciej"));
    documents[DocId::ArkuszStr4b].setText(rok, QStringLiteral("2031"));
    open(false);
    EXPECT_EQ(documents[DocId::Klasa1].text(klasa), QStringLiteral("pierwszej"));
    EXPECT_EQ(documents[DocId::ArkuszStr4b].text(rok), QStringLiteral("2031"));
    dialog->reject();
}

// Escape, "Zamknij" and the window's own close all blank the preview.
TEST_F(FormattingTest, ClosingBlanksThePreview)
{
    // Three ways to close the same dialog object, which is opened again in each round.
    const std::function<void()> closers[] = {
        [&] { QTest::keyClick(dialog->X2Edit, Qt::Key_Escape); },
        [&] { dialog->CloseButton->click(); },
        [&] { dialog->close(); },
    };
    for (const auto &close : closers) {
        open(false);
        dialog->X1Edit->setFocus();
        // Gives the page some content first, so that the blank check afterwards means something.
        QTest::keyClick(dialog->X1Edit, Qt::Key_Right);  // draws the page
        const QImage drawn = renderer.previewImage(0);
        ASSERT_FALSE(drawn.isNull());
        // Taken after the drawing, so the difference of one below belongs to closing alone.
        const int shows = view.shown;
        close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(view.shown, shows + 1);
        for (int page = 0; page < 2; ++page) {
            const QImage image = renderer.previewImage(page);
            // A blank page is white with a black border one pixel wide: opposite corners are
            // black, the centre is white.
            EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
            EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(0, 0, 0));
            // Nothing drawn is left.
            QImage inner = image.copy(1, 1, image.width() - 2, image.height() - 2);
            // Built with the same size and format, because QImage treats images of different
            // formats as different even if they look alike.
            QImage white(inner.size(), inner.format());
            white.fill(Qt::white);
            EXPECT_EQ(inner, white);
        }
    }
}

// Walks the tab order once from the type list, then tries the keyboard on several kinds of
// control. Here the events go to the widget that really has the focus, as they would for a user.
TEST_F(FormattingTest, TheKeyboardReachesEveryControlInOrder)
{
    open(true);
    dialog->activateWindow();
    // QApplication::focusWidget() is null while no window is active, so the rest must wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->TypSwiadectwaComboBox->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // The starting control plus 25 tab presses give the 26 names expected below.
    for (int i = 0; i < 25; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *w = QApplication::focusWidget();
        // An editable list's focus is its edit line.
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        // If no named widget is found an empty name is recorded, so the list comparison fails
        // instead of a null pointer being used.
        visited << (w ? w->objectName() : QString());
    }
    EXPECT_EQ(visited,
              (QStringList{"TypSwiadectwaComboBox", "VariableComboBox", "X1Edit", "Y1Edit", "X2Edit", "Y2Edit",
                           "LeftSpeedButton", "RightSpeedButton", "UpSpeedButton", "DownSpeedButton", "FontSizeEdit",
                           "UpFontSizeSpeedButton", "DownFontSizeSpeedButton", "FontsNameComboBox",
                           "AdjustmentComboBox", "PogrubienieCheckBox", "KursywaCheckBox", "PodkreslenieCheckBox",
                           "PrzekreslenieCheckBox", "SaveButton", "CloseButton", "PrzywrocUstawieniaButton",
                           "ZastosujGrupa0Button", "ZastosujGrupa1Button", "ZastosujGrupa2Button",
                           "ZastosujGrupa3Button"}));

    // The type list by keyboard runs the type change.
    dialog->TypSwiadectwaComboBox->setFocus();
    QTest::keyClick(dialog->TypSwiadectwaComboBox, Qt::Key_Down);
    EXPECT_EQ(dialog->typeIndex(), 1);
    EXPECT_EQ(dialog->VariableComboBox->itemText(0), nameOf(lines(1).first()));
    // Enter in the font box applies the typed font.
    chooseObject(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"));
    dialog->FontsNameComboBox->setFocus();
    // An editable combo box can by itself insert the typed text as a new item on Enter. The count
    // taken here shows that this does not happen.
    const int fonts = dialog->FontsNameComboBox->count();
    dialog->FontsNameComboBox->setEditText(QStringLiteral("Kordaliva Testowa"));
    // Sent to the focus widget, which is the inner edit line of the font list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(read(lineOf(1, QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"))).fontName,
              QStringLiteral("Kordaliva Testowa"));
    EXPECT_EQ(dialog->FontsNameComboBox->count(), fonts) << "a typed name is not added to the installed fonts";
    // Space on a focused move button moves the controls, and writes nothing.
    const QStringList written = lines(1);
    const int left = dialog->X1Edit->text().toInt();
    dialog->RightSpeedButton->setFocus();
    QTest::keyClick(dialog->RightSpeedButton, Qt::Key_Space);
    EXPECT_EQ(dialog->X1Edit->text().toInt(), left + 1);
    EXPECT_EQ(lines(1), written);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(t.dialogs.shown.empty());
}

namespace {

// A word and its bounding box as pdftotext reports them. The origin is the top left corner, so
// yMax is the lower edge.
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;  // points
};

// Runs pdftotext with its output going to stdout and returns the first word whose text matches
// completely. The result is empty if the word is absent, and also if the tool gave no output. It
// finds single words, so a text with spaces never matches.
std::optional<Word> pdfWord(const QString &pdf, const QString &text)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) == text)
            return Word{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                        m.captured(4).toDouble()};
    }
    return std::nullopt;
}

}  // namespace

// What the preview shows is what paper gets: after a move the exported PDF
// has the text at its new place.
TEST_F(FormattingTest, AfterAChangeTheExportedPdfShowsTheObjectAtItsNewPlace)
{
    // The tool is external, so the test is skipped where it is absent instead of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The two points are corners in millimetres, so the drawing covers 200 - 10 = 190 by 287 - 15
    // = 272 mm of the sheet.
    const SheetGeometry sheet{QPageSize::A4, QPageLayout::Portrait, QRectF(QPointF(10, 15), QPointF(200, 287))};
    // Draws the document for paper, writes its first page to a PDF and returns where the sample
    // word landed. It uses EXPECT because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    const auto exported = [&](const QString &file) {
        // Paper is drawn outside formatting mode, as the print command does.
        renderer.state.formattingMode = false;
        renderer.vFunRysujSwiadectwo(documents[DocId::Klasa1], true);
        // Set back at once, because the dialog goes on drawing with this renderer.
        renderer.state.formattingMode = true;
        const QString pdf = t.root.filePath(file);
        PdfPageWriter writer(pdf);
        EXPECT_TRUE(writer.addPage(renderer.page(0), sheet));
        // The file must be complete before pdftotext reads it, so this comes before pdfWord.
        EXPECT_TRUE(writer.finish());
        return pdfWord(pdf, QStringLiteral("pierwszej"));
    };

    // Opening also puts the sample text into the document, and that is the word looked up in the
    // PDF.
    open(false);
    chooseObject(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"));
    const std::optional<Word> before = exported(QStringLiteral("before.pdf"));
    ASSERT_TRUE(before.has_value());

    const CalibrationEntry old = shown();
    // Left and right move by the same 40 units, which keeps the width. Vertically only the bottom
    // is changed, and the word is expected to follow it by the full 60 units.
    dialog->X1Edit->setText(QString::number(old.left + 40));
    dialog->X2Edit->setText(QString::number(old.right + 40));
    dialog->Y2Edit->setText(QString::number(old.bottom + 60));
    QTest::keyClick(dialog->X1Edit, Qt::Key_Return);
    const std::optional<Word> after = exported(QStringLiteral("after.pdf"));
    ASSERT_TRUE(after.has_value());

    // Converts drawing units to points: the full page width of kPageWidth units covers 190 mm, and
    // 25.4 mm are 72 points, so it measures about 538.6 points. The height of 272 mm gives about
    // 771.0 points in the same way.
    const double pointsPerUnitX = sheet.pageRectMm.width() / PageRenderer::kPageWidth * 72.0 / 25.4;
    const double pointsPerUnitY = sheet.pageRectMm.height() / PageRenderer::kPageHeight * 72.0 / 25.4;
    const double tolerance = 0.1 * 72.0 / 25.4;  // 0.1 mm
    // Comparing differences makes the page margins drop out. The tolerance of 0.1 mm is about 0.28
    // points.
    EXPECT_NEAR(after->xMin - before->xMin, 40 * pointsPerUnitX, tolerance);
    EXPECT_NEAR(after->yMax - before->yMax, 60 * pointsPerUnitY, tolerance);
    dialog->reject();
}

// The two "Ustawienia" commands of the main window open the dialog in their
// mode, at the left edge, with formatting mode set while it is open.
TEST(FormattingCommands, OpenTheDialogInTheirModeWithFormattingModeSet)
{
    AppTest a;
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    TFKalibracja &dialog = app.formattingDialog();
    // Lambdas without captures convert to plain function pointers, so the table can hold the
    // command next to the caption its mode must show.
    const struct
    {
        void (*command)(TFGlowna &);
        QString caption;
    } commands[] = {
        {[](TFGlowna &w) { w.Formatowaniewiadectwapodstawowe1Click(); }, QStringLiteral("Formatowanie podstawowe")},
        {[](TFGlowna &w) { w.Ustawieniaczcionki1Click(); }, QStringLiteral("Formatowanie zaawansowane")},
    };
    for (const auto &c : commands) {
        bool ran = false;
        // The command does not return until the dialog closes, so the checks are queued beforehand
        // and run inside the dialog's own event loop. The Escape at the end is what lets the
        // command return; without it the test would hang.
        QTimer::singleShot(0, &dialog, [&] {
            ran = true;
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.windowTitle(), c.caption);
            EXPECT_TRUE(app.renderer().state.formattingMode);
            EXPECT_EQ(dialog.x(), dialog.screen()->availableGeometry().left() + 5);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        c.command(app.mainWindow());
        // Shows that the queued checks really ran while the command was active; had they been
        // missed, the expectations inside them would have passed unnoticed.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog.isVisible());
        // Formatting mode must be off again after closing, or later drawings of the main window
        // would still be made in it.
        EXPECT_FALSE(app.renderer().state.formattingMode);
    }
}

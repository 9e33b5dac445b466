/*
 * Opens the real print dialog with scripted printers, messages and margin files, and checks its
 * controls, its stored choices and the print choice it hands over. A test makes a dialog for a
 * document type, shows it through run or look, acts on it while it is open, and afterwards
 * compares files, settings and recorded messages. Margin sets are loaded when the dialog is shown,
 * so files, queues and presets have to be changed before the next showing. The nested test sheet
 * window is driven from a timer, as the click that opens it does not return until it closes.
 */
#include "core/data/settings.h"
#include "core/documents/catalogue.h"
#include "modal.h"
#include "testenv.h"
#include "ui/print/printdialog.h"
#include "ui/print/testsheetdialog.h"
#include "cupsqueues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Left, right, top and bottom of page 1, then of page 2. Lines of the margin file and the value
// lists of the tests follow the same order, so reordering these names would compare the wrong
// edges.
const char *const kEdits[8] = {"Strona1LewyEdit", "Strona1PrawyEdit", "Strona1GornyEdit", "Strona1DolnyEdit",
                               "Strona2LewyEdit", "Strona2PrawyEdit", "Strona2GornyEdit", "Strona2DolnyEdit"};

// Shaped like the shipped file: A4 portrait twice, A4 landscape, A3 portrait.
const QStringList kSets{
    u8("<A4 pionowo>12,198,10,286,13,199,11,287"),
    u8("<A4 szersze marginesy>15,195,14,283,15,195,14,283"),
    u8("<A4 poziomo>10,287,10,200,10,287,10,200"),
    u8("<A3 pionowo>15,282,12,408,15,282,12,408"),
};

// Short notation for eight edit values, split at single spaces. The results stay text, so "-1" is
// compared just as the edit shows it.
QStringList split(const char *values)
{
    return QString::fromLatin1(values).split(u' ');
}

// Holds the files, the queues and the helpers for driving the dialog. The helpers find widgets by
// object name, so those names are part of what is tested.
struct PrintDialogTest : ::testing::Test
{
    TestEnv t;
    Settings settings{t.env};
    // Read by the dialog through the callbacks set in make, so a test can change the queues
    // between two showings of one dialog.
    QStringList queues{QStringLiteral("Biuro"), u8("Pokój 12")};
    QString defaultQueue = u8("Pokój 12");

    // The sets are written twice: the copy in the data folder is the one the dialog uses and
    // edits, and the one in the program folder is the original that "Przywróć oryginalne
    // ustawienia" brings back.
    void SetUp() override
    {
        writeLines(settingsFile(), {QStringLiteral("<WYKRESKUJ_PUSTE>FALSE")});
        writeLines(setFile(), kSets);
        writeLines(t.programFile(QStringLiteral("marginesy.set")), kSets);
    }
    QString settingsFile() const { return t.dataFile(QStringLiteral("ustawienia.set")); }
    QString setFile() const { return t.dataFile(QStringLiteral("marginesy.set")); }
    // Gives an empty string for a key that was never stored, which tests use to show that no
    // choice was remembered.
    QString setting(const QString &key) { return settings.strFunWczytajDanaZPlikuUstawien(key); }

    // The printer callbacks are replaced before the dialog is ever shown, so the machine's own
    // queues play no part. They refer to the fixture, so the dialog must not outlive the test.
    std::unique_ptr<TFDrukuj> make(DocId preset = DocId::Klasa1)
    {
        auto dialog = std::make_unique<TFDrukuj>(t.env, settings);
        dialog->installedPrinters = [this] { return queues; };
        dialog->defaultPrinter = [this] { return defaultQueue; };
        dialog->setPreset(catalogue::type(preset));
        return dialog;
    }

    // Shows the dialog modally with body running while it is open, and returns the result code.
    // The body has to close the dialog itself, by a button, a key or reject.
    int run(TFDrukuj &dialog, const std::function<void()> &body) { return runModal(dialog, body); }
    // Shows the dialog, lets body look at it, then cancels.
    void look(TFDrukuj &dialog, const std::function<void()> &body)
    {
        // A failed ASSERT inside body returns from body alone, so the reject below still closes
        // the dialog and the test cannot hang on it.
        run(dialog, [&] {
            body();
            dialog.reject();
        });
    }

    // Looks up by type and object name together, so a widget of another class under the same name
    // is not found. A miss is reported with the name and returns null without ending the test.
    template <typename T> static T *child(TFDrukuj &dialog, const char *name)
    {
        T *w = dialog.findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QPushButton *button(TFDrukuj &d, const char *name) { return child<QPushButton>(d, name); }
    static QComboBox *combo(TFDrukuj &d, const char *name) { return child<QComboBox>(d, name); }
    static QToolButton *nudge(TFDrukuj &d, int n)
    {
        // The byte array made here lives until the end of the whole statement, so the pointer
        // stays valid during the call.
        return child<QToolButton>(d, QStringLiteral("SpeedButton%1").arg(n).toLatin1().constData());
    }
    static QComboBox *sets(TFDrukuj &d) { return combo(d, "MarginesyComboBox"); }
    static QStringList items(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    static QStringList values(TFDrukuj &d)
    {
        QStringList out;
        for (const char *name : kEdits)
            out << child<QLineEdit>(d, name)->text();
        return out;
    }
    // The edits are read-only and disabled, so a test cannot type into them; setText works all the
    // same. The list must have eight values, as it is read by index.
    static void setValues(TFDrukuj &d, const QStringList &v)
    {
        for (int i = 0; i < 8; ++i)
            child<QLineEdit>(d, kEdits[i])->setText(v[i]);
    }
    static QStringList valuesOfLine(const QString &line) { return line.mid(line.indexOf(u'>') + 1).split(u','); }

    // Opens "Arkusz próbny" from the print dialog; body acts in it and must close it.
    static void withTestSheet(TFDrukuj &d, const std::function<void(TFArkuszProbny &)> &body)
    {
        // The timer is started before the click because the click blocks while the sheet is open;
        // the timer then fires inside the sheet's own event loop. The flag shows that the body did
        // run, as otherwise a sheet that never opened would pass unseen.
        bool ran = false;
        QTimer::singleShot(0, &d, [&] {
            auto *sheet = d.findChild<TFArkuszProbny *>();
            ASSERT_NE(sheet, nullptr);
            ran = true;
            body(*sheet);
            // A body that leaves the sheet open would block the click for good. It is reported as
            // a failure and the sheet closed, so the other tests can go on.
            if (sheet->isVisible()) {
                ADD_FAILURE() << "the test sheet window is still open";
                sheet->reject();
            }
        });
        button(d, "ArkuszProbnyButton")->click();
        EXPECT_TRUE(ran);
    }
    static QSpinBox *reading(TFArkuszProbny &sheet, const char *name)
    {
        auto *spin = sheet.findChild<QSpinBox *>(QLatin1String(name));
        EXPECT_NE(spin, nullptr) << name;
        return spin;
    }
    // Enters a reading as a user would. Selecting the old text first makes the typed number
    // replace it; for -1 the minus sign is typed too.
    static void read(TFArkuszProbny &sheet, const char *name, int value)
    {
        QSpinBox *spin = reading(sheet, name);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
    }
};

TEST_F(PrintDialogTest, EveryControlHasItsNameAndCaption)
{
    auto d = make();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Drukowanie"));
    const struct
    {
        const char *name;
        const char *caption;
    } buttons[] = {
        {"ZapiszButton", "Zapisz jako nowe ustawienia"}, {"BitBtn1", "Zapisz edycje ustawień"},
        {"BitBtn2", "Usuń ustawienia"}, {"ResetButton", "Przywróć oryginalne ustawienia"},
        {"DrukujButton", "Drukuj"}, {"AnulujButton", "Anuluj"}, {"PomocButton", "Pomoc"},
    };
    for (const auto &b : buttons) {
        ASSERT_NE(button(*d, b.name), nullptr);
        EXPECT_EQ(button(*d, b.name)->text(), u8(b.caption)) << b.name;
    }
    // The default button is the one that Enter presses from a control that does not use the key
    // itself.
    EXPECT_TRUE(button(*d, "DrukujButton")->isDefault());
    ASSERT_NE(child<QCheckBox>(*d, "DuplexCheck"), nullptr);
    EXPECT_EQ(child<QCheckBox>(*d, "DuplexCheck")->text(), u8("Drukuj w trybie duplex"));
    EXPECT_FALSE(child<QCheckBox>(*d, "DuplexCheck")->isChecked());
    // The order matters to other tests, which pick by index: 0 is A3 and 1 is A4 here, 0 is
    // "pionowa" and 1 is "pozioma" below.
    EXPECT_EQ(items(combo(*d, "PageSizeComboBox")), (QStringList{QStringLiteral("A3"), QStringLiteral("A4")}));
    EXPECT_EQ(items(combo(*d, "PageOrientationComboBox")),
              (QStringList{QStringLiteral("pionowa"), QStringLiteral("pozioma")}));
    ASSERT_NE(combo(*d, "DrukarkiComboBox"), nullptr);
    ASSERT_NE(sets(*d), nullptr);
    EXPECT_FALSE(sets(*d)->isEditable());
    // Before the first showing no set is loaded, so each edit still has its zero even though make
    // has already chosen a preset. Values change through sets and nudges, not by typing.
    for (const char *name : kEdits) {
        auto *edit = child<QLineEdit>(*d, name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("0"));
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->isEnabled());
    }

    // Each group holds its four buttons.
    const struct
    {
        // Titles are compared exactly, including the blanks at their start and end.
        const char *title;
        int first;
    } groups[] = {
        {" Pozycjonowanie wydruku str 1 ", 1},
        {" Pozycjonowanie wydruku str 2 ", 5},
        {" Szerokość / wysokość wydruku str 1", 9},
        {" Szerokość / wysokość wydruku str 2", 13},
    };
    QStringList titles;
    for (const QGroupBox *g : d->findChildren<QGroupBox *>())
        titles << g->title();
    for (const auto &g : groups) {
        SCOPED_TRACE(g.title);
        // Finds the box by its position among the titles. The list of boxes is fetched again below
        // in the same order, so the position fits both.
        const qsizetype at = titles.indexOf(u8(g.title));
        ASSERT_GE(at, 0);
        const QGroupBox *box = d->findChildren<QGroupBox *>()[at];
        // The search runs inside the box, so a button placed in the wrong group fails although the
        // dialog as a whole has it.
        for (int n = g.first; n < g.first + 4; ++n)
            EXPECT_NE(box->findChild<QToolButton *>(QStringLiteral("SpeedButton%1").arg(n)), nullptr) << n;
    }
}

TEST_F(PrintDialogTest, PrintersComeWithAPdfEntryLastAndTheUsersChoiceStaysForTheRun)
{
    auto d = make();
    look(*d, [&] {
        EXPECT_EQ(items(combo(*d, "DrukarkiComboBox")), (QStringList{QStringLiteral("Biuro"), u8("Pokój 12"), "PDF"}));
        EXPECT_EQ(combo(*d, "DrukarkiComboBox")->currentText(), u8("Pokój 12"));
        // Picks "Biuro", which is not the default, to tell a remembered choice from the default
        // printer in the showings below.
        combo(*d, "DrukarkiComboBox")->setCurrentIndex(0);
        child<QCheckBox>(*d, "DuplexCheck")->setChecked(true);
    });
    // A queue added since is listed; the choice and the duplex box stay.
    queues.prepend(QStringLiteral("Nowa"));
    // The new queue comes first and pushes "Biuro" from index 0 to 1, so the choice must be kept
    // by name; keeping the index would select "Nowa". The size is three queues and the PDF entry.
    look(*d, [&] {
        EXPECT_EQ(items(combo(*d, "DrukarkiComboBox")).size(), 4);
        EXPECT_EQ(combo(*d, "DrukarkiComboBox")->currentText(), QStringLiteral("Biuro"));
        EXPECT_TRUE(child<QCheckBox>(*d, "DuplexCheck")->isChecked());
    });
    // An export starts on the PDF file and leaves the user's printer for the next print.
    d->setToPdf(true);
    look(*d, [&] { EXPECT_EQ(combo(*d, "DrukarkiComboBox")->currentText(), QStringLiteral("PDF")); });
    d->setToPdf(false);
    // Going to PDF for an export must not overwrite the user's printer, which is back as soon as
    // the export flag is off.
    look(*d, [&] { EXPECT_EQ(combo(*d, "DrukarkiComboBox")->currentText(), QStringLiteral("Biuro")); });

    // A queue named like the PDF entry is still a queue.
    queues = QStringList{QStringLiteral("PDF")};
    defaultQueue.clear();
    // A new dialog, since the first one still remembers the printer chosen in it.
    auto other = make();
    look(*other, [&] {
        QComboBox *printers = combo(*other, "DrukarkiComboBox");
        // Both entries read "PDF", so the text cannot tell them apart. Index 0 is the queue, and
        // the checks below show it gives a printer name and no file path.
        EXPECT_EQ(items(printers), (QStringList{"PDF", "PDF"}));
        EXPECT_EQ(printers->currentIndex(), 0);
        EXPECT_EQ(other->choice().printerName, QStringLiteral("PDF"));
        EXPECT_TRUE(other->choice().pdfPath.isEmpty());
    });

    // No queue at all: the PDF file is what there is.
    queues.clear();
    auto none = make();
    look(*none, [&] {
        EXPECT_EQ(items(combo(*none, "DrukarkiComboBox")), QStringList{"PDF"});
        EXPECT_EQ(combo(*none, "DrukarkiComboBox")->currentIndex(), 0);
    });
}

// What prints is what the dialog shows: the preset's set is selected and loaded.
TEST_F(PrintDialogTest, ThePresetSelectsAndLoadsTheSetForItsSheet)
{
    // The set used last is on purpose not one that a preset wants, so a dialog that preferred it
    // would fail the portrait A4 cases.
    writeLines(settingsFile(), {QStringLiteral("<MARGINESY>A4 szersze marginesy")});
    const struct
    {
        DocId document;
        const char *paper, *orientation, *set, *values;
    } cases[] = {
        {DocId::Klasa1, "A4", "pionowa", "A4 pionowo", "12 198 10 286 13 199 11 287"},
        {DocId::ArkuszStr3, "A4", "pozioma", "A4 poziomo", "10 287 10 200 10 287 10 200"},
        {DocId::ArkuszStr6, "A4", "pionowa", "A4 pionowo", "12 198 10 286 13 199 11 287"},
        {DocId::ArkuszStr2b, "A3", "pionowa", "A3 pionowo", "15 282 12 408 15 282 12 408"},
        {DocId::ArkuszStr6b, "A3", "pionowa", "A3 pionowo", "15 282 12 408 15 282 12 408"},
    };
    // One dialog goes through all the cases, so a set or sheet left from the case before would
    // show up in the next.
    auto d = make();
    for (const auto &c : cases) {
        SCOPED_TRACE(catalogue::type(c.document).idName.toStdString());
        d->setPreset(catalogue::type(c.document));
        look(*d, [&] {
            EXPECT_EQ(combo(*d, "PageSizeComboBox")->currentText(), u8(c.paper));
            EXPECT_EQ(combo(*d, "PageOrientationComboBox")->currentText(), u8(c.orientation));
            EXPECT_EQ(items(sets(*d)), (QStringList{u8("A4 pionowo"), u8("A4 szersze marginesy"), u8("A4 poziomo"),
                                                    u8("A3 pionowo")}));
            EXPECT_EQ(sets(*d)->currentText(), u8(c.set));
            EXPECT_EQ(values(*d), split(c.values));
            // The choice is read while the dialog is open and must name the set that is shown.
            EXPECT_EQ(d->choice().margins.name, u8(c.set));
        });
        // The loaded set is the last used one; no choice is remembered for the sheet.
        EXPECT_EQ(setting(Settings::kMargins), u8(c.set));
        // The key joins paper and orientation, as in "<MARGINESY A4 pionowa>". Storing it for a
        // set that the preset selected would make the preset count as the user's choice from then
        // on.
        EXPECT_EQ(setting(TFDrukuj::sheetKey(u8(c.paper), u8(c.orientation))), QString());
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(PrintDialogTest, TheSetLastChosenForAPaperAndOrientationWinsOverThePreset)
{
    auto d = make(DocId::Klasa1);
    look(*d, [&] {
        // Index 1 is the set with wider margins. A change of the list while the dialog is open
        // counts as the user's choice and is stored at once, although look then cancels the
        // dialog.
        sets(*d)->setCurrentIndex(1);  // the user's choice
        EXPECT_EQ(values(*d), split("15 195 14 283 15 195 14 283"));
    });
    EXPECT_EQ(setting(u8("<MARGINESY A4 pionowa>")), u8("A4 szersze marginesy"));
    EXPECT_EQ(setting(Settings::kMargins), u8("A4 szersze marginesy"));

    // Another portrait A4 document takes the chosen set.
    d->setPreset(catalogue::type(DocId::ArkuszStr1));
    // The choice belongs to the sheet and not to the document, so a different document on the same
    // sheet finds it.
    look(*d, [&] {
        EXPECT_EQ(sets(*d)->currentText(), u8("A4 szersze marginesy"));
        EXPECT_EQ(values(*d), split("15 195 14 283 15 195 14 283"));
    });
    // A landscape page keeps its preset: the choice was for portrait.
    d->setPreset(catalogue::type(DocId::ArkuszStr2));
    look(*d, [&] { EXPECT_EQ(sets(*d)->currentText(), u8("A4 poziomo")); });
    // Turning the sheet in the dialog takes the set chosen for the new sheet,
    // and keeps the shown one when none was.
    d->setPreset(catalogue::type(DocId::Klasa1));
    look(*d, [&] {
        QComboBox *orientation = combo(*d, "PageOrientationComboBox");
        // Turns to landscape, for which nothing is stored yet, so the portrait set stays on show.
        orientation->setCurrentIndex(1);
        EXPECT_EQ(sets(*d)->currentText(), u8("A4 szersze marginesy"));
        // Stores "A4 poziomo" for landscape, so each orientation now has a choice of its own and
        // turning the sheet back and forth switches between the two.
        sets(*d)->setCurrentIndex(2);
        orientation->setCurrentIndex(0);
        EXPECT_EQ(sets(*d)->currentText(), u8("A4 szersze marginesy"));
        EXPECT_EQ(values(*d), split("15 195 14 283 15 195 14 283"));
        orientation->setCurrentIndex(1);
        EXPECT_EQ(sets(*d)->currentText(), u8("A4 poziomo"));
        EXPECT_EQ(values(*d), split("10 287 10 200 10 287 10 200"));
    });
    // Both entries stand side by side; choosing for one orientation has not changed the other.
    EXPECT_EQ(setting(u8("<MARGINESY A4 pozioma>")), u8("A4 poziomo"));
    EXPECT_EQ(setting(u8("<MARGINESY A4 pionowa>")), u8("A4 szersze marginesy"));
    // A remembered set that is gone from the file leaves the preset.
    writeLines(setFile(), {kSets[0], kSets[2], kSets[3]});
    // The settings still name the set with wider margins, but its line was just left out of the
    // file. The preset has to step in and not an empty selection.
    d->setPreset(catalogue::type(DocId::Koniec));
    look(*d, [&] {
        EXPECT_EQ(sets(*d)->currentText(), u8("A4 pionowo"));
        EXPECT_EQ(values(*d), split("12 198 10 286 13 199 11 287"));
    });
}

// One row per button and guard: the eight values before and after a press.
TEST_F(PrintDialogTest, NudgesMoveAndResizeOnePageAndStopAtTheirGuards)
{
    // Each press moves edges by one step: "wider" turns left 12 and right 198 into 11 and 199. The
    // four fives belong to the other page and must stay as they are. The guards differ between the
    // pages, and so does the order of the buttons: 11 is taller and 12 shorter, but 16 is taller
    // and 15 shorter. When a guard changes, its row has to change with it.
    const struct
    {
        int button;
        const char *before, *after;
    } cases[] = {
        // page 1: left right top bottom, page 2: the same
        {1, "12 198 10 286 5 5 5 5", "12 198 9 285 5 5 5 5"},   // up
        {1, "12 198 1 286 5 5 5 5", "12 198 1 286 5 5 5 5"},    // top at 1: nothing
        {1, "12 198 0 286 5 5 5 5", "12 198 -1 285 5 5 5 5"},   // only exactly 1 stops it
        {3, "12 198 1 286 5 5 5 5", "12 198 2 287 5 5 5 5"},    // down
        {2, "12 198 10 286 5 5 5 5", "11 197 10 286 5 5 5 5"},  // left
        {2, "1 198 10 286 5 5 5 5", "1 198 10 286 5 5 5 5"},    // left at 1: nothing
        {2, "5 1 10 286 5 5 5 5", "4 1 10 286 5 5 5 5"},        // right at 1: only left
        {4, "12 198 10 286 5 5 5 5", "13 199 10 286 5 5 5 5"},  // right
        {9, "12 198 10 286 5 5 5 5", "11 199 10 286 5 5 5 5"},  // wider
        {9, "1 198 10 286 5 5 5 5", "1 198 10 286 5 5 5 5"},    // left at 1: nothing
        {10, "12 198 10 286 5 5 5 5", "13 197 10 286 5 5 5 5"}, // narrower
        {10, "12 1 10 286 5 5 5 5", "12 1 10 286 5 5 5 5"},     // right at 1: nothing
        {11, "12 198 10 286 5 5 5 5", "12 198 9 287 5 5 5 5"},  // taller
        {11, "12 198 1 286 5 5 5 5", "12 198 1 286 5 5 5 5"},   // top at 1: nothing
        {12, "12 198 10 286 5 5 5 5", "12 198 11 285 5 5 5 5"}, // shorter
        {12, "12 198 10 1 5 5 5 5", "12 198 11 1 5 5 5 5"},     // bottom at 1: only top
        {5, "5 5 5 5 13 199 11 287", "5 5 5 5 13 199 10 286"},  // page 2 up
        {5, "5 5 5 5 13 199 1 287", "5 5 5 5 13 199 1 287"},    // top at 1: nothing
        {7, "5 5 5 5 13 199 11 287", "5 5 5 5 13 199 12 288"},  // down
        {6, "5 5 5 5 13 199 11 287", "5 5 5 5 12 198 11 287"},  // left
        {6, "5 5 5 5 1 199 11 287", "5 5 5 5 1 199 11 287"},    // left at 1: nothing
        {6, "5 5 5 5 5 1 11 287", "5 5 5 5 4 0 11 287"},        // no guard on the right here
        {8, "5 5 5 5 13 199 11 287", "5 5 5 5 14 200 11 287"},  // right
        {13, "5 5 5 5 13 199 11 287", "5 5 5 5 12 200 11 287"}, // wider
        {13, "5 5 5 5 1 199 11 287", "5 5 5 5 1 199 11 287"},   // left at 1: nothing
        {14, "5 5 5 5 13 199 11 287", "5 5 5 5 14 198 11 287"}, // narrower
        {14, "5 5 5 5 13 1 11 287", "5 5 5 5 14 0 11 287"},     // no guard
        {16, "5 5 5 5 13 199 11 287", "5 5 5 5 13 199 10 288"}, // taller
        {16, "5 5 5 5 13 199 1 287", "5 5 5 5 13 199 1 287"},   // top at 1: nothing
        {15, "5 5 5 5 13 199 11 287", "5 5 5 5 13 199 12 286"}, // shorter
        {15, "5 5 5 5 13 199 11 1", "5 5 5 5 13 199 12 0"},     // no guard
    };
    const QByteArray file = readBytes(setFile());
    auto d = make();
    look(*d, [&] {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "SpeedButton" << c.button << " from " << c.before);
            // All eight values are set again for each row, since the press before has changed
            // them.
            setValues(*d, split(c.before));
            QToolButton *b = nudge(*d, c.button);
            ASSERT_NE(b, nullptr);
            b->click();
            EXPECT_EQ(values(*d), split(c.after));
        }
    });
    // Nudges change the edits only.
    EXPECT_EQ(readBytes(setFile()), file);
}

TEST_F(PrintDialogTest, ANewSetIsSavedUnderANameTheFileCanHoldAndNotOverAnExistingOne)
{
    auto d = make();
    // A name with a comma, then an existing one, then a good one.
    t.dialogs.inputAnswers = {u8("A4, moja"), u8("A3 pionowo"), u8("Moja drukarka")};
    // One click uses up all three answers: the name is asked for again until it can be used or the
    // user cancels.
    look(*d, [&] {
        setValues(*d, split("11 197 9 285 13 199 11 287"));
        button(*d, "ZapiszButton")->click();
        // The new set is selected and its values are the ones saved.
        EXPECT_EQ(sets(*d)->currentText(), u8("Moja drukarka"));
        EXPECT_EQ(items(sets(*d)).size(), 5);
        EXPECT_EQ(values(*d), split("11 197 9 285 13 199 11 287"));
    });
    EXPECT_EQ(t.dialogs.fileDialogs, QStringList(3, u8("input:Nowe ustawienia|Nazwa")));
    // Each asking again proposes what was typed.
    EXPECT_EQ(t.dialogs.proposals, (QStringList{u8("marginesy"), u8("A4, moja"), u8("A3 pionowo")}));
    // Two messages for three answers, as the third name is accepted. A comma is refused because it
    // separates the values in a line of the file.
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[0].text, u8("Nazwa ustawień nie może zawierać przecinka."));
    EXPECT_EQ(t.dialogs.shown[1].text,
              u8("Ustawienia o nazwie „A3 pionowo” już są zapisane.\nPodaj inną nazwę albo zapisz zmiany w tych "
                 "ustawieniach przyciskiem „Zapisz edycje ustawień”."));
    for (const auto &shown : t.dialogs.shown) {
        EXPECT_EQ(shown.caption, u8("Nowe ustawienia"));
        EXPECT_EQ(shown.icon, MsgIcon::Warning);
    }
    // The new set is added as the last line and the existing ones are left as they were.
    EXPECT_EQ(readLines(setFile()), kSets + QStringList{u8("<Moja drukarka>11,197,9,285,13,199,11,287")});
    // Saving a new set also counts as choosing it for this sheet, so it is selected the next time.
    EXPECT_EQ(setting(u8("<MARGINESY A4 pionowa>")), u8("Moja drukarka"));
    EXPECT_EQ(setting(Settings::kMargins), u8("Moja drukarka"));

    // Cancelling the name saves nothing and keeps the edits.
    t.dialogs.inputAnswers = {std::nullopt};
    look(*d, [&] {
        setValues(*d, split("1 2 3 4 5 6 7 8"));
        button(*d, "ZapiszButton")->click();
        EXPECT_EQ(values(*d), split("1 2 3 4 5 6 7 8"));
    });
    // Four original sets and the one saved before: the cancelled name added nothing.
    EXPECT_EQ(readLines(setFile()).size(), 5);
}

// Saving an edited set deletes its old line and adds a new one at the end. The file's order
// therefore changes, while the open list must not jump under the user.
TEST_F(PrintDialogTest, SavingEditsMovesTheSetToTheEndWhileTheListKeepsItsOrder)
{
    auto d = make();
    look(*d, [&] {
        ASSERT_EQ(sets(*d)->currentIndex(), 0);
        // Moves page 1 to the right by one, so 12 and 198 become 13 and 199. The last line
        // expected in the file below has these numbers.
        nudge(*d, 4)->click();
        button(*d, "BitBtn1")->click();
        EXPECT_EQ(items(sets(*d)).first(), u8("A4 pionowo"));
        EXPECT_EQ(sets(*d)->currentText(), u8("A4 pionowo"));
    });
    EXPECT_EQ(readLines(setFile()),
              (QStringList{kSets[1], kSets[2], kSets[3], u8("<A4 pionowo>13,199,10,286,13,199,11,287")}));
    // The file as it was is kept beside it under the ending ".bak".
    EXPECT_TRUE(QFile::exists(t.dataFile(QStringLiteral("marginesy.bak"))));

    // The presets still find their sets, though the file's order has changed.
    const struct
    {
        DocId document;
        const char *set;
    } presets[] = {
        {DocId::Klasa1, "A4 pionowo"}, {DocId::ArkuszStr3b, "A3 pionowo"}, {DocId::ArkuszStr5, "A4 poziomo"}};
    // Each preset is looked up by the name of its set. A lookup by position would now find the
    // wrong one, as "A4 pionowo" has moved from first to last.
    for (const auto &p : presets) {
        d->setPreset(catalogue::type(p.document));
        look(*d, [&] { EXPECT_EQ(sets(*d)->currentText(), u8(p.set)); });
    }

    // A failed delete saves nothing.
    const QByteArray before = readBytes(setFile());
    // Makes the copy back onto the margin file fail, which is part of deleting the old line. If
    // the new line were added all the same, the file would hold the set twice.
    t.platform.failCopyTo[setFile()] = ENOSPC;
    look(*d, [&] {
        nudge(*d, 4)->click();
        button(*d, "BitBtn1")->click();
    });
    EXPECT_EQ(readBytes(setFile()), before);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    // The message names bFunSkasujWpis, so it was the deleting step that failed and ended the
    // save.
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(u8("Funkcja: bFunSkasujWpis()\n\nBłąd kopiowania pliku z\n")));
}

TEST_F(PrintDialogTest, DeletingAndRestoringReloadTheListWithoutAQuestion)
{
    auto d = make(DocId::ArkuszStr2b);
    look(*d, [&] {
        // Confirms the selection before the delete, as the button acts on the set selected in the
        // list.
        ASSERT_EQ(sets(*d)->currentText(), u8("A3 pionowo"));
        button(*d, "BitBtn2")->click();
        // Neither the preset's set nor the last used one is left: the first is taken.
        EXPECT_EQ(items(sets(*d)), (QStringList{u8("A4 pionowo"), u8("A4 szersze marginesy"), u8("A4 poziomo")}));
        EXPECT_EQ(sets(*d)->currentText(), u8("A4 pionowo"));
        // Restoring brings the preset's set back, and it is selected again in place of the first
        // one taken after the delete.
        button(*d, "ResetButton")->click();
        EXPECT_EQ(items(sets(*d)).size(), 4);
        EXPECT_EQ(sets(*d)->currentText(), u8("A3 pionowo"));
        EXPECT_EQ(values(*d), split("15 282 12 408 15 282 12 408"));
    });
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_EQ(readLines(setFile()), kSets);

    // A file that cannot be read leaves the list empty and the edits as they were.
    look(*d, [&] {
        // Values no set contains, so any loading that still took place would be noticed. Then the
        // file is removed and the copy from the program folder made to fail, so neither restoring
        // nor reading can work.
        setValues(*d, split("1 2 3 4 5 6 7 8"));
        QFile::remove(setFile());
        t.platform.failCopyTo[setFile()] = EACCES;
        button(*d, "ResetButton")->click();
        EXPECT_EQ(sets(*d)->count(), 0);
        EXPECT_EQ(values(*d), split("1 2 3 4 5 6 7 8"));
        // With nothing selected, nothing is saved or deleted under an empty name.
        button(*d, "BitBtn1")->click();
        button(*d, "BitBtn2")->click();
    });
    // Saving without a selection has not created a new margin file either.
    EXPECT_FALSE(QFile::exists(setFile()));
    const QStringList texts = t.dialogs.texts();
    // One message each for the failed restore, the failed reading of the list, the save and the
    // delete, in that order.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].startsWith(u8("Funkcja: ResetButtonClick()\n\nBłąd kopiowania plik z\n")));
    EXPECT_TRUE(texts[1].startsWith(u8("Funkcja: bFunWczytajListeUstawienMarginesow()\n\n")));
    EXPECT_EQ(t.dialogs.shown[2].caption, u8("Brak wyboru"));
    EXPECT_EQ(t.dialogs.shown[3].caption, u8("Brak wyboru"));
}

// Follows changes made in the dialog into the choice that printing uses, for all three kinds of
// sheet in the preset sets.
TEST_F(PrintDialogTest, DrukujHandsOverWhatTheDialogShows)
{
    auto d = make(DocId::Koniec);
    EXPECT_EQ(run(*d,
                  [&] {
                      combo(*d, "DrukarkiComboBox")->setCurrentIndex(0);
                      child<QCheckBox>(*d, "DuplexCheck")->setChecked(true);
                      // Moves page 1 down by one without saving, so top 10 and bottom 286 become
                      // 11 and 287.
                      nudge(*d, 3)->click();
                      button(*d, "DrukujButton")->click();
                  }),
              QDialog::Accepted);
    // Read after the dialog has closed: the choice must still be there for the caller that prints.
    const PrintChoice c = d->choice();
    EXPECT_EQ(c.printerName, QStringLiteral("Biuro"));
    EXPECT_TRUE(c.pdfPath.isEmpty());
    EXPECT_EQ(c.paper, QPageSize::A4);
    EXPECT_EQ(c.orientation, QPageLayout::Portrait);
    EXPECT_TRUE(c.duplex);
    EXPECT_EQ(c.margins.name, u8("A4 pionowo"));
    // The values come from the edits and not from the file, so an unsaved nudge is printed. The
    // set keeps its name although its values now differ from the stored ones.
    EXPECT_EQ(QStringList(std::begin(c.margins.values), std::end(c.margins.values)),
              split("12 198 11 287 13 199 11 287"));

    // The same dialog is used again for another sheet; neither the paper nor the nudge from before
    // may carry over.
    d->setPreset(catalogue::type(DocId::ArkuszStr6b));
    run(*d, [&] { button(*d, "DrukujButton")->click(); });
    EXPECT_EQ(d->choice().paper, QPageSize::A3);
    EXPECT_EQ(d->choice().margins.name, u8("A3 pionowo"));
    d->setPreset(catalogue::type(DocId::ArkuszStr4));
    run(*d, [&] { button(*d, "DrukujButton")->click(); });
    EXPECT_EQ(d->choice().paper, QPageSize::A4);
    EXPECT_EQ(d->choice().orientation, QPageLayout::Landscape);
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(PrintDialogTest, ThePdfEntryAsksForAFileAndACancelStaysInTheDialog)
{
    const QString target = t.root.filePath(QStringLiteral("świadectwo.pdf"));
    // The first answer cancels the file chooser, the second names a file, which matches the two
    // clicks on "Drukuj" below.
    t.dialogs.fileAnswers = {std::nullopt, target};
    auto d = make();
    EXPECT_EQ(run(*d,
                  [&] {
                      QComboBox *printers = combo(*d, "DrukarkiComboBox");
                      // The PDF entry is the last one, after the queues, so it is picked by
                      // position and not by its text.
                      printers->setCurrentIndex(printers->count() - 1);
                      button(*d, "DrukujButton")->click();
                      EXPECT_TRUE(d->isVisible());
                      button(*d, "DrukujButton")->click();
                  }),
              QDialog::Accepted);
    EXPECT_EQ(t.dialogs.fileDialogs, QStringList(2, u8("save:Drukuj do pliku PDF|PDF (*.pdf)")));
    // A path and an empty printer name mark a print into a file. For a queue it is the other way
    // round.
    EXPECT_EQ(d->choice().pdfPath, target);
    EXPECT_TRUE(d->choice().printerName.isEmpty());

    // The next time proposes the same file, and replacing it is asked first.
    writeBytes(target, "%PDF-1.4\n");
    // The same file is chosen twice: the first time replacing it is declined, so the dialog stays
    // open, and the second time it is confirmed.
    t.dialogs.fileAnswers = {target, target};
    t.dialogs.answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_EQ(run(*d,
                  [&] {
                      EXPECT_EQ(combo(*d, "DrukarkiComboBox")->currentText(), QStringLiteral("PDF"));
                      button(*d, "DrukujButton")->click();
                      EXPECT_TRUE(d->isVisible());
                      button(*d, "DrukujButton")->click();
                  }),
              QDialog::Accepted);
    // The first two proposals belong to the showing before, so they are skipped; both new ones are
    // the path used last.
    EXPECT_EQ(t.dialogs.proposals.mid(2), QStringList(2, target));
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[0].text, u8("Wybrany plik już istnieje.\nCzy chcesz zastąpić istniejący plik ?"));
    EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::YesNo);
}

// Compares each edge with the size of the paper, turned for landscape, and asks when one lies
// outside. An edge exactly on the border still fits, so 210 passes on portrait A4 and 211 does
// not.
TEST_F(PrintDialogTest, APageBeyondTheSheetIsAskedAboutBeforePrinting)
{
    const struct
    {
        DocId document;  // gives paper, orientation and pages
        const char *values;
        bool asked;
    } cases[] = {
        {DocId::Klasa1, "12 198 10 286 13 199 11 287", false},
        {DocId::Klasa1, "0 210 0 297 0 210 0 297", false},  // edge to edge still fits
        {DocId::Klasa1, "12 211 10 286 13 199 11 287", true},
        {DocId::Klasa1, "12 198 10 286 13 199 -1 287", true},  // page 2 counts on two pages
        {DocId::ArkuszStr1, "12 198 10 286 13 199 -1 287", false},  // but not on one
        {DocId::ArkuszStr2, "10 287 10 200 0 0 0 0", false},  // landscape A4 is 297 wide
        {DocId::ArkuszStr2, "10 287 10 211 0 0 0 0", true},  // and 210 high
        {DocId::ArkuszStr6, "10 287 10 200 0 0 0 0", true},  // the same set on portrait A4
        {DocId::ArkuszStr6b, "15 282 12 408 0 0 0 0", false},
        {DocId::ArkuszStr6b, "15 282 12 421 0 0 0 0", true},
    };
    auto d = make();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << catalogue::type(c.document).idName.toStdString() << " " << c.values);
        // Messages are counted for each case alone, so those of the case before have to go.
        t.dialogs.shown.clear();
        d->setPreset(catalogue::type(c.document));
        // An answer is queued only where a question is expected, so none is left over to be used
        // by a later case.
        if (c.asked)
            t.dialogs.answers = {MsgAnswer::No};
        run(*d, [&] {
            setValues(*d, split(c.values));
            button(*d, "DrukujButton")->click();
            // No goes back to the dialog.
            EXPECT_EQ(d->isVisible(), c.asked);
            // After a No the dialog is still open, and run would not return unless it were closed
            // here.
            if (d->isVisible())
                d->reject();
        });
        EXPECT_EQ(t.dialogs.shown.size(), c.asked ? 1u : 0u);
    }

    // What the question says, and Yes prints.
    t.dialogs.shown.clear();
    t.dialogs.answers = {MsgAnswer::Yes};
    d->setPreset(catalogue::type(DocId::Klasa1));
    EXPECT_EQ(run(*d,
                  [&] {
                      // Lies outside at four edges of A4, which measures 210 x 297: left -2 gives
                      // 2 mm, right 215 gives 5 mm, top -1 of page 2 gives 1 mm and bottom 300
                      // gives 3 mm. The edges within the sheet are not mentioned in the question.
                      setValues(*d, split("-2 215 10 286 13 199 -1 300"));
                      button(*d, "DrukujButton")->click();
                  }),
              QDialog::Accepted);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text,
              u8("Wydruk wychodzi poza arkusz A4 pionowo (210 x 297 mm):\n"
                 "strona 1: lewa krawędź 2 mm przed lewym brzegiem, prawa krawędź 5 mm za prawym brzegiem\n"
                 "strona 2: górna krawędź 1 mm nad górnym brzegiem, dolna krawędź 3 mm pod dolnym brzegiem\n\n"
                 "To, co wyjdzie poza arkusz, nie zostanie wydrukowane.\nCzy mimo to drukować?"));
    EXPECT_EQ(t.dialogs.shown[0].caption, u8("Drukowanie"));
    EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::YesNo);
}

TEST_F(PrintDialogTest, EnterPrintsEscapeCancelsAndTabReachesEveryControl)
{
    auto d = make();
    // Enter prints from where the dialog opens and from the set list.
    EXPECT_EQ(run(*d,
                  [&] {
                      // The application has a focus widget only once one of its windows is active,
                      // so a key sent earlier would have no target.
                      ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                  }),
              QDialog::Accepted);
    EXPECT_EQ(run(*d,
                  [&] {
                      ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
                      // A combo box takes some keys for itself; Enter in the closed list must
                      // still reach the default button.
                      sets(*d)->setFocus();
                      QTest::keyClick(sets(*d), Qt::Key_Return);
                  }),
              QDialog::Accepted);
    EXPECT_EQ(run(*d,
                  [&] {
                      ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                  }),
              QDialog::Rejected);

    // Tab from the printer list visits every control once, nudges included,
    // and a nudge works from the keyboard.
    run(*d, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        combo(*d, "DrukarkiComboBox")->setFocus(Qt::TabFocusReason);
        QStringList visited{QApplication::focusWidget()->objectName()};
        // The walk ends when it comes back to its first control. The limit of 40, above the 29
        // controls expected, ends the loop if it never does.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = QApplication::focusWidget()->objectName();
            if (name == visited.first())
                break;
            visited << name;
        }
        QStringList expected{"DrukarkiComboBox", "PageSizeComboBox", "PageOrientationComboBox", "DuplexCheck",
                             "MarginesyComboBox"};
        // The nudges are visited in the order given here, which does not follow their numbers, so
        // it has to be kept when a button is moved.
        for (int n : {1, 2, 4, 3, 5, 6, 8, 7, 11, 10, 9, 12, 16, 14, 13, 15})
            expected << QStringLiteral("SpeedButton%1").arg(n);
        expected << "ZapiszButton" << "BitBtn1" << "BitBtn2" << "ResetButton" << "PomocButton" << "ArkuszProbnyButton" << "DrukujButton"
                 << "AnulujButton";
        EXPECT_EQ(visited, expected);

        const QStringList before = values(*d);
        QToolButton *down = nudge(*d, 3);
        down->setFocus(Qt::TabFocusReason);
        QTest::keyClick(down, Qt::Key_Space);
        // Index 2 is the top edge of page 1, which button 3 moves down by one. The second press
        // below is measured from the same start and so adds two.
        EXPECT_EQ(values(*d)[2].toInt(), before[2].toInt() + 1);
        // Enter on a focused nudge presses it and prints nothing.
        QTest::keyClick(down, Qt::Key_Return);
        EXPECT_EQ(values(*d)[2].toInt(), before[2].toInt() + 2);
        EXPECT_TRUE(d->isVisible());
        // Closes the dialog from the nudge; without it run would wait for ever, as nothing else
        // here closes the window.
        QTest::keyClick(down, Qt::Key_Escape);
    });
}

// What the user reads off the test sheet corrects the chosen set as the
// nudges would and saves it as "Zapisz edycje ustawień" does; Enter applies.
TEST_F(PrintDialogTest, TheTestSheetCorrectsTheChosenSetAndSavesIt)
{
    auto d = make();
    look(*d, [&] {
        ASSERT_EQ(sets(*d)->currentText(), u8("A4 pionowo"));
        withTestSheet(*d, [&](TFArkuszProbny &sheet) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
            EXPECT_EQ(sheet.windowTitle(), u8("Arkusz próbny"));
            EXPECT_TRUE(reading(sheet, "Strona2PionowoEdit")->isVisible());
            // Each reading is taken off the edges: 2 across turns left 12 and right 198 into 10
            // and 196, -1 in height moves the bottom of page 1 from 286 to 287, and 1 upright on
            // page 2 turns 11 and 287 into 10 and 286.
            read(sheet, "Strona1PoziomoEdit", 2);
            read(sheet, "Strona1WysokoscEdit", -1);
            read(sheet, "Strona2PionowoEdit", 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(sheet.isVisible());
        });
        EXPECT_EQ(values(*d), split("10 196 10 287 13 199 10 286"));
        EXPECT_EQ(sets(*d)->currentText(), u8("A4 pionowo"));
    });
    // The correction is in the file although the print dialog itself was cancelled, and the line
    // has moved to the end as with any saved edit.
    EXPECT_EQ(readLines(setFile()),
              (QStringList{kSets[1], kSets[2], kSets[3], u8("<A4 pionowo>10,196,10,287,13,199,10,286")}));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(u8("Ustawienia „A4 pionowo” poprawiono i zapisano.")));

    // Readings that would take the page off the paper are refused: the window
    // stays open for another reading, nothing is saved, Escape closes it.
    const QByteArray before = readBytes(setFile());
    // Clears the success message of the first part, so that the one counted below is the refusal.
    t.dialogs.shown.clear();
    look(*d, [&] {
        withTestSheet(*d, [&](TFArkuszProbny &sheet) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
            // The left edge is at 10 by now, so a reading of 11 would put it at -1, the "1 mm"
            // before the edge of the paper that the message speaks of.
            read(sheet, "Strona1PoziomoEdit", 11);
            sheet.findChild<QPushButton *>(QStringLiteral("PoprawButton"))->click();
            EXPECT_TRUE(sheet.isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_EQ(values(*d), split("10 196 10 287 13 199 10 286"));
    });
    EXPECT_EQ(readBytes(setFile()), before);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.shown[0].text.contains(u8("lewa krawędź wypadłaby 1 mm przed lewym brzegiem kartki")));

    // A one-page document has no page 2 to read.
    d->setPreset(catalogue::type(DocId::Wywiadowka));
    // Visibility is asked while the sheet is open, as a widget in a closed window does not count
    // as visible.
    look(*d, [&] {
        withTestSheet(*d, [&](TFArkuszProbny &sheet) {
            EXPECT_FALSE(reading(sheet, "Strona2PionowoEdit")->isVisible());
            EXPECT_TRUE(reading(sheet, "Strona1PionowoEdit")->isVisible());
            // The fields start at zero each time the sheet is opened; the readings entered before
            // have already been worked into the set.
            EXPECT_EQ(reading(sheet, "Strona1PionowoEdit")->value(), 0);
            sheet.reject();
        });
    });
}

// The sheet goes to the chosen queue as the document would: two pages
// without duplex as two jobs with the turn-over between, or into a PDF file.
TEST_F(PrintDialogTest, TheTestSheetPrintsThroughTheChosenPrinter)
{
    // Comes first because the test sends real jobs to a CUPS queue and waits for what they
    // produce.
    REQUIRE_CUPS();
    queues = QStringList{cupsqueues::kSimplex};
    defaultQueue = cupsqueues::kSimplex;
    auto d = make();
    look(*d, [&] {
        withTestSheet(*d, [&](TFArkuszProbny &sheet) {
            sheet.findChild<QPushButton *>(QStringLiteral("DrukujProbnyButton"))->click();
            sheet.reject();
        });
    });
    // The one message asks the user to turn the paper over, which is needed because the two pages
    // go out as separate jobs.
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].caption, u8("Arkusz próbny"));
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(u8("Gdy zakończy się drukowanie pierwszej strony")));
    ASSERT_EQ(d->testSheetJobs().size(), 2);
    for (int page = 0; page < 2; ++page) {
        QString why;
        const QString pdf = cupsqueues::waitForJob(d->testSheetJobs()[page], 30000, &why);
        // Stops here with the reason when a job has left no file, as the text checks below need
        // one.
        ASSERT_FALSE(pdf.isEmpty()) << why.toStdString();
        const QString text = pdfprobe::pageTexts(pdf).value(0);
        EXPECT_TRUE(text.contains(u8("Arkusz próbny – MEN-I/17/2 klasa I – strona %1").arg(page + 1)))
            << text.toStdString();
        // Each page shows the left margin of its own half of the set, 12 for page 1 and 13 for
        // page 2, which proves that the values were not taken from one page for both.
        EXPECT_TRUE(text.contains(u8("„A4 pionowo”: lewa %1").arg(page == 0 ? 12 : 13))) << text.toStdString();
        // Removes the file the queue has produced, once its text has been checked.
        QFile::remove(pdf);
    }

    const QString target = t.root.filePath(QStringLiteral("arkusz.pdf"));
    t.dialogs.fileAnswers = {target};
    look(*d, [&] {
        QComboBox *printers = combo(*d, "DrukarkiComboBox");
        // Selects the PDF entry in the print dialog before the sheet is opened, as the sheet
        // prints to whatever is chosen there.
        printers->setCurrentIndex(printers->count() - 1);
        withTestSheet(*d, [&](TFArkuszProbny &sheet) {
            sheet.findChild<QPushButton *>(QStringLiteral("DrukujProbnyButton"))->click();
            sheet.reject();
        });
    });
    // In a file both pages stay together, so no turning over is needed.
    EXPECT_EQ(pdfprobe::pageCount(target), 2);
}

TEST_F(PrintDialogTest, PomocOpensTheHelpFileOfTheProgramFolder)
{
    auto d = make();
    look(*d, [&] { button(*d, "PomocButton")->click(); });
    // The platform layer records what it is asked to open, so the test checks the path and starts
    // no help viewer.
    EXPECT_EQ(t.platform.opened, QStringList{t.programFile(QStringLiteral("kestro.chm"))});
    EXPECT_TRUE(t.dialogs.shown.empty());
}

}  // namespace

/*
 * Drives the document editor window TFDokument through its own widgets, with synthetic keys,
 * clipboard, wheel events and button clicks, against a class file in a test data folder. The
 * fixture owns the student, the in-memory documents and the services the editor works on, and
 * open() replaces the current editor with a new one. Edits reach the matching Document as they are
 * made, OK writes them to the class file, and Escape or Cancel puts the old values back. Tests
 * therefore look at the widget, at docs, or at docs cleared and reread from the file. A derived
 * fixture adds a settings file for the zoom tests.
 */
#include "ui/documents/documenteditor.h"

#include "core/classfile/classfile.h"
#include "core/documents/document.h"
#include "core/documents/layout.h"
#include "core/people/schooltemplate.h"
#include "core/data/settings.h"
#include "core/people/studentrecord.h"
#include "testenv.h"
#include "ui/documents/memoedit.h"
#include "ui/render/pagezoom.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include "keyboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Member order matters: file and schoolTemplate are built on t.env, file and services refer to
// student and docs, and the editor, declared last, is destroyed first, while all it points to
// still exists.
struct EditorTest : ::testing::Test
{
    TestEnv t;
    StudentRecord student;
    DocumentSet docs;
    ClassFile file{t.env, student, docs};
    SchoolTemplate schoolTemplate{t.env};
    EditorServices services{&t.env, &file, &student, &docs, &schoolTemplate};
    std::unique_ptr<TFDokument> editor;

    // The key is formed only after the student's fields are filled. The record is then added to
    // the class file and read back, so that later saves and rereads find it under the same key.
    void SetUp() override
    {
        QDir().mkpath(t.dataDir);
        student.Nazwisko_DATA_EDIT = QStringLiteral("Łukasiewicz");
        student.Imie_DATA_EDIT = QStringLiteral("Łucja");
        student.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        student.UrodzonyDnia_DATA_EDIT = QStringLiteral("11 listopada");
        student.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1994");
        student.NrPesel_DATA_EDIT = QStringLiteral("94111112345");
        student.key = student.formKey();
        ASSERT_TRUE(file.bFunDopiszUcznia(student.key));
        ASSERT_TRUE(file.bFunWczytajDaneUcznia(student.key));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, when the window may still be showing.
        if (editor)
            editor->hide();
    }

    // The new editor is built before the assignment destroys the previous one, so a reference or
    // field pointer taken from an earlier open() is dead once this returns. The window is made
    // active because the tests depend on keyboard focus. Services are handed over here, so changes
    // to them must come before the call.
    TFDokument &open(DocId id)
    {
        editor = std::make_unique<TFDokument>(id, services);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        return *editor;
    }
    // A field that is missing or of another widget class is reported by name and comes back as
    // null. The EXPECT does not stop the test.
    template <class W> W *fieldOf(const char *name)
    {
        auto *w = qobject_cast<W *>(editor->field(QLatin1String(name)));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Reads the student back from the working copy, as a tree click does.
    void reread() { ASSERT_TRUE(file.bFunWczytajDaneUcznia(student.key)); }
    // The first field of a kind with a typing limit in that range that the
    // user fills (not one that shows the student's record).
    static const LayoutObject *limited(DocId id, FieldKind kind, int atLeast, int atMost)
    {
        // A scratch document finds out who fills a field: each candidate gets "x", then an empty
        // student is applied. If the "x" survives, the field belongs to the user; if it is
        // overwritten, the program fills it from the student. Names the document refuses are
        // skipped by setText's result.
        Document probe(id);
        for (const LayoutObject &o : layouts::of(id).objects) {
            if (o.kind() != kind || o.maxLength < atLeast || o.maxLength > atMost || !fieldname::isVariable(o.name) ||
                !probe.setText(o.name, QStringLiteral("x")))
                continue;
            probe.applyStudent(StudentRecord());
            if (probe.text(o.name) == QLatin1String("x"))
                return &o;
        }
        ADD_FAILURE() << "no such field";
        return nullptr;
    }
    // The line a user's text goes into, and the widget that has the keyboard.
    static QLineEdit *lineOf(QWidget *w)
    {
        // A combo box gives its inner line edit and a line edit gives itself. Anything else, such
        // as a memo or null, gives null, which callers use to skip fields without a line.
        auto *combo = qobject_cast<QComboBox *>(w);
        return combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(w);
    }
};

// Every document: a widget for each saved variable, inside its page and
// clear of the others, and a keyboard path from the first field to the bar.
TEST_F(EditorTest, EveryDocumentHasItsFieldsInReadingOrder)
{
    for (const DocumentType &type : catalogue::all()) {
        SCOPED_TRACE(type.idName.toStdString());
        TFDokument &e = open(type.id);
        // The form's caption and whose document it is.
        EXPECT_EQ(e.windowTitle(), type.caption + QStringLiteral(" — ") + student.key);
        EXPECT_EQ(e.objectName(), QStringLiteral("TF") + type.idName);
        EXPECT_TRUE(e.OKButton->isDefault());
        const DocumentLayout &layout = layouts::of(type.id);
        std::vector<QWidget *> fields;
        for (const LayoutObject &o : layout.objects) {
            // Only variables the document saves are required to have a widget; other layout
            // objects are passed over.
            if (!fieldname::isVariable(o.name) || !docs[type.id].isSaved(o.name))
                continue;
            QWidget *w = e.field(o.name);
            ASSERT_TRUE(w) << o.name.toStdString();
            EXPECT_TRUE(QRect(QPoint(0, 0), layout.editorPage).contains(w->geometry())) << o.name.toStdString();
            for (QWidget *other : fields) {
                // A geometry is relative to its parent, so rectangles on different pages cannot be
                // compared; only fields with the same parent are tested for overlap.
                if (other->parentWidget() == w->parentWidget()) {
                    EXPECT_FALSE(other->geometry().intersects(w->geometry()))
                        << o.name.toStdString() << " / " << other->objectName().toStdString();
                }
            }
            fields.push_back(w);
        }
        // Tab from the first field reaches every field of its page, top to bottom, then OK.
        QWidget *first = e.firstField();
        ASSERT_TRUE(first);
        EXPECT_EQ(QApplication::focusWidget(), first);
        QWidget *w = first;
        // Holds the top edge of the field visited last; -1 lets the first field pass whatever its
        // position.
        int lastTop = -1;
        int visited = 0;
        // Qt's focus chain is a ring without an end, so the cap of 2000 stops the walk if OK is
        // never met. Widgets passed over by the continues below do not count towards it, but a
        // chain that leads to OK still ends there.
        for (; w && w != e.OKButton && visited < 2000; w = w->nextInFocusChain()) {
            // The chain also runs through other pages and through widgets that Tab does not stop
            // at; neither says anything about the order on this page.
            if (w->parentWidget() != first->parentWidget() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (!e.field(w->objectName()))
                continue;
            // The bottom is compared with the previous top, so neighbours in one row may differ a
            // little in height. After a field with top 100, one spanning 95 to 114 passes, while
            // one spanning 70 to 89 lies wholly above and fails.
            EXPECT_GE(w->geometry().bottom(), lastTop) << w->objectName().toStdString();
            lastTop = w->geometry().top();
            ++visited;
        }
        // The walk has to end at OK itself, not at null or at the cap.
        EXPECT_EQ(w, e.OKButton);
        EXPECT_GT(visited, 0);
        e.hide();
    }
}

TEST_F(EditorTest, TypedValuesAreSavedByEnterAndComeBack)
{
    TFDokument &e = open(DocId::Klasa1);
    auto *school = fieldOf<QLineEdit>("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT");
    school->setFocus();
    typeText(school, QStringLiteral("Zespół Szkół nr 2"));
    // The field with the keyboard stands out from the others.
    EXPECT_NE(school->palette().color(QPalette::Base),
              fieldOf<QLineEdit>("ZMIENNA_SzkolaZawodowa2_STR1_DATA_EDIT")->palette().color(QPalette::Base));
    // Fields of the second page can take the keyboard only while their tab is the current one.
    e.tabs()->setCurrentIndex(1);
    // A value that begins an item of the list stays as typed.
    auto *religion = fieldOf<QComboBox>("ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX");
    religion->setFocus();
    typeText(religion->lineEdit(), QStringLiteral("nie uczęszczał"));
    QTest::keyClick(religion->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(religion->currentText(), QStringLiteral("nie uczęszczał"));
    auto *polish = fieldOf<QComboBox>("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
    polish->setFocus();
    typeText(polish->lineEdit(), QStringLiteral("dobry"));
    // Return in the list's line acts as the default OK button, so the dialog closes as accepted
    // and the values are written.
    QTest::keyClick(polish->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.result(), QDialog::Accepted);

    // Emptying the documents first makes sure that what is compared below can have come only from
    // the class file.
    docs.clearAll();
    reread();
    EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT")),
              QStringLiteral("Zespół Szkół nr 2"));
    EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX")), QStringLiteral("dobry"));
    EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX")),
              QStringLiteral("nie uczęszczał"));
    // The drop-down keeps its own list.
    EXPECT_EQ(polish->count(), items::list(ItemList::Grade).size());
}

TEST_F(EditorTest, EscapeDiscardsWhatWasTypedAndFilled)
{
    // This value is in the document before the editor opens, so it belongs to the state that
    // Escape must bring back.
    docs[DocId::ArkuszStr2].setText(QStringLiteral("ZMIENNA_Zachowanie1_DATA_EDIT"), QStringLiteral("wzorowe"));
    TFDokument &e = open(DocId::ArkuszStr2);
    auto *edit = fieldOf<QLineEdit>("ZMIENNA_Zachowanie2_DATA_EDIT");
    edit->setFocus();
    typeText(edit, QStringLiteral("dobre"));
    // Clear changes a field other than the typed one, so two kinds of change have to be undone: a
    // value emptied by a button and a value entered by key.
    e.ClearButton->click();
    EXPECT_TRUE(fieldOf<QLineEdit>("ZMIENNA_Zachowanie1_DATA_EDIT")->text().isEmpty());
    // The answer must be queued before the key press, because the question is asked and answered
    // while keyClick is still running.
    t.dialogs.answers = {MsgAnswer::Yes};
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    // Both the emptied and the typed field are checked in the document: one gets its text back,
    // the other is empty again.
    EXPECT_EQ(docs[DocId::ArkuszStr2].text(QStringLiteral("ZMIENNA_Zachowanie1_DATA_EDIT")), QStringLiteral("wzorowe"));
    EXPECT_TRUE(docs[DocId::ArkuszStr2].text(QStringLiteral("ZMIENNA_Zachowanie2_DATA_EDIT")).isEmpty());
}

TEST_F(EditorTest, ValuesSetByTheProgramStayWholeAndTypingKeepsToTheLimit)
{
    open(DocId::Klasa1);
    auto *born = fieldOf<QLineEdit>("ZMIENNA_DataUrodzenia_STR1_DATA_EDIT");
    // The fixture's day "11 listopada" and year "1994" are joined by a space into 17 characters,
    // and the field shows them uncut.
    EXPECT_EQ(born->text(), QStringLiteral("11 listopada 1994"));
    // The ending field takes one character.
    auto *ending = fieldOf<QLineEdit>("ZMIENNA_UczeszczalA_STR1_DATA_EDIT");
    ending->setFocus();
    // With room for one character, a letter already in the field would keep the "a" out, so the
    // field is emptied first.
    ending->clear();
    typeText(ending, QStringLiteral("ab"));
    EXPECT_EQ(ending->text(), QStringLiteral("a"));
    // Characters the class file cannot hold never get in.
    auto *town = fieldOf<QLineEdit>("ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT");
    town->setFocus();
    typeText(town, QStringLiteral("Łódźж"));
    EXPECT_EQ(town->text(), QStringLiteral("Łódź"));
    // The document already holds the accepted text although OK has not been pressed, and the
    // refused letter is missing there too.
    EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT")), QStringLiteral("Łódź"));
}

TEST_F(EditorTest, StudentFieldsOfTheFirstSheetPagesAreReadOnly)
{
    // The two sheet pages must treat the student's data alike: name and PESEL digits are shown but
    // locked, while the birthplace and the occupation stay open for typing.
    for (DocId id : {DocId::ArkuszStr1, DocId::ArkuszStr1b}) {
        open(id);
        EXPECT_TRUE(fieldOf<QLineEdit>("ZMIENNA_ImieNazwisko_DATA_EDIT")->isReadOnly());
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_ImieNazwisko_DATA_EDIT")->text(), QStringLiteral("Łucja Łukasiewicz"));
        EXPECT_TRUE(fieldOf<QLineEdit>("ZMIENNA_NrPesel11_DATA_EDIT")->isReadOnly());
        // The last of the eleven digits of the fixture's number 94111112345 is 5.
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_NrPesel11_DATA_EDIT")->text(), QStringLiteral("5"));
        EXPECT_FALSE(fieldOf<QLineEdit>("ZMIENNA_UrodzonyMiasto_DATA_EDIT")->isReadOnly());
        EXPECT_FALSE(fieldOf<QLineEdit>("ZMIENNA_WZawodzie_DATA_EDIT")->isReadOnly());
    }
}

// What the field shows is what the document holds and the file gets, however
// the text came in and whatever the limit refused.
TEST_F(EditorTest, TheSavedValueIsTheTextTheFieldShows)
{
    enum How { Typing, Pasting, Dropping };
    const DocId documents[] = {DocId::Klasa1, DocId::Wywiadowka, DocId::ArkuszStr2b};
    for (DocId id : documents) {
        for (FieldKind kind : {FieldKind::Edit, FieldKind::ComboBox}) {
            for (How how : {Typing, Pasting, Dropping}) {
                SCOPED_TRACE(catalogue::type(id).idName.toStdString() + (kind == FieldKind::Edit ? " edit " : " list ") +
                             std::to_string(how));
                // A limit of at least 2 leaves room for one character typed first and one that
                // comes in by the route under test.
                const LayoutObject *o = limited(id, kind, 2, 40);
                ASSERT_TRUE(o);
                // The previous round saved and reread its text, so the field is emptied in the
                // document before the editor opens and shows it.
                docs[id].setText(o->name, QString());
                open(id);
                QWidget *w = editor->field(o->name);
                QLineEdit *line = lineOf(w);
                w->setFocus();
                // The first part fits; what comes after it is too much.
                const QString fits = QStringLiteral("Żółć").repeated(20).left(o->maxLength - 1);
                // One place is left after the part that fits, so of "xyz" only the "x" may go in.
                // With a limit of 6 the text is "ŻółćŻxyz" and the field must keep "ŻółćŻx".
                const QString text = fits + QStringLiteral("xyz");
                // The first character is typed in all three cases; the rest then arrives at the
                // cursor behind it, so a paste or drop meets a field that is already partly
                // filled.
                typeText(w, fits.left(1));
                switch (how) {
                case Typing: typeText(w, text.mid(1)); break;
                case Pasting:
                    QGuiApplication::clipboard()->setText(text.mid(1));
                    line->paste();
                    break;
                case Dropping: line->insert(text.mid(1)); break;
                }
                EXPECT_EQ(line->text(), text.left(o->maxLength));
                // Compared before OK: the document must hold the shortened text, not the full text
                // that was offered.
                EXPECT_EQ(docs[id].text(o->name), line->text());
                editor->OKButton->click();
                // The comparison after the reread is with the expected text itself, since the
                // field's own line no longer proves anything about the file.
                docs.clearAll();
                reread();
                EXPECT_EQ(docs[id].text(o->name), text.left(o->maxLength));
                editor->hide();
            }
        }
    }
}

TEST_F(EditorTest, ARefusedKeystrokeKeepsTheCursorAndAPasteKeepsWhatFits)
{
    open(DocId::Klasa1);
    // Equal bounds pick a field that takes exactly four characters.
    const LayoutObject *year = limited(DocId::Klasa1, FieldKind::Edit, 4, 4);
    EXPECT_TRUE(year->name.contains(QLatin1String("Rok")));
    ASSERT_TRUE(year);
    // The Latin-1 copy of the name lives until the end of this statement, which is long enough
    // because fieldOf does not keep the pointer.
    auto *edit = fieldOf<QLineEdit>(year->name.toLatin1().constData());
    edit->setFocus();
    typeText(edit, QStringLiteral("200912"));
    // Six digits are typed into four places: "2009" stays, and the refused "1" and "2" must leave
    // the cursor at the end.
    EXPECT_EQ(edit->text(), QStringLiteral("2009"));
    EXPECT_EQ(edit->cursorPosition(), 4);
    // Into the middle, over a selection of one: only one character fits.
    edit->setSelection(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
    edit->paste();
    // The selected character, the first 0 of "2009", is replaced, which leaves three characters
    // and one free place. Of "xyz" only "x" goes in there, and the cursor stands right behind it
    // at 2.
    EXPECT_EQ(edit->text(), QStringLiteral("2x09"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(docs[DocId::Klasa1].text(year->name), QStringLiteral("2x09"));
}

// Keys a teacher filling a column of grades presses.
TEST_F(EditorTest, UpAndDownMoveBetweenRowsAndNeverChangeAGrade)
{
    TFDokument &e = open(DocId::Klasa1);
    e.tabs()->setCurrentIndex(1);
    auto *polish = fieldOf<QComboBox>("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
    polish->setFocus();
    typeText(polish, QStringLiteral("dobry"));
    // A QComboBox by default steps to the next item on Down; here the key must move the focus to
    // the row below and leave the grade as typed.
    QTest::keyClick(polish, Qt::Key_Down);
    QWidget *below = QApplication::focusWidget();
    ASSERT_NE(below, polish);
    EXPECT_TRUE(e.field(below->objectName()));
    EXPECT_GT(below->geometry().top(), polish->geometry().top());
    // The row below holds a field that overlaps this one's column.
    EXPECT_LT(qAbs(below->geometry().center().x() - polish->geometry().center().x()), polish->width());
    // The way back must end in the field it started from, so Up undoes Down.
    QTest::keyClick(below, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), polish);
    // Page Down also changes the item in a plain QComboBox, so the text is checked both in the
    // field and in the document.
    QTest::keyClick(polish, Qt::Key_PageDown);
    EXPECT_EQ(polish->currentText(), QStringLiteral("dobry"));
    EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX")), QStringLiteral("dobry"));
    // Alt+Down opens the list, which is still there to choose from.
    QTest::keyClick(polish, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(polish->view()->isVisible());
    // The list is a popup window of its own and is closed so that it is not left open when the
    // test ends.
    polish->hidePopup();
}

TEST_F(EditorTest, EnterInAListKeepsTheTypedTextAndTheFirstEnterOnlyClosesTheSuggestions)
{
    {
        TFDokument &e = open(DocId::Klasa1);
        e.tabs()->setCurrentIndex(1);
        auto *behaviour = fieldOf<QComboBox>("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX");
        behaviour->setFocus();
        // The capital letter is the point: completion that ignores case could swap the word for
        // the list's own spelling, and the exact typed form must survive leaving the field, Return
        // and the reread.
        typeText(behaviour, QStringLiteral("Naganne"));
        // An open suggestion popup would take the next key for itself; hidden, it lets Down move
        // to another row.
        behaviour->completer()->popup()->hide();
        // Leaving the field keeps the case too.
        QTest::keyClick(behaviour, Qt::Key_Down);
        EXPECT_NE(QApplication::focusWidget(), behaviour);
        EXPECT_EQ(behaviour->currentText(), QStringLiteral("Naganne"));
        behaviour->setFocus();
        QTest::keyClick(behaviour, Qt::Key_Return);
        EXPECT_FALSE(e.isVisible());
        EXPECT_EQ(e.result(), QDialog::Accepted);
        docs.clearAll();
        reread();
        EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX")),
                  QStringLiteral("Naganne"));
    }
    {
        TFDokument &e = open(DocId::Klasa1);
        e.tabs()->setCurrentIndex(1);
        auto *behaviour = fieldOf<QComboBox>("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX");
        behaviour->setFocus();
        // The document still holds "Naganne" from the block above, so the line is emptied before a
        // new word is begun.
        behaviour->setEditText(QString());
        typeText(behaviour, QStringLiteral("n"));
        QAbstractItemView *suggestions = behaviour->completer()->popup();
        ASSERT_TRUE(suggestions->isVisible());
        // While the suggestions are open they receive the keyboard, so the keys go to the popup
        // and not to the field. Down marks the first suggestion and Return takes it.
        QTest::keyClick(suggestions, Qt::Key_Down);
        QTest::keyClick(suggestions, Qt::Key_Return);
        EXPECT_FALSE(suggestions->isVisible());
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(behaviour->currentText(), QStringLiteral("nieodpowiednie"));
        // With the popup gone, Return means OK again and closes the editor with the chosen word.
        QTest::keyClick(behaviour, Qt::Key_Return);
        EXPECT_FALSE(e.isVisible());
        EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX")),
                  QStringLiteral("nieodpowiednie"));
    }
}

TEST_F(EditorTest, EscapeAsksBeforeThrowingChangesAway)
{
    TFDokument &e = open(DocId::Klasa1);
    // Nothing changed: it closes at once.
    QTest::keyClick(e.firstField(), Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    // An editor without changes must not ask, so no message has been recorded.
    EXPECT_TRUE(t.dialogs.shown.empty());

    open(DocId::Klasa1);
    auto *school = fieldOf<QLineEdit>("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT");
    school->setFocus();
    typeText(school, QStringLiteral("Zespół"));
    // With No the question is the only thing that happens: the window and the typed text both
    // stay.
    t.dialogs.answers = {MsgAnswer::No};
    QTest::keyClick(school, Qt::Key_Escape);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Czy chcesz odrzucić wprowadzone zmiany ?"));
    EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(school->text(), QStringLiteral("Zespół"));

    // Cancel takes the same road as Escape. The earlier No has left the change pending, so the
    // button asks again and this answer lets the editor close.
    t.dialogs.answers = {MsgAnswer::Yes};
    editor->AnulujButton->click();
    EXPECT_FALSE(editor->isVisible());
    // The typed text had already gone into the document, so closing has to take it out again.
    EXPECT_TRUE(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT")).isEmpty());
}

TEST_F(EditorTest, AFailedWriteKeepsTheEditorOpenWithTheText)
{
    TFDokument &e = open(DocId::Klasa1);
    auto *school = fieldOf<QLineEdit>("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT");
    school->setFocus();
    typeText(school, QStringLiteral("Zespół"));
    // The bytes of the working copy are kept, to show later that a failed save has not touched it.
    const QByteArray before = readBytes(t.dataFile(QStringLiteral("data_temp.tmp")));
    // The scratch file of the rewrite cannot be made.
    ASSERT_TRUE(QDir().mkpath(t.dataFile(QStringLiteral("temp.kdl/x"))));
    // A directory now has the name of the scratch file, so no file of that name can be opened for
    // writing, and the subdirectory inside keeps it from being removed as an empty one.
    e.OKButton->click();
    EXPECT_FALSE(t.dialogs.shown.empty());
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(school->text(), QStringLiteral("Zespół"));
    // Byte for byte the same: the rewrite must fail before the working copy is replaced or
    // shortened.
    EXPECT_EQ(readBytes(t.dataFile(QStringLiteral("data_temp.tmp"))), before);

    // Once the file can be written, the same "OK" saves it.
    ASSERT_TRUE(QDir(t.dataFile(QStringLiteral("temp.kdl"))).removeRecursively());
    e.OKButton->click();
    EXPECT_FALSE(e.isVisible());
    docs.clearAll();
    reread();
    EXPECT_EQ(docs[DocId::Klasa1].text(QStringLiteral("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT")), QStringLiteral("Zespół"));
}

TEST_F(EditorTest, TemplateButtonsWithoutATemplateSaySoAndChangeNothing)
{
    for (DocId id : {DocId::Klasa1, DocId::ArkuszStr1, DocId::ArkuszStr1b}) {
        SCOPED_TRACE(catalogue::type(id).idName.toStdString());
        // Messages gather over the whole test, so the list is emptied for each document to let the
        // count of one hold.
        t.dialogs.shown.clear();
        docs[id].setText(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"), QStringLiteral("1a"));
        docs[id].setText(QStringLiteral("ZMIENNA_NazwaSzkoly1_DATA_EDIT"), QStringLiteral("ZSZ nr 1"));
        // A full copy is compared after the click, so a change in any field that Document's
        // comparison covers would show, not only in the two set here.
        const Document before = docs[id];
        open(id);
        editor->LoadSchoolDataButton->click();
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(QStringLiteral("Szablon danych szkoły nie został jeszcze utworzony")));
        EXPECT_TRUE(t.dialogs.shown[0].text.contains(QStringLiteral("Plik → Szablon danych szkoły")));
        EXPECT_TRUE(docs[id] == before);
    }
}

// Memo line rules, by key press.
TEST_F(EditorTest, MemosKeepTheirLineLimits)
{
    {
        // Inserts: Enter on the last allowed line does nothing.
        open(DocId::ArkuszStr2b);
        auto *memo = fieldOf<MemoEdit>("ZMIENNA_Szczegolne1_DATA_MEMO");
        memo->setFocus();
        typeText(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, QStringLiteral("b"));
        QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, QStringLiteral("c"));
        QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, QStringLiteral("d"));
        // Three lines are allowed. The third Enter comes on the last of them and is ignored, so
        // "d" joins "c" instead of starting a fourth line.
        EXPECT_EQ(memo->lines(), (QStringList{"a", "b", "cd"}));
        EXPECT_EQ(docs[DocId::ArkuszStr2b].memoLines(QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO")),
                  (QStringList{"a", "b", "cd"}));
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    }
    {
        // Page 3: pasted surplus lines go at once; column 1's resolution takes five, the others six.
        open(DocId::ArkuszStr3);
        auto *memo = fieldOf<MemoEdit>("ZMIENNA_Szczegolne1_DATA_MEMO");
        memo->setFocus();
        // Twelve numbered lines against a limit of ten: the numbers show that the first ten stay
        // in order and that 11 and 12 are the ones dropped.
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve << QString::number(i);
        memo->insertPlainText(twelve.join(u'\n'));
        EXPECT_EQ(memo->lines(), twelve.mid(0, 10));
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        for (const auto &[name, limit] : {std::pair{"ZMIENNA_Uchwala1_DATA_MEMO", 5}, {"ZMIENNA_Uchwala2_DATA_MEMO", 6}}) {
            auto *resolution = fieldOf<MemoEdit>(name);
            resolution->setFocus();
            // Eight rounds of "x" and Enter go past both limits. With five lines, the first four
            // rounds each open a new line and the later ones can only add to line five, which ends
            // up as "xxxx".
            for (int i = 0; i < 8; ++i) {
                typeText(resolution, QStringLiteral("x"));
                QTest::keyClick(resolution, Qt::Key_Return);
            }
            EXPECT_EQ(resolution->lines().size(), limit) << name;
            EXPECT_EQ(docs[DocId::ArkuszStr3].memoLines(QLatin1String(name)).size(), limit) << name;
        }
    }
    {
        // A full wrapping memo ignores Enter: its last line is never dropped, wherever Enter is pressed.
        docs[DocId::ArkuszStr3].setMemoLines(QStringLiteral("ZMIENNA_Uchwala1_DATA_MEMO"), {});
        open(DocId::ArkuszStr3);
        auto *memo = fieldOf<MemoEdit>("ZMIENNA_Uchwala1_DATA_MEMO");
        memo->setFocus();
        const QStringList full{"a", "b", "c", "d", "ostatnia"};
        memo->insertPlainText(full.join(u'\n'));
        // Both ends are tried because they fail differently: Enter at the end would add an empty
        // sixth line, and Enter at the start would push "ostatnia" into a sixth line, where
        // trimming would lose it.
        for (QTextCursor::MoveOperation at : {QTextCursor::End, QTextCursor::Start}) {
            QTextCursor cursor = memo->textCursor();
            cursor.movePosition(at);
            memo->setTextCursor(cursor);
            QTest::keyClick(memo, Qt::Key_Return);
            EXPECT_EQ(memo->lines(), full);
        }
        EXPECT_EQ(docs[DocId::ArkuszStr3].memoLines(QStringLiteral("ZMIENNA_Uchwala1_DATA_MEMO")), full);
    }
}

TEST_F(EditorTest, TheWheelScrollsThePageAndLeavesGradesAlone)
{
    TFDokument &e = open(DocId::ArkuszStr4b);
    auto *grade = fieldOf<QComboBox>("ZMIENNA_EduOcn11_DATA_COMBOBOX");
    grade->setCurrentIndex(2);
    QScrollBar *bar = e.pageScroll(1)->verticalScrollBar();
    // The bar starts away from its ends, so that a full notch forward has room to show its effect.
    bar->setValue(300);
    // One notch forward is an angle delta of 120. The event is sent straight to the list, as if
    // the mouse stood over it.
    QWheelEvent forward(QPointF(5, 5), grade->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grade, &forward);
    EXPECT_EQ(grade->currentIndex(), 2);
    // The list passes the notch on to the page: 300 less 120 gives 180.
    EXPECT_EQ(bar->value(), 180);
}

TEST_F(EditorTest, ShowingPlacesTheWindowForTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Sizes are measured against the available area, which excludes task bars and the like, so the
    // expected values follow the screen the test runs on.
    EXPECT_EQ(open(DocId::Klasa2).height(), screen.height() - 50);
    TFDokument &page2 = open(DocId::ArkuszStr2);
    EXPECT_EQ(page2.height(), screen.height() - 100);
    EXPECT_EQ(page2.y(), screen.top() + 20);
    // Only on narrow screens is the width derived from the screen, with 50 pixels left free on
    // either side: at 1024 pixels the window is 924 wide. On wider screens width and left edge are
    // not checked.
    if (screen.width() <= 1149) {
        EXPECT_EQ(page2.width(), screen.width() - 100);
        EXPECT_EQ(page2.x(), screen.left() + 50);
    }
    EXPECT_EQ(page2.pageScroll(1)->verticalScrollBar()->value(), 0);
    // This document opens with a fixed height that does not depend on the screen.
    EXPECT_EQ(open(DocId::Wywiadowka).height(), 619);
}

// Letters of a list or a line are never cut ("dobry" must not read "dobrv"),
// and a field grown for them keeps its middle on its printed line, at any zoom.
TEST_F(EditorTest, ListsAndLinesShowWholeLettersOnTheirPrintedLines)
{
    int lists = 0;
    for (const DocumentType &type : catalogue::all()) {
        TFDokument &e = open(type.id);
        const DocumentLayout &layout = layouts::of(type.id);
        // The three insert pages are measured at three zooms, the other documents only at actual
        // size.
        const bool insert = type.id == DocId::ArkuszStr2b || type.id == DocId::ArkuszStr3b || type.id == DocId::ArkuszStr4b;
        for (double zoom : insert ? std::vector<double>{1.0, 0.5, 1.25} : std::vector<double>{1.0}) {
            // The scale can only be moved in steps, so it starts from 1.0 and steps up or down
            // until the target is reached. The tolerance of 1e-9 keeps a rounding error from
            // causing one step too many.
            e.zoom().actualSize();
            while (e.zoom().scale() < zoom - 1e-9)
                e.zoom().zoomIn();
            while (e.zoom().scale() > zoom + 1e-9)
                e.zoom().zoomOut();
            // The steps must land on the wanted scale, or the rectangles computed below for that
            // zoom would not match the window.
            ASSERT_DOUBLE_EQ(e.zoom().scale(), zoom);
            for (const LayoutObject &o : layout.objects) {
                QWidget *w = e.field(o.name);
                QLineEdit *line = lineOf(w);
                // Memos, and layout objects that have no widget, have no line to measure.
                if (!line)
                    continue;
                SCOPED_TRACE(type.idName.toStdString() + " " + o.name.toStdString() + " at " + std::to_string(zoom));
                // In a combo box the line is an inner widget and differs from the field, so the
                // comparison adds 1 for a list and 0 for a plain line.
                lists += w != line;
                // The line's text is centred in it and clipped to it.
                EXPECT_GE(line->height(), QFontMetrics(line->font()).height());
                const QRect printed = layout.editorRect(o, zoom);
                // Halving a height can round either way, so one pixel of difference between the
                // centres is allowed. A field may be taller than its printed rectangle but not
                // shorter.
                EXPECT_LE(qAbs(w->geometry().center().y() - printed.center().y()), 1);
                EXPECT_GE(w->height(), printed.height());
            }
        }
        editor->hide();
    }
    // Guards against a loop that passes because it found hardly any lists to measure.
    EXPECT_GT(lists, 500);
}

// A small memo shows the lines the blank prints without scroll bars; a bar
// comes only with text that does not fit.
TEST_F(EditorTest, AMemoShowsItsLinesWithoutScrollBarsUntilTheyOverflow)
{
    int memos = 0;
    for (const DocumentType &type : catalogue::all()) {
        Document &doc = docs[type.id];
        std::vector<const LayoutObject *> objects;
        for (const LayoutObject &o : doc.layout().objects) {
            if (o.kind() != FieldKind::Memo || !doc.isSaved(o.name))
                continue;
            // Each memo gets exactly as many lines as its layout allows. The words have letters
            // with tails and accents, so the rows need their full height.
            QStringList lines;
            for (int i = 1; i <= o.memoLines; ++i)
                lines << QStringLiteral("gąszcz jęły %1").arg(i);
            ASSERT_TRUE(doc.setMemoLines(o.name, lines));
            // The texts are put in before the editor opens; the layout objects are remembered to
            // find the same memos in the window.
            objects.push_back(&o);
        }
        if (objects.empty())
            continue;
        open(type.id);
        // Whether a scroll bar is needed is settled while layout events are handled, so they are
        // processed before the bars are looked at.
        QCoreApplication::processEvents();
        for (const LayoutObject *o : objects) {
            SCOPED_TRACE(type.idName.toStdString() + " " + o->name.toStdString());
            auto *memo = qobject_cast<MemoEdit *>(editor->field(o->name));
            ASSERT_TRUE(memo);
            EXPECT_EQ(memo->lines().size(), o->memoLines);
            EXPECT_FALSE(memo->verticalScrollBar()->isVisible());
            EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
            ++memos;
        }
        editor->hide();
    }
    EXPECT_GT(memos, 20);

    // A line longer than the box: a bar across, or wrapped lines and a bar down.
    docs[DocId::ArkuszStr2b].setMemoLines(QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO"),
                                         {QStringLiteral("konkurs ").repeated(20)});
    open(DocId::ArkuszStr2b);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fieldOf<MemoEdit>("ZMIENNA_Szczegolne1_DATA_MEMO")->horizontalScrollBar()->isVisible());
    const QString wrapping = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");
    // The second half relies on this memo wrapping; without wrapping, long lines would need a bar
    // across instead of one down.
    ASSERT_TRUE(layouts::of(DocId::ArkuszStr3).find(wrapping)->memoWraps);
    // The number of lines stays within the limit, but each is 48 characters long. It is the
    // wrapping that has to produce more rows than the box can show.
    docs[DocId::ArkuszStr3].setMemoLines(wrapping, QStringList(layouts::of(DocId::ArkuszStr3).find(wrapping)->memoLines,
                                                              QStringLiteral("konkurs ").repeated(6)));
    open(DocId::ArkuszStr3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fieldOf<MemoEdit>("ZMIENNA_Szczegolne1_DATA_MEMO")->verticalScrollBar()->isVisible());
}

// Black letters stay readable over the red-and-white band of the distinction
// blanks: the band shows only faintly through the fields that lie over it.
TEST_F(EditorTest, FieldsOverTheDistinctionBandStayReadable)
{
    const QString picture = QStringLiteral("grafika/sw_str1_prw_wyr.bmp");
    // QFile::copy does not create folders, so the picture's folder must exist first. The picture
    // has to be in place before the editors open, or there would be no band to measure.
    QDir().mkpath(t.dataFile(QStringLiteral("grafika")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORDALIVA_PROGRAM_DIR "/") + picture, t.dataFile(picture)));
    // Relative luminance of a pixel.
    auto luminance = [](QRgb c) {
        // Turns a channel value from 0 to 255 into linear light from 0 to 1. The weights below add
        // up to 1, so white gives 1 and black 0.
        auto channel = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    auto isRed = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 120; };
    for (const DocumentType &type : catalogue::all()) {
        if (!type.distinction)
            continue;
        SCOPED_TRACE(type.idName.toStdString());
        TFDokument &e = open(type.id);
        // The field with the keyboard has a different background colour, so the focus is moved to
        // a button and the fields are measured in their normal look.
        e.OKButton->setFocus();
        QWidget *page = e.pageScroll(1)->widget();
        std::vector<QLineEdit *> empty;
        for (QLineEdit *line : page->findChildren<QLineEdit *>()) {
            // Letters would count as dark spots, so only empty lines are measured. The second
            // condition leaves out line edits that are merely the inside of another field.
            if (line->text().isEmpty() && e.field(line->objectName()) == line)
                empty.push_back(line);
        }
        // Two pictures of the same page are taken, first without these fields and then with them.
        // The first shows where the red band lies, the second what is left of it under the fields,
        // and the coordinates agree in both.
        for (QLineEdit *line : empty)
            line->hide();
        const QImage blank = page->grab().toImage();
        for (QLineEdit *line : empty)
            line->show();
        const QImage shown = page->grab().toImage();
        int overBand = 0;
        for (QLineEdit *line : empty) {
            // Clipped to the picture, so that no pixel outside it is read.
            const QRect r = line->geometry() & blank.rect();
            int red = 0;
            double darkest = 1.0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    red += isRed(blank.pixel(x, y));
                    // The worst spot decides: one dark pixel anywhere in the field lowers the
                    // value, where an average would hide it.
                    darkest = std::min(darkest, luminance(shown.pixel(x, y)));
                }
            // A field that only touches the red, or is not over it, says nothing about the band
            // and is not counted.
            if (red < 20)
                continue;
            // The ratio is that of the background to black text, whose luminance is 0. A ratio of
            // 15 needs at least 15 × 0.05 − 0.05 = 0.70 at the darkest spot.
            ++overBand;
            // Black text against the darkest spot of its background.
            EXPECT_GE((darkest + 0.05) / 0.05, 15.0) << line->objectName().toStdString();
        }
        // Without this the test would pass even if the picture had no band or the fields did not
        // lie over it.
        EXPECT_GE(overBand, 3);
        editor->hide();
    }
}

TEST_F(EditorTest, BarsOfTheResultsPages)
{
    // One row for each results page; the object names and captions differ from page to page and
    // are compared exactly.
    const struct
    {
        DocId id;
        const char *certificates;
        const char *columns;  // nullptr: no column list
        const char *names;
        QString load;
    } cases[] = {
        {DocId::ArkuszStr2, "TypSwiadectwaComboBox", "KolumnaComboBox", "PrzedmiotyCheckBox",
         QStringLiteral("Wczytaj dane z wybranego świadectwa")},
        {DocId::ArkuszStr4, "TypSwiadectwaComboBox", "KolumnaComboBox", "PrzedmiotyCheckBox",
         QStringLiteral("Wczytaj dane z wybrango świadectwa")},
        {DocId::ArkuszStr3b, "SwiadectwoComboBox", nullptr, "NazwyPrzedmiotowCheckBox",
         QStringLiteral("Wczytaj dane z wybranego świadectwa")},
        {DocId::ArkuszStr4b, "SwiadectwoComboBox", "KolComboBox", "NazwyPrzedmiotowCheckBox",
         QStringLiteral("Wczytaj dane z wybranego świadectwa")},
    };
    for (const auto &c : cases) {
        TFDokument &e = open(c.id);
        EXPECT_EQ(e.CertificateChoice->objectName(), QLatin1String(c.certificates));
        EXPECT_EQ(e.CertificateChoice->currentIndex(), 0);
        EXPECT_EQ(e.CertificateChoice->count(), 6);
        if (c.id == DocId::ArkuszStr4b) {
            EXPECT_EQ(e.CertificateChoice->itemText(1), QStringLiteral("MEN-I/17a-w/2 Klasa 1 z wyr."));
        }
        // A page without a column list has a null ColumnChoice, and a Latin-1 string made from
        // nullptr equals the empty QString, so one comparison covers both cases.
        EXPECT_EQ(e.ColumnChoice ? e.ColumnChoice->objectName() : QString(), QLatin1String(c.columns));
        EXPECT_EQ(e.NamesCheck->objectName(), QLatin1String(c.names));
        EXPECT_EQ(e.LoadCertificateButton->text(), c.load);
        // Clear is expected exactly where the column list is called "KolumnaComboBox", that is on
        // ArkuszStr2 and ArkuszStr4. The null test comes first because ArkuszStr3b has no column
        // name to compare.
        EXPECT_EQ(e.ClearButton != nullptr, c.columns && QLatin1String(c.columns) == QLatin1String("KolumnaComboBox"));
    }
}

// The bars' fill buttons act on the model and the fields show the result.
TEST_F(EditorTest, FillButtonsShowWhatTheyCopied)
{
    // The source is filled only in memory, which shows that the button copies from the documents
    // and not from the class file.
    docs[DocId::Klasa2].setText(QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT"), QStringLiteral("2009"));
    docs[DocId::Klasa2].setText(QStringLiteral("ZMIENNA_RokSzkolny2_STR1_DATA_EDIT"), QStringLiteral("2010"));
    docs[DocId::Klasa2].setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), QStringLiteral("dobry"));
    {
        TFDokument &e = open(DocId::ArkuszStr2);
        e.CertificateChoice->setCurrentIndex(2);  // "Klasa II"
        e.ColumnChoice->setCurrentIndex(1);       // "Kolumna 2"
        e.NamesCheck->setChecked(true);
        e.LoadCertificateButton->click();
        // The two separate years of the certificate become one text in the second column, whose
        // fields end in 2. The first column's year, checked below, must stay empty.
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_RokSzkolny2_DATA_EDIT")->text(), QStringLiteral("2009 / 2010"));
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_EduOcn12_DATA_EDIT")->text(), QStringLiteral("dobry"));
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_EduOpis1_DATA_EDIT")->text(), QStringLiteral("język polski"));
        EXPECT_TRUE(fieldOf<QLineEdit>("ZMIENNA_RokSzkolny1_DATA_EDIT")->text().isEmpty());
        EXPECT_TRUE(t.dialogs.shown.empty());
    }
    {
        // Without a chosen certificate the inserts say so and copy nothing.
        TFDokument &e = open(DocId::ArkuszStr3b);
        // The box opens with its first entry chosen, so the case of no choice has to be forced
        // with -1.
        e.CertificateChoice->setCurrentIndex(-1);
        e.LoadCertificateButton->click();
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Aby wczytać dane proszę wybrać typ świadectwa."));
        EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Brak Wyboru"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(fieldOf<QLineEdit>("ZMIENNA_Rok1_DATA_EDIT")->text().isEmpty());
    }
    {
        // The template file as it is now, also over what was typed.
        writeLines(t.dataFile(SchoolTemplate::kFileName),
                   {QStringLiteral("<ZMIENNA_Kordaliva1_DATA_EDIT>Zasadnicza Szkoła Zawodowa"),
                    QStringLiteral("<ZMIENNA_NazwaSzkoly1_DATA_EDIT>Zespół Szkół nr 1")});
        open(DocId::Klasa1);
        // The template has no line for this field. Loading it must still empty the field, so the
        // "7" may not survive next to the school's data.
        fieldOf<QLineEdit>("ZMIENNA_NrSzkoly_STR1_DATA_EDIT")->setText(QStringLiteral("7"));
        editor->LoadSchoolDataButton->click();
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT")->text(),
                  QStringLiteral("Zasadnicza Szkoła Zawodowa"));
        EXPECT_TRUE(fieldOf<QLineEdit>("ZMIENNA_NrSzkoly_STR1_DATA_EDIT")->text().isEmpty());
        open(DocId::ArkuszStr1);
        editor->LoadSchoolDataButton->click();
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_NazwaSzkoly1_DATA_EDIT")->text(), QStringLiteral("Zespół Szkół nr 1"));
        // The text is set in the field and OK is not pressed. It reaches the other sheet because
        // the edit is already in the document when that editor opens.
        fieldOf<QLineEdit>("ZMIENNA_InformacjaOWydluzeniuEtapu1_DATA_EDIT")->setText(QStringLiteral("o rok"));
        open(DocId::ArkuszStr1b);
        editor->OldSheetButton->click();
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_NazwaSzkoly1_DATA_EDIT")->text(), QStringLiteral("Zespół Szkół nr 1"));
        // The value arrives under another variable name than the one it had on the first sheet.
        EXPECT_EQ(fieldOf<QLineEdit>("ZMIENNA_InformacjaOPrzedluzeniuOkresuNauki1_DATA_EDIT")->text(), QStringLiteral("o rok"));
    }
}

}  // namespace

namespace {

// The editors keep their zoom in the settings file of the data folder.
struct EditorZoomTest : EditorTest
{
    Settings settings{t.env};

    // The base part runs first because it makes the data folder the settings file is written to.
    // The settings are put into services before a test calls open(), since the editor receives the
    // services there.
    void SetUp() override
    {
        EditorTest::SetUp();
        writeBytes(t.dataFile(QStringLiteral("ustawienia.set")), "");
        services.settings = &settings;
    }
    // A new Settings object reads the file, so the result is what was really stored and not
    // something the fixture's own object might remember.
    QString stored()
    {
        Settings fresh(t.env);
        return fresh.strFunWczytajDanaZPlikuUstawien(PageZoom::kEditorKey);
    }
};

}  // namespace

TEST_F(EditorZoomTest, ThePageItsFieldsAndTheirFontsZoomTogetherAndCtrl0PutsThemBack)
{
    TFDokument &e = open(DocId::ArkuszStr4b);
    const DocumentLayout &layout = layouts::of(DocId::ArkuszStr4b);
    struct Shown
    {
        QWidget *field;
        QRect rect;
        int pixels;
    };
    // Position, size and font of the fields at actual size, kept as the measure for both the
    // enlarged page and the way back.
    std::vector<Shown> actual;
    for (const LayoutObject &o : layout.objects) {
        if (QWidget *w = e.field(o.name))
            actual.push_back({w, w->geometry(), w->font().pixelSize()});
    }
    ASSERT_GT(actual.size(), 10u);
    auto *grade = fieldOf<QComboBox>("ZMIENNA_EduOcn11_DATA_COMBOBOX");
    grade->setCurrentIndex(2);
    QWidget *viewport = e.pageScroll(1)->viewport();
    // The point under the mouse is kept in the viewport's coordinates, because that is the place
    // on the screen that should not move.
    const QPoint mouse = grade->mapTo(viewport, QPoint(5, 5));

    // Two notches of Ctrl and the wheel over a grade: 125 %, the grade as it was.
    for (int i = 0; i < 2; ++i) {
        QWheelEvent turn(QPointF(5, 5), grade->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grade, &turn);
    }
    EXPECT_EQ(grade->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(e.zoom().scale(), 1.25);
    // The zoom is stored as a percentage straight after the wheel turn, with the editor still
    // open.
    EXPECT_EQ(stored(), QStringLiteral("125"));
    EXPECT_EQ(e.pageScroll(1)->widget()->size(), layout.editorPage * 1.25);
    for (const Shown &s : actual) {
        SCOPED_TRACE(s.field->objectName().toStdString());
        const QRect now = s.field->geometry();
        // Edges are rounded to whole pixels, and width and height depend on two rounded edges, so
        // they get the wider tolerance.
        EXPECT_NEAR(now.left(), s.rect.left() * 1.25, 1.5);
        EXPECT_NEAR(now.top(), s.rect.top() * 1.25, 1.5);
        EXPECT_NEAR(now.width(), s.rect.width() * 1.25, 2.5);
        EXPECT_NEAR(now.height(), s.rect.height() * 1.25, 2.5);
        EXPECT_NEAR(s.field->font().pixelSize(), s.pixels * 1.25, 1);
    }
    // The page grew around the mouse: the grade is still under it.
    EXPECT_NEAR(grade->mapTo(viewport, QPoint(5, 5)).y(), mouse.y(), 3);
    // Keeping the point in place needs scrolling: one that lay 100 pixels down moves to 125 on the
    // larger page, so the bar has to go from 0 to about 25.
    EXPECT_GT(e.pageScroll(1)->verticalScrollBar()->value(), 0);

    QTest::keyClick(grade, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(e.zoom().scale(), 1.0);
    EXPECT_EQ(stored(), QStringLiteral("100"));
    EXPECT_EQ(e.pageScroll(1)->widget()->size(), layout.editorPage);
    for (const Shown &s : actual) {
        // Compared exactly, without tolerance: going back must give the first sizes again and not
        // leave rounding errors from the enlarged ones.
        EXPECT_EQ(s.field->geometry(), s.rect) << s.field->objectName().toStdString();
        EXPECT_EQ(s.field->font().pixelSize(), s.pixels) << s.field->objectName().toStdString();
    }
    QTest::keyClick(grade, Qt::Key_Equal, Qt::ControlModifier);
    // One step up from 1.0 is 1.1; the two wheel notches above went on from there to 1.25.
    EXPECT_DOUBLE_EQ(e.zoom().scale(), 1.1);
    EXPECT_EQ(grade->currentIndex(), 2);
}

TEST_F(EditorZoomTest, FitFillsTheViewsWidthAndTheNextEditorStartsWithTheStoredZoom)
{
    TFDokument &first = open(DocId::Klasa1);
    first.zoom().fitAction()->trigger();
    // The page follows the view's width, which is final only after pending layout events have been
    // handled.
    QCoreApplication::processEvents();
    QScrollArea *view = first.pageScroll(1);
    EXPECT_EQ(view->widget()->width(), view->viewport()->width());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_EQ(stored(), PageZoom::kFitValue);

    // Opening the next editor destroys the first one, so from here on first and view must not be
    // used. The new one gets its zoom from the settings file alone.
    TFDokument &next = open(DocId::ArkuszStr2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(next.zoom().fitsWidth());
    EXPECT_EQ(next.pageScroll(1)->widget()->width(), next.pageScroll(1)->viewport()->width());

    // What the editors cannot read is 100 %.
    ASSERT_TRUE(settings.bFunZapiszDanaDoPlikuUstawien(PageZoom::kEditorKey, QStringLiteral("duzo")));
    TFDokument &third = open(DocId::Wywiadowka);
    EXPECT_DOUBLE_EQ(third.zoom().scale(), 1.0);
    // An unreadable value must turn off fitting as well, although the editor before this one was
    // fitted.
    EXPECT_FALSE(third.zoom().fitsWidth());
    EXPECT_EQ(third.pageScroll(1)->widget()->size(), layouts::of(DocId::Wywiadowka).editorPage);
}

// The parents' list opens as wide as its page: every grade in sight without
// scrolling sideways, at the stored zoom and in "fit".
TEST_F(EditorZoomTest, TheParentsListShowsTheWholeWidthOfItsPage)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Basis of the lower bound at the end of the loop. On a wide screen the 90 % page is 0.90 of
    // this width, above the 0.85 asked for; on a narrow one the screen's width less 60 is used
    // instead.
    const int pageWidth = layouts::of(DocId::Wywiadowka).editorPage.width();
    for (const char *zoom : {"100", "90", "DOPASUJ"}) {
        SCOPED_TRACE(zoom);
        ASSERT_TRUE(settings.bFunZapiszDanaDoPlikuUstawien(PageZoom::kEditorKey, QLatin1String(zoom)));
        TFDokument &e = open(DocId::Wywiadowka);
        QCoreApplication::processEvents();
        QScrollArea *view = e.pageScroll(1);
        EXPECT_LE(view->widget()->width(), view->viewport()->width());
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        // The frame is included, so the whole window with its borders has to fit the screen's
        // width and not start left of it.
        EXPECT_LE(e.frameGeometry().width(), screen.width());
        EXPECT_GE(e.frameGeometry().left(), screen.left());
        // Fitted, the page keeps about its own size rather than shrinking into the old window.
        EXPECT_GE(view->widget()->width(), qMin(pageWidth, screen.width() - 60) * 0.85);
        editor->hide();
    }
}

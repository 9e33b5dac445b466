/*
 * Tests the school data template dialog through its real widgets: a test prepares the settings and
 * template files, shows the dialog, drives it by keys, clicks or setText, and checks the fields,
 * the bytes on disk and the messages raised. The fixture gives each test its own environment, with
 * the clock fixed so that the default years are known. Files must be written before a showing,
 * because the dialog loads them when it opens; several tests show one dialog object repeatedly to
 * prove this. Modal showings go through run(), whose body acts on the open dialog and closes it,
 * while the picture and label tests use plain show() and close().
 */
#include "core/data/settings.h"
#include "core/people/schooltemplate.h"
#include "modal.h"
#include "testenv.h"
#include "ui/people/schooldialog.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "keyboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the full identifier from its changing part: "Klasa" gives ZMIENNA_Klasa_DATA_EDIT. The
// same string is the edit's object name, the field's name in the template table and, between < and
// >, its key in the saved file, so one helper serves widget lookups and template lookups alike.
QString name(const QString &stem)
{
    return QStringLiteral("ZMIENNA_") + stem + QStringLiteral("_DATA_EDIT");
}

// Shared set-up for the dialog tests. GoogleTest builds a new fixture for each test, so files,
// settings and recorded messages don't carry over from one test to the next.
struct SchoolDialogTest : ::testing::Test
{
    // Must stay the first member: settings and tpl are initialised from t.env, and members are
    // constructed in the order of their declaration.
    TestEnv t;
    Settings settings{t.env};
    SchoolTemplate tpl{t.env};

    void SetUp() override
    {
        // The default years depend on today's date. 10 March 2026 lies in the school year that
        // began in 2025, so the expected defaults are 2025 and 2026; with a real clock the tests
        // would start failing when the school year turns.
        t.env.utcNow = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC); };
        // Starts from FALSE so that a later TRUE can only come from the dialog having been shown.
        writeLines(settingsFile(), {QStringLiteral("<SZABLON DANYCH SZKOLY>FALSE")});
    }
    QString settingsFile() const { return t.dataFile(QStringLiteral("ustawienia.set")); }
    // The template file. Set-up doesn't create it, so a test that writes nothing here sees the
    // dialog as it is before the first save.
    QString file() const { return t.dataFile(QStringLiteral("dane_szkoly.set")); }
    QString setting() { return settings.strFunWczytajDanaZPlikuUstawien(Settings::kSchoolTemplate); }

    // Returns the dialog's result, Accepted or Rejected. The body runs while the dialog is open,
    // and each body in these tests ends by closing it, by a button, a key or reject().
    int run(TFDaneSzkoly &dialog, const std::function<void()> &body) { return runModal(dialog, body); }

    // Finds an edit by the changing part of its name. The check is EXPECT, not ASSERT, because
    // ASSERT returns without a value and so can't stand in a function that returns one; a wrong
    // stem is reported by name and null is still returned.
    static QLineEdit *field(TFDaneSzkoly &dialog, const QString &stem)
    {
        QLineEdit *edit = dialog.findChild<QLineEdit *>(name(stem));
        EXPECT_NE(edit, nullptr) << stem.toStdString();
        return edit;
    }
    // Returns null when no button has that object name. Nothing is reported here, so a test that
    // wants a clear failure asserts on the result first.
    static QPushButton *button(TFDaneSzkoly &dialog, const char *objectName)
    {
        return dialog.findChild<QPushButton *>(QLatin1String(objectName));
    }
};

// The controls' names, captions and labels, as the user sees them.
TEST_F(SchoolDialogTest, CaptionsLabelsAndFieldsStandOnTheirTabs)
{
    TFDaneSzkoly dialog(t.env, settings, tpl);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Szablon danych"));
    EXPECT_EQ(dialog.size(), QSize(672, 677));
    ASSERT_NE(button(dialog, "OKButton"), nullptr);
    ASSERT_NE(button(dialog, "AnulujButton"), nullptr);
    EXPECT_EQ(button(dialog, "OKButton")->text(), QStringLiteral("Zapisz"));
    EXPECT_EQ(button(dialog, "AnulujButton")->text(), QStringLiteral("Anuluj"));
    // The default button is what Return presses from a field; the keyboard-only test saves that
    // way.
    EXPECT_TRUE(button(dialog, "OKButton")->isDefault());

    auto *tabs = dialog.findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    const struct
    {
        QString tab;
        QStringList labels;
        int fields;  // the first of them, in the template's table
    } pages[] = {
        {QStringLiteral("Szablon danych szkoły"),
         {QStringLiteral("uczęszczała/uczęszczał w roku szkolnym"), QStringLiteral("/"), QStringLiteral("do klasy"),
          QStringLiteral("nr"), QStringLiteral("im."), QStringLiteral("w"), QStringLiteral("woj."), QStringLiteral("o"),
          QStringLiteral("okresie nauczania"), QStringLiteral("otrzymała/otrzymał promocję do klasy"),
          QStringLiteral("(miejscowość)"), QStringLiteral("dnia"), QStringLiteral("r"), QStringLiteral("język"),
          QStringLiteral("Obowiązkowe zajęcia edukacyjne:"), QStringLiteral("Dodatkowe zajęcia edukacyjne:")},
         26},
        {QStringLiteral("Szablon strony głównej arkusza ocen"),
         {QStringLiteral("ARKUSZ OCEN"), QStringLiteral("UCZNIA / SŁUCHACZA"), QStringLiteral("ZASADNICZEJ"),
          QStringLiteral("SZKOŁY ZAWODOWEJ"), QStringLiteral("(nazwa szkoły)"),
          QStringLiteral("Szkoła jest wpisana do ewidencji szkół niepublicznych prowadzonej przez"),
          QStringLiteral("pod nr"), QStringLiteral(". Szkoła posiada uprawnienia szkoły publicznej"),
          QStringLiteral("nadane przez"), QStringLiteral("decyzją nr"), QStringLiteral("z dnia")},
         9},
    };
    // Index in the template table of the page's first field. The table must list the fields tab by
    // tab: 0 to 25 belong to the first tab, then 26 to 34 to the second.
    int first = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tabs->tabText(i), pages[i].tab);
        QStringList shown;
        for (const QLabel *label : tabs->widget(i)->findChildren<QLabel *>())
            shown << label->text();
        // Only presence is checked, so a page may carry further labels, such as those that
        // describe single fields.
        for (const QString &label : pages[i].labels)
            EXPECT_TRUE(shown.contains(label)) << label.toStdString();
        // The exact count and the lookup by name work together: the count catches a surplus edit,
        // the names catch one that is missing or stands on the wrong tab.
        EXPECT_EQ(tabs->widget(i)->findChildren<QLineEdit *>().size(), pages[i].fields);
        for (int f = first; f < first + pages[i].fields; ++f) {
            const QString n = SchoolTemplate::fields()[f].name;
            EXPECT_NE(tabs->widget(i)->findChild<QLineEdit *>(n), nullptr) << n.toStdString();
        }
        first += pages[i].fields;
    }
}

// One dialog object is shown three times, with the files changed in between. Loading only in the
// constructor would pass the first showing and fail the second.
TEST_F(SchoolDialogTest, EveryShowingLoadsAfreshDefaultsTheYearsAndMarksTheTemplateSeen)
{
    TFDaneSzkoly dialog(t.env, settings, tpl);

    // Nothing saved yet: no message, the years of the fixed date, the rest empty.
    EXPECT_EQ(run(dialog,
                  [&] {
                      EXPECT_EQ(field(dialog, QStringLiteral("RokSzkolny1"))->text(), QStringLiteral("2025"));
                      EXPECT_EQ(field(dialog, QStringLiteral("RokSzkolny2"))->text(), QStringLiteral("2026"));
                      EXPECT_EQ(field(dialog, QStringLiteral("Klasa"))->text(), QString());
                      EXPECT_EQ(setting(), QStringLiteral("TRUE"));
                      // Leaves text behind in a cancelled showing, so that the next one can prove
                      // it starts from the file and not from old field contents.
                      field(dialog, QStringLiteral("Klasa"))->setText(QStringLiteral("porzucone"));
                      button(dialog, "AnulujButton")->click();
                  }),
              QDialog::Rejected);
    // A template that doesn't exist yet is a normal state, not an error, and cancelling must not
    // create the file.
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(file()));

    // The next showing reads the file again and writes the setting again.
    writeLines(settingsFile(), {QStringLiteral("<SZABLON DANYCH SZKOLY>FALSE")});
    // Gives three values only. Klasa is left out on purpose: it must come up empty although the
    // previous showing left "porzucone" in it, so loading has to clear the fields the file doesn't
    // name.
    writeLines(file(), {QStringLiteral("<ZMIENNA_RokSzkolny1_DATA_EDIT>2019"),
                        QStringLiteral("<ZMIENNA_RokSzkolny2_DATA_EDIT>2020"),
                        QStringLiteral("<ZMIENNA_NazwaSzkoly2_DATA_EDIT>im. Jana Kilińskiego")});
    run(dialog, [&] {
        // Years found in the file win over the defaults: 2019 stays 2019 even though the fixed
        // date would give 2025.
        EXPECT_EQ(field(dialog, QStringLiteral("RokSzkolny1"))->text(), QStringLiteral("2019"));
        EXPECT_EQ(field(dialog, QStringLiteral("RokSzkolny2"))->text(), QStringLiteral("2020"));
        EXPECT_EQ(field(dialog, QStringLiteral("Klasa"))->text(), QString());
        EXPECT_EQ(field(dialog, QStringLiteral("NazwaSzkoly2"))->text(), QStringLiteral("im. Jana Kilińskiego"));
        EXPECT_EQ(setting(), QStringLiteral("TRUE"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });

    // A template that cannot be read is reported; the dialog still opens with the years.
    writeLines(settingsFile(), {QStringLiteral("<SZABLON DANYCH SZKOLY>FALSE")});
    QFile::remove(file());
    // A directory under the file's name makes opening fail while the path still exists, which
    // separates an unreadable template from one not saved yet. The old file has to be removed
    // first, or the directory can't be created.
    QDir().mkpath(file());
    run(dialog, [&] {
        // After a failed read the fields fall back to defaults and blanks; 2019 and the school
        // name from the previous showing must not remain.
        EXPECT_EQ(field(dialog, QStringLiteral("RokSzkolny1"))->text(), QStringLiteral("2025"));
        EXPECT_EQ(field(dialog, QStringLiteral("NazwaSzkoly2"))->text(), QString());
        dialog.reject();
    });
    // Exactly one message after three showings, so the two earlier ones, without a file and with a
    // good one, raised none.
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(
        QStringLiteral("Funkcja: vFunWczytajSzablonDanychSzkoly()\n\nBłąd otwarcia pliku do odczytu\n")));
    EXPECT_EQ(setting(), QStringLiteral("TRUE"));
}

// Cancelling is compared byte by byte, saving line by line, and both use the same dialog object,
// so an edit abandoned in one showing must not leak into the save of a later one.
TEST_F(SchoolDialogTest, ZapiszWritesTheWholeTemplateAnulujAndEscapeWriteNothing)
{
    // Holds a single field. If cancelling wrote the template, the file would grow by the other
    // fields and the byte comparison would fail.
    const QByteArray old = "<ZMIENNA_Klasa_DATA_EDIT>pierwszej\r\n";
    writeBytes(file(), old);
    TFDaneSzkoly dialog(t.env, settings, tpl);

    // Both ways of leaving without saving go through the same checks. The lambdas capture the
    // dialog by reference, so they can be reused for its repeated showings.
    const std::function<void()> closers[] = {
        [&] { button(dialog, "AnulujButton")->click(); },
        [&] { QTest::keyClick(&dialog, Qt::Key_Escape); },
    };
    for (const auto &close : closers) {
        EXPECT_EQ(run(dialog,
                      [&] {
                          field(dialog, QStringLiteral("Klasa"))->setText(QStringLiteral("druga"));
                          close();
                      }),
                  QDialog::Rejected);
        EXPECT_EQ(readBytes(file()), old);
    }

    EXPECT_EQ(run(dialog,
                  [&] {
                      // What the last showing left in the fields is gone: the file is read again.
                      EXPECT_EQ(field(dialog, QStringLiteral("Klasa"))->text(), QStringLiteral("pierwszej"));
                      field(dialog, QStringLiteral("DodatkoweEdu2"))->setText(QStringLiteral("chór"));
                      button(dialog, "OKButton")->click();
                  }),
              QDialog::Accepted);
    const QStringList lines = readLines(file());
    // The file began with one line and ends with one per field: saving writes the whole template,
    // not just what was in the file or what was changed.
    EXPECT_EQ(lines.size(), SchoolTemplate::kFieldCount);
    EXPECT_TRUE(lines.contains(QStringLiteral("<ZMIENNA_Klasa_DATA_EDIT>pierwszej")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<ZMIENNA_DodatkoweEdu2_DATA_EDIT>chór")));
    // The year was neither in the file nor typed. The default shown in the field is saved like any
    // other value.
    EXPECT_TRUE(lines.contains(QStringLiteral("<ZMIENNA_RokSzkolny1_DATA_EDIT>2025")));
    // An empty field keeps its line, with the key and nothing after it.
    EXPECT_TRUE(lines.contains(QStringLiteral("<ZMIENNA_DecyzjaNr_DATA_EDIT>")));
    // Saving updates the shared template object as well as the file, so code holding tpl sees the
    // new value without reading the file again.
    EXPECT_EQ(tpl.value(name(QStringLiteral("DodatkoweEdu2"))), QStringLiteral("chór"));

    // A write that fails is reported and still closes the dialog.
    QFile::remove(file());
    // Blocks writing in the same way as the read test blocks reading.
    QDir().mkpath(file());
    EXPECT_EQ(run(dialog, [&] { button(dialog, "OKButton")->click(); }), QDialog::Accepted);
    ASSERT_FALSE(t.dialogs.shown.empty());
    // Takes the last message because the blocked path fails twice in this showing: first when the
    // dialog loads as it opens, then when it saves.
    EXPECT_TRUE(t.dialogs.shown.back().text.startsWith(
        QStringLiteral("Funkcja: vFunZapiszSzablonDanychSzkoly()\n\nBłąd otwarcia pliku do zapisu\n") + file()));
}

// The limits govern typing only. A plain QLineEdit maximum length would also cut text set by the
// program, so a long value from an older file would be shortened just by opening and saving.
TEST_F(SchoolDialogTest, TypingKeepsToTheLimitsButValuesFromTheFileStayWhole)
{
    // 80 characters against a typing limit of 55 for this kind of field.
    const QString longName = QString(80, u'N');
    writeLines(file(), {QStringLiteral("<ZMIENNA_ObowiazkoweEdu1_DATA_EDIT>") + longName});
    TFDaneSzkoly dialog(t.env, settings, tpl);
    run(dialog, [&] {
        // Pairs the characters typed with those that must remain: 25 typed into MiejscowoscDnia
        // leave 20. NazwaSzkoly1 takes all 100, so it has no limit up to that length.
        const struct
        {
            const char *stem;
            int typed;
            int kept;
        } cases[] = {
            {"RokSzkolny2", 6, 4}, {"Klasa", 20, 18},    {"MiejscowoscDnia", 25, 20},
            {"ObowiazkoweEdu4", 60, 55}, {"NazwaSzkoly1", 100, 100},
        };
        for (const auto &c : cases) {
            QLineEdit *edit = field(dialog, QLatin1String(c.stem));
            // Some fields aren't empty at this point: RokSzkolny2 already holds its four default
            // digits and would accept nothing more.
            edit->clear();
            // The letter is one character but two bytes in UTF-8, so a limit counted in bytes
            // would keep too few.
            typeText(edit, QString(c.typed, u'ż'));
            EXPECT_EQ(edit->text().size(), c.kept) << c.stem;
        }
        QLineEdit *edu1 = field(dialog, QStringLiteral("ObowiazkoweEdu1"));
        EXPECT_EQ(edu1->text(), longName);
        // Moves the cursor to the end without selecting. With the text selected, the typed x would
        // replace the value instead of testing whether an over-long one can grow.
        edu1->end(false);
        QTest::keyClicks(edu1, QStringLiteral("x"));
        EXPECT_EQ(edu1->text(), longName);
        button(dialog, "OKButton")->click();
    });
    // The full 80 characters reach the file again, so saving doesn't shorten the value either.
    EXPECT_TRUE(readLines(file()).contains(QStringLiteral("<ZMIENNA_ObowiazkoweEdu1_DATA_EDIT>") + longName));
    EXPECT_TRUE(readLines(file()).contains(QStringLiteral("<ZMIENNA_MiejscowoscDnia_DATA_EDIT>") + QString(20, u'ż')));
}

// Covers both cases in one dialog: a picture file is made for the first tab only, so the second
// shows what happens without one.
TEST_F(SchoolDialogTest, TheCertificatePictureLiesBehindItsTabAndAMissingOneLeavesThePagePlain)
{
    // One flat colour lets a single pixel tell whether the picture is drawn.
    QImage red(1031, 1462, QImage::Format_RGB32);
    red.fill(Qt::red);
    // QImage::save doesn't create directories, so the folder has to exist first.
    QDir().mkpath(t.dataFile(QStringLiteral("grafika")));
    ASSERT_TRUE(red.save(t.dataFile(QStringLiteral("grafika/sw_str1_prw.bmp")), "BMP"));

    TFDaneSzkoly dialog(t.env, settings, tpl);
    dialog.show();
    auto *tabs = dialog.findChild<QTabWidget *>();
    // Renders the scrolled page itself, which also works for the tab that isn't in front. Returns
    // an invalid colour when the tab has no scroll area.
    auto corner = [&](int tab) {
        auto *area = tabs->widget(tab)->findChild<QScrollArea *>();
        // A corner of the page where no control stands.
        return area ? area->widget()->grab().toImage().pixelColor(5, 5) : QColor();
    };
    EXPECT_EQ(corner(0), QColor(Qt::red));
    EXPECT_NE(corner(1), QColor(Qt::red));
    // An invalid colour also differs from red, so without this check the line above would pass
    // even if the second tab had no page at all.
    EXPECT_TRUE(corner(1).isValid());
    dialog.close();
    // A missing picture is tolerated silently; no message is raised for it.
    EXPECT_TRUE(t.dialogs.shown.empty());
}

// Tab walks each page top to bottom and left to right, goes on into the other
// tab and round again; it never stops on a button.
TEST_F(SchoolDialogTest, TabGoesRoundTheFieldsOfBothTabsInReadingOrder)
{
    TFDaneSzkoly dialog(t.env, settings, tpl);
    run(dialog, [&] {
        // Qt reports no focus widget until the window is active, so the focus checks below depend
        // on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto *tabs = dialog.findChild<QTabWidget *>();
        // Anything outside the first page counts as tab 1, buttons and tab bar included. The
        // answer means something only after the widget is known to be one of the edits.
        auto tabOf = [&](QWidget *w) { return tabs->widget(0)->isAncestorOf(w) ? 0 : 1; };
        QWidget *start = QApplication::focusWidget();
        ASSERT_NE(start, nullptr);
        ASSERT_EQ(start->objectName(), name(QStringLiteral("RokSzkolny1")));

        QStringList visited{start->objectName()};
        QWidget *previous = start;
        // The start field is already in the list, so one step fewer than there are fields visits
        // them all.
        for (int step = 1; step < SchoolTemplate::kFieldCount; ++step) {
            // The key goes to whatever has the focus now, since that changes with each step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            // Stops the walk here if focus left the edits, because the lines below use the pointer
            // and would otherwise test the wrong widget.
            ASSERT_TRUE(qobject_cast<QLineEdit *>(now)) << (now ? now->objectName().toStdString() : "nothing");
            EXPECT_TRUE(now->isVisible()) << now->objectName().toStdString();
            // The visible page must follow the focus; otherwise Tab would move into a field the
            // user can't see.
            EXPECT_EQ(tabs->currentIndex(), tabOf(now));
            // The start is field 0, so steps 1 to 25 stay on the first tab and step 26 is the
            // first to land on the second.
            EXPECT_EQ(tabOf(now), step < 26 ? 0 : 1) << now->objectName().toStdString();
            // Positions are relative to the parent widget, so they can't be compared between a
            // field of one page and a field of the other.
            if (tabOf(now) == tabOf(previous)) {
                const QPoint a = previous->pos(), b = now->pos();
                // Reading order means further down, or on exactly the same y and further right.
                // Two fields of one row set a pixel apart in height can therefore fail this.
                EXPECT_TRUE(b.y() > a.y() || (b.y() == a.y() && b.x() > a.x()))
                    << previous->objectName().toStdString() << " -> " << now->objectName().toStdString();
            }
            visited << now->objectName();
            previous = now;
        }
        // If a field had been visited twice, the list would shrink below the field count. Without
        // repeats its order and indices are unchanged, so it can be used below.
        visited.removeDuplicates();
        EXPECT_EQ(visited.size(), SchoolTemplate::kFieldCount);
        EXPECT_EQ(visited[26], name(QStringLiteral("SzkolaNiepublicznaProwadzonaPrzez")));

        // Round again to the first field, and back with Shift+Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab from the last field wraps to the first and brings its page to the front; the steps
        // after it check the same path backwards.
        EXPECT_EQ(QApplication::focusWidget(), start);
        EXPECT_EQ(tabs->currentIndex(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), visited.back());
        EXPECT_EQ(tabs->currentIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), visited[visited.size() - 2]);

        // A click on the other tab stays there, and Tab walks on in it.
        field(dialog, QStringLiteral("Klasa"))->setFocus(Qt::TabFocusReason);
        tabs->setCurrentIndex(0);
        // The page follows the focus, but a page chosen by mouse must not be pulled back to where
        // the focus was.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        EXPECT_EQ(tabs->currentIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_TRUE(tabs->widget(1)->isAncestorOf(QApplication::focusWidget()));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        EXPECT_EQ(tabs->currentIndex(), 0);

        // From the tab bar, Tab enters the tab shown.
        tabs->setCurrentIndex(1);
        // Puts the focus on the tab bar itself, with the reason a mouse click would give.
        tabs->tabBar()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
        // Index 26 is the first field of the second tab: Tab enters the page in front, not the
        // first page.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), visited[26]);
        dialog.reject();
    });
}

// A space typed into the last field of a tab, or after one Tab more, lands in
// a field: nothing is saved or closed by it.
TEST_F(SchoolDialogTest, SpaceOnTheLastFieldNeverPressesZapisz)
{
    TFDaneSzkoly dialog(t.env, settings, tpl);
    EXPECT_EQ(run(dialog,
                  [&] {
                      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                      QLineEdit *lastOfCertificate = field(dialog, QStringLiteral("DodatkoweEdu3"));
                      QLineEdit *lastOfSheet = field(dialog, QStringLiteral("NazwaSzkoly3"));
                      auto *tabs = dialog.findChild<QTabWidget *>();
                      // The certificate's last field is full: the space is refused there.
                      lastOfCertificate->setText(QString(55, u'x'));
                      // The field after each: empty, and the first year, full.
                      const struct
                      {
                          int tab;
                          QLineEdit *last;
                          QString after;
                      } cases[] = {{0, lastOfCertificate, QStringLiteral(" ")}, {1, lastOfSheet, QStringLiteral("2025")}};
                      for (const auto &c : cases) {
                          tabs->setCurrentIndex(c.tab);
                          c.last->setFocus(Qt::TabFocusReason);
                          c.last->end(false);
                          QTest::keyClick(c.last, Qt::Key_Space);
                          // Either button would have closed the dialog, so its staying open shows
                          // that the space pressed neither.
                          ASSERT_TRUE(dialog.isVisible()) << c.tab;
                          QTest::keyClick(c.last, Qt::Key_Tab);
                          auto *next = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                          ASSERT_NE(next, nullptr) << c.tab;
                          // Entering a QLineEdit by Tab selects its text, and a space would then
                          // replace 2025. Moving to the end drops the selection, so the length
                          // limit is what gets tested.
                          next->end(false);
                          QTest::keyClick(next, Qt::Key_Space);
                          ASSERT_TRUE(dialog.isVisible()) << c.tab;
                          EXPECT_EQ(QApplication::focusWidget(), next);
                          EXPECT_EQ(next->text(), c.after) << c.tab;
                      }
                      EXPECT_EQ(lastOfCertificate->text(), QString(55, u'x'));
                      // This field was empty, so it accepted the space that the full one refused.
                      EXPECT_EQ(lastOfSheet->text(), QStringLiteral(" "));
                      // The cause behind the behaviour above: buttons that take no focus can't be
                      // reached by Tab and so can't receive a space.
                      for (const char *b : {"OKButton", "AnulujButton"})
                          EXPECT_EQ(button(dialog, b)->focusPolicy(), Qt::NoFocus) << b;
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                  }),
              QDialog::Rejected);
    // No file existed at the start, so even one brief save would show here.
    EXPECT_FALSE(QFile::exists(file()));
}

// Every field says what goes there, in a label beside or under it and in a
// tooltip; the labels stand clear of each other and of the fields.
TEST_F(SchoolDialogTest, EveryFieldHasItsLabelAndTooltip)
{
    // A sample with exact wording; the loop over the whole template table further down covers the
    // remaining fields more loosely.
    const struct
    {
        const char *stem;
        const char *label;
    } cases[] = {
        {"RokSzkolny1", "rok szkolny – od"},
        {"RokSzkolny2", "rok szkolny – do"},
        {"Klasa", "klasa"},
        {"Kordaliva1", "Nazwa szkoły – wiersz 1"},
        {"Kordaliva2", "Nazwa szkoły – wiersz 2"},
        {"NrSzkoly", "Numer szkoły (nr)"},
        {"KordalivaImienia1", "Patron (im.) – wiersz 1"},
        {"KordalivaImienia2", "Patron (im.) – wiersz 2"},
        {"SzkolaWE", "„e” do „we”"},
        {"SzkolaMiasto", "Miejscowość szkoły (po „w”)"},
        {"SzkolaWoj", "Województwo (woj.)"},
        {"OkresNauczania", "Okres nauczania"},
        {"PromocjaDoKlasy", "klasa, do której uczeń otrzymuje promocję"},
        {"Miejscowosc", "(miejscowość)"},
        {"MiejscowoscDnia", "Data wystawienia – dzień i miesiąc"},
        {"MiejscowoscRok", "rok"},
        {"JObcy", "Język obcy (nazwa)"},
        {"ObowiazkoweEdu1", "przedmiot szkoły 1"},
        {"ObowiazkoweEdu6", "przedmiot szkoły 6"},
        {"DodatkoweEdu1", "zajęcia dodatkowe 1"},
        {"DodatkoweEdu3", "zajęcia dodatkowe 3"},
        {"SzkolaNiepublicznaProwadzonaPrzez", "kto prowadzi ewidencję"},
        {"SzkolaNiepPodNr", "numer w ewidencji"},
        {"UprawnieniaNadanePrzez1", "kto nadał uprawnienia – wiersz 1"},
        {"UprawnieniaNadanePrzez2", "kto nadał uprawnienia – wiersz 2"},
        {"DecyzjaNr", "numer decyzji"},
        {"DecyzjaZDnia", "data decyzji"},
        {"NazwaSzkoly1", "Nazwa szkoły – wiersz 1"},
        {"NazwaSzkoly3", "Nazwa szkoły – wiersz 3"},
    };
    TFDaneSzkoly dialog(t.env, settings, tpl);
    dialog.show();
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    // Finds a label by its buddy link and not by its place, so a caption without a buddy isn't
    // accepted as a field's label. Gives null if there is none.
    auto labelOf = [&](const QWidget *edit) -> QLabel * {
        for (QLabel *l : labels) {
            if (l->buddy() == edit)
                return l;
        }
        return nullptr;
    };
    for (const auto &c : cases) {
        const QLineEdit *edit = field(dialog, QLatin1String(c.stem));
        ASSERT_NE(edit, nullptr);
        const QLabel *label = labelOf(edit);
        ASSERT_NE(label, nullptr) << c.stem;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.label)) << c.stem;
    }
    // Every one of them, not just those in the table: a label and a tooltip
    // that is more than the label.
    for (const SchoolTemplate::Field &f : SchoolTemplate::fields()) {
        const QLineEdit *edit = dialog.findChild<QLineEdit *>(f.name);
        ASSERT_NE(edit, nullptr);
        const QLabel *label = labelOf(edit);
        ASSERT_NE(label, nullptr) << f.name.toStdString();
        EXPECT_FALSE(label->text().isEmpty()) << f.name.toStdString();
        // Compares lengths only: with the label "klasa", five characters, the tooltip needs at
        // least six.
        EXPECT_GT(edit->toolTip().size(), label->text().size()) << f.name.toStdString();
    }

    auto *tabs = dialog.findChild<QTabWidget *>();
    for (int tab = 0; tab < 2; ++tab) {
        tabs->setCurrentIndex(tab);
        QWidget *page = tabs->widget(tab)->findChild<QScrollArea *>()->widget();
        QList<QWidget *> items;
        // Direct children share the page's coordinates, so their geometries can be compared as
        // they are; deeper descendants would be measured from another origin.
        for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // True only for widgets hidden on their own account, not for those whose page is
            // merely behind another. Hidden ones may share a place with something visible.
            if (!w->isHidden())
                items << w;
        }
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(page->rect().contains(items[i]->geometry())) << items[i]->objectName().toStdString();
            // A label that wraps may be narrower than its size hint without losing text, so the
            // width check is for single-line labels.
            if (auto *label = qobject_cast<QLabel *>(items[i]); label && !label->wordWrap()) {
                EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
            }
            // Starting after i compares each pair once and spares a widget from being compared
            // with itself.
            for (int j = i + 1; j < items.size(); ++j) {
                // Failure messages name a label by its text and other widgets by object name.
                const auto describe = [](QWidget *w) {
                    auto *l = qobject_cast<QLabel *>(w);
                    return (l ? l->text() : w->objectName()).toStdString();
                };
                // Touching edges are allowed: a rectangle from x 0 with width 10 and one from x 10
                // don't intersect.
                EXPECT_FALSE(items[i]->geometry().intersects(items[j]->geometry()))
                    << describe(items[i]) << " / " << describe(items[j]);
            }
        }
    }
    dialog.close();
}

// The subjects the blank prints itself stand on the tab as text to read, not
// as fields to fill.
TEST_F(SchoolDialogTest, SubjectsTheBlankPrintsAreShownNotAsked)
{
    TFDaneSzkoly dialog(t.env, settings, tpl);
    // The list is one label with a fixed object name, so the checks below read a single text and
    // not separate widgets.
    auto *note = dialog.findChild<QLabel *>(QStringLiteral("DrukowaneNaBlankiecie"));
    ASSERT_NE(note, nullptr);
    auto *tabs = dialog.findChild<QTabWidget *>();
    EXPECT_TRUE(tabs->widget(0)->isAncestorOf(note));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Drukowane na blankiecie")));
    for (const char *subject : {"język polski", "historia i wiedza o społeczeństwie", "przysposobienie obronne",
                                "wiedza o społeczeństwie", "edukacja dla bezpieczeństwa", "wychowanie fizyczne"})
        EXPECT_TRUE(note->text().contains(QString::fromUtf8(subject))) << subject;
    EXPECT_FALSE(note->toolTip().isEmpty());
}

// An empty school name on the grade sheet's tab is offered from the
// certificate's tab: in grey in the lines and on a button, never written unasked.
TEST_F(SchoolDialogTest, TheGradeSheetOffersTheCertificatesSchoolName)
{
    // Only the first name line is given and the second is left out, so the offer has to close the
    // gap.
    writeLines(file(), {QStringLiteral("<ZMIENNA_Kordaliva1_DATA_EDIT>Zasadnicza Szkoła Zawodowa"),
                        QStringLiteral("<ZMIENNA_NrSzkoly_DATA_EDIT>2"),
                        QStringLiteral("<ZMIENNA_KordalivaImienia1_DATA_EDIT>Jana Kilińskiego"),
                        QStringLiteral("<ZMIENNA_SzkolaMiasto_DATA_EDIT>Łodzi")});
    TFDaneSzkoly dialog(t.env, settings, tpl);
    auto *offer = button(dialog, "NazwaZeSwiadectwaButton");
    ASSERT_NE(offer, nullptr);
    // Reads the three name lines afresh at each call: first their real text, then the grey
    // placeholder. Keeping them apart is what shows that an offer isn't yet a value.
    auto lines = [&] {
        QStringList texts, grey;
        for (int i = 1; i <= 3; ++i) {
            texts << field(dialog, QStringLiteral("NazwaSzkoly%1").arg(i))->text();
            grey << field(dialog, QStringLiteral("NazwaSzkoly%1").arg(i))->placeholderText();
        }
        return std::pair{texts, grey};
    };
    const QStringList empty{QString(), QString(), QString()};
    EXPECT_EQ(run(dialog,
                  [&] {
                      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                      EXPECT_FALSE(offer->isHidden());
                      EXPECT_EQ(lines().first, empty);
                      EXPECT_EQ(lines().second, (QStringList{QStringLiteral("Zasadnicza Szkoła Zawodowa"),
                                                             QStringLiteral("nr 2 im. Jana Kilińskiego w Łodzi"),
                                                             QString()}));

                      // A line typed by hand withdraws the offer; emptied again, it is back.
                      field(dialog, QStringLiteral("NazwaSzkoly3"))->setText(QStringLiteral("Łódź"));
                      // One filled line is enough to withdraw the offer from all three, so the
                      // sheet can't end up with half of each name.
                      EXPECT_TRUE(offer->isHidden());
                      EXPECT_EQ(lines().second, empty);
                      field(dialog, QStringLiteral("NazwaSzkoly3"))->clear();
                      EXPECT_FALSE(offer->isHidden());

                      // It follows what is typed on the certificate's tab.
                      field(dialog, QStringLiteral("Kordaliva2"))->setText(QStringLiteral("Rzemiosła"));
                      // This field holds only the ending: "w" and "e" join to "we" before
                      // Wrocławiu.
                      field(dialog, QStringLiteral("SzkolaWE"))->setText(QStringLiteral("e"));
                      field(dialog, QStringLiteral("SzkolaMiasto"))->setText(QStringLiteral("Wrocławiu"));
                      const QStringList offered{QStringLiteral("Zasadnicza Szkoła Zawodowa"),
                                                QStringLiteral("Rzemiosła"),
                                                QStringLiteral("nr 2 im. Jana Kilińskiego we Wrocławiu")};
                      EXPECT_EQ(lines().second, offered);
                      EXPECT_EQ(lines().first, empty);

                      // Alt+P on the grade sheet's tab takes it.
                      auto *tabs = dialog.findChild<QTabWidget *>();
                      tabs->setCurrentIndex(1);
                      // The shortcut has to work while an ordinary field has the focus, since the
                      // user would press it in the middle of typing.
                      field(dialog, QStringLiteral("DecyzjaNr"))->setFocus(Qt::TabFocusReason);
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
                      // A button's letter presses it as a click would, a moment later.
                      EXPECT_TRUE(QTest::qWaitFor([&] { return offer->isHidden(); }));
                      // Taking the offer turns the grey text into real text, line for line. The
                      // lines are then no longer empty, which is why the button hides.
                      EXPECT_EQ(lines().first, offered);
                      EXPECT_TRUE(offer->isHidden());
                      button(dialog, "OKButton")->click();
                  }),
              QDialog::Accepted);
    EXPECT_TRUE(readLines(file()).contains(
        QStringLiteral("<ZMIENNA_NazwaSzkoly3_DATA_EDIT>nr 2 im. Jana Kilińskiego we Wrocławiu")));

    // A name of the sheet's own is kept and nothing is offered over it.
    writeLines(file(), {QStringLiteral("<ZMIENNA_Kordaliva1_DATA_EDIT>Zasadnicza Szkoła Zawodowa"),
                        QStringLiteral("<ZMIENNA_NazwaSzkoly2_DATA_EDIT>Technikum nr 1")});
    run(dialog, [&] {
        EXPECT_TRUE(offer->isHidden());
        EXPECT_EQ(lines().first, (QStringList{QString(), QStringLiteral("Technikum nr 1"), QString()}));
        EXPECT_EQ(lines().second, empty);
        dialog.reject();
    });

    // Nothing on the certificate's tab: nothing to offer.
    QFile::remove(file());
    // Without a file the certificate's fields load empty, which leaves nothing to compose a name
    // from.
    run(dialog, [&] {
        EXPECT_TRUE(offer->isHidden());
        EXPECT_EQ(lines().second, empty);
        dialog.reject();
    });
}

// Goes through the shortest realistic use without a mouse: the first four fields in Tab order,
// then Return, and compares the complete file.
TEST_F(SchoolDialogTest, KeyboardOnlyTypesTheYearsAndClassAndSavesWithEnter)
{
    TFDaneSzkoly dialog(t.env, settings, tpl);
    EXPECT_EQ(run(dialog,
                  [&] {
                      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                      QWidget *focused = QApplication::focusWidget();
                      ASSERT_NE(focused, nullptr);
                      EXPECT_EQ(focused->objectName(), name(QStringLiteral("RokSzkolny1")));
                      // The field already holds 2025 and is full at four digits; selecting it all
                      // lets the typed year replace the default.
                      QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClicks(focused, QStringLiteral("2019"));
                      QTest::keyClick(focused, Qt::Key_Tab);
                      // Arriving by Tab has selected 2026, so typing replaces it. The first four
                      // digits give 2020 and the fifth is refused.
                      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20201"));  // one too many
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pierwszej"));
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                      typeText(QApplication::focusWidget(), QStringLiteral("Zespół Szkół Zawodowych"));
                      // Return in an edit presses the dialog's default button, which saves.
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                  }),
              QDialog::Accepted);

    QStringList expected;
    // The saved file has its own order, taken from fileOrder() and not from the table the tabs are
    // built on. Fields nobody typed into are expected as a key with an empty value.
    for (const QString &n : SchoolTemplate::fileOrder()) {
        QString value;
        if (n == name(QStringLiteral("RokSzkolny1")))
            value = QStringLiteral("2019");
        else if (n == name(QStringLiteral("RokSzkolny2")))
            value = QStringLiteral("2020");
        else if (n == name(QStringLiteral("Klasa")))
            value = QStringLiteral("pierwszej");
        else if (n == name(QStringLiteral("Kordaliva1")))
            value = QStringLiteral("Zespół Szkół Zawodowych");
        expected << u'<' + n + u'>' + value;
    }
    // Compares whole lists, so an extra line, a missing one or a changed order fails as well as a
    // wrong value.
    EXPECT_EQ(readLines(file()), expected);
    // Line endings are counted in the raw bytes: one CR LF per field means the last line is
    // terminated too.
    EXPECT_EQ(readBytes(file()).count("\r\n"), SchoolTemplate::kFieldCount);
}
}  // namespace

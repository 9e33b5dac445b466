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
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "keyboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString name(const QString &stem)
{
    return QStringLiteral("ZMIENNA_") + stem + QStringLiteral("_DATA_EDIT");
}

struct SchoolDialogTest : ::testing::Test
{
    TestEnv t;
    Settings settings{t.env};
    SchoolTemplate tpl{t.env};

    void SetUp() override
    {
        t.env.utcNow = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC); };
        writeLines(settingsFile(), {QStringLiteral("<SZABLON DANYCH SZKOLY>FALSE")});
    }
    QString settingsFile() const { return t.dataFile(QStringLiteral("ustawienia.set")); }
    QString file() const { return t.dataFile(QStringLiteral("dane_szkoly.set")); }
    QString setting() { return settings.strFunWczytajDanaZPlikuUstawien(Settings::kSchoolTemplate); }

    int run(TFDaneSzkoly &dialog, const std::function<void()> &body) { return runModal(dialog, body); }

    static QLineEdit *field(TFDaneSzkoly &dialog, const QString &stem)
    {
        QLineEdit *edit = dialog.findChild<QLineEdit *>(name(stem));
        EXPECT_NE(edit, nullptr) << stem.toStdString();
        return edit;
    }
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
    int first = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tabs->tabText(i), pages[i].tab);
        QStringList shown;
        for (const QLabel *label : tabs->widget(i)->findChildren<QLabel *>())
            shown << label->text();
        for (const QString &label : pages[i].labels)
            EXPECT_TRUE(shown.contains(label)) << label.toStdString();
        EXPECT_EQ(tabs->widget(i)->findChildren<QLineEdit *>().size(), pages[i].fields);
        for (int f = first; f < first + pages[i].fields; ++f) {
            const QString n = SchoolTemplate::fields()[f].name;
            EXPECT_NE(tabs->widget(i)->findChild<QLineEdit *>(n), nullptr) << n.toStdString();
        }
        first += pages[i].fields;
    }
}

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
                      field(dialog, QStringLiteral("Klasa"))->setText(QStringLiteral("porzucone"));
                      button(dialog, "AnulujButton")->click();
                  }),
              QDialog::Rejected);
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(file()));

    // The next showing reads the file again and writes the setting again.
    writeLines(settingsFile(), {QStringLiteral("<SZABLON DANYCH SZKOLY>FALSE")});
    writeLines(file(), {QStringLiteral("<ZMIENNA_RokSzkolny1_DATA_EDIT>2019"),
                        QStringLiteral("<ZMIENNA_RokSzkolny2_DATA_EDIT>2020"),
                        QStringLiteral("<ZMIENNA_NazwaSzkoly2_DATA_EDIT>im. Jana Kilińskiego")});
    run(dialog, [&] {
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
    QDir().mkpath(file());
    run(dialog, [&] {
        EXPECT_EQ(field(dialog, QStringLiteral("RokSzkolny1"))->text(), QStringLiteral("2025"));
        EXPECT_EQ(field(dialog, QStringLiteral("NazwaSzkoly2"))->text(), QString());
        dialog.reject();
    });
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(
        QStringLiteral("Funkcja: vFunWczytajSzablonDanychSzkoly()\n\nBłąd otwarcia pliku do odczytu\n")));
    EXPECT_EQ(setting(), QStringLiteral("TRUE"));
}

TEST_F(SchoolDialogTest, ZapiszWritesTheWholeTemplateAnulujAndEscapeWriteNothing)
{
    const QByteArray old = "<ZMIENNA_Klasa_DATA_EDIT>pierwszej\r\n";
    writeBytes(file(), old);
    TFDaneSzkoly dialog(t.env, settings, tpl);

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
    EXPECT_EQ(lines.size(), SchoolTemplate::kFieldCount);
    EXPECT_TRUE(lines.contains(QStringLiteral("<ZMIENNA_Klasa_DATA_EDIT>pierwszej")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<ZMIENNA_DodatkoweEdu2_DATA_EDIT>chór")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<ZMIENNA_RokSzkolny1_DATA_EDIT>2025")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<ZMIENNA_DecyzjaNr_DATA_EDIT>")));
    EXPECT_EQ(tpl.value(name(QStringLiteral("DodatkoweEdu2"))), QStringLiteral("chór"));

    // A write that fails is reported and still closes the dialog.
    QFile::remove(file());
    QDir().mkpath(file());
    EXPECT_EQ(run(dialog, [&] { button(dialog, "OKButton")->click(); }), QDialog::Accepted);
    ASSERT_FALSE(t.dialogs.shown.empty());
    EXPECT_TRUE(t.dialogs.shown.back().text.startsWith(
        QStringLiteral("Funkcja: vFunZapiszSzablonDanychSzkoly()\n\nBłąd otwarcia pliku do zapisu\n") + file()));
}

TEST_F(SchoolDialogTest, TypingKeepsToTheLimitsButValuesFromTheFileStayWhole)
{
    const QString longName = QString(80, u'N');
    writeLines(file(), {QStringLiteral("<ZMIENNA_ObowiazkoweEdu1_DATA_EDIT>") + longName});
    TFDaneSzkoly dialog(t.env, settings, tpl);
    run(dialog, [&] {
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
            edit->clear();
            typeText(edit, QString(c.typed, u'ż'));
            EXPECT_EQ(edit->text().size(), c.kept) << c.stem;
        }
        QLineEdit *edu1 = field(dialog, QStringLiteral("ObowiazkoweEdu1"));
        EXPECT_EQ(edu1->text(), longName);
        edu1->end(false);
        QTest::keyClicks(edu1, QStringLiteral("x"));
        EXPECT_EQ(edu1->text(), longName);
        button(dialog, "OKButton")->click();
    });
    EXPECT_TRUE(readLines(file()).contains(QStringLiteral("<ZMIENNA_ObowiazkoweEdu1_DATA_EDIT>") + longName));
    EXPECT_TRUE(readLines(file()).contains(QStringLiteral("<ZMIENNA_MiejscowoscDnia_DATA_EDIT>") + QString(20, u'ż')));
}

TEST_F(SchoolDialogTest, TheCertificatePictureLiesBehindItsTabAndAMissingOneLeavesThePagePlain)
{
    QImage red(1031, 1462, QImage::Format_RGB32);
    red.fill(Qt::red);
    QDir().mkpath(t.dataFile(QStringLiteral("grafika")));
    ASSERT_TRUE(red.save(t.dataFile(QStringLiteral("grafika/sw_str1_prw.bmp")), "BMP"));

    TFDaneSzkoly dialog(t.env, settings, tpl);
    dialog.show();
    auto *tabs = dialog.findChild<QTabWidget *>();
    auto corner = [&](int tab) {
        auto *area = tabs->widget(tab)->findChild<QScrollArea *>();
        // A corner of the page where no control stands.
        return area ? area->widget()->grab().toImage().pixelColor(5, 5) : QColor();
    };
    EXPECT_EQ(corner(0), QColor(Qt::red));
    EXPECT_NE(corner(1), QColor(Qt::red));
    EXPECT_TRUE(corner(1).isValid());
    dialog.close();
    EXPECT_TRUE(t.dialogs.shown.empty());
}

// Tab walks each page top to bottom and left to right, then reaches the buttons.
TEST_F(SchoolDialogTest, TabWalksThePagesInReadingOrder)
{
    TFDaneSzkoly dialog(t.env, settings, tpl);
    run(dialog, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto *tabs = dialog.findChild<QTabWidget *>();
        for (int tab = 0; tab < 2; ++tab) {
            tabs->setCurrentIndex(tab);
            const QList<QLineEdit *> edits = tabs->widget(tab)->findChildren<QLineEdit *>();
            QLineEdit *start = edits.front();
            for (QLineEdit *e : edits) {
                const QPoint p = e->pos(), s = start->pos();
                if (p.y() < s.y() || (p.y() == s.y() && p.x() < s.x()))
                    start = e;
            }
            start->setFocus(Qt::TabFocusReason);
            QWidget *previous = start;
            int visited = 1;
            for (;;) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *now = QApplication::focusWidget();
                if (!qobject_cast<QLineEdit *>(now)) {
                    EXPECT_EQ(now->objectName(), QStringLiteral("OKButton"));
                    break;
                }
                const QPoint a = previous->pos(), b = now->pos();
                EXPECT_TRUE(b.y() > a.y() || (b.y() == a.y() && b.x() > a.x()))
                    << previous->objectName().toStdString() << " -> " << now->objectName().toStdString();
                previous = now;
                ++visited;
                if (visited > 40)
                    break;
            }
            EXPECT_EQ(visited, edits.size()) << tab;
        }
        dialog.reject();
    });
}

TEST_F(SchoolDialogTest, KeyboardOnlyTypesTheYearsAndClassAndSavesWithEnter)
{
    TFDaneSzkoly dialog(t.env, settings, tpl);
    EXPECT_EQ(run(dialog,
                  [&] {
                      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                      QWidget *focused = QApplication::focusWidget();
                      ASSERT_NE(focused, nullptr);
                      EXPECT_EQ(focused->objectName(), name(QStringLiteral("RokSzkolny1")));
                      QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClicks(focused, QStringLiteral("2019"));
                      QTest::keyClick(focused, Qt::Key_Tab);
                      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20201"));  // one too many
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pierwszej"));
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                      typeText(QApplication::focusWidget(), QStringLiteral("Zespół Szkół Zawodowych"));
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                  }),
              QDialog::Accepted);

    QStringList expected;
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
    EXPECT_EQ(readLines(file()), expected);
    EXPECT_EQ(readBytes(file()).count("\r\n"), SchoolTemplate::kFieldCount);
}
}  // namespace

/*
 * Checks that the real message boxes give the right answer to a key press and show the right title
 * and buttons. The helper show() queues a zero timer and then calls QtDialogs::message(), which
 * blocks; the timer fires inside the box's event loop, copies what the box displays into a Shown
 * and lets the caller's function press a key. The tests compare the returned answer and the copied
 * texts.
 */
#include "ui/app/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Shown
{
    QString title;
    QStringList buttons;
    QString defaultButton;
};

// Shows one message through the real seam; act answers the box it is handed.
MsgAnswer show(const QString &caption, MsgButtons buttons, Shown &shown, const std::function<void(QMessageBox &)> &act)
{
    // Set inside the timer callback, so a message() that returned without ever showing a box is
    // noticed afterwards.
    bool seen = false;
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        seen = true;
        shown.title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            shown.buttons << b->text();
        if (box->defaultButton())
            shown.defaultButton = box->defaultButton()->text();
        // A box that is not yet active may not receive the key, so the key is sent only after this
        // wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        act(*box);
        // A button's letter presses it as a click would, a moment later.
        if (!QTest::qWaitFor([&] { return !box->isVisible(); })) {
            ADD_FAILURE() << "the box is still open";
            // Closes the box by force, since message() would otherwise block the whole test run.
            box->done(0);
        }
    });
    QtDialogs dialogs;
    const MsgAnswer answer
        = dialogs.message(QStringLiteral("Czy chcesz zapisać zmiany ?"), caption, MsgIcon::Question, buttons);
    EXPECT_TRUE(seen);
    return answer;
}

// The keys a user answers with, and the caption a box shows.
TEST(QtDialogsTest, QuestionsAnswerToAltTAndAltNAndKeepTheirCaption)
{
    const struct
    {
        // An empty caption must appear as a single blank, which is why title differs from caption
        // in the first two rows.
        const char *caption;
        QString title;  // what the window shows: never the program's name
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        MsgAnswer answer;
    } cases[] = {
        { "", QStringLiteral(" "), Qt::Key_T, Qt::AltModifier, MsgAnswer::Yes },
        { "", QStringLiteral(" "), Qt::Key_N, Qt::AltModifier, MsgAnswer::No },
        { "Koniec", QStringLiteral("Koniec"), Qt::Key_Return, Qt::NoModifier, MsgAnswer::Yes },
        { "Koniec", QStringLiteral("Koniec"), Qt::Key_Escape, Qt::NoModifier, MsgAnswer::No },
    };
    for (const auto &c : cases) {
        Shown shown;
        const MsgAnswer answer = show(QString::fromUtf8(c.caption), MsgButtons::YesNo, shown,
            [&](QMessageBox &box) { QTest::keyClick(&box, c.key, c.modifiers); });
        EXPECT_EQ(answer, c.answer) << c.caption << " " << c.key;
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.buttons, (QStringList { QStringLiteral("&Tak"), QStringLiteral("&Nie") }));
        // The default button is what makes Return answer Yes in the third row.
        EXPECT_EQ(shown.defaultButton, QStringLiteral("&Tak"));
    }
}

TEST(QtDialogsTest, AMessageWithoutCaptionShowsNoProgramName)
{
    Shown shown;
    EXPECT_EQ(show(QString(), MsgButtons::Ok, shown, [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); }),
        MsgAnswer::Ok);
    EXPECT_EQ(shown.title, QStringLiteral(" "));
    // Return can only mean Ok here because the box has a single button.
    EXPECT_EQ(shown.buttons.size(), 1);
}

}  // namespace

/*
 * Drives the closing of the main window with scripted answers and checks saving, visibility and
 * the end callback. The table test goes through the answers with and without changes; the other
 * covers a close without questions. Answers are taken in the order asked: saving first, if the
 * class is modified, then ending.
 */
#include "apptest.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(Close, TheTwoQuestionsDecideSavingAndEnding)
{
    const struct
    {
        bool modified;
        std::deque<MsgAnswer> answers;
        int saves;
        bool closed;
    } cases[] = {
        {true, {MsgAnswer::Yes, MsgAnswer::No}, 1, false},
        {true, {MsgAnswer::Yes, MsgAnswer::Yes}, 1, true},
        {true, {MsgAnswer::No, MsgAnswer::Yes}, 0, true},
        {true, {MsgAnswer::No, MsgAnswer::No}, 0, false},
        {false, {MsgAnswer::Yes}, 0, true},
        {false, {MsgAnswer::No}, 0, false},
    };
    for (const auto &c : cases) {
        AppTest a;
        Application &app = a.make();
        ASSERT_TRUE(app.start(QString()));
        TFGlowna &w = app.mainWindow();
        int ends = 0;
        // The callback is replaced by a counter, so a close that ends the program shows as exactly
        // one call.
        w.onNormalEnd = [&] { ++ends; };
        // A new class with a working copy: saving asks for a name.
        writeBytes(a.t.dataFile(QStringLiteral("data_temp.tmp")), "<DANE SWIADECTW DLA: A B>\r\n");
        const QString saved = a.t.root.filePath(QStringLiteral("zapisana.kdl"));
        // A file name is queued just for the cases that save, as the save dialog is expected in no
        // other.
        if (c.saves)
            a.t.dialogs.fileAnswers = {saved};
        w.show();
        w.setModified(c.modified);
        a.t.dialogs.answers = c.answers;
        w.Koniec1Click();

        EXPECT_EQ(QFile::exists(saved), c.saves == 1);
        EXPECT_EQ(!w.isVisible(), c.closed);
        EXPECT_EQ(ends, c.closed ? 1 : 0);
        // An answer left over would mean that a question was not asked.
        EXPECT_TRUE(a.t.dialogs.answers.empty());
        const auto &shown = a.t.dialogs.shown;
        ASSERT_EQ(shown.size(), c.modified ? 2u : 1u);
        if (c.modified) {
            EXPECT_EQ(shown[0].text, QStringLiteral("Czy chcesz zapisać zmiany ?"));
            EXPECT_EQ(shown[0].caption, QString());
            EXPECT_EQ(shown[0].icon, MsgIcon::None);
            EXPECT_EQ(shown[0].buttons, MsgButtons::YesNo);
        }
        EXPECT_EQ(shown.back().text, QStringLiteral("Czy na pewno chcesz zakończyć pracę ?"));
        EXPECT_EQ(shown.back().caption, QStringLiteral("Koniec"));
        EXPECT_EQ(shown.back().icon, MsgIcon::Question);
        EXPECT_EQ(shown.back().buttons, MsgButtons::YesNo);
        // A successful save clears the modified mark even when the program stays.
        EXPECT_EQ(w.modified(), c.modified && c.saves == 0);
    }
}

TEST(Close, QuietCloseAsksNothingAndKoniecClearsIt)
{
    AppTest a;
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    TFGlowna &w = app.mainWindow();
    w.show();
    w.setModified(true);
    w.quietClose = true;
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(a.t.dialogs.shown.empty());

    w.show();
    // The window is still modified from above, so once the command clears the quiet mark both
    // questions come, and two times No keeps the window open and unsaved.
    w.quietClose = true;
    a.t.dialogs.answers = {MsgAnswer::No, MsgAnswer::No};
    w.Koniec1Click();
    EXPECT_FALSE(w.quietClose);
    EXPECT_EQ(a.t.dialogs.shown.size(), 2u);
    EXPECT_TRUE(w.isVisible());
}

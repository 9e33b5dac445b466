/*
 * Checks the filter that limitTyping puts on a line edit or an editable combo box. Key strokes
 * sent through typeText must pass it, so foreign characters and surplus length are dropped. Text
 * set by the program through setText or setEditText must stay whole, even beyond the limit.
 */
#include "keyboard.h"
#include "ui/data/typingfilter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(Typing, OnlyCharactersTheClassFileCanHoldAreTyped)
{
    const struct
    {
        QString typed;
        QString kept;
    } cases[] = {
        {QStringLiteral("Zażółć gęślą"), QStringLiteral("Zażółć gęślą")},
        {QStringLiteral("a\u0436b"), QStringLiteral("ab")},           // Cyrillic
        {QStringLiteral("x\U0001F600y"), QStringLiteral("xy")},       // an emoji
        {QStringLiteral("\u201E\u201D \u20AC"), QStringLiteral("\u201E\u201D \u20AC")},  // Polish quotes, euro
    };
    for (const auto &c : cases) {
        QLineEdit edit;
        // A limit of 0 sets no maximum: all 12 characters of the first case come through.
        limitTyping(&edit, 0);
        typeText(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.kept) << c.typed.toStdString();
    }
}

TEST(Typing, TheLimitStopsTypingButNeverCutsWhatTheProgramSets)
{
    QLineEdit edit;
    limitTyping(&edit, 5);
    typeText(&edit, QStringLiteral("abcdefg"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcde"));

    const QString birth = QStringLiteral("11 listopada 1994");
    edit.setText(birth);
    EXPECT_EQ(edit.text(), birth);
    edit.end(false);
    // The text has 17 characters against a limit of 5, so nothing more goes in, though Backspace
    // still works.
    typeText(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), birth);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), birth.left(birth.size() - 1));
    // Replacing a selection by one character keeps the length: allowed.
    edit.setSelection(0, 2);
    // Two selected characters give way to one, so 16 become 15: still above 5, yet accepted.
    typeText(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("9 listopada 199"));

    QComboBox combo;
    combo.setEditable(true);
    limitTyping(&combo, 3);
    typeText(combo.lineEdit(), QStringLiteral("Kraków"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Kra"));
    combo.setEditText(QStringLiteral("Kędzierzyn-Koźle"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Kędzierzyn-Koźle"));
}

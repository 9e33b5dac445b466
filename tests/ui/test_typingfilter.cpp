#include "ui/data/typingfilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Key presses carrying any character, as a keyboard layout or an input
// method delivers them.
void type(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
        QCoreApplication::sendEvent(w, &press);
        i += n - 1;
    }
}
}  // namespace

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
        limitTyping(&edit, 0);
        type(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.kept) << c.typed.toStdString();
    }
}

TEST(Typing, TheLimitStopsTypingButNeverCutsWhatTheProgramSets)
{
    QLineEdit edit;
    limitTyping(&edit, 5);
    type(&edit, QStringLiteral("abcdefg"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcde"));

    const QString birth = QStringLiteral("11 listopada 1994");
    edit.setText(birth);
    EXPECT_EQ(edit.text(), birth);
    edit.end(false);
    type(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), birth);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), birth.left(birth.size() - 1));
    // Replacing a selection by one character keeps the length: allowed.
    edit.setSelection(0, 2);
    type(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("9 listopada 199"));

    QComboBox combo;
    combo.setEditable(true);
    limitTyping(&combo, 3);
    type(combo.lineEdit(), QStringLiteral("Kraków"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Kra"));
    combo.setEditText(QStringLiteral("Kędzierzyn-Koźle"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Kędzierzyn-Koźle"));
}

#include "apptest.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
const QByteArray kClass = "<DANE SWIADECTW DLA: Nowak Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n"
                          "<DANE SWIADECTW DLA: Adamczyk Jan>\r\n</KONIEC DANYCH SWIADECTW>\r\n";

}  // namespace

TEST(CommandLine, OpensAFileOfMoreThanFiveCharactersAndIgnoresMissingOnes)
{
    AppTest a;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(a.t.root.path());
    writeBytes(QStringLiteral("a.kdl"), kClass);
    writeBytes(QStringLiteral("ab.kdl"), kClass);
    const struct
    {
        QString commandLine;
        QString currentFile;
    } cases[] = {
        {QStringLiteral("a.kdl"), QString()},
        {QStringLiteral("ab.kdl"), QStringLiteral("ab.kdl")},
        {QStringLiteral("\"ab.kdl\""), QString()},
        {QStringLiteral("brak.kdl"), QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        Application &app = a.make();
        ASSERT_TRUE(app.start(c.commandLine));
        EXPECT_EQ(app.mainWindow().currentFile(), c.currentFile) << c.commandLine.toStdString();
        EXPECT_EQ(treeKeys(app.mainWindow()).size(), c.currentFile.isEmpty() ? 0 : 2);
        // Every run here ends normally, so no working copy is left behind.
        app.mainWindow().onNormalEnd();
    }
    EXPECT_TRUE(a.t.dialogs.shown.empty());
    QDir::setCurrent(previous);
}

TEST(CommandLine, TheTreeShowsStudentsSortedWithTheirDocuments)
{
    AppTest a;
    const QString path = a.t.root.filePath(QStringLiteral("klasa.kdl"));
    writeBytes(path, kClass);
    Application &app = a.make();
    ASSERT_TRUE(app.start(path));
    TFGlowna &w = app.mainWindow();
    EXPECT_EQ(treeKeys(w), (QStringList{QStringLiteral("Adamczyk Jan"), QStringLiteral("Nowak Ewa")}));
    QTreeWidgetItem *student = w.TreeView->topLevelItem(0);
    ASSERT_EQ(student->childCount(), 25);
    EXPECT_EQ(student->child(0)->text(0), QStringLiteral("MEN-I/17/2 klasa I"));
    EXPECT_EQ(student->child(12)->text(0), QStringLiteral("MEN-I/45/2 arkusz str 6"));
    EXPECT_EQ(student->child(13)->text(0), QString());
    EXPECT_EQ(student->child(14)->text(0), QStringLiteral("MEN-I/17a/2 klasa I"));
    EXPECT_EQ(student->child(24)->text(0), QStringLiteral("MEN-I/45b/2 praktyka zaw."));
    EXPECT_FALSE(student->isExpanded());
}

/*
 * Starts the application with different command lines and checks which class file is opened, what
 * is reported and what the tree then holds. The first test runs a table of cases in one temporary
 * directory, with a new application for each case. The second looks closely at the tree of one
 * opened class, before and after a student is expanded.
 */
#include "apptest.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Nowak stands before Adamczyk here, so a tree that kept the file's order would fail the sorting
// test.
const QByteArray kClass = "<DANE SWIADECTW DLA: Nowak Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n"
                          "<DANE SWIADECTW DLA: Adamczyk Jan>\r\n</KONIEC DANYCH SWIADECTW>\r\n";

}  // namespace

// Anything else than a regular file is reported and nothing is opened: a
// pipe would hang the program.
TEST(CommandLine, OpensAFileOfMoreThanFiveCharactersAndReportsWhatItCannotOpen)
{
    AppTest a;
    const QString previous = QDir::currentPath();
    // The cases use relative names, so the current directory has to be the temporary one; it is
    // put back at the end for the tests that follow.
    QDir::setCurrent(a.t.root.path());
    writeBytes(QStringLiteral("a.kdl"), kClass);
    writeBytes(QStringLiteral("ab.kdl"), kClass);
    QDir().mkpath(QStringLiteral("katalog.kdl"));
    // Opening a pipe for reading waits until somebody writes to it, and nobody does here.
    ASSERT_EQ(::mkfifo("potok.kdl", 0600), 0);
    const QString notAFile = QStringLiteral(": to nie jest zwykły plik.");
    const struct
    {
        QString commandLine;
        QString currentFile;
        QString message;
    } cases[] = {
        {QStringLiteral("a.kdl"), QString(), QString()},
        {QStringLiteral("ab.kdl"), QStringLiteral("ab.kdl"), QString()},
        {QStringLiteral("\"ab.kdl\""), QString(), QStringLiteral("Plik \"ab.kdl\" nie istnieje.")},
        {QStringLiteral("brak.kdl"), QString(), QStringLiteral("Plik brak.kdl nie istnieje.")},
        {QStringLiteral("katalog.kdl"), QString(), QStringLiteral("Nie można otworzyć pliku katalog.kdl") + notAFile},
        {QStringLiteral("potok.kdl"), QString(), QStringLiteral("Nie można otworzyć pliku potok.kdl") + notAFile},
        {QStringLiteral("/dev/zero"), QString(), QStringLiteral("Nie można otworzyć pliku /dev/zero") + notAFile},
        {QString(), QString(), QString()},
    };
    // "a.kdl" has five characters and is passed over in silence although it exists; "ab.kdl" has
    // six and is opened. Quotation marks count as part of the name, so the quoted case reports a
    // missing file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        a.t.dialogs.shown.clear();
        Application &app = a.make();
        ASSERT_TRUE(app.start(c.commandLine));
        EXPECT_EQ(app.mainWindow().currentFile(), c.currentFile);
        EXPECT_EQ(treeKeys(app.mainWindow()).size(), c.currentFile.isEmpty() ? 0 : 2);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(a.t.dialogs.shown.empty());
        } else {
            ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
            EXPECT_EQ(a.t.dialogs.shown[0].text, c.message);
            EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Błąd"));
        }
        // Every run here ends normally, so no working copy is left behind.
        app.mainWindow().onNormalEnd();
    }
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
    // Collapsed, and expandable as the user sees it.
    EXPECT_FALSE(student->isExpanded());
    // The student must offer an expand mark while still collapsed, so this is asked before the
    // expansion below.
    EXPECT_TRUE(w.TreeView->model()->hasChildren(w.TreeView->indexFromItem(student)));
    w.TreeView->expandItem(student);
    // 13 documents at 0 to 12, a separator without text at 13 and 11 documents at 14 to 24 make
    // 25.
    ASSERT_EQ(student->childCount(), 25);
    EXPECT_EQ(student->child(0)->text(0), QStringLiteral("MEN-I/17/2 klasa I"));
    EXPECT_EQ(student->child(12)->text(0), QStringLiteral("MEN-I/45/2 arkusz str 6"));
    EXPECT_EQ(student->child(13)->text(0), QString());
    EXPECT_EQ(student->child(14)->text(0), QStringLiteral("MEN-I/17a/2 klasa I"));
    EXPECT_EQ(student->child(24)->text(0), QStringLiteral("MEN-I/45b/2 praktyka zaw."));
}

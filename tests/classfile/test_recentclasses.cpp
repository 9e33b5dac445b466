/*
 * Checks the list of recently opened classes, where withFirst() puts a path at the top, without()
 * takes one out and canKeep() decides which paths may enter. The functions return a new list, so a
 * result has to be assigned to count. The paths lie in a temporary directory or are plain strings.
 */
#include "core/classfile/recentclasses.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(RecentClasses, TheNewestComesFirstOnceAndTheEighthIsTheLast)
{
    QTemporaryDir dir;
    const auto path = [&](int n) { return dir.filePath(QStringLiteral("klasa%1.kdl").arg(n)); };
    QStringList list;
    for (int n = 1; n <= 10; ++n)
        list = recentclasses::withFirst(list, path(n));
    // Ten paths went in and eight stay, from 10 down to 3.
    ASSERT_EQ(list.size(), recentclasses::kMax);
    EXPECT_EQ(list.first(), path(10));
    EXPECT_EQ(list.last(), path(3));

    // Opened again, also by another spelling of its path: moved up, not doubled.
    QFile(path(5)).open(QIODevice::WriteOnly);
    list = recentclasses::withFirst(list, dir.path() + QStringLiteral("/./sub/../klasa5.kdl"));
    EXPECT_EQ(list.size(), recentclasses::kMax);
    // Which of the two spellings is kept is left open; together they may stand in the list once.
    EXPECT_EQ(list.count(path(5)) + list.count(dir.path() + QStringLiteral("/./sub/../klasa5.kdl")), 1);
    EXPECT_EQ(list.indexOf(path(10)), 1);
    EXPECT_EQ(recentclasses::without(list, path(10)).size(), recentclasses::kMax - 1);
}

TEST(RecentClasses, APathTheSettingsFileCannotHoldIsNeverKept)
{
    const struct
    {
        const char *path;
        bool kept;
    } cases[] = {
        {"/home/nauczyciel/Klasy/Klasa 2b – zawód.kdl", true},  // the dash is in Windows-1250
        {"/home/nauczyciel/Klasy/Łódź/2b.kdl", true},
        {"/home/nauczyciel/<OSTATNIE KLASY>.kdl", false},
        {"/home/nauczyciel/a>b.kdl", false},
        {"/home/nauczyciel/日本.kdl", false},
        {"/home/nauczyciel/dwa\nwiersze.kdl", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(recentclasses::canKeep(path), c.kept);
        // A path that cannot be kept leaves the list as it was, here empty.
        EXPECT_EQ(recentclasses::withFirst({}, path).size(), c.kept ? 1 : 0);
    }
}

#include "platform/linuxplatform.h"
#include "testenv.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(Registration, WritesMimeTypeDesktopEntryAndDefaultApplicationIntoTheHome)
{
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral(".local/share"));
    const QString config = home.filePath(QStringLiteral(".config"));
    LinuxPlatform platform(data, config, home.filePath(QStringLiteral("prog")));
    platform.setRunDatabaseTools(false);
    // Another program's default stays.
    writeBytes(config + QStringLiteral("/mimeapps.list"),
               "[Default Applications]\ntext/plain=gedit.desktop\n\n[Added Associations]\nx/y=z.desktop\n");

    ASSERT_TRUE(platform.canRegisterFileType());
    ASSERT_TRUE(platform.registerFileType(QStringLiteral("/opt/Kor daliva/kordaliva"), QStringLiteral("/opt/k.svg")));

    const QString desktop = QString::fromUtf8(readBytes(data + QStringLiteral("/applications/kestro-kordaliva.desktop")));
    EXPECT_TRUE(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=\"/opt/Kor daliva/kordaliva\" %f\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=/opt/k.svg\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nMimeType=application/x-kestro-kordaliva;\n")));

    const QByteArray mime = readBytes(data + QStringLiteral("/mime/packages/kestro-kordaliva.xml"));
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-kestro-kordaliva\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.kdl\"/>"));

    EXPECT_EQ(readBytes(config + QStringLiteral("/mimeapps.list")),
              "[Default Applications]\napplication/x-kestro-kordaliva=kestro-kordaliva.desktop\n"
              "text/plain=gedit.desktop\n\n[Added Associations]\nx/y=z.desktop\n");
    // Registering again changes nothing.
    ASSERT_TRUE(platform.registerFileType(QStringLiteral("/opt/Kor daliva/kordaliva"), QStringLiteral("/opt/k.svg")));
    EXPECT_EQ(readBytes(config + QStringLiteral("/mimeapps.list")).count("x-kestro-kordaliva"), 1);
}

TEST(Registration, ExecLineQuotesEveryPath)
{
    const struct
    {
        QString path;
        QString exec;
    } cases[] = {
        {QStringLiteral("/usr/lib/kordaliva/kordaliva"), QStringLiteral("\"/usr/lib/kordaliva/kordaliva\" %f")},
        {QStringLiteral("/a b/k"), QStringLiteral("\"/a b/k\" %f")},
        {QStringLiteral("/x\"$`/k"), QStringLiteral("\"/x\\\\\"\\\\$\\\\`/k\" %f")},
        {QStringLiteral("/100%/k"), QStringLiteral("\"/100%%/k\" %f")},
        {QStringLiteral("/a\\b/k"), QStringLiteral("\"/a\\\\\\\\b/k\" %f")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinuxPlatform::desktopExecLine(c.path), c.exec) << c.path.toStdString();
}

TEST(Registration, APackagesEntryInAnySystemDataFolderCounts)
{
    QTemporaryDir root;
    const QString first = root.filePath(QStringLiteral("local/share"));
    const QString second = root.filePath(QStringLiteral("share"));
    LinuxPlatform platform(root.filePath(QStringLiteral("home")), root.filePath(QStringLiteral("config")));
    platform.setSystemDataFolders({first, second});
    EXPECT_FALSE(platform.fileTypeRegisteredSystemWide());
    // A folder of that name is no entry.
    QDir().mkpath(first + QStringLiteral("/applications/pl.kestro.Kordaliva.desktop"));
    EXPECT_FALSE(platform.fileTypeRegisteredSystemWide());
    writeBytes(second + QStringLiteral("/applications/pl.kestro.Kordaliva.desktop"), "[Desktop Entry]\n");
    EXPECT_TRUE(platform.fileTypeRegisteredSystemWide());
}

TEST(Registration, ThePackagesFilesNameTheTypeAndEntryTheProgramLooksFor)
{
    const QString packaging = QStringLiteral(KORDALIVA_FIXTURES "/../../packaging/");
    const QByteArray desktop = readBytes(packaging + QLatin1String(LinuxPlatform::kSystemDesktopFile));
    EXPECT_TRUE(desktop.contains("\nMimeType=" + QByteArray(LinuxPlatform::kMimeType) + ";\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nExec=kordaliva %f\n"));
    const QByteArray mime = readBytes(packaging + QStringLiteral("pl.kestro.Kordaliva.xml"));
    EXPECT_TRUE(mime.contains("<mime-type type=\"" + QByteArray(LinuxPlatform::kMimeType) + "\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.kdl\"/>"));
}

TEST(Registration, IsRefusedWhereTheHomeCannotHoldIt)
{
    QTemporaryDir home;
    // The data home is a plain file: nothing can be created below it.
    writeBytes(home.filePath(QStringLiteral("share")), "x");
    LinuxPlatform platform(home.filePath(QStringLiteral("share")), home.filePath(QStringLiteral("config")));
    EXPECT_FALSE(platform.canRegisterFileType());
}

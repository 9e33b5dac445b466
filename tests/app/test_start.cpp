/*
 * Runs Application::start() against prepared folders and a recording platform, and checks what it
 * leaves behind: the settings file, the log, the dialogs and the number of file type
 * registrations. The result of start() tells whether the program goes on; when it is false,
 * quietClose is set on the main window. Files and platform answers have to be prepared before
 * start(), which reads them.
 */
#include "apptest.h"

#include <QCheckBox>
#include <QFile>

#include <gtest/gtest.h>

TEST(Start, FirstStartSetsUpTheDataFolderAndTheCaption)
{
    AppTest a;
    // The settings file as the installation brings it.
    writeBytes(a.t.programFile(QStringLiteral("ustawienia.set")), "");
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    EXPECT_TRUE(QFile::exists(a.t.dataFile(QStringLiteral("ustawienia.set"))));
    EXPECT_EQ(app.mainWindow().windowTitle(),
              QStringLiteral("Drukowanie świadectw dla Zasadniczej Szkoły Zawodowej, wersja: 1.4.6"));
    EXPECT_FALSE(app.mainWindow().quietClose);
    EXPECT_FALSE(app.mainWindow().modified());
    EXPECT_FALSE(app.mainWindow().WykreskujPusteCheckBox->isChecked());
    // Registration was asked for (no key yet) and is then marked done.
    EXPECT_EQ(a.t.platform.registrations, 1);
    // The whole file is compared: registering writes FALSE under its key, so the next start does
    // not register again, and nothing else is added.
    EXPECT_EQ(readBytes(a.t.dataFile(QStringLiteral("ustawienia.set"))), "<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n");
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}

TEST(Start, StrikeOutSettingAndRegistrationFollowTheSettingsFile)
{
    // Values are matched exactly, upper case and without spaces. "TRUE " with a blank at the end
    // does not tick the box, and "false" in small letters does not stop the registration; FALSE
    // alone does.
    const struct
    {
        QByteArray settings;
        bool ticked;
        int registrations;
    } cases[] = {
        {"<WYKRESKUJ_PUSTE>TRUE\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n", true, 0},
        {"<WYKRESKUJ_PUSTE>TRUE \r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>TRUE\r\n", false, 1},
        {"<WYKRESKUJ_PUSTE>true\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>false\r\n", false, 1},
    };
    for (const auto &c : cases) {
        // A new environment for each case, so that the registration count starts from zero and no
        // settings file is left over.
        AppTest a;
        writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")), c.settings);
        Application &app = a.make();
        ASSERT_TRUE(app.start(QString()));
        EXPECT_EQ(app.mainWindow().WykreskujPusteCheckBox->isChecked(), c.ticked) << c.settings.toStdString();
        EXPECT_EQ(a.t.platform.registrations, c.registrations) << c.settings.toStdString();
    }
}

TEST(Start, WithoutRightsTheRegistrationMessageIsShownThenLoggedAtEveryStart)
{
    AppTest a;
    a.t.platform.registrationAllowed = false;
    // Text that cannot match the count below: if the handler never ran, that count would be 0 and
    // not 1.
    QByteArray logWhileShown = "not shown";
    // Reads the log while the dialog is up, which shows the order of the two steps. A log that
    // does not exist yet reads as empty.
    a.t.dialogs.onShow = [&](const ScriptedDialogs::Shown &) {
        QFile log(a.t.dataFile(QStringLiteral("logi.txt")));
        logWhileShown = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    for (int start = 0; start < 2; ++start) {
        // The dialogs are kept across both starts, so without this the second start would count
        // two.
        a.t.dialogs.shown.clear();
        Application &app = a.make();
        ASSERT_TRUE(app.start(QString()));
        ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
        const auto &shown = a.t.dialogs.shown[0];
        EXPECT_EQ(shown.text, QStringLiteral("Program został uruchomiony bez uprawnień administratora.\n"
                                             "Brak możliwości ustawiena skojarzenia plików z programem."));
        EXPECT_EQ(shown.caption, QString());
        EXPECT_EQ(shown.icon, MsgIcon::Error);
    }
    // The log holds one byte per letter, with \xB3 for "ł" as in Windows-1250, so the text is
    // searched as bytes and not as UTF-8.
    EXPECT_EQ(logWhileShown.count("Program zosta\xB3 uruchomiony"), 1);  // second start: only the first entry yet
    // One separator line per entry: the second entry was written once its dialog had closed.
    EXPECT_EQ(readBytes(a.t.dataFile(QStringLiteral("logi.txt"))).count("-----\r\n"), 2);
    EXPECT_EQ(a.t.platform.registrations, 0);
    // The registration key is absent, because a failed registration is not marked as done. That is
    // why the second start tries again and shows the message again.
    EXPECT_EQ(readBytes(a.t.dataFile(QStringLiteral("ustawienia.set"))), "<OTWIERAJ OSTATNIA KLASE>FALSE\r\n");
}

TEST(Start, AnInstalledPackagesRegistrationLeavesTheUsersOwnAlone)
{
    AppTest a;
    // Even a user who could not register is not told about it.
    a.t.platform.registrationAllowed = false;
    // The desktop entry in the system folder is what tells start() that an installed package has
    // already registered the file type.
    writeBytes(a.t.root.filePath(QStringLiteral("system/share/applications/pl.kestro.Kordaliva.desktop")),
               "[Desktop Entry]\n");
    for (int start = 0; start < 2; ++start) {
        Application &app = a.make();
        ASSERT_TRUE(app.start(QString()));
    }
    EXPECT_EQ(a.t.platform.registrations, 0);
    // The count of 0 alone would not prove that nothing was tried, since a refused registration
    // leaves it at 0 too. A refused one shows a dialog, so no dialog means no attempt.
    EXPECT_TRUE(a.t.dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(a.t.appDataDir + QStringLiteral("/applications/kestro-kordaliva.desktop")));
    // Still asked for, so that a run from a build folder registers once the package is gone.
    EXPECT_FALSE(readBytes(a.t.dataFile(QStringLiteral("ustawienia.set"))).contains(Settings::kRegisterFileType.toLatin1()));
}

TEST(Start, AMissingInstallationListEndsTheProgramQuietly)
{
    AppTest a;
    QFile::remove(a.t.programFile(QStringLiteral("pliki_katalogi.set")));
    Application &app = a.make();
    EXPECT_FALSE(app.start(QString()));
    EXPECT_TRUE(app.mainWindow().quietClose);
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    // The beginning is enough to tell which check failed; the rest of the message is left open.
    EXPECT_TRUE(a.t.dialogs.shown[0].text.startsWith(QStringLiteral("Funkcja: bFunSprawdzPlikiKatalogi()\n\n")));
    // The check of the installation comes before the registration, so a start that fails here
    // registers nothing.
    EXPECT_EQ(a.t.platform.registrations, 0);
}

TEST(Start, ADataFolderThatCannotBeCreatedEndsTheProgram)
{
    AppTest a;
    // The platform refuses this one folder with the given errno. EACCES is 13 on Linux, which is
    // the number the message must end with.
    a.t.platform.failMakeFolder[a.t.dataDir] = EACCES;
    Application &app = a.make();
    EXPECT_FALSE(app.start(QString()));
    EXPECT_TRUE(app.mainWindow().quietClose);
    // An ASSERT, because the next line reads the first dialog; more dialogs may follow it.
    ASSERT_FALSE(a.t.dialogs.shown.empty());
    EXPECT_EQ(a.t.dialogs.shown[0].text, QStringLiteral("Funkcja: bFunUtworzKatalog\n\nBłąd podczas tworzenia katalogu:\n") +
                                             a.t.dataDir + QStringLiteral("\nKod błędu: 13"));
}

#pragma once

#include "core/documents/catalogue.h"

#include "httpserver.h"
#include "testenv.h"
#include "ui/app/application.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

// The student labels of the tree, top to bottom.
inline QStringList treeKeys(TFGlowna &w)
{
    QStringList keys;
    for (int i = 0; i < w.TreeView->topLevelItemCount(); ++i)
        keys << w.TreeView->topLevelItem(i)->text(0);
    return keys;
}

// A program folder with a minimal installation, and the program around it.
struct AppTest
{
    TestEnv t;
    std::unique_ptr<Application> app;

    AppTest()
    {
        writeLines(t.programFile(QStringLiteral("pliki_katalogi.set")), {QStringLiteral("<PLIK>ustawienia.set")});
        // A start without a file opens no class, whatever an earlier start of the
        // test opened; the reopening of the last class has tests of its own.
        writeBytes(t.programFile(QStringLiteral("ustawienia.set")), "<OTWIERAJ OSTATNIA KLASE>FALSE\r\n");
    }
    // Every document has a calibration, so that showing one asks nothing.
    void calibrateEveryDocument()
    {
        for (const DocumentType &type : catalogue::all())
            writeLines(t.dataFile(QString(type.calibrationFile).replace(u'\\', u'/')),
                       {QStringLiteral("<ZMIENNA_ImieNazwisko_STR1_DATA_EDIT>100,0,700,300,Times New Roman,12,0,0,0,0,0")});
    }
    // The program started on "klasa.kdl" of these bytes, with the school
    // template offered and no file-type registration asked for; the program is in app.
    bool startOnClass(const QByteArray &bytes)
    {
        writeBytes(t.dataFile(QStringLiteral("ustawienia.set")),
                   "<SZABLON DANYCH SZKOLY>TRUE\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n");
        const QString path = t.root.filePath(QStringLiteral("klasa.kdl"));
        writeBytes(path, bytes);
        return make().start(path);
    }
    Application &make()
    {
        app = std::make_unique<Application>(t.platform, t.dialogs);
        // The check at start asks a port where nothing listens, never the maker's server.
        app->updateServer().setHost(QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::closedPort()));
        return *app;
    }
};

// The program started without a file, its window shown as at a real start.
inline Application &startShown(AppTest &a)
{
    Application &app = a.make();
    EXPECT_TRUE(app.start(QString()));
    app.show();
    QCoreApplication::processEvents();
    return app;
}

// Ends the program as the user does: "Koniec" and yes.
inline void endNormally(AppTest &a)
{
    a.t.dialogs.answers = {MsgAnswer::Yes};
    a.app->mainWindow().Koniec1Click();
    ASSERT_FALSE(a.app->mainWindow().isVisible());
    a.app.reset();
}

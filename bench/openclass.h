#pragma once
// The program started on a generated class, shared by the window benchmarks.
#include "core/classfile/classfile.h"
#include "generatedclass.h"
#include "headless.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "platform/linuxplatform.h"
#include "ui/app/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// A message during the click would mean the setup is broken, not slow.
class ReportingDialogs : public SilentDialogs
{
public:
    MsgAnswer message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return SilentDialogs::message(text, caption, icon, buttons);
    }
};

// The program started on a generated class, its data folder set up from
// the built program folder, the last student's first certificate selected.
struct OpenClass
{
    QTemporaryDir dir;
    LinuxPlatform platform{dir.filePath(QStringLiteral("share")), dir.filePath(QStringLiteral("config")),
                           QStringLiteral(KORDALIVA_PROGRAM_DIR)};
    ReportingDialogs dialogs;
    Application app{platform, dialogs};
    QString lastKey;

    // Selects the last student's document in the tree, as a click does before its handler runs.
    void select(DocId id)
    {
        QTreeWidget *tree = app.mainWindow().TreeView;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *s = tree->topLevelItem(i);
            if (s->text(0) != lastKey)
                continue;
            app.mainWindow().makeDocumentNodes(s);
            for (int c = 0; c < s->childCount(); ++c) {
                if (s->child(c)->text(0) == catalogue::type(id).treeLabel) {
                    tree->setCurrentItem(s->child(c));
                    s->child(c)->setSelected(true);
                }
            }
        }
    }

    explicit OpenClass(int students)
    {
        platform.setRunDatabaseTools(false);
        QDir().mkpath(dir.filePath(QStringLiteral("share")));
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        const QString user = dir.filePath(QStringLiteral("klasa.kdl"));
        {
            AppEnv env(platform, dialogs);
            lastKey = writeGeneratedClass(env, students, user);
        }
        if (!app.start(user))
            std::fprintf(stderr, "the program did not start\n");
        select(DocId::Klasa1);
        app.mainWindow().TreeViewClick();
        if (app.student().key != lastKey || app.renderer().previewImage(0).pixel(20, 20) == qRgb(255, 255, 255))
            std::fprintf(stderr, "the click shows neither the last student nor the blank\n");
    }
};

// Windows must go before the application object does.
std::map<int, std::unique_ptr<OpenClass>> classes;

OpenClass &classOf(int students)
{
    auto &c = classes[students];
    if (!c)
        c = std::make_unique<OpenClass>(students);
    return *c;
}

}  // namespace

// Runs the benchmarks headless with the program's fixed resolution.
inline int runWindowBenchmarks(int argc, char **argv)
{
    return runHeadlessBenchmarks(argc, argv, [] { classes.clear(); });
}

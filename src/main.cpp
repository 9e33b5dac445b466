#include "cli/commandline.h"
#include "core/data/codepage.h"
#include "platform/linuxplatform.h"
#include "ui/app/application.h"
#include "ui/app/polish.h"
#include "ui/app/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>

namespace {
int runCommand(int argc, char *argv[])
{
    // Commands open no window: they work on any machine, with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout), err(stderr), in(stdin);
    if (!cp1250::isAvailable()) {
        err << QStringLiteral("Brak obsługi strony kodowej Windows-1250 (ICU).") << Qt::endl;
        return 1;
    }
    LinuxPlatform platform;
    platform::keepNewFilesPrivate();
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return commandline::run(args, platform, out, err, &in);
}
}  // namespace

int main(int argc, char *argv[])
{
    // Page pictures are recorded against a fixed 96 dpi so that every machine draws the same.
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (commandline::isCommand(raw))
        return runCommand(argc, argv);

    QApplication app(argc, argv);
    // Ties the windows to the installed menu entry (Wayland's app id, the task bar's icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("pl.kestro.Kordaliva"));
    polish::install(app);

    if (!cp1250::isAvailable()) {
        QMessageBox::critical(nullptr, QStringLiteral("Błąd"),
                              QStringLiteral("Brak obsługi strony kodowej Windows-1250 (ICU).\n"
                                             "Program nie może odczytać ani zapisać swoich plików."));
        return 1;
    }

    LinuxPlatform platform;
    QtDialogs dialogs;
    Application kordaliva(platform, dialogs);
    // The whole command line after the program name names the class file.
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (!kordaliva.start(args.join(u' ')))
        return kordaliva.handedOver() ? 0 : 1;
    kordaliva.show();
    return app.exec();
}

// Writes every data file of the program folder from the document layouts:
// master calibrations, preview pictures and graphics, margin sets, place
// lists, the empty settings file and the installation list that names them
// (with the folder for downloaded installers).
// The output is the same byte for byte on every run.

#include "calibrationdata.h"
#include "datawriter.h"
#include "margins.h"
#include "pictures.h"
#include "placelists.h"

#include "core/data/codepage.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Runs at build time, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kordaliva_datagen <program folder>\n");
        return 2;
    }
    if (!cp1250::isAvailable()) {
        std::fprintf(stderr, "kordaliva_datagen: the Windows-1250 code page is not available\n");
        return 1;
    }

    DataWriter out(args.at(1));
    // The settings file first: writing a setting needs it to exist.
    out.writeLines(QStringLiteral("ustawienia.set"), {});
    datagen::writeCalibrations(out);
    datagen::writePictures(out);
    out.writeLines(QStringLiteral("marginesy.set"), datagen::marginSets());
    out.writeLines(QStringLiteral("lista_miast.txt"), datagen::towns());
    out.writeLines(QStringLiteral("lista_woj.txt"), datagen::voivodeships());
    // Where the update window puts a downloaded installer.
    out.addFolder(QStringLiteral("aktualizacja"));
    if (out.failed())
        return 1;
    // The list itself stays in the program folder.
    out.writeLines(QStringLiteral("pliki_katalogi.set"), out.installationList(), false);
    return out.failed() ? 1 : 0;
}

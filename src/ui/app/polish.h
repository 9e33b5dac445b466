#pragma once

class QCoreApplication;

// The program speaks Polish only, whatever the system's language: Qt's own
// dialogs, buttons and menus too.
namespace polish {

// Makes Polish the default locale and installs Qt's Polish translations
// (qtbase_pl from the system's Qt translations); false when they are missing,
// and Qt's own texts then stay English.
bool install(QCoreApplication &app);

}  // namespace polish

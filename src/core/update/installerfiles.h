#pragma once

#include <QString>

class AppEnv;

namespace update {

// The files of an update, in the data folder.
extern const QString kDownloadFile;   // "aktualizacja\\nowy.exe": the signed message as downloaded
extern const QString kInstallerName;  // "aktualizacja\\instalator": its checked content (".deb" for a package)

// Deletes what an earlier run left of an update: the download and the
// installer it started. Called at start, when nothing uses them any more.
void removeLeftovers(AppEnv &env);

}  // namespace update

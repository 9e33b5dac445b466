#include "core/update/installerfiles.h"

#include "core/data/appenv.h"

#include <QFile>
#include <QFileInfo>

namespace update {

const QString kDownloadFile = QStringLiteral("aktualizacja\\nowy.exe");
const QString kInstallerName = QStringLiteral("aktualizacja\\instalator");

void removeLeftovers(AppEnv &env)
{
    for (const QString &name : {kDownloadFile, kInstallerName, kInstallerName + QStringLiteral(".deb")}) {
        const QString path = env.dataPath(name);
        // Only a file (or a link) of that name; a folder there is not ours.
        const QFileInfo info(path);
        if (info.isSymLink() || info.isFile())
            QFile::remove(path);
    }
}

}  // namespace update

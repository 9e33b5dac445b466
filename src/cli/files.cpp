#include "cli/files.h"

#include "platform/platform.h"

#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace cli {

bool readWhole(const QString &path, const QString &what, QByteArray *bytes, QTextStream &err)
{
    const int fd = platform::openRegular(path);
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString why = errno == EISDIR   ? QStringLiteral("to jest folder, a nie plik")
                            : errno == EINVAL ? QStringLiteral("to nie jest zwykły plik")
                                              : QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        err << QStringLiteral("Nie można otworzyć %1: %2 (%3)").arg(what, path, why) << Qt::endl;
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        err << QStringLiteral("Nie można odczytać %1: %2 (%3)").arg(what, path, f.errorString()) << Qt::endl;
        return false;
    }
    return true;
}

bool writeWhole(const QString &path, const QByteArray &bytes, QTextStream &err)
{
    if (!platform::writeFile(path, bytes)) {
        err << QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))
            << Qt::endl;
        return false;
    }
    return true;
}

}  // namespace cli

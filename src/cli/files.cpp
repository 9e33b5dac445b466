/*
 * Opens, reads and writes whole files for the command line, and words a failure in Polish on the
 * err stream it is given, so that a caller only has to pass on the false or -1. Reading goes from
 * a checked descriptor to a QFile that takes it over; writing is left to the platform calls, and
 * errno is turned into the message straight after a failure.
 */
#include "cli/files.h"

#include "core/data/appenv.h"
#include "platform/platform.h"

#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace cli {

namespace {
void reportNotOpened(const QString &path, const QString &what, int error, QTextStream &err)
{
    err << QStringLiteral("Nie można otworzyć %1: %2 (%3)").arg(what, path, AppEnv::notOpenedReason(error)) << Qt::endl;
}
}  // namespace

int openRegular(const QString &path, const QString &what, QTextStream &err)
{
    const int fd = platform::openRegular(path);
    if (fd < 0)
        reportNotOpened(path, what, errno, err);
    return fd;
}

void reportUnreadable(const QString &path, const QString &what, const QString &why, QTextStream &err)
{
    err << QStringLiteral("Nie można odczytać %1: %2 (%3)").arg(what, path, why) << Qt::endl;
}

bool readWhole(const QString &path, const QString &what, QByteArray *bytes, QTextStream &err)
{
    const int fd = openRegular(path, what, err);
    if (fd < 0)
        return false;
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Saved before close(), which may set errno itself and would then give the message the
        // wrong reason.
        const int error = errno;
        ::close(fd);
        reportNotOpened(path, what, error, err);
        return false;
    }
    *bytes = f.readAll();
    // readAll() returns what it got even when a read fails midway, so the error state has to be
    // asked; *bytes may then hold a part of the file.
    if (f.error() != QFileDevice::NoError) {
        reportUnreadable(path, what, f.errorString(), err);
        return false;
    }
    return true;
}

namespace {
void reportWriteError(const QString &path, QTextStream &err)
{
    err << QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))
        << Qt::endl;
}
}  // namespace

bool writeWhole(const QString &path, const QByteArray &bytes, QTextStream &err)
{
    if (!platform::writeFile(path, bytes)) {
        reportWriteError(path, err);
        return false;
    }
    return true;
}

bool writeStreamed(const QString &path, const std::function<bool(const platform::WritePiece &)> &produce,
                   QTextStream &err)
{
    bool gaveUp = false;
    const bool written = platform::writeFileStreamed(path, [&](const platform::WritePiece &write) {
        bool writeFailed = false;
        const bool done = produce([&](QByteArrayView piece) {
            if (write(piece))
                return true;
            writeFailed = true;
            return false;
        });
        // When produce stops because a write was refused, writeFailed is true, gaveUp stays false
        // and the error is reported below. When it returns false with its writes accepted, gaveUp
        // is true and nothing more is said.
        gaveUp = !done && !writeFailed;
        return done;
    });
    if (!written && !gaveUp)
        reportWriteError(path, err);
    return written;
}

}  // namespace cli

#include "core/data/linefile.h"

#include "core/data/codepage.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace linefile {

QStringList split(const QByteArray &bytes)
{
    // One byte is one character in this code page, so LF can be found after decoding.
    const QString text = cp1250::decode(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool lastLine = end < 0;
        if (lastLine)
            end = size;
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == u'\r')
            --stop;
        lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

QByteArray join(const QStringList &lines, bool *ok, QChar *badChar)
{
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    QString text;
    text.reserve(total);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return cp1250::encode(text, ok, badChar);
}

bool read(const QString &path, QStringList *lines)
{
    lines->clear();
    platform::clearLastError();
    // A FIFO would hang the reader and a device would never end.
    QFile f;
    if (!platform::openRegular(path, f))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    *lines = split(bytes);
    return true;
}

WriteResult writeReplacing(const QString &path, const QStringList &lines)
{
    WriteResult result;
    bool ok = true;
    const QByteArray bytes = join(lines, &ok, &result.badChar);
    if (!ok) {
        result.status = WriteStatus::BadCharacter;
        return result;
    }
    platform::clearLastError();
    if (QFileInfo(path).isDir()) {
        platform::setLastError(EISDIR);
        result.status = WriteStatus::OpenFailed;
        return result;
    }
    if (!platform::writeFile(path, bytes))
        result.status = WriteStatus::WriteFailed;
    return result;
}

QString badCharacterMessage(QChar c)
{
    return QStringLiteral("Tekst zawiera znak %1, którego nie można zapisać w pliku (strona kodowa Windows-1250).")
        .arg(cp1250::describe(c));
}

}  // namespace linefile

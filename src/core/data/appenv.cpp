#include "core/data/appenv.h"

#include "core/data/codepage.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

const QString AppEnv::kDataFolderName = QStringLiteral("Kestro-Kordaliva");
const QString AppEnv::kErrorCaption = QStringLiteral("Błąd");

AppEnv::AppEnv(Platform &platform, Dialogs &dialogs)
    : utcNow([] { return QDateTime::currentDateTimeUtc(); }), m_platform(platform), m_dialogs(dialogs)
{
}

QString AppEnv::joinPath(const QString &folder, const QString &relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    return folder + u'/' + rel;
}

QString AppEnv::strFunSciezkaGlownegoKatalogu()
{
    if (!m_fixedDataFolder.isEmpty()) {
        if (!QFileInfo(m_fixedDataFolder).isDir() && !bFunUtworzKatalog(m_fixedDataFolder) && onDataFolderFailure)
            onDataFolderFailure();
        return m_fixedDataFolder;
    }
    const QString base = m_platform.localAppDataFolder();
    if (base.isEmpty()) {
        vFunZglosBlad(QStringLiteral("strFunSciezkaGlownegoKatalogu()\n\n") +
                      QStringLiteral("Błąd uzyskania ścieżki głównego katalagu.\n") + QStringLiteral("Kod błędu: ") +
                      QString::number(platform::lastErrorCode()));
        return {};
    }
    const QString path = joinPath(base, kDataFolderName);
    if (!QFileInfo(path).isDir() && !bFunUtworzKatalog(path)) {
        if (onDataFolderFailure)
            onDataFolderFailure();
    }
    return path;
}

QString AppEnv::strFunSciezkaProgramu() const
{
    return m_platform.programFolder();
}

bool AppEnv::bFunUtworzKatalog(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (m_platform.makeFolder(path))
        return true;
    vFunZglosBlad(QStringLiteral("Funkcja: bFunUtworzKatalog\n\n") + QStringLiteral("Błąd podczas tworzenia katalogu:\n") +
                  path + errorCodeText());
    return false;
}

QString AppEnv::dataPath(const QString &relative)
{
    return joinPath(strFunSciezkaGlownegoKatalogu(), relative);
}

QString AppEnv::programPath(const QString &relative) const
{
    return joinPath(strFunSciezkaProgramu(), relative);
}

QString AppEnv::errorCodeText()
{
    return QStringLiteral("\nKod błędu: ") + QString::number(platform::lastErrorCode());
}

QString AppEnv::notOpenedReason(int error)
{
    if (error == EISDIR)
        return QStringLiteral("to jest folder, a nie plik");
    if (error == EINVAL)
        return QStringLiteral("to nie jest zwykły plik");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString AppEnv::logTimeLine(const QDateTime &utc)
{
    const QDateTime t = utc.toUTC();
    return t.toString(QStringLiteral("'Data: 'yyyy.MM.dd', Czas: 'HH:mm:ss"));
}

QString AppEnv::quietDataFolder()
{
    if (!m_fixedDataFolder.isEmpty())
        return QFileInfo(m_fixedDataFolder).isDir() ? m_fixedDataFolder : QString();
    const QString base = m_platform.localAppDataFolder();
    if (base.isEmpty())
        return {};
    const QString path = joinPath(base, kDataFolderName);
    if (!QFileInfo(path).isDir() && !m_platform.makeFolder(path))
        return {};
    return path;
}

void AppEnv::vFunZapiszLog(const QString &text)
{
    const int savedError = platform::lastErrorCode();
    const QString folder = quietDataFolder();
    if (!folder.isEmpty()) {
        QFile log(joinPath(folder, QStringLiteral("logi.txt")));
        if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QString entry = logTimeLine(utcNow()) + QLatin1String("\r\n");
            QString body = text;
            body.replace(QLatin1String("\n"), QLatin1String("\r\n"));
            entry += body + QLatin1String("\r\n-----\r\n");
            // Paths may hold characters outside the code page; a log entry
            // is better with a "?" than lost.
            log.write(cp1250::encodeReplacing(entry));
        }
    }
    platform::setLastError(savedError);
}

void AppEnv::vFunZglosBlad(const QString &text, const QString &caption, MsgIcon icon)
{
    vFunZapiszLog(text);
    m_dialogs.message(text, caption, icon, MsgButtons::Ok);
}

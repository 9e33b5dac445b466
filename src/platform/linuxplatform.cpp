/*
 * Finds the user's data and configuration folders and registers the program there as the default
 * handler of its file type. Registration writes a MIME description and a desktop entry, then edits
 * one line of the user's mimeapps.list, and last runs the desktop's cache tools. The paths for
 * these come from the same few getters, so the writability check beforehand looks at the very
 * folders the registration later writes to. Folders given to the constructor take the place of the
 * real ones throughout.
 */
#include "platform/linuxplatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <unistd.h>

namespace {

// Nearest existing folder of path (path itself when it exists).
QString existingAncestor(QString path)
{
    QFileInfo fi(path);
    // Climbs one level at a time. The root is its own parent, so reaching it without finding
    // anything ends the loop with an empty result instead of running forever.
    while (!fi.exists()) {
        const QString parent = fi.absolutePath();
        if (parent == fi.absoluteFilePath())
            return {};
        fi = QFileInfo(parent);
    }
    return fi.absoluteFilePath();
}

bool folderWritable(const QString &path)
{
    const QString base = existingAncestor(path);
    // The ancestor found may be a plain file, in which no folder could be created.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return false;
    // Creating an entry in a folder takes both write and search permission.
    return ::access(QFile::encodeName(base).constData(), W_OK | X_OK) == 0;
}

bool writeWhole(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and renames it on commit, so a failure part way leaves
    // the previous content of path intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(content) != content.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// Sets key=value in one section of an ini-like freedesktop list, keeping every
// other line as it was.
QByteArray setListEntry(const QByteArray &original, const QByteArray &section, const QByteArray &key,
                        const QByteArray &value)
{
    QList<QByteArray> lines = original.split('\n');
    // A final newline splits off an empty last element. Dropping it, and adding one newline at the
    // end, keeps the file from growing by a blank line on each call; empty input becomes an empty
    // list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray header = '[' + section + ']';
    const QByteArray entry = key + '=' + value;
    qsizetype sectionAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == header) {
            sectionAt = i;
            break;
        }
    }
    // Without the section, it is appended at the end, set apart by a blank line unless the file
    // was empty.
    if (sectionAt < 0) {
        if (!lines.isEmpty())
            lines.append(QByteArray());
        lines.append(header);
        lines.append(entry);
    } else {
        qsizetype end = sectionAt + 1;
        bool replaced = false;
        // The section runs to the next line starting with '[' or to the end of the file. Each line
        // with the key is overwritten, so duplicates cannot keep an old value.
        for (; end < lines.size() && !lines[end].trimmed().startsWith('['); ++end) {
            const QByteArray t = lines[end].trimmed();
            // The '=' or space after the key stops a longer key that merely begins with this one
            // from matching.
            if (t.startsWith(key + '=') || t.startsWith(key + ' ')) {
                lines[end] = entry;
                replaced = true;
            }
        }
        // A new entry goes directly under the header, which keeps it inside the section whatever
        // follows.
        if (!replaced)
            lines.insert(sectionAt + 1, entry);
    }
    return lines.join('\n') + '\n';
}

}  // namespace

LinuxPlatform::LinuxPlatform(QString dataHome, QString configHome, QString programFolder)
    : m_dataHome(std::move(dataHome)), m_configHome(std::move(configHome)), m_programFolder(std::move(programFolder))
{
}

QString LinuxPlatform::localAppDataFolder() const
{
    // The folder is created on demand, and an empty result tells callers that there is none to
    // use.
    const QString folder = m_dataHome.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                               : m_dataHome;
    // Unlike its Windows counterpart the folder may not exist yet on a new account.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return folder;
}

QString LinuxPlatform::programFolder() const
{
    if (!m_programFolder.isEmpty())
        return m_programFolder;
    return QCoreApplication::applicationDirPath();
}

QString LinuxPlatform::executablePath() const
{
    if (!m_programFolder.isEmpty())
        return m_programFolder + QStringLiteral("/kordaliva");
    return QCoreApplication::applicationFilePath();
}

bool LinuxPlatform::openWithDefaultHandler(const QString &pathOrUrl)
{
    // An existing path is tried first, so a file name containing '#' or '?' is not cut apart as a
    // URL would be.
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

QString LinuxPlatform::desktopFilePath() const
{
    return localAppDataFolder() + QStringLiteral("/applications/") + QLatin1String(kDesktopFile);
}

QString LinuxPlatform::mimeFilePath() const
{
    return localAppDataFolder() + QStringLiteral("/mime/packages/") + QLatin1String(kMimeFile);
}

QString LinuxPlatform::mimeAppsPath() const
{
    const QString config = m_configHome.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               : m_configHome;
    return config + QStringLiteral("/mimeapps.list");
}

bool LinuxPlatform::canRegisterFileType() const
{
    // This call also creates the data folder if it is missing, so the check is not purely a query.
    if (localAppDataFolder().isEmpty())
        return false;
    // The subfolders may not exist yet; then the nearest existing ancestor decides, since
    // registering creates the rest.
    return folderWritable(QFileInfo(desktopFilePath()).absolutePath())
           && folderWritable(QFileInfo(mimeFilePath()).absolutePath())
           && folderWritable(QFileInfo(mimeAppsPath()).absolutePath());
}

QString LinuxPlatform::desktopExecLine(const QString &executablePath)
{
    // Quoted argument rules of desktop entries, then the escapes of a string value.
    QString quoted;
    for (QChar c : executablePath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // A literal percent sign is doubled so that it is not read as a field code. This has to happen
    // before the real %f is appended.
    quoted.replace(u'%', QStringLiteral("%%"));
    QString value = u'"' + quoted + u'"';
    // The second escaping doubles the backslashes the first one added: /opt/a$b becomes /opt/a\$b,
    // then "/opt/a\\$b" with its quotes. A backslash in the path ends up as four.
    value.replace(u'\\', QStringLiteral("\\\\"));
    return value + QStringLiteral(" %f");
}

bool LinuxPlatform::fileTypeRegisteredSystemWide() const
{
    QStringList folders = m_systemDataFolders;
    if (folders.isEmpty()) {
        // The freedesktop default when the variable is unset or empty.
        const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
        // Skipping empty parts keeps a stray colon from adding an empty folder, which would search
        // /applications at the root.
        folders = (dirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dirs)
                      .split(u':', Qt::SkipEmptyParts);
    }
    for (const QString &folder : folders) {
        if (QFileInfo(folder + QStringLiteral("/applications/") + QLatin1String(kSystemDesktopFile)).isFile())
            return true;
    }
    return false;
}

bool LinuxPlatform::registerFileType(const QString &executablePath, const QString &iconPath)
{
    const QByteArray mime =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + QByteArray(kMimeType) + "\">\n"
        "    <comment>Kordaliva</comment>\n"
        "    <comment xml:lang=\"pl\">Plik świadectw Kordaliva</comment>\n"
        "    <glob pattern=\"*.kdl\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // Icon is a plain string value, so it needs the backslash escape but not the quoting of Exec.
    QString icon = iconPath;
    icon.replace(u'\\', QStringLiteral("\\\\"));
    // The three values are substituted in a single arg call, so a percent sequence inside the
    // executable path is not taken for a placeholder of a later value.
    const QString desktop = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Kestro - Szkoła Zawodowa\n"
                                           "Comment=Drukowanie świadectw dla Zasadniczej Szkoły Zawodowej\n"
                                           "Exec=%1\n"
                                           "Icon=%2\n"
                                           "MimeType=%3;\n"
                                           "Terminal=false\n"
                                           "Categories=Office;Education;\n")
                                .arg(desktopExecLine(executablePath), icon, QLatin1String(kMimeType));
    // The type and its handler are written before the default that refers to them. Files already
    // written stay in place if a later step fails.
    if (!writeWhole(mimeFilePath(), mime) || !writeWhole(desktopFilePath(), desktop.toUtf8()))
        return false;

    QByteArray apps;
    {
        // The inner scope closes the list before it is replaced. A list that exists but cannot be
        // opened stops the registration, because going on with empty content would wipe the user's
        // other associations; a missing one simply starts empty.
        QFile f(mimeAppsPath());
        if (f.exists() && !f.open(QIODevice::ReadOnly))
            return false;
        apps = f.isOpen() ? f.readAll() : QByteArray();
    }
    apps = setListEntry(apps, "Default Applications", kMimeType, kDesktopFile);
    if (!writeWhole(mimeAppsPath(), apps))
        return false;

    // The tools run one after the other and are waited for. Their absence or failure does not
    // change the result, as the files are already in place.
    if (m_runDatabaseTools) {
        const QString updateMime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!updateMime.isEmpty())
            QProcess::execute(updateMime, {localAppDataFolder() + QStringLiteral("/mime")});
        const QString updateDesktop = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        if (!updateDesktop.isEmpty())
            QProcess::execute(updateDesktop, {localAppDataFolder() + QStringLiteral("/applications")});
    }
    return true;
}

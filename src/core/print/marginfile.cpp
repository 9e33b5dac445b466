/*
 * Keeps named margin sets in a text file, one line a set, and lists, loads, finds, adds, deletes
 * and restores them. Lookups and deletion read the whole file into lines; listing and loading
 * leave the parsing to the marginsets functions. Adding only appends bytes, while deletion writes
 * the remaining lines to the backup file and copies that over the set file. No contents are kept
 * between calls. Failures are reported through m_env and come back as false, or -1 from the
 * existence check. Saving does not call nameProblem(), so a caller has to ask it first.
 */
#include "core/print/marginfile.h"

#include "core/data/appenv.h"
#include "core/data/codepage.h"
#include "core/data/linefile.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

const QString MarginSetFile::kFileName = QStringLiteral("marginesy.set");
const QString MarginSetFile::kBackupName = QStringLiteral("marginesy.bak");

namespace {

QString function(const char *name)
{
    return QStringLiteral("Funkcja: ") + QLatin1String(name) + QStringLiteral("()\n\n");
}

const QString kCannotRead = QStringLiteral("Błąd otwarcia pliku do odczytu\n");
const QString kCannotWrite = QStringLiteral("Błąd otwarcia pliku do zapisu\n");

// The append and the restore write the code after " :" rather than ": ".
QString spacedErrorCode()
{
    // The code is read at the moment of this call, so build the message before anything else that
    // could change the system's last error.
    return QStringLiteral("\nKod błędu :") + QString::number(platform::lastErrorCode());
}

}  // namespace

QString MarginSetFile::path() const
{
    return m_env.dataPath(kFileName);
}

QString MarginSetFile::backupPath() const
{
    return m_env.dataPath(kBackupName);
}

QString MarginSetFile::masterPath() const
{
    return m_env.programPath(kFileName);
}

QString MarginSetFile::lineOf(const MarginSet &set)
{
    // A set named "A" gives "<A>10,200,10,280,0,0,0,0", without a line end. Name and values go in
    // unescaped, so a value must hold no comma or line end, or loading would split it.
    QString line = u'<' + set.name + u'>';
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            line += u',';
        line += set.values[i];
    }
    return line;
}

bool MarginSetFile::bFunWczytajListeUstawienMarginesow(QStringList *names)
{
    names->clear();
    const QString file = path();
    QStringList lines;
    if (!linefile::read(file, &lines)) {
        m_env.vFunZglosBlad(function("bFunWczytajListeUstawienMarginesow") + kCannotRead + file +
                            AppEnv::errorCodeText());
        return false;
    }
    *names = marginsets::names(lines);
    return true;
}

// The key comes with its brackets, which are cut off because marginsets::load() puts them on
// again: "<A>" becomes "A". A key lacking either bracket skips the loading, leaves the set
// untouched and still returns true.
bool MarginSetFile::bFunWczytajWybraneMarginesy(const QString &key, MarginSet *set)
{
    const QString file = path();
    QStringList lines;
    if (!linefile::read(file, &lines)) {
        m_env.vFunZglosBlad(function("bFunWczytajWybraneMarginesy") + kCannotRead + file + AppEnv::errorCodeText());
        return false;
    }
    // A key is "<" + name + ">", the form the line search needs.
    if (key.size() >= 2 && key.startsWith(u'<') && key.endsWith(u'>'))
        marginsets::load(lines, key.mid(1, key.size() - 2), set);
    return true;
}

// The result has three states, and -1 counts as true in a condition, so compare it with 1 or 0
// explicitly.
int MarginSetFile::iFunSprawdzCzyIstnieje(const QString &key)
{
    const QString file = path();
    QStringList lines;
    if (!linefile::read(file, &lines)) {
        m_env.vFunZglosBlad(function("iFunSprawdzCzyIstnieje") + kCannotRead + file + AppEnv::errorCodeText());
        return -1;
    }
    for (const QString &line : std::as_const(lines)) {
        if (line.contains(key))
            return 1;
    }
    return 0;
}

// No check is made for a line of the same name. A second one is simply appended: loading then
// takes the later values, while the list of names shows the name twice.
bool MarginSetFile::bFunZapiszUstawieniaMarginesow(const MarginSet &set)
{
    const QString fn = function("bFunZapiszUstawieniaMarginesow");
    const QString file = path();

    bool encodable = true;
    QChar bad;
    // Encoding comes before the file is opened, so a character outside the code page leaves the
    // file as it was and does not create a missing one.
    QByteArray bytes = cp1250::encode(lineOf(set) + QLatin1String("\r\n"), &encodable, &bad);
    if (!encodable) {
        m_env.vFunZglosBlad(fn + linefile::badCharacterMessage(bad));
        return false;
    }

    QFile out(file);
    // Cleared so that the code in the message belongs to this opening and not to some earlier
    // call.
    platform::clearLastError();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The toolkit refuses a folder itself and leaves the system's code unset.
        if (platform::lastErrorCode() == 0 && QFileInfo(file).isDir())
            platform::setLastError(EISDIR);
        m_env.vFunZglosBlad(fn + kCannotWrite + file + spacedErrorCode());
        return false;
    }
    // A last line without its line end would take the new set into itself.
    QFile last(file);
    if (last.open(QIODevice::ReadOnly) && last.size() > 0 && last.seek(last.size() - 1) && last.read(1) != "\n")
        bytes.prepend("\r\n");
    last.close();

    platform::clearLastError();
    // The file object buffers, so write() can accept all bytes that the disk later refuses;
    // flush() brings that failure out while it can still be reported.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        m_env.vFunZglosBlad(fn + kCannotWrite + file + spacedErrorCode());
        return false;
    }
    out.close();
    return true;
}

bool MarginSetFile::bFunSkasujWpis(const QString &name)
{
    const QString fn = function("bFunSkasujWpis");
    const QString file = path();
    const QString backup = backupPath();

    QStringList lines;
    if (!linefile::read(file, &lines)) {
        m_env.vFunZglosBlad(fn + kCannotRead + file + AppEnv::errorCodeText());
        return false;
    }
    // The brackets are part of the search, so deleting "Druk" keeps a line that starts with "<Druk
    // 2>". When no line matches, the file is written back with all its lines and the result is
    // true.
    const QString key = u'<' + name + u'>';
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString &line : std::as_const(lines)) {
        if (!line.contains(key))
            kept.append(line);
    }
    // Lines read from the file always encode again, so only opening or writing can fail.
    if (!linefile::writeReplacing(backup, kept)) {
        m_env.vFunZglosBlad(fn + kCannotWrite + backup + AppEnv::errorCodeText());
        return false;
    }
    // The set file is touched only after the backup has been written in full; a failure before
    // this point leaves it unchanged.
    if (!m_env.platform().copyFile(backup, file, true)) {
        m_env.vFunZglosBlad(fn + QStringLiteral("Błąd kopiowania pliku z\n") + backup + QStringLiteral("\ndo\n") +
                            file + AppEnv::errorCodeText());
        return false;
    }
    return true;
}

// Sets the user has added are lost unless the master holds them too, and the backup file is not
// updated. The message carries the name "ResetButtonClick", not this method's.
bool MarginSetFile::restore()
{
    const QString master = masterPath();
    const QString file = path();
    if (m_env.platform().copyFile(master, file, true))
        return true;
    m_env.vFunZglosBlad(function("ResetButtonClick") + QStringLiteral("Błąd kopiowania plik z\n") + master +
                        QStringLiteral("\ndo\n") + file + spacedErrorCode());
    return false;
}

// Brackets are refused because a name is read up to the first ">": "a>b" would be listed as "a". A
// line end would split the set over two lines. Blanks around a name pass, since trimming serves
// only the test for emptiness.
QString MarginSetFile::nameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Podaj nazwę ustawień: nazwa nie może być pusta.");
    for (const QChar c : name) {
        if (c == u'<' || c == u'>')
            return QStringLiteral("Nazwa ustawień nie może zawierać znaków „<” ani „>”.");
        if (c == u',')
            return QStringLiteral("Nazwa ustawień nie może zawierać przecinka.");
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("Nazwa ustawień musi się mieścić w jednym wierszu.");
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A character beyond U+FFFF takes two QChars, which must be tested and shown together; the
        // step at the loop's end then skips the second half.
        const qsizetype n = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString ch = name.mid(i, n);
        if (!cp1250::canEncode(ch)) {
            // The code is padded to four hexadecimal digits, so a Greek capital omega is shown as
            // U+03A9.
            const char32_t code = ch.toUcs4().value(0);
            return QStringLiteral("Nazwa ustawień zawiera znak „%1” (U+%2), którego nie można zapisać w pliku "
                                  "ustawień marginesów (strona kodowa Windows-1250).")
                .arg(ch, QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper());
        }
        i += n - 1;
    }
    return {};
}

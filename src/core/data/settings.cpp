#include "core/data/settings.h"

#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "platform/platform.h"

#include <QFile>

const QString Settings::kStrikeEmpty = QStringLiteral("<WYKRESKUJ_PUSTE>");
const QString Settings::kSchoolTemplate = QStringLiteral("<SZABLON DANYCH SZKOLY>");
const QString Settings::kMargins = QStringLiteral("<MARGINESY>");
const QString Settings::kRegisterFileType = QStringLiteral("<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>");

namespace {
const QString kFunction = QStringLiteral("Funkcja: bFunZapiszDanaDoPlikuUstawien()\n\n");

QString afterFirstBracket(const QString &line)
{
    const qsizetype at = line.indexOf(u'>');
    return at < 0 ? QString() : line.mid(at + 1);
}
}  // namespace

QString Settings::valueIn(const QStringList &lines, const QString &key, bool *found)
{
    for (const QString &line : lines) {
        if (line.contains(key)) {
            if (found)
                *found = true;
            return afterFirstBracket(line);
        }
    }
    if (found)
        *found = false;
    return {};
}

QStringList Settings::withValue(QStringList lines, const QString &key, const QString &value)
{
    bool found = false;
    for (QString &line : lines) {
        if (line.contains(key)) {
            line = key + value;
            found = true;
        }
    }
    if (!found)
        lines.append(key + value);
    return lines;
}

QString Settings::strFunWczytajDanaZPlikuUstawien(const QString &key)
{
    m_known.erase(key);
    QStringList lines;
    if (!linefile::read(m_env.dataPath(QStringLiteral("ustawienia.set")), &lines))
        return {};
    bool found = false;
    const QString value = valueIn(lines, key, &found);
    if (found)
        m_known[key] = {value, true};
    return value;
}

void Settings::reportWriteFailure(const QString &text)
{
    if (m_writeFailureShown) {
        m_env.vFunZapiszLog(text);
        return;
    }
    m_writeFailureShown = true;
    m_env.vFunZglosBlad(text);
}

bool Settings::bFunZapiszDanaJesliZmieniona(const QString &key, const QString &value)
{
    // A write replaces the file and flushes it to disk: too slow for every click.
    const auto known = m_known.find(key);
    if (known != m_known.end() && known->second.value == value)
        return known->second.stored;
    return bFunZapiszDanaDoPlikuUstawien(key, value);
}

bool Settings::bFunZapiszDanaDoPlikuUstawien(const QString &key, const QString &value)
{
    // Whatever fails below, the choice stays for this run and the same value
    // is not tried again on every click.
    m_known[key] = {value, false};
    const QString folder = m_env.strFunSciezkaGlownegoKatalogu();
    const QString setPath = AppEnv::joinPath(folder, QStringLiteral("ustawienia.set"));
    const QString tmpPath = AppEnv::joinPath(folder, QStringLiteral("ustawienia.tmp"));

    QFile scratch(tmpPath);
    platform::clearLastError();
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reportWriteFailure(kFunction + QStringLiteral("Błąd otwarcia pliku do zapisu:\n") + tmpPath +
                           AppEnv::errorCodeText());
        return false;
    }
    QStringList lines;
    if (!linefile::read(setPath, &lines)) {
        reportWriteFailure(kFunction + QStringLiteral("Błąd otwarcia pliku do odczytu:\n") + setPath +
                           AppEnv::errorCodeText());
        return false;
    }
    bool encodable = true;
    QChar bad;
    const QByteArray bytes = linefile::join(withValue(lines, key, value), &encodable, &bad);
    if (!encodable) {
        // Not the disk's fault: told every time, and tried again.
        m_known.erase(key);
        m_env.vFunZglosBlad(kFunction + linefile::badCharacterMessage(bad));
        return false;
    }
    platform::clearLastError();
    if (scratch.write(bytes) != bytes.size() || !scratch.flush()) {
        reportWriteFailure(kFunction + QStringLiteral("Błąd otwarcia pliku do zapisu:\n") + tmpPath +
                           AppEnv::errorCodeText());
        return false;
    }
    scratch.close();
    // The settings file is replaced whole, so no failure can leave half of it.
    if (!m_env.platform().copyFile(tmpPath, setPath, true)) {
        reportWriteFailure(kFunction + QStringLiteral("Błąd kopiowania pliku\nz:\n") + tmpPath +
                           QStringLiteral("\ndo:\n") + setPath + AppEnv::errorCodeText());
        return false;
    }
    m_known[key].stored = true;
    return true;
}

#pragma once

#include <QString>
#include <QStringList>

#include <map>

class AppEnv;

// The settings file "ustawienia.set": key lines such as "<WYKRESKUJ_PUSTE>TRUE".
// A line belongs to a key when the key occurs anywhere in it; its value is
// everything after the line's first ">". Opened anew for every call but
// bFunZapiszDanaJesliZmieniona, which may know the value is there already.
class Settings
{
public:
    explicit Settings(AppEnv &env) : m_env(env) {}

    static const QString kStrikeEmpty;        // "<WYKRESKUJ_PUSTE>"
    static const QString kSchoolTemplate;     // "<SZABLON DANYCH SZKOLY>"
    static const QString kMargins;            // "<MARGINESY>"
    static const QString kRegisterFileType;   // "<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>"

    // The value, or the empty text when the file cannot be read or has no such key.
    QString strFunWczytajDanaZPlikuUstawien(const QString &key);
    // True when the file now holds the value.
    bool bFunZapiszDanaDoPlikuUstawien(const QString &key, const QString &value);
    // The same, but the file is left alone when the value is what this
    // object last read from it, wrote to it or failed to write to it for the key.
    bool bFunZapiszDanaJesliZmieniona(const QString &key, const QString &value);

    // The value of the first line that holds the key; found tells a missing key from an empty value.
    static QString valueIn(const QStringList &lines, const QString &key, bool *found = nullptr);
    // The lines with every line of the key replaced, or the key appended.
    static QStringList withValue(QStringList lines, const QString &key, const QString &value);

private:
    // A full or broken disk fails every write: the user hears of it once a run.
    void reportWriteFailure(const QString &text);

    AppEnv &m_env;
    struct Known
    {
        QString value;  // last read, written or tried
        bool stored;    // false: the write of this value failed
    };
    std::map<QString, Known> m_known;
    bool m_writeFailureShown = false;
};

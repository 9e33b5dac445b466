#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class AppEnv;

// The school data template: the school-level entries that certificates and
// the first grade-sheet pages copy for every student, kept in
// "dane_szkoly.set" in the data folder as one "<name>value" line per field.
class SchoolTemplate
{
public:
    static const QString kFileName;  // "dane_szkoly.set"
    static constexpr int kFieldCount = 35;

    struct Field
    {
        QString name;   // "ZMIENNA_RokSzkolny1_DATA_EDIT"
        int limit;      // typing limit in the dialog; 0: none
    };

    // In the order of the dialog: certificate fields first, then the grade sheet's.
    static const std::array<Field, kFieldCount> &fields();
    // The order of the lines in the file.
    static const QStringList &fileOrder();
    static bool isField(const QString &name);

    explicit SchoolTemplate(AppEnv &env) : m_env(env) {}

    // The empty text for a name that is no field.
    QString value(const QString &name) const;
    // False, and nothing changes, for a name that is no field.
    bool setValue(const QString &name, const QString &value);

    // Empties every field.
    void clear();
    // Empty school years become the previous and the current year of now's UTC date.
    void defaultSchoolYears(const QDateTime &now);

    // Fills the fields the file names; the others keep their text, so callers
    // empty them first. A file that does not exist yet leaves them as they
    // are without a word; any other failure is reported. False when nothing
    // was read.
    bool vFunWczytajSzablonDanychSzkoly();
    // Replaces the file with one line per field; a failure is reported and
    // leaves the old file as it was.
    void vFunZapiszSzablonDanychSzkoly();

    // The same without files: lines as read from and written to the file.
    void readLines(const QStringList &lines);
    QStringList lines() const;

    QString path() const;

    // The grade sheet's school name as the certificate's entries give it:
    // the name's two lines, then number, patron and town on a third; empty
    // lines left out. Built from what value(name) gives, so that a dialog can
    // offer it from the texts being typed.
    static QStringList sheetSchoolName(const std::function<QString(const QString &)> &value);

private:
    static int indexOf(const QString &name);

    AppEnv &m_env;
    std::array<QString, kFieldCount> m_values;
};

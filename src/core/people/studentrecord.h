#pragma once

#include <QString>

class LineCursor;
#include <QStringList>

// The current student's personal record and key.
class StudentRecord
{
public:
    static const QString kMale;    // "mężczyzna"
    static const QString kFemale;  // "kobieta"
    static const QString kBlockTag;         // "\t<DANE UCZNIA SZKOLY ZAWODOWEJ>"
    static const QString kClosingTag;       // "</DANE UCZNIA SZKOLY ZAWODOWEJ>"
    static const QString kLowerSecondaryClosingTag;  // "</DANE UCZNIA GIMNAZJUM>"

    QString Nazwisko_DATA_EDIT;
    QString Imie_DATA_EDIT;
    QString Plec_DATA_COMBOBOX;  // "kobieta", "mężczyzna" or empty (nothing chosen)
    QString UrodzonyDnia_DATA_EDIT;
    QString UrodzonyRok_DATA_COMBOBOX;
    QString UrodzonyMiasto_DATA_COMBOBOX;
    QString UrodzonyWoj_DATA_COMBOBOX;
    QString NrDziennika_DATA_EDIT;
    QString NrPesel_DATA_EDIT;

    // The key under which the student's entry is stored: surname, " ", first name.
    QString key;

    QString formKey() const { return Nazwisko_DATA_EDIT + u' ' + Imie_DATA_EDIT; }
    bool isMale() const { return Plec_DATA_COMBOBOX == kMale; }

    // Empties every value; the key stays until the next is formed.
    void clear();

    void writeBlock(QStringList *out) const;
    // Reads up to the block's closing line, then forms the key.
    void readBlock(LineCursor &in);
    // The student block of a lower-secondary school's data file; the key is left as it was.
    void readLowerSecondaryBlock(LineCursor &in);

    // A line that, after leading blanks and tabs, begins with the closing tag.
    static bool isClosingLine(const QString &line, const QString &closingTag);

    // The value of a stored key such as "Imie_DATA_EDIT"; nullptr when no such value.
    QString *value(const QString &name);

private:
    // True when the block had a sex line.
    bool read(LineCursor &in, const QString &closingTag);
};

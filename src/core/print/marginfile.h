#pragma once

#include "core/print/marginsets.h"

#include <QString>
#include <QStringList>

class AppEnv;

// "marginesy.set" in the data folder: one margin set a line,
// "<" name ">" and the eight values in file order. Every operation opens the
// file anew and reports its own failures.
class MarginSetFile
{
public:
    explicit MarginSetFile(AppEnv &env) : m_env(env) {}

    static const QString kFileName;  // "marginesy.set"
    static const QString kBackupName;  // "marginesy.bak"

    QString path() const;
    QString backupPath() const;
    QString masterPath() const;

    // The set names in file order. False when the file cannot be read;
    // names is empty then.
    bool bFunWczytajListeUstawienMarginesow(QStringList *names);
    // Fills set from every line holding key ("<" + name + ">"): the last such
    // line wins; a line with too few values fills from the left. The set stays
    // as it was when no line holds the key. False only when the file cannot be read.
    bool bFunWczytajWybraneMarginesy(const QString &key, MarginSet *set);
    // 1 when a line holds key, 0 when none does, -1 when the file cannot be read.
    int iFunSprawdzCzyIstnieje(const QString &key);
    // Appends a line for set.name with its eight values.
    bool bFunZapiszUstawieniaMarginesow(const MarginSet &set);
    // Drops every line holding "<" + name + ">", through "marginesy.bak",
    // which stays behind as a copy of the new file.
    bool bFunSkasujWpis(const QString &name);
    // The master copy from the program folder over the user's file.
    bool restore();

    // Why a set cannot be saved under name; empty when it can.
    static QString nameProblem(const QString &name);
    static QString lineOf(const MarginSet &set);

private:
    AppEnv &m_env;
};

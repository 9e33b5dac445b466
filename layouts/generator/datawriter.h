#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes the files of the program folder and keeps the list of those the
// program copies into the data folder.
class DataWriter
{
public:
    explicit DataWriter(const QString &root);

    // relative uses "\" like the installation list; folders are made as needed.
    bool writeLines(const QString &relative, const QStringList &lines, bool installed = true);
    bool writeBytes(const QString &relative, const QByteArray &bytes, bool installed = true);

    // A folder of the data folder that no installed file lies in.
    void addFolder(const QString &relative);

    // "<FOLDER>" lines for every folder used, then "<PLIK>" lines in writing order.
    QStringList installationList() const;

    bool failed() const { return m_failed; }
    void fail(const QString &message);

private:
    QString absolute(const QString &relative) const;
    bool prepare(const QString &relative, bool installed);

    QString m_root;
    QStringList m_folders;
    QStringList m_files;
    bool m_failed = false;
};

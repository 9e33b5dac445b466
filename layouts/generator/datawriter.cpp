#include "datawriter.h"

#include "core/data/linefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

DataWriter::DataWriter(const QString &root)
    : m_root(root)
{
}

void DataWriter::fail(const QString &message)
{
    std::fprintf(stderr, "kordaliva_datagen: %s\n", qPrintable(message));
    m_failed = true;
}

QString DataWriter::absolute(const QString &relative) const
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    return m_root + u'/' + rel;
}

bool DataWriter::prepare(const QString &relative, bool installed)
{
    const QString path = absolute(relative);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        fail(QStringLiteral("cannot create the folder of ") + path);
        return false;
    }
    if (!installed)
        return true;
    if (m_files.contains(relative)) {
        fail(QStringLiteral("written twice: ") + relative);
        return false;
    }
    // Every folder level gets its own line, parents first.
    const QStringList parts = relative.split(u'\\');
    QString folder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += (i ? QStringLiteral("\\") : QString()) + parts[i];
        if (!m_folders.contains(folder))
            m_folders.append(folder);
    }
    m_files.append(relative);
    return true;
}

bool DataWriter::writeLines(const QString &relative, const QStringList &lines, bool installed)
{
    if (!prepare(relative, installed))
        return false;
    const linefile::WriteResult r = linefile::writeReplacing(absolute(relative), lines);
    if (r.status == linefile::WriteStatus::BadCharacter) {
        fail(relative + QStringLiteral(": ") + linefile::badCharacterMessage(r.badChar));
        return false;
    }
    if (!r) {
        fail(QStringLiteral("cannot write ") + absolute(relative));
        return false;
    }
    return true;
}

bool DataWriter::writeBytes(const QString &relative, const QByteArray &bytes, bool installed)
{
    if (!prepare(relative, installed))
        return false;
    QSaveFile f(absolute(relative));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        fail(QStringLiteral("cannot write ") + absolute(relative));
        return false;
    }
    return true;
}

void DataWriter::addFolder(const QString &relative)
{
    if (!m_folders.contains(relative))
        m_folders.append(relative);
}

QStringList DataWriter::installationList() const
{
    QStringList out;
    for (const QString &folder : m_folders)
        out.append(QStringLiteral("<FOLDER>") + folder);
    for (const QString &file : m_files)
        out.append(QStringLiteral("<PLIK>") + file);
    return out;
}

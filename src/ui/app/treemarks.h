#pragma once

#include "core/classfile/fillmarks.h"

#include "platform/platform.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class AppEnv;
class EntryIndex;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;
class SchoolTemplate;

// Which documents of every student are filled, shown in the class tree: a
// filled document's node in bold and followed by " •", a student's node
// followed by "(świadectwa: N, arkusz: M)". Only the shown text changes: the
// nodes keep their labels and keys, by which every command finds them.
class TreeMarks
{
public:
    explicit TreeMarks(AppEnv &env);
    ~TreeMarks();

    // Shows the marks in the tree's nodes.
    void install(QTreeWidget *tree);
    // Takes the class's entries, to be judged as their nodes ask; the school
    // template is read from its file without a word when it cannot be.
    void update(const QByteArray &bytes, const EntryIndex &index);
    // Marks a student's node and its document nodes as the class holds them.
    void apply(QTreeWidgetItem *student, const QString &key) const;

    // What the node shows, and what a screen reader reads.
    static QString shownText(const QTreeWidgetItem *item);
    static QString shownText(const QModelIndex &index);

    FillMarks &marks() { return m_marks; }

    // A student's node whose marks are worked out when first shown or read:
    // the nodes nobody looks at cost nothing.
    QTreeWidgetItem *newStudentNode(const QString &label, const QString &key) const;
    // A node under a student's, marked from its student's marks.
    static QTreeWidgetItem *newDocumentNode(const QString &label);

private:
    // The working copy the last update was given, mapped when first needed.
    QByteArray workingCopy();

    AppEnv &m_env;
    FillMarks m_marks;
    std::unique_ptr<SchoolTemplate> m_template;
    platform::FileStamp m_stamp;
    std::unique_ptr<QFile> m_file;
    QByteArray m_bytes;
};

#pragma once

#include "core/classfile/fillmarks.h"

#include <QString>

class AppEnv;
class EntryIndex;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

// Which documents of every student are filled, shown in the class tree: a
// filled document's node in bold and followed by " •", a student's node
// followed by "(świadectwa: N, arkusz: M)". Only the shown text changes: the
// nodes keep their labels and keys, by which every command finds them.
class TreeMarks
{
public:
    explicit TreeMarks(AppEnv &env);

    // Shows the marks in the tree's nodes.
    void install(QTreeWidget *tree);
    // Judges the class's entries; the school template is read from its file
    // without a word when it cannot be.
    void update(const QByteArray &bytes, const EntryIndex &index);
    // Marks a student's node and its document nodes as the class holds them.
    void apply(QTreeWidgetItem *student, const QString &key) const;

    // What the node shows, and what a screen reader reads.
    static QString shownText(const QTreeWidgetItem *item);
    static QString shownText(const QModelIndex &index);

    FillMarks &marks() { return m_marks; }

private:
    AppEnv &m_env;
    FillMarks m_marks;
};

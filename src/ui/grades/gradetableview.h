#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

class GradeTableModel;
class CellDelegate;

// The grade table's keys as a spreadsheet has them: typing replaces a cell,
// Enter and Down go to the next student (Enter from the last one to the top
// of the next column), Tab to the next subject, Delete empties, F2 edits;
// copy and paste of blocks as tab-separated text, undo and redo.
class GradeTableView : public QTableView
{
    Q_OBJECT
public:
    explicit GradeTableView(QWidget *parent = nullptr);

    GradeTableModel *gradeModel() const;

    void copySelection();
    void pasteClipboard();
    void clearSelected();
    void undo();
    void redo();
    // The certificate column: the other certificate of the pair, or back to what the grades earn.
    void toggleCertificate();
    void resetCertificate();
    // An open cell editor's text goes into the table.
    void commitEditor();

signals:
    void renameRequested(int viewColumn);
    void status(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void startTyping(const QString &text);
    void moveAfterEdit(int key, Qt::KeyboardModifiers modifiers);
    void enterDown();
    QRect selectedBlock() const;

    CellDelegate *m_delegate;
};

// The cell editor: a line that takes what the field may hold; the keys that
// leave a cell are the view's.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text a typed key starts the editor with, replacing the cell.
    void typeInto(const QString &text) { m_typed = text; m_typing = true; }
    QWidget *editor() const { return m_editor; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

signals:
    void leave(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    mutable QString m_typed;
    mutable bool m_typing = false;
    mutable QWidget *m_editor = nullptr;
};

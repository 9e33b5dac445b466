/*
 * Lets grades be typed, copied, pasted and undone from the keyboard as in a spreadsheet. A
 * printable key goes from keyPressEvent to startTyping, which opens an editor already holding that
 * character. A key that leaves the cell is caught by the delegate's eventFilter, which commits the
 * text and sends leave, and moveAfterEdit then picks the next cell. Operations on a block take it
 * from selectedBlock, change the GradeTable directly and call the model's changed only when the
 * table reports a change.
 */
#include "ui/grades/gradetableview.h"

#include "core/grades/gradetable.h"
#include "core/grades/sheetfile.h"
#include "ui/data/typingfilter.h"
#include "ui/grades/gradetablemodel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// Left and Right are not among them, so they go on moving the cursor inside the editor's text.
bool leavesCell(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// A cell as spreadsheets take it back: quoted when it holds a tab, line break or quote.
QString clipboardCell(QString text)
{
    if (!text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'"'))
        return text;
    // Quotes inside are doubled: a"b becomes "a""b". The text came by value, so the replacing
    // touches only this copy.
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

// The limit for typing is the maxLength of the table's column; it stays 0 for another model or an
// extra column. The cast is there because table() is not const, though the column is only read.
QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    int limit = 0;
    if (auto *m = qobject_cast<const GradeTableModel *>(index.model())) {
        const int c = GradeTableModel::gradeColumn(index.column());
        if (c >= 0)
            limit = const_cast<GradeTableModel *>(m)->table().column(c).maxLength;
    }
    limitTyping(edit, limit);
    // Remembered so that the view can reach the open editor in commitEditor and startTyping.
    m_editor = edit;
    return edit;
}

// Text from a first key press takes the place of the old value. m_typing is dropped on use, so the
// next filling reads the model again.
void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    if (m_typing) {
        m_typing = false;
        edit->setText(m_typed);
    } else {
        edit->setText(index.data(Qt::EditRole).toString());
    }
}

void CellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Compared first, so that destroying an older editor does not forget a newer one.
    if (m_editor == editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Takes the leaving keys before the base class, which would commit and move in its own way, for
// instance to the next cell on Tab.
bool CellDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<QLineEdit *>(object);
        if (edit && leavesCell(key->key())) {
            const int k = key->key();
            const Qt::KeyboardModifiers mods = key->modifiers();
            // The order matters: the text is committed while the editor is open, then the editor
            // closes, and only then does leave move the current cell. NoHint keeps the view from
            // opening another editor by itself.
            emit commitData(edit);
            emit closeEditor(edit, NoHint);
            emit leave(k, mods);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

GradeTableView::GradeTableView(QWidget *parent) : QTableView(parent), m_delegate(new CellDelegate(this))
{
    setItemDelegate(m_delegate);
    // Starting an edit with any key is left out, because keyPressEvent does that through
    // startTyping.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Keeps the selection to one rectangle, which is what selectedBlock gives back.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    connect(m_delegate, &CellDelegate::leave, this, &GradeTableView::moveAfterEdit);
    // The certificate column has no editor, so a double click there switches the certificate
    // instead.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() == GradeTableModel::CertificateColumn)
            toggleCertificate();
    });
    // The section is a view column, so the receiver also gets the three extra ones.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { emit renameRequested(section); });
}

GradeTableModel *GradeTableView::gradeModel() const
{
    return qobject_cast<GradeTableModel *>(model());
}

// Puts the text of a cell still being edited into the table. These are the signals of eventFilter
// without leave, so the current cell stays where it is.
void GradeTableView::commitEditor()
{
    if (QWidget *editor = m_delegate->editor()) {
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GradeTableView::startTyping(const QString &text)
{
    // Must come before edit, since opening the editor fills it through setEditorData, which picks
    // this text up.
    m_delegate->typeInto(text);
    if (!edit(currentIndex(), AllEditTriggers, nullptr)) {
        // No editor opened, so the waiting text is replaced by an empty one and does not turn up
        // in the next editor.
        m_delegate->typeInto(QString());
        return;
    }
    // The view selects an opened editor's text; the next key must add to it.
    if (auto *edit = qobject_cast<QLineEdit *>(m_delegate->editor())) {
        edit->deselect();
        edit->end(false);
    }
}

// Handles only the steps of Tab and Backtab; the other moves, and those without a current cell,
// are left to QTableView.
QModelIndex GradeTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    GradeTableModel *m = gradeModel();
    const QModelIndex current = currentIndex();
    if (!m || !current.isValid() || (action != MoveNext && action != MovePrevious))
        return QTableView::moveCursor(action, modifiers);
    // Tab goes through the grades and the certificate choice; the two
    // columns of figures take no typing.
    const int columns = m->columnCount();
    int row = current.row(), column = current.column();
    const int step = action == MoveNext ? 1 : -1;
    // With five columns, Tab from column 4 of row 0 reaches 5 and wraps to column 2 of row 1.
    // Backtab from there passes 1 and 0, reaches -1 and wraps to column 4 of row 0.
    do {
        column += step;
        if (column >= columns) {
            column = GradeTableModel::CertificateColumn;
            row = std::min(row + 1, m->rowCount() - 1);
            // The row was held at the last one, so this is the table's last cell and Tab stays on
            // it. Backtab does the same below in the first row.
            if (row == current.row())
                return current;
        } else if (column < 0) {
            column = columns - 1;
            row = std::max(row - 1, 0);
            if (row == current.row())
                return current;
        }
    } while (column < GradeTableModel::CertificateColumn);
    return m->index(row, column);
}

// Below the last row the index is invalid, which sends the move to row 0 of the next column. In
// the last cell of the last column both are invalid and nothing moves.
void GradeTableView::enterDown()
{
    GradeTableModel *m = gradeModel();
    const QModelIndex current = currentIndex();
    if (!m || !current.isValid())
        return;
    // Down a column of grades: from the last student to the top of the next subject.
    QModelIndex next = m->index(current.row() + 1, current.column());
    if (!next.isValid() && current.column() + 1 < m->columnCount())
        next = m->index(0, current.column() + 1);
    if (next.isValid())
        setCurrentIndex(next);
}

// Repeats in the grid what the key would have done there, now that the editor is closed. Tab and
// Backtab get the wrapping of moveCursor, Up and Down the usual move of QTableView.
void GradeTableView::moveAfterEdit(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterDown();
        break;
    case Qt::Key_Down:
        setCurrentIndex(moveCursor(MoveDown, modifiers));
        break;
    case Qt::Key_Up:
        setCurrentIndex(moveCursor(MoveUp, modifiers));
        break;
    case Qt::Key_Tab:
        setCurrentIndex(moveCursor(MoveNext, modifiers));
        break;
    case Qt::Key_Backtab:
        setCurrentIndex(moveCursor(MovePrevious, modifiers));
        break;
    default:
        break;
    }
}

// Columns are x and rows are y. Without a selection the current cell is the block; without either
// the rectangle is empty, which callers test with isEmpty.
QRect GradeTableView::selectedBlock() const
{
    const QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (indexes.isEmpty()) {
        const QModelIndex c = currentIndex();
        return c.isValid() ? QRect(c.column(), c.row(), 1, 1) : QRect();
    }
    int top = indexes.front().row(), bottom = top, left = indexes.front().column(), right = left;
    for (const QModelIndex &i : indexes) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    // A QRect made from two points includes both corners, so bottom and right are the last row and
    // column and loops over them use <=. Rows 2 to 4 of column 3 give width 1 and height 3.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Copies the text as shown, the three extra columns included.
void GradeTableView::copySelection()
{
    GradeTableModel *m = gradeModel();
    const QRect block = selectedBlock();
    if (!m || block.isEmpty())
        return;
    QStringList lines;
    for (int r = block.top(); r <= block.bottom(); ++r) {
        QStringList cells;
        for (int c = block.left(); c <= block.right(); ++c)
            cells << clipboardCell(m->data(m->index(r, c), Qt::DisplayRole).toString());
        lines << cells.join(u'\t');
    }
    // The last row ends with a line break too, as spreadsheets do it.
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
    emit status(QStringLiteral("Skopiowano komórek: %1").arg(block.width() * block.height()));
}

void GradeTableView::pasteClipboard()
{
    GradeTableModel *m = gradeModel();
    const QRect block = selectedBlock();
    if (!m || block.isEmpty())
        return;
    const std::vector<QStringList> rows = sheetfile::fromClipboard(QApplication::clipboard()->text());
    if (rows.empty())
        return;
    GradeTable &table = m->table();
    // A block starting at view column 0 would give -3; pasting then begins at the first grade
    // column.
    const int left = std::max(GradeTableModel::gradeColumn(block.left()), 0);
    int outside = 0;
    bool changed = false;
    int cells = 0;
    if (rows.size() == 1 && rows.front().size() == 1 && block.width() * block.height() > 1) {
        // One value over a selection fills it.
        std::vector<GradeTable::Cell> fill;
        for (int r = block.top(); r <= block.bottom(); ++r) {
            // The extra columns inside the selection are passed over, as they hold nothing that
            // can be set.
            for (int c = std::max(block.left(), int(GradeTableModel::kExtraColumns)); c <= block.right(); ++c)
                fill.push_back({r, GradeTableModel::gradeColumn(c), rows.front().front()});
        }
        cells = int(fill.size());
        changed = table.set(fill);
    } else {
        // Counted row by row, because the rows may differ in length.
        for (const QStringList &r : rows)
            cells += int(r.size());
        changed = table.paste(block.top(), left, rows, &outside);
        // Only cells that found a place are reported: six on the clipboard with two outside the
        // table make four.
        cells -= outside;
    }
    if (changed)
        m->changed();
    QString text = QStringLiteral("Wklejono komórek: %1").arg(cells);
    if (outside)
        text += QStringLiteral("; poza tabelą zostało: %1").arg(outside);
    emit status(text);
}

// Clearing means setting empty text, through the same set as typing. A selection within the extra
// columns gives an empty list.
void GradeTableView::clearSelected()
{
    GradeTableModel *m = gradeModel();
    const QRect block = selectedBlock();
    if (!m || block.isEmpty())
        return;
    std::vector<GradeTable::Cell> cells;
    for (int r = block.top(); r <= block.bottom(); ++r) {
        for (int c = std::max(block.left(), int(GradeTableModel::kExtraColumns)); c <= block.right(); ++c)
            cells.push_back({r, GradeTableModel::gradeColumn(c), QString()});
    }
    if (m->table().set(cells))
        m->changed();
}

// When the table's undo returns false there is neither a redraw nor a message; redo works the same
// way.
void GradeTableView::undo()
{
    if (GradeTableModel *m = gradeModel(); m && m->table().undo()) {
        m->changed();
        emit status(QStringLiteral("Cofnięto zmianę"));
    }
}

void GradeTableView::redo()
{
    if (GradeTableModel *m = gradeModel(); m && m->table().redo()) {
        m->changed();
        emit status(QStringLiteral("Przywrócono zmianę"));
    }
}

// Switches the certificate of the current row only, however many rows are selected.
void GradeTableView::toggleCertificate()
{
    GradeTableModel *m = gradeModel();
    const QModelIndex current = currentIndex();
    if (!m || !current.isValid())
        return;
    GradeTable &t = m->table();
    const int row = current.row();
    const DocId now = t.target(row);
    const DocId other = now == t.pair().plain ? t.pair().distinction : t.pair().plain;
    // Choosing what the grades would give anyway is no choice.
    std::optional<DocId> choice = other;
    // If the grades earn the distinction and the user had chosen the plain one, switching back
    // removes the choice, so the row follows its grades again.
    if (t.automaticTarget(row) == other)
        choice = std::nullopt;
    if (t.choose(row, choice))
        m->changed();
}

void GradeTableView::resetCertificate()
{
    GradeTableModel *m = gradeModel();
    const QModelIndex current = currentIndex();
    if (m && current.isValid() && m->table().choose(current.row(), std::nullopt))
        m->changed();
}

void GradeTableView::keyPressEvent(QKeyEvent *event)
{
    // While a cell is open the keys are not commands of the grid, so Delete, for example, must not
    // clear the selection.
    if (state() == EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QModelIndex current = currentIndex();
    // Without a current cell the column is -1, so neither this test nor the one before startTyping
    // holds.
    const bool onCertificate = current.column() == GradeTableModel::CertificateColumn;
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo) ||
               (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
        // Ctrl+Y is accepted as well, for platforms whose standard key for redo is another.
        redo();
    } else if (event->key() == Qt::Key_R && event->modifiers() == Qt::ControlModifier) {
        emit renameRequested(current.column());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterDown();
    } else if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        if (onCertificate)
            resetCertificate();
        else
            clearSelected();
    } else if (event->key() == Qt::Key_Space && onCertificate) {
        toggleCertificate();
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
               GradeTableModel::gradeColumn(current.column()) >= 0) {
        // Reached only in a grade column and without Ctrl, Alt or Meta, so shortcuts still go to
        // the base class.
        startTyping(event->text());
    } else {
        // The base class decides here whether the event is accepted, hence the return before
        // accept.
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

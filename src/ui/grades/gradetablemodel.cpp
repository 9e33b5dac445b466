/*
 * Shows a GradeTable to a Qt view without keeping a copy, so each answer is read from the table
 * when asked. View columns 0 to 2 are worked out for the whole row; from column 3 on each stands
 * for one table column, shifted by kExtraColumns. An edit in a cell comes in through setData,
 * which reports it itself. Code that changes the table directly must call changed or reset
 * afterwards, or the view keeps showing old values.
 */
#include "ui/grades/gradetablemodel.h"

#include "core/grades/gradetable.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>

GradeTableModel::GradeTableModel(GradeTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
}

int GradeTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int GradeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount() + kExtraColumns;
}

QVariant GradeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    // View column 2 gives -1 and view column 3 gives 0, so a negative c marks the extra columns.
    const int c = gradeColumn(index.column());
    if (c < 0) {
        // While this stays 0 the average and the distinction are shown blank, not as 0,00 and
        // "nie".
        int counted = 0;
        const double average = m_table.average(row, &counted);
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == AverageColumn)
                return counted ? QLocale(QLocale::Polish).toString(average, 'f', 2) : QString();
            if (index.column() == DistinctionColumn)
                return counted ? (m_table.earnsDistinction(row) ? QStringLiteral("tak") : QStringLiteral("nie"))
                               : QString();
            return m_table.certificateText(row);
        case Qt::ToolTipRole:
            if (index.column() == CertificateColumn)
                return QStringLiteral("Spacja: zmień świadectwo; Delete: według ocen");
            if (index.column() == DistinctionColumn)
                return QStringLiteral("Wyróżnienie: średnia co najmniej 4,75 i zachowanie co najmniej bardzo dobre");
            return {};
        case Qt::TextAlignmentRole:
            return index.column() == AverageColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        case Qt::FontRole:
            // Bold here speaks for the row as a whole, while a grade cell below answers only for
            // itself.
            if (index.column() == CertificateColumn && m_table.rowChanged(row)) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }
    switch (role) {
    // The editor starts from the same text the cell shows.
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table.value(row, c);
    case Qt::ForegroundRole:
        return m_table.offList(row, c) ? QVariant(QBrush(QColor(176, 0, 0))) : QVariant();
    case Qt::BackgroundRole:
        return m_table.offList(row, c) ? QVariant(QBrush(QColor(255, 225, 225))) : QVariant();
    case Qt::FontRole:
        if (m_table.cellChanged(row, c)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
        if (m_table.offList(row, c))
            return QStringLiteral("„%1” nie ma na liście ocen tego przedmiotu").arg(m_table.value(row, c));
        return m_table.header(c);
    default:
        return {};
    }
}

QVariant GradeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) {
            const QString &key = m_table.key(section);
            return key.isEmpty() ? QStringLiteral("(bez nazwiska)") : key;
        }
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
        case AverageColumn: return QStringLiteral("średnia");
        case DistinctionColumn: return QStringLiteral("wyróżnienie");
        case CertificateColumn: return QStringLiteral("świadectwo");
        default: return m_table.header(gradeColumn(section));
        }
    }
    // The section is compared first, so canRename is not asked about a negative column.
    if (role == Qt::ToolTipRole && section >= kExtraColumns && m_table.canRename(gradeColumn(section)))
        return QStringLiteral("Dwukrotne kliknięcie lub Ctrl+R: nazwa przedmiotu na świadectwach");
    return {};
}

Qt::ItemFlags GradeTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The extra columns are not editable, so no edit trigger opens an editor on them.
    if (index.column() >= kExtraColumns)
        f |= Qt::ItemIsEditable;
    return f;
}

// A set that returns false sends no signal; otherwise changed tells the view, the edited cell
// included.
bool GradeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() < kExtraColumns)
        return false;
    if (!m_table.set({{index.row(), gradeColumn(index.column()), value.toString()}}))
        return false;
    changed();
    return true;
}

// Takes the rows from the table's lastRows, so it has to be called after a change and before the
// next one.
void GradeTableModel::changed()
{
    const auto [first, last] = m_table.lastRows();
    if (first < 0) {
        // A renamed column: its head, and every row that now writes the name.
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        // Without rows the last index would be row -1, which is no valid index.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // Starts at column 0 and not at the edited cell, because a new grade can also alter the
    // average, the distinction and the certificate of its row.
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

// For changes that dataChanged cannot tell, such as another number of rows or columns. The view
// loses its selection and current cell.
void GradeTableModel::reset()
{
    beginResetModel();
    endResetModel();
}

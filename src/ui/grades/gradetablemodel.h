#pragma once

#include <QAbstractTableModel>

class GradeTable;

// The grade table as the view shows it: three columns of what the grades
// earn, then one column a grade field; a row a student.
class GradeTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Extra { AverageColumn, DistinctionColumn, CertificateColumn, kExtraColumns };

    explicit GradeTableModel(GradeTable &table, QObject *parent = nullptr);

    GradeTable &table() { return m_table; }
    // The table's column of a view column; -1 for the extra ones.
    static int gradeColumn(int viewColumn) { return viewColumn - kExtraColumns; }
    static int viewColumn(int gradeColumn) { return gradeColumn + kExtraColumns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // After the table changed: its last change, or everything.
    void changed();
    void reset();

private:
    GradeTable &m_table;
};

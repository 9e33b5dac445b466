#pragma once

#include "core/grades/gradeimport.h"

#include <QDialog>

#include <vector>

class AppEnv;
class GradeTable;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QGridLayout;

// Shows how a table from an e-register lies over the class's grade table
// before anything changes: where each column goes (the user may send it
// elsewhere or skip it), who was not found, what is not on the lists.
class TFImportOcen : public QDialog
{
    Q_OBJECT

public:
    TFImportOcen(GradeTable &table, const QString &fileName, std::vector<QStringList> rows,
                 QWidget *parent = nullptr);

    QLabel *PlikLabel = nullptr;
    QScrollArea *KolumnyArea = nullptr;  // a line a column of the file
    QLabel *BladLabel = nullptr;
    QPlainTextEdit *RaportMemo = nullptr;
    QCheckBox *SpozaListyCheckBox = nullptr;
    QPushButton *WczytajButton = nullptr;
    QPushButton *AnulujButton = nullptr;

    GradeImport &plan() { return m_plan; }
    // The combo box choosing where a file column goes; null for the columns
    // that tell the student.
    QComboBox *matchBox(int sheetColumn) const;

    // Puts the planned values and subject names into the table; true when
    // the table changed.
    bool apply();

private:
    void fillColumns();
    void showPlan();
    void matchChosen(int sheetColumn, int tableColumn);

    GradeTable &m_table;
    GradeImport m_plan;
    std::vector<QComboBox *> m_boxes;  // by sheet column
    QGridLayout *m_grid = nullptr;
    bool m_filling = false;
};

namespace gradeimportdialog {

// The whole import from the window's button: the file dialog, reading the
// table, the dialog above; the file dialog starts at the last file read, or
// in folder. True when cells were put into the table.
bool run(AppEnv &env, GradeTable &table, const QString &folder, QWidget *parent);

}  // namespace gradeimportdialog

#pragma once

#include "core/grades/certificatepair.h"
#include "core/grades/gradetable.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class AppEnv;
class ClassFile;
class GradeTableModel;
class GradeTableView;
class QComboBox;
class QLabel;
class QPushButton;

// "Oceny klasy": the page-2 grades of one certificate for every student of
// the class in one table, typed down the columns, pasted or imported; the
// class changes only at "Zapisz".
class TFOcenyKlasy : public QDialog
{
    Q_OBJECT
public:
    TFOcenyKlasy(AppEnv &env, ClassFile &classFile, QWidget *parent = nullptr);
    ~TFOcenyKlasy() override;

    // Reads the class from the working copy for the pair (the last one
    // shown when none is given). False (reported) when it cannot be read.
    bool open(std::optional<certificatepair::Pair> pair = std::nullopt);

    QComboBox *SwiadectwoComboBox = nullptr;
    GradeTableView *OcenyTable = nullptr;
    QLabel *SummaryLabel = nullptr;
    QLabel *StatusLabel = nullptr;
    QPushButton *ImportujButton = nullptr;
    QPushButton *ZapiszButton = nullptr;
    QPushButton *AnulujButton = nullptr;

    GradeTable &table() { return *m_table; }
    GradeTableModel &model() { return *m_model; }

    // Writes every changed student; false when something stayed unwritten.
    bool save();
    void ZapiszButtonClick();
    void ImportujButtonClick();
    // Names the subject of the current column (a row the school names).
    void renameColumn(int viewColumn);

    // After a save wrote the working copy.
    std::function<void()> onSaved;
    // Reads a table file and shows how it matches; true when cells were put in.
    std::function<bool(GradeTable &table)> importGrades;
    // Where the import's file dialog starts while it remembers no file.
    QString importFolder;

    void reject() override;

private:
    bool read(const certificatepair::Pair &pair);
    void pairChosen(int index);
    void updateSummary();
    void fitColumns();
    void showStatus(const QString &text);
    bool readWorkingCopy(QByteArray *bytes);

    AppEnv &m_env;
    ClassFile &m_classFile;
    certificatepair::Pair m_pair;
    std::unique_ptr<GradeTable> m_table;
    GradeTableModel *m_model = nullptr;
    bool m_choosing = false;
};

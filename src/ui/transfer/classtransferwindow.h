#pragma once

#include "core/grades/certificatepair.h"
#include "core/transfer/classtransfer.h"

#include <QByteArray>
#include <QDialog>

#include <functional>
#include <optional>

class AppEnv;
class ClassFile;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Przepisz świadectwa do arkuszy ocen": one year's certificates of every
// student onto a column of the grade sheets, in one rewrite of the working copy.
class TFPrzepisanieSwiadectw : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;  // "Przepisz świadectwa do arkuszy ocen"

    TFPrzepisanieSwiadectw(AppEnv &env, ClassFile &classFile, QWidget *parent = nullptr);

    // Reads the class from the working copy, on the pair given (the last one
    // shown when none is). False (reported) when it cannot be read.
    bool open(std::optional<certificatepair::Pair> pair = std::nullopt);

    QComboBox *SwiadectwoComboBox = nullptr;
    QComboBox *StronaComboBox = nullptr;
    QComboBox *KolumnaComboBox = nullptr;
    QCheckBox *NazwyCheckBox = nullptr;
    QLabel *SummaryLabel = nullptr;
    QTreeWidget *UczniowieList = nullptr;
    QPushButton *PrzepiszButton = nullptr;
    QPushButton *AnulujButton = nullptr;

    classtransfer::Choice choice() const;
    const classtransfer::Plan &plan() const { return m_plan; }

    // Copies for every student who has the certificate; false when nothing was written.
    bool copy();
    void PrzepiszButtonClick();

    // After the copy wrote the working copy.
    std::function<void()> onCopied;

private:
    void pairChosen();
    void sheetChosen();
    void fillColumns(int wanted);
    void replan();
    bool readWorkingCopy(QByteArray *bytes);

    AppEnv &m_env;
    ClassFile &m_classFile;
    QByteArray m_bytes;
    classtransfer::Plan m_plan;
    bool m_filling = false;
};

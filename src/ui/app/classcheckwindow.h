#pragma once

#include "core/classfile/classreview.h"

#include <QDialog>

#include <functional>
#include <vector>

class AppEnv;
class QLabel;
class QListWidget;
class QPushButton;

// "Sprawdź dane klasy": the findings of the class check, one line each,
// grouped by student. The window stays open beside the main window, so a
// teacher can go through the list and mend one finding after another.
class TFSprawdzenie : public QDialog
{
    Q_OBJECT
public:
    explicit TFSprawdzenie(AppEnv &env, QWidget *parent = nullptr);

    void showFindings(const ClassReview &review);

    // Double click or Enter on a finding: the student's document (or the student).
    std::function<void(const QString &student, const QString &treeLabel)> onSelect;
    // "Sprawdź ponownie".
    std::function<void()> onRecheck;

    QLabel *SummaryLabel = nullptr;
    QListWidget *UwagiListBox = nullptr;
    QPushButton *ZapiszButton = nullptr;
    QPushButton *PonownieButton = nullptr;
    QPushButton *ZamknijButton = nullptr;

    void ZapiszButtonClick();

private:
    void select();

    AppEnv &m_env;
};

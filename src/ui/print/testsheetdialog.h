#pragma once

#include "core/print/testsheet.h"

#include <QDialog>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "Arkusz próbny": prints the calibration test sheet and takes what the user
// reads off it laid on a blank, page by page. The print dialog does the
// printing and the correcting through the two hooks.
class TFArkuszProbny : public QDialog
{
    Q_OBJECT
public:
    explicit TFArkuszProbny(QWidget *parent = nullptr);

    // Shows page 2's readings only for two-page documents; clears every reading.
    void prepare(int pages, const QString &setName);
    testsheet::PageError error(int page) const;

    // Prints the sheet through the print dialog's printer and set.
    std::function<void()> printSheet;
    // Corrects and saves the set; true closes this window.
    std::function<bool(const testsheet::PageError errors[2])> apply;

private:
    void PoprawButtonClick();

    QLabel *m_setLabel;
    std::array<QGroupBox *, 2> m_pages{};
    std::array<std::array<QSpinBox *, 4>, 2> m_readings{};
    QPushButton *m_print;
    QPushButton *m_apply;
    QPushButton *m_close;
};

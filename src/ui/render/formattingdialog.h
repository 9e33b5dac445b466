#pragma once

#include "core/render/calibration.h"
#include "core/render/calibrationfile.h"

#include <QDialog>
#include <QStringList>

#include <array>

class AppEnv;
class DocumentSet;
class PageRenderer;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Formatowanie": moves and restyles the printed objects of one document type
// by editing its calibration file, the main window's preview redrawn after
// every change with the selected object marked in red. Basic mode lists the
// variables only, advanced mode every object.
class TFKalibracja : public QDialog
{
    Q_OBJECT
public:
    TFKalibracja(AppEnv &env, PageRenderer &renderer, DocumentSet &documents, QWidget *parent = nullptr);

    // Sets the mode and the caption; takes effect at the next showing.
    void setAdvanced(bool advanced);
    bool advanced() const { return m_advanced; }
    // At the left edge of the screen, so that the preview beside it stays in view.
    void placeAtLeftEdge();

    // The selected type's index in calibration::formattingTypes().
    int typeIndex() const;
    // Selects the type of that index in the list, without running the type change.
    void selectType(int typeIndex);
    QString selectedName() const;

    QComboBox *TypSwiadectwaComboBox;
    QComboBox *VariableComboBox;
    QLineEdit *X1Edit;
    QLineEdit *Y1Edit;
    QLineEdit *X2Edit;
    QLineEdit *Y2Edit;
    QToolButton *LeftSpeedButton;
    QToolButton *RightSpeedButton;
    QToolButton *UpSpeedButton;
    QToolButton *DownSpeedButton;
    QLineEdit *FontSizeEdit;
    QToolButton *UpFontSizeSpeedButton;
    QToolButton *DownFontSizeSpeedButton;
    QComboBox *FontsNameComboBox;
    QComboBox *AdjustmentComboBox;
    QCheckBox *PogrubienieCheckBox;
    QCheckBox *KursywaCheckBox;
    QCheckBox *PodkreslenieCheckBox;
    QCheckBox *PrzekreslenieCheckBox;
    QPushButton *SaveButton;
    QPushButton *PrzywrocUstawieniaButton;
    QPushButton *CloseButton;
    std::array<QPushButton *, calibration::kGroupCount> ZastosujGrupaButtons;

    void TypSwiadectwaComboBoxChange();
    void VariableComboBoxChange();
    void SaveButtonClick();
    void PrzywrocUstawieniaButtonClick();
    void vFunZastosujGrupowo(int group);

    // Every way of closing blanks the preview.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const calibration::FormattingType &type() const;
    QString calibrationPath();
    void FormShow();
    void vFunWczytajZmienneKalibracji(QStringList *lines);
    void enableGroups(const QStringList &lines);
    void showEntry(const CalibrationEntry &entry);
    // False (with a message) when an edit does not hold a whole number.
    bool wholeNumber(QLineEdit *edit, const QString &what, int *value);
    bool fontName(QString *name);
    bool moveBy(int dx, int dy);
    void changeFontSize(int delta);
    void styleFromControls(CalibrationEntry *entry) const;
    bool entryFromControls(CalibrationEntry *entry);
    void redraw();
    void refuse(const QString &text);

    AppEnv &m_env;
    PageRenderer &m_renderer;
    DocumentSet &m_documents;
    bool m_advanced = false;
};

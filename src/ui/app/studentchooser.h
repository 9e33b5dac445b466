#pragma once

#include "core/documents/catalogue.h"

#include <QDialog>
#include <QStringList>

class AppEnv;
class QComboBox;
class QListWidget;
class QPushButton;

// Which document, for which students: the first step of printing or
// exporting one document for many students at once.
class TFWyborUczniow : public QDialog
{
    Q_OBJECT
public:
    explicit TFWyborUczniow(AppEnv &env, QWidget *parent = nullptr);

    // Every student of the class, in the tree's order, all ticked; the
    // document preselected.
    void setup(const QString &caption, const QStringList &students, DocId document);
    DocId document() const;
    // The ticked students, in the tree's order.
    QStringList students() const;

    QComboBox *DokumentComboBox = nullptr;
    QListWidget *UczniowieListBox = nullptr;
    QPushButton *ZaznaczButton = nullptr;
    QPushButton *OdznaczButton = nullptr;
    QPushButton *DalejButton = nullptr;
    QPushButton *AnulujButton = nullptr;

private:
    void tickAll(bool ticked);
    void DalejButtonClick();

    AppEnv &m_env;
};

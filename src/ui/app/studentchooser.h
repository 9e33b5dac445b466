#pragma once

#include "core/documents/catalogue.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

    // Which of a student's documents hold anything of their own.
    using Filled = std::array<bool, kDocumentCount>;

    // Every student of the class, in the tree's order; the document
    // preselected. Given what each student has filled (in the same order),
    // the list tells it and ticks only the filled ones; without it all are ticked.
    void setup(const QString &caption, const QStringList &students, DocId document,
               std::vector<Filled> filled = {});
    // The chosen document; for a certificate year chosen as a pair, its
    // plain certificate.
    DocId document() const;
    // The certificate year chosen as one, plain or distinction as each student has it.
    std::optional<int> pair() const;
    // The ticked students, in the tree's order.
    QStringList students() const;
    // The ticked students with the document each gets: for a pair the one
    // they have filled (both filled: as answered; none: the plain one).
    std::vector<std::pair<QString, DocId>> selection() const;
    // "świadectwo klasy I (zwykłe lub z wyróżnieniem) – MEN-I/17/2"
    static QString pairLabel(int pair);

    // Shows the pages of the selection as they will be printed.
    std::function<void()> onPreview;

    QComboBox *DokumentComboBox = nullptr;
    QListWidget *UczniowieListBox = nullptr;
    QPushButton *ZaznaczButton = nullptr;
    QPushButton *OdznaczButton = nullptr;
    QPushButton *PodgladButton = nullptr;
    QPushButton *DalejButton = nullptr;
    QPushButton *AnulujButton = nullptr;

private:
    void tickAll(bool ticked);
    void DalejButtonClick();
    void PodgladButtonClick();
    void documentChosen();
    // Whether the student at row i has the chosen document (either of a pair).
    bool filledAt(int i) const;
    // Asks, once, which certificate goes to students who have both of the pair.
    void resolveBoth();

    AppEnv &m_env;
    std::vector<Filled> m_filled;
    std::optional<bool> m_bothDistinction;  // the answer for students with both of a pair
};

/*
 * Shows the findings of a class check as a list and lets the user jump to one, repeat the check or
 * save the list as text. The window checks nothing itself: onRecheck asks its owner for a new
 * check, and the result comes back through showFindings(), which replaces the whole list. Each row
 * carries the student and document label it concerns, and activating it passes both to onSelect.
 */
#include "ui/app/classcheckwindow.h"

#include "core/data/appenv.h"
#include "core/data/linefile.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Values kept on each row beside its text, so that select() need not take the displayed line
// apart. Numbers below Qt::UserRole belong to Qt.
constexpr int kStudentRole = Qt::UserRole;
constexpr int kLabelRole = Qt::UserRole + 1;
}  // namespace

// CustomizeWindowHint turns the default decorations off, so the title bar has just the parts named
// here.
TFSprawdzenie::TFSprawdzenie(AppEnv &env, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_env(env)
{
    setObjectName(QStringLiteral("TFSprawdzenie"));
    setWindowTitle(QStringLiteral("Sprawdź dane klasy"));
    resize(760, 460);
    auto *layout = new QVBoxLayout(this);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    layout->addWidget(SummaryLabel);
    UwagiListBox = new QListWidget(this);
    UwagiListBox->setObjectName(QStringLiteral("UwagiListBox"));
    UwagiListBox->setWordWrap(true);
    // The & in the label text works only with a buddy: Alt+U then moves the focus to the list.
    SummaryLabel->setBuddy(UwagiListBox);
    layout->addWidget(UwagiListBox, 1);
    auto *bar = new QHBoxLayout;
    ZapiszButton = new QPushButton(QStringLiteral("&Zapisz do pliku"), this);
    ZapiszButton->setObjectName(QStringLiteral("ZapiszButton"));
    PonownieButton = new QPushButton(QStringLiteral("&Sprawdź ponownie"), this);
    PonownieButton->setObjectName(QStringLiteral("PonownieButton"));
    ZamknijButton = new QPushButton(QStringLiteral("Zamknij"), this);
    ZamknijButton->setObjectName(QStringLiteral("ZamknijButton"));
    // Enter in the list opens the finding; it must not close the window.
    for (QPushButton *b : {ZapiszButton, PonownieButton, ZamknijButton})
        b->setAutoDefault(false);
    bar->addWidget(ZapiszButton);
    bar->addWidget(PonownieButton);
    bar->addStretch(1);
    bar->addWidget(ZamknijButton);
    layout->addLayout(bar);

    connect(UwagiListBox, &QListWidget::itemActivated, this, &TFSprawdzenie::select);
    connect(ZapiszButton, &QPushButton::clicked, this, &TFSprawdzenie::ZapiszButtonClick);
    // The callback is looked up at the click, not now, because it is set after construction.
    connect(PonownieButton, &QPushButton::clicked, this, [this] {
        if (onRecheck)
            onRecheck();
    });
    // This only hides the window; the same object is filled and shown again by the next check.
    connect(ZamknijButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFSprawdzenie::showFindings(const ClassReview &review)
{
    const std::vector<Finding> &findings = review.findings;
    UwagiListBox->clear();
    for (const Finding &f : findings) {
        // Giving the list as parent adds the row and makes the list its owner, so clear() above
        // deletes the rows of the previous check.
        auto *item = new QListWidgetItem(f.line(), UwagiListBox);
        item->setData(kStudentRole, f.student);
        // A finding about the student as a whole has no document; its label is empty and onSelect
        // gets only the student.
        item->setData(kLabelRole, f.document ? catalogue::type(*f.document).treeLabel : QString());
    }
    // No students is tested first, since the list is then empty too and the text would claim a
    // check without findings. With 3 findings the label reads "Uwagi (3):".
    SummaryLabel->setText(review.students == 0 ? QStringLiteral("Klasa nie ma żadnego ucznia: nie ma czego sprawdzać.")
                          : findings.empty()     ? QStringLiteral("Nie znaleziono żadnych uwag.")
                                                 : QStringLiteral("&Uwagi (%1):").arg(findings.size()));
    // With an empty list this leaves no current row, which select() allows for.
    UwagiListBox->setCurrentRow(0);
    UwagiListBox->setFocus();
}

void TFSprawdzenie::select()
{
    QListWidgetItem *item = UwagiListBox->currentItem();
    if (item && onSelect)
        onSelect(item->data(kStudentRole).toString(), item->data(kLabelRole).toString());
}

void TFSprawdzenie::ZapiszButtonClick()
{
    const std::optional<QString> path = m_env.dialogs().saveFileName(
        QStringLiteral("Zapisz uwagi"), QString(), QStringLiteral("Plik tekstowy (*.txt)"), QStringLiteral("txt"));
    if (!path)
        return;
    // The review is not kept, so the lines come from the list: the file holds what is on screen,
    // in the same order.
    QStringList lines;
    for (int i = 0; i < UwagiListBox->count(); ++i)
        lines << UwagiListBox->item(i)->text();
    if (!linefile::writeReplacing(*path, lines))
        m_env.dialogs().message(QStringLiteral("Nie można zapisać pliku\n") + *path + AppEnv::errorCodeText(),
                                AppEnv::kErrorCaption, MsgIcon::Error);
}

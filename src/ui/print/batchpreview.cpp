/*
 * Shows the pages of a print run on screen, with buttons for zooming and turning pages. The
 * constructor builds the bar, the preview and the close button, then ties them together with
 * signals: the preview asks for its pages through paintRequested, which runs the paint function
 * given by the caller, and previewChanged brings the page label up to date. The dialog holds no
 * page number of its own, as both the page buttons and the label ask the preview widget for it.
 */
#include "ui/print/batchpreview.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes one button of the bar and, when a key is given, a shortcut that clicks it, so key and
// mouse end in the same clicked signal. The key is added to the tooltip in the platform's own
// spelling. An empty key, as for CalaStronaButton, gives a plain tooltip and no shortcut.
QToolButton *button(QWidget *parent, const char *name, const QString &text, const QKeySequence &key)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(key.isEmpty() ? text : text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')');
    // A shortcut of the window, whichever of its widgets has the focus.
    if (!key.isEmpty())
        QObject::connect(new QShortcut(key, parent), &QShortcut::activated, b, &QToolButton::click);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// The preview keeps a pointer to printer and calls paint whenever it rebuilds its pages, so the
// printer and whatever paint refers to must live as long as the dialog.
TFPodgladWydruku::TFPodgladWydruku(QPrinter &printer, std::function<void(QPrinter &)> paint, const QString &title,
                                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_paint(std::move(paint))
{
    setObjectName(QStringLiteral("TFPodgladWydruku"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    PomniejszButton = button(this, "PomniejszButton", QStringLiteral("Pomniejsz"), QKeySequence::ZoomOut);
    PowiekszButton = button(this, "PowiekszButton", QStringLiteral("Powiększ"), QKeySequence::ZoomIn);
    SzerokoscButton = button(this, "SzerokoscButton", QStringLiteral("Dopasuj do szerokości"), QKeySequence(Qt::CTRL | Qt::Key_0));
    CalaStronaButton = button(this, "CalaStronaButton", QStringLiteral("Cała strona"), QKeySequence());
    PoprzedniaButton = button(this, "PoprzedniaButton", QStringLiteral("Poprzednia strona"), QKeySequence(Qt::Key_PageUp));
    NastepnaButton = button(this, "NastepnaButton", QStringLiteral("Następna strona"), QKeySequence(Qt::Key_PageDown));
    StronaLabel = new QLabel(this);
    StronaLabel->setObjectName(QStringLiteral("StronaLabel"));
    for (QWidget *w : {static_cast<QWidget *>(PomniejszButton), static_cast<QWidget *>(PowiekszButton),
                       static_cast<QWidget *>(SzerokoscButton), static_cast<QWidget *>(CalaStronaButton)})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(PoprzedniaButton);
    bar->addWidget(StronaLabel);
    bar->addWidget(NastepnaButton);
    layout->addLayout(bar);

    PodgladWidget = new QPrintPreviewWidget(&printer, this);
    PodgladWidget->setObjectName(QStringLiteral("PodgladWidget"));
    layout->addWidget(PodgladWidget, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("ZamknijButton"));
    close->setDefault(true);
    layout->addWidget(buttons);

    connect(PodgladWidget, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { m_paint(*p); });
    connect(PodgladWidget, &QPrintPreviewWidget::previewChanged, this, &TFPodgladWydruku::showPage);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(PowiekszButton, &QToolButton::clicked, PodgladWidget, [this] { PodgladWidget->zoomIn(); });
    connect(PomniejszButton, &QToolButton::clicked, PodgladWidget, [this] { PodgladWidget->zoomOut(); });
    connect(SzerokoscButton, &QToolButton::clicked, PodgladWidget, &QPrintPreviewWidget::fitToWidth);
    connect(CalaStronaButton, &QToolButton::clicked, PodgladWidget, &QPrintPreviewWidget::fitInView);
    // The widget ignores a page number outside the run, so stepping back from page 1 asks for page
    // 0 and stays on page 1.
    connect(PoprzedniaButton, &QToolButton::clicked, this, [this] {
        PodgladWidget->setCurrentPage(PodgladWidget->currentPage() - 1);
        showPage();
    });
    connect(NastepnaButton, &QToolButton::clicked, this, [this] {
        PodgladWidget->setCurrentPage(PodgladWidget->currentPage() + 1);
        showPage();
    });
    PodgladWidget->fitToWidth();
    resize(900, 700);
}

// currentPage counts from 1, so it goes into the label unchanged, for example "Strona 2 z 5".
void TFPodgladWydruku::showPage()
{
    StronaLabel->setText(
        QStringLiteral("Strona %1 z %2").arg(PodgladWidget->currentPage()).arg(PodgladWidget->pageCount()));
}

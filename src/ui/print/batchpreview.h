#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;

// The pages of a print run before they go out, page by page, zoomed as the
// teacher likes. It only shows: printing stays with the print dialog, so that
// a run goes through one set of margins and one turn-over rule.
class TFPodgladWydruku : public QDialog
{
    Q_OBJECT

public:
    // paint draws every page into the preview's printer.
    TFPodgladWydruku(QPrinter &printer, std::function<void(QPrinter &)> paint, const QString &title,
                     QWidget *parent = nullptr);

    QPrintPreviewWidget *PodgladWidget = nullptr;
    QToolButton *PowiekszButton = nullptr;
    QToolButton *PomniejszButton = nullptr;
    QToolButton *SzerokoscButton = nullptr;
    QToolButton *CalaStronaButton = nullptr;
    QToolButton *PoprzedniaButton = nullptr;
    QToolButton *NastepnaButton = nullptr;
    QLabel *StronaLabel = nullptr;

private:
    void showPage();

    std::function<void(QPrinter &)> m_paint;
};

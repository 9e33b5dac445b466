#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QScrollArea;
class QWheelEvent;
class QWidget;
class Settings;

// How large a window shows its pages: a scale of their own size, or as wide
// as their view ("Dopasuj do okna"), which holds while the view changes size.
// The choice is a setting, so that the next showing starts with it.
class PageZoom : public QObject
{
    Q_OBJECT
public:
    static const QString kPreviewKey;  // "<POWIEKSZENIE PODGLADU>"
    static const QString kEditorKey;   // "<POWIEKSZENIE EDYTOROW>"
    static const QString kFitValue;    // "DOPASUJ"
    static constexpr int kSmallest = 25;  // percent
    static constexpr int kLargest = 400;

    // The commands become shortcuts of the window.
    explicit PageZoom(QWidget *window);

    // Where the choice is kept: read by load(), written by every command.
    void setStore(Settings *settings, const QString &key);
    // The stored choice; anything unreadable is 100 %.
    void load();

    // A view that shows a page; its width is what "fit" fills.
    void addView(QScrollArea *view);
    // The size of the page a view shows, at 100 %.
    std::function<QSize(const QScrollArea *view)> pageSize;
    // The page has another size: a fitted scale follows it.
    void pageSizeChanged();

    double scale() const { return m_scale; }
    bool fitsWidth() const { return m_fit; }
    // The view whose width "fit" fills: the one on screen.
    QScrollArea *shownView() const;

    void zoomIn();
    void zoomOut();
    void actualSize();
    void fitToWidth();
    // Ctrl with the wheel, a step a notch; false when the event is no zoom.
    // over is the widget that received it.
    bool wheel(const QWheelEvent *event, QWidget *over);

    QAction *zoomInAction() const { return m_in; }
    QAction *zoomOutAction() const { return m_out; }
    QAction *actualSizeAction() const { return m_actual; }
    QAction *fitAction() const { return m_fitAction; }
    // "−", the scale (a click gives 100 %), "+" and "Dopasuj do okna".
    QWidget *makeBar(QWidget *parent);

    // The step of the ladder above (+1) or below (-1) a scale, in percent.
    static int nextStep(double scale, int direction);
    // What a setting says: fit, or a whole percent in range; nothing for anything else.
    struct Choice
    {
        bool fit = false;
        int percent = 100;
    };
    static std::optional<Choice> parse(const QString &value);

signals:
    // The views' pages are to be shown at this scale.
    void scaleChanged(double scale);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // anchor: a point of the shown view's viewport that keeps its place on the page.
    void apply(double scale, bool fit, std::optional<QPoint> anchor = std::nullopt);
    void command(double scale, bool fit, std::optional<QPoint> anchor = std::nullopt);
    double fitScale() const;
    void store();

    Settings *m_settings = nullptr;
    QString m_key;
    double m_scale = 1.0;
    bool m_fit = false;
    int m_wheelRest = 0;
    std::vector<QPointer<QScrollArea>> m_views;
    QAction *m_in = nullptr;
    QAction *m_out = nullptr;
    QAction *m_actual = nullptr;
    QAction *m_fitAction = nullptr;
};

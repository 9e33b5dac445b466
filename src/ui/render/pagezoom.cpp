/*
 * Keeps one zoom scale for the page views of a window and offers the ways of changing it:
 * shortcuts, a small button bar, Ctrl with the wheel, and a fit to the view's width. User commands
 * go through command(), which applies the scale and then stores it; loading, resizes and page size
 * changes call apply() alone, so they never write the setting. apply() announces a new scale
 * through scaleChanged, and the listeners resize the pages. Register the views and set pageSize
 * before load(), since a fit has nothing to measure without them.
 */
#include "ui/render/pagezoom.h"

#include "core/data/settings.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

const QString PageZoom::kPreviewKey = QStringLiteral("<POWIEKSZENIE PODGLADU>");
const QString PageZoom::kEditorKey = QStringLiteral("<POWIEKSZENIE EDYTOROW>");
const QString PageZoom::kFitValue = QStringLiteral("DOPASUJ");

namespace {
// Ascending order matters: nextStep() takes the first match from either end. The outer values
// equal kSmallest and kLargest.
constexpr int kLadder[] = {25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};
// Steps are whole percents; a scale that was one counts as that step.
constexpr double kSame = 1e-6;

QString percentText(double scale)
{
    return QString::number(qRound(scale * 100)) + u'%';
}
}  // namespace

PageZoom::PageZoom(QWidget *window) : QObject(window)
{
    // Each action is added to the window itself, so its shortcuts work even when no bar has been
    // made.
    auto make = [this, window](const QString &text, const QList<QKeySequence> &keys, void (PageZoom::*handler)()) {
        auto *action = new QAction(text, this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        if (!keys.isEmpty())
            action->setToolTip(text + QStringLiteral(" (") + keys.first().toString(QKeySequence::NativeText) + u')');
        connect(action, &QAction::triggered, this, handler);
        window->addAction(action);
        return action;
    };
    // "+" lies over "=" on most keyboards: both work, with Shift or without.
    m_in = make(QStringLiteral("Powiększ"),
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
                &PageZoom::zoomIn);
    m_in->setIconText(QStringLiteral("+"));
    m_out = make(QStringLiteral("Pomniejsz"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &PageZoom::zoomOut);
    m_out->setIconText(QStringLiteral("−"));
    m_actual = make(QStringLiteral("Rzeczywisty rozmiar"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, &PageZoom::actualSize);
    m_actual->setIconText(percentText(m_scale));
    m_fitAction = make(QStringLiteral("Dopasuj do okna"), {}, &PageZoom::fitToWidth);
    m_fitAction->setCheckable(true);
}

void PageZoom::setStore(Settings *settings, const QString &key)
{
    m_settings = settings;
    m_key = key;
}

std::optional<PageZoom::Choice> PageZoom::parse(const QString &value)
{
    if (value == kFitValue)
        return Choice{true, 100};
    // Digits only: a number with a blank or a sign is a hand-edited line, not ours.
    if (value.isEmpty() || value.size() > 3 ||
        !std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // At most three digits get this far, so the conversion cannot overflow; "007" passes the digit
    // test and is refused by the range.
    const int percent = value.toInt();
    if (percent < kSmallest || percent > kLargest)
        return std::nullopt;
    return Choice{false, percent};
}

void PageZoom::load()
{
    if (!m_settings)
        return;
    // A missing or unreadable value falls back to a default Choice, which is 100 % without fit.
    const Choice choice = parse(m_settings->strFunWczytajDanaZPlikuUstawien(m_key)).value_or(Choice{});
    apply(choice.fit ? fitScale() : choice.percent / 100.0, choice.fit);
}

void PageZoom::store()
{
    if (m_settings)
        m_settings->bFunZapiszDanaJesliZmieniona(m_key, m_fit ? kFitValue : QString::number(qRound(m_scale * 100)));
}

// The scale need not lie on the ladder: from a fitted 87 %, up gives 90 and down gives 75. The
// tolerance keeps a scale such as 1.1, which may come out a hair off 110, from returning 110
// again.
int PageZoom::nextStep(double scale, int direction)
{
    const double percent = scale * 100;
    if (direction > 0) {
        const auto above = std::find_if(std::begin(kLadder), std::end(kLadder),
                                        [percent](int step) { return step > percent + kSame; });
        return above == std::end(kLadder) ? kLargest : *above;
    }
    const auto below = std::find_if(std::rbegin(kLadder), std::rend(kLadder),
                                    [percent](int step) { return step < percent - kSame; });
    return below == std::rend(kLadder) ? kSmallest : *below;
}

void PageZoom::addView(QScrollArea *view)
{
    m_views.emplace_back(view);
    view->viewport()->installEventFilter(this);
}

QScrollArea *PageZoom::shownView() const
{
    // The QPointer turns null when its view is destroyed, so dead entries are passed over. With no
    // view on screen the first registered one stands in, which lets a fit be worked out before the
    // window is shown.
    for (const QPointer<QScrollArea> &view : m_views) {
        if (view && view->isVisible())
            return view;
    }
    return m_views.empty() ? nullptr : m_views.front().data();
}

double PageZoom::fitScale() const
{
    QScrollArea *view = shownView();
    const QSize page = view && pageSize ? pageSize(view) : QSize();
    if (page.isEmpty())
        return m_scale;
    // This is the viewport's size as if no scroll bars were shown, so the result does not depend
    // on whether one is visible now. For a room of 1000 x 700 and a page of 800 x 1100 the scale
    // is 1.25; the page would be 1375 high, so a bar 16 wide leaves 984 / 800 = 1.23.
    const QSize room = view->maximumViewportSize();
    double scale = double(room.width()) / page.width();
    // A page taller than the view brings the vertical bar, which takes its
    // width from the page: counted from the start, so that the fit never swings.
    const QScrollBar *bar = view->verticalScrollBar();
    const bool barTakesRoom = view->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                              !view->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
    if (barTakesRoom && qRound(page.height() * scale) > room.height())
        scale = double(room.width() - bar->sizeHint().width()) / page.width();
    return scale;
}

void PageZoom::pageSizeChanged()
{
    if (m_fit)
        apply(fitScale(), true);
}

void PageZoom::apply(double scale, bool fit, std::optional<QPoint> anchor)
{
    scale = std::clamp(scale, kSmallest / 100.0, kLargest / 100.0);
    m_fit = fit;
    // Set before the early return below, because fit can change while the scale stays the same. A
    // click on the checkable action has already toggled it, so choosing fit twice would otherwise
    // clear the mark while fit still holds.
    m_fitAction->setChecked(fit);
    if (qAbs(scale - m_scale) < kSame)
        return;
    // The point of the page under the anchor stays under it.
    QScrollArea *view = shownView();
    const bool keepPlace = view && view->widget() && view->isVisible();
    const QPoint at = anchor.value_or(keepPlace ? view->viewport()->rect().center() : QPoint());
    // Taken before the signal, while the page still has its old size, and divided by the old scale
    // to give a point at 100 %.
    const QPointF onPage = keepPlace ? QPointF(view->widget()->mapFrom(view->viewport(), at)) / m_scale : QPointF();
    m_scale = scale;
    m_actual->setIconText(percentText(scale));
    emit scaleChanged(scale);
    if (!keepPlace)
        return;
    // Mapped afresh, as the listeners have resized the page by now. A point at 500 on a 100 % page
    // belongs at 750 at 150 %; if 500 is still under the anchor, the bar moves by 250. The bars
    // clamp to their range, so near the page's edges the point may shift.
    const QPointF move = onPage * scale - QPointF(view->widget()->mapFrom(view->viewport(), at));
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + qRound(move.x()));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + qRound(move.y()));
}

void PageZoom::command(double scale, bool fit, std::optional<QPoint> anchor)
{
    apply(scale, fit, anchor);
    store();
}

void PageZoom::zoomIn()
{
    command(nextStep(m_scale, 1) / 100.0, false);
}

void PageZoom::zoomOut()
{
    command(nextStep(m_scale, -1) / 100.0, false);
}

void PageZoom::actualSize()
{
    command(1.0, false);
}

void PageZoom::fitToWidth()
{
    command(fitScale(), true);
}

bool PageZoom::wheel(const QWheelEvent *event, QWidget *over)
{
    const int delta = event->angleDelta().y();
    if (!(event->modifiers() & Qt::ControlModifier) || delta == 0)
        return false;
    // Fine-grained wheels send parts of a notch: a step when they make one.
    if (m_wheelRest != 0 && (m_wheelRest > 0) != (delta > 0))
        m_wheelRest = 0;
    // One notch is 120 units. Three events of 50 make 150: one step, with 30 kept for the next
    // event. Division truncates towards zero, so scrolling down works the same way with negative
    // rests.
    m_wheelRest += delta;
    const int steps = m_wheelRest / 120;
    m_wheelRest -= steps * 120;
    // Still a zoom event although no step is complete yet.
    if (steps == 0)
        return true;
    std::optional<QPoint> anchor;
    QScrollArea *view = shownView();
    if (view && over && (over == view->viewport() || view->viewport()->isAncestorOf(over)))
        anchor = over->mapTo(view->viewport(), event->position().toPoint());
    // All steps are walked first and applied once, so a fast turn gives one scaleChanged and one
    // write of the setting.
    double scale = m_scale;
    for (int i = 0; i < qAbs(steps); ++i)
        scale = nextStep(scale, steps > 0 ? 1 : -1) / 100.0;
    command(scale, false, anchor);
    return true;
}

QWidget *PageZoom::makeBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    for (QAction *action : {m_out, m_actual, m_in, m_fitAction}) {
        auto *button = new QToolButton(bar);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        // Clicking a zoom button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        // The scale's button keeps its width from 25 % to 400 %.
        if (action == m_actual)
            button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("400%")) + 12);
        row->addWidget(button);
    }
    return bar;
}

bool PageZoom::eventFilter(QObject *watched, QEvent *event)
{
    // Only the viewports given to addView() are watched. The event is passed on, never consumed,
    // so the view handles its own resize as usual.
    if (event->type() == QEvent::Resize && m_fit)
        apply(fitScale(), true);
    return QObject::eventFilter(watched, event);
}

#include "ui/app/windowgeometry.h"

#include "core/data/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace windowgeometry {

namespace {

// Qt brings a restored window back onto a screen but keeps its size: one
// left larger than the screen it now opens on (another monitor, a lower
// resolution) is made to fit, with its frame once the frame is known.
void fitOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect frame = window.frameGeometry();
    QRect placed = window.geometry();
    const QMargins margins(placed.left() - frame.left(), placed.top() - frame.top(), frame.right() - placed.right(),
                           frame.bottom() - placed.bottom());
    const QRect room = screen->availableGeometry().marginsRemoved(margins);
    placed.setSize(placed.size().expandedTo(window.minimumSizeHint()).boundedTo(room.size()));
    placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() + 1 - placed.height()));
    if (placed != window.geometry())
        window.setGeometry(placed);
}

}  // namespace

QString encode(const QByteArray &geometry)
{
    return QString::fromLatin1(geometry.toBase64());
}

std::optional<QByteArray> decode(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // toLatin1 turns what it cannot hold into "?", which base64 refuses below.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

void show(QWidget &window, Settings &settings)
{
    const std::optional<QByteArray> stored = decode(settings.strFunWczytajDanaZPlikuUstawien(kKey));
    // restoreGeometry reads a geometry cut short as zeros and takes it.
    if (stored && stored->size() >= window.saveGeometry().size() && window.restoreGeometry(*stored)) {
        fitOnScreen(window);
        window.show();
        fitOnScreen(window);
    } else {
        window.showMaximized();
    }
}

void store(const QWidget &window, Settings &settings)
{
    settings.bFunZapiszDanaJesliZmieniona(kKey, encode(window.saveGeometry()));
}

void restoreSplitter(QSplitter &splitter, Settings &settings)
{
    const QList<int> before = splitter.sizes();
    const std::optional<QByteArray> stored = decode(settings.strFunWczytajDanaZPlikuUstawien(kSplitterKey));
    if (!stored || !splitter.restoreState(*stored))
        return;
    // A state of another window's layout, or one hiding a side, gives the tree nothing to show.
    const QList<int> sizes = splitter.sizes();
    if (sizes.size() != before.size() || std::any_of(sizes.begin(), sizes.end(), [](int size) { return size <= 0; }))
        splitter.setSizes(before);
}

void storeSplitter(const QSplitter &splitter, Settings &settings)
{
    settings.bFunZapiszDanaJesliZmieniona(kSplitterKey, encode(splitter.saveState()));
}

}  // namespace windowgeometry

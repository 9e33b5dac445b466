/*
 * Two independent steps of one calibration round: drawSide() paints the sheet whose corner marks
 * show where the page's rectangle fell, and correct() subtracts the differences read off the print
 * from the margin values. They share no state; the only link is the PageError the user types in
 * between. correct() works in whole millimetres on the text values of a MarginSet, while
 * drawSide() turns millimetres into device pixels and knows nothing of the set.
 */
#include "core/print/testsheet.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

namespace testsheet {

namespace {

// Same order as the four values of a page in MarginSet: left, right, top, bottom. correct()
// indexes both with the same i.
const char *const kEdgeNames[4] = {"lewa", "prawa", "górna", "dolna"};

// At most five digits, so toInt() cannot overflow (the largest is 99999). Empty text, "12.5" and
// "12 mm" are refused; " +7 " gives 7.
bool wholeNumber(const QString &text, int *value)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d{1,5}\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    *value = text.trimmed().toInt();
    return true;
}

}  // namespace

// All four values are read and every check is made before the first write, which is what leaves
// the set untouched when a reason is returned. Page 0 uses values 0 to 3, any other page values 4
// to 7.
QString correct(MarginSet *set, int page, const PageError &error)
{
    const int base = page == 0 ? 0 : 4;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        if (!wholeNumber(set->values[base + i], &v[i]))
            return QStringLiteral("Zestaw „%1” ma dla strony %2 wartość „%3” (krawędź %4), która nie jest liczbą "
                                  "milimetrów. Popraw ją przyciskami albo przywróć oryginalne ustawienia.")
                .arg(set->name)
                .arg(page + 1)
                .arg(set->values[base + i], QString::fromUtf8(kEdgeNames[i]));
    }
    // The far edges take the shift and the size error together. With 10, 200, 15, 280 and dx 2, dy
    // -1, dw 1, dh 0 the new values are left 8, right 200 - 2 - 1 = 197, top 16 and bottom 281:
    // the frame moves 2 mm left and 1 mm down and gets 1 mm narrower.
    const int left = v[0] - error.dx;
    const int right = v[1] - error.dx - error.dw;
    const int top = v[2] - error.dy;
    const int bottom = v[3] - error.dy - error.dh;
    // Problems are gathered rather than returned one at a time, so the message names all of them
    // at once.
    QStringList wrong;
    if (left < 0)
        wrong << QStringLiteral("lewa krawędź wypadłaby %1 mm przed lewym brzegiem kartki").arg(-left);
    if (top < 0)
        wrong << QStringLiteral("górna krawędź wypadłaby %1 mm nad górnym brzegiem kartki").arg(-top);
    if (right <= left)
        wrong << QStringLiteral("prawa krawędź (%1 mm) nie leżałaby na prawo od lewej (%2 mm)").arg(right).arg(left);
    if (bottom <= top)
        wrong << QStringLiteral("dolna krawędź (%1 mm) nie leżałaby poniżej górnej (%2 mm)").arg(bottom).arg(top);
    if (!wrong.isEmpty())
        return QStringLiteral("Takiej poprawki strony %1 nie można wprowadzić: %2.\nSprawdź odczytane wartości "
                              "i ich znaki (+ w prawo i w dół, − w lewo i w górę).")
            .arg(page + 1)
            .arg(wrong.join(QStringLiteral(", ")));
    // Written back as plain numbers: blanks and a leading plus in the old text are gone.
    set->values[base] = QString::number(left);
    set->values[base + 1] = QString::number(right);
    set->values[base + 2] = QString::number(top);
    set->values[base + 3] = QString::number(bottom);
    return QString();
}

// The painter must be active, as its device gives the resolution. Later layers cover earlier ones:
// grid, numbers, corner marks, then the text on its white box. The caller's pen, font and hints
// come back at the end.
void drawSide(QPainter &painter, const QRect &rect, QPoint offset, const QSizeF &paperMm, const QStringList &lines)
{
    const QPaintDevice *device = painter.device();
    const double pxX = device->logicalDpiX() / 25.4;
    const double pxY = device->logicalDpiY() / 25.4;
    // From millimetres off the paper's corner to painter coordinates. At 600 dpi a millimetre is
    // 23.62 pixels, so with an offset of 100 the 10 mm line lies at 236.2 - 100 = 136.2.
    auto x = [&](double mm) { return mm * pxX - offset.x(); };
    auto y = [&](double mm) { return mm * pxY - offset.y(); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The grid: every millimetre faint, every 5 stronger, every 10 strongest and numbered.
    const int width = int(paperMm.width()), height = int(paperMm.height());
    auto gridPen = [&](int mm) {
        // Ten is tested before five, since every multiple of ten is also one of five.
        const QColor colour = mm % 10 == 0 ? QColor(150, 150, 150)
                              : mm % 5 == 0 ? QColor(185, 185, 185)
                                            : QColor(215, 215, 215);
        QPen pen(colour);
        pen.setWidthF((mm % 10 == 0 ? 0.2 : 0.1) * pxX);
        return pen;
    };
    // Line positions stop at the last whole millimetre, but each line runs to the paper's full,
    // possibly fractional, size.
    for (int mm = 0; mm <= width; ++mm) {
        painter.setPen(gridPen(mm));
        painter.drawLine(QPointF(x(mm), y(0)), QPointF(x(mm), y(paperMm.height())));
    }
    for (int mm = 0; mm <= height; ++mm) {
        painter.setPen(gridPen(mm));
        painter.drawLine(QPointF(x(0), y(mm)), QPointF(x(paperMm.width()), y(mm)));
    }
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(int(2.2 * pxY));
    painter.setFont(small);
    painter.setPen(QColor(140, 140, 140));
    // The label box is 10 mm wide around its line (15 to 25 for 20), so centring puts the number
    // on the line. The paper's two edges get no number.
    for (int mm = 10; mm < width; mm += 10)
        painter.drawText(QRectF(x(mm - 5), y(1), 10 * pxX, 3 * pxY), Qt::AlignCenter, QString::number(mm));
    for (int mm = 10; mm < height; mm += 10)
        painter.drawText(QRectF(x(1), y(mm - 1.5), 8 * pxX, 3 * pxY), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(mm));

    // The corner marks, inside the rectangle, their outer edges on its edges
    // (right and bottom edges are exclusive, as the picture fills them).
    const double t = kMarkThicknessMm, arm = kMarkArmMm;
    const double left = rect.left(), top = rect.top();
    const double right = rect.right() + 1.0, bottom = rect.bottom() + 1.0;
    const QColor black(Qt::black);
    auto mark = [&](double cx, double cy, int sx, int sy) {
        // (cx, cy) the corner, (sx, sy) the direction into the rectangle.
        const QRectF horizontal(QPointF(cx, cy), QPointF(cx + sx * arm * pxX, cy + sy * t * pxY));
        const QRectF vertical(QPointF(cx, cy), QPointF(cx + sx * t * pxX, cy + sy * arm * pxY));
        // Where sx or sy is -1 the second point lies left of or above the corner and the rectangle
        // has a negative size; normalized() swaps its edges before filling.
        painter.fillRect(horizontal.normalized(), black);
        painter.fillRect(vertical.normalized(), black);
    };
    mark(left, top, 1, 1);
    mark(right, top, -1, 1);
    mark(left, bottom, 1, -1);
    mark(right, bottom, -1, -1);

    // The text in the middle of the rectangle, on white so the grid does not blur it.
    if (!lines.isEmpty()) {
        QFont title(QStringLiteral("Liberation Sans"));
        title.setPixelSize(int(5 * pxY));
        title.setBold(true);
        QFont body(QStringLiteral("Liberation Sans"));
        body.setPixelSize(int(3.2 * pxY));
        // Wider than the 12 mm arms of the marks, so the text's white box, padded by 3 mm, does
        // not reach them from the side.
        const double margin = 15 * pxX;
        const QRectF area(QPointF(left + margin, top + rect.height() * 0.3),
                          QPointF(right - margin, bottom - rect.height() * 0.2));
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        painter.setFont(title);
        // Only measured here: the white box must be painted before any text, and its size depends
        // on both the title and the body. Each measurement uses the font set just before it.
        QRectF titleBox = painter.boundingRect(area, flags, lines.first());
        painter.setFont(body);
        const QString rest = lines.mid(1).join(u'\n');
        QRectF bodyBox = painter.boundingRect(area.adjusted(0, titleBox.height() + 3 * pxY, 0, 0), flags, rest);
        const QRectF used = titleBox.united(bodyBox).adjusted(-3 * pxX, -3 * pxY, 3 * pxX, 3 * pxY);
        painter.fillRect(used, Qt::white);
        painter.setPen(black);
        painter.setFont(title);
        painter.drawText(titleBox, flags, lines.first());
        painter.setFont(body);
        painter.drawText(bodyBox, flags, rest);
    }
    painter.restore();
}

}  // namespace testsheet

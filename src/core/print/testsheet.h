#pragma once

#include "core/print/marginsets.h"

#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// The calibration test sheet: a millimetre grid over plain paper with the
// corners of each page's rectangle marked, printed through a margin set and
// laid on a blank against the light to read how far the print is off.
namespace testsheet {

// What the user reads off one page of the sheet, in whole millimetres: how
// far the marks lie to the right of (dx) and below (dy) the form's corners,
// and how much wider (dw) and taller (dh) their frame is than the form's.
struct PageError
{
    int dx = 0;
    int dy = 0;
    int dw = 0;
    int dh = 0;
    bool isZero() const { return dx == 0 && dy == 0 && dw == 0 && dh == 0; }
};

// Moves and resizes page (0 or 1) of the set so that the print lands on the
// form: the top left corner by (-dx, -dy), the bottom right one by
// (-dx - dw, -dy - dh). Returns why it cannot be done (the set then stays as
// it was), or an empty text.
QString correct(MarginSet *set, int page, const PageError &error);

// Draws one side: the grid over the whole paper (paperMm, as it lies in the
// printer), the four corner marks of rect and the lines of text in the
// middle. The painter's origin lies offset device pixels from the paper's
// corner; rect is the page's rectangle as a page picture would fill it.
void drawSide(QPainter &painter, const QRect &rect, QPoint offset, const QSizeF &paperMm, const QStringList &lines);

// The marks' thickness and arm length, in millimetres.
constexpr double kMarkThicknessMm = 0.5;
constexpr double kMarkArmMm = 12.0;

}  // namespace testsheet

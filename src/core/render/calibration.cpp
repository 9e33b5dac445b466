/*
 * Translates between the lines of a calibration file and CalibrationEntry. Reading takes the name
 * first, then cuts the rest at its commas from left to right; formatLine() writes the fields in
 * that same order, so the two must change together. Nothing is remembered here: values carried
 * over from an earlier line live in the entry the caller passes again.
 */
#include "core/render/calibration.h"

#include "core/documents/layout.h"

#include <limits>

namespace calibration {

// Stops at the first character that is not a digit: "12abc" gives 12, "- 5" gives 0.
int toNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                     text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The cap is one more than the largest int. That keeps the next multiplication far inside 64
    // bits, and once negated it is exactly the smallest int; a positive one is cut to the largest
    // int below.
    long long value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Out of range saturates instead of wrapping.
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max() + 1LL;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

bool lineName(const QString &line, QString *name)
{
    const qsizetype close = line.indexOf(u'>');
    if (close < 0)
        return false;
    // The first character is dropped whatever it is (normally "<").
    *name = close >= 1 ? line.mid(1, close - 1) : QString();
    return true;
}

bool vFunWczytajWpisKalibracji(const QString &line, CalibrationEntry &e)
{
    if (!lineName(line, &e.name))
        return false;
    QString rest = line.mid(line.indexOf(u'>') + 1);

    // Takes the text up to the next comma off the front of rest. Without a comma rest stays as it
    // is, so all later calls fail too.
    auto field = [&rest](QString *text) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0)
            return false;
        *text = rest.left(comma);
        rest.remove(0, comma + 1);
        return true;
    };
    QString text;
    int *const numbers[] = {&e.left, &e.top, &e.right, &e.bottom};
    for (int *n : numbers)
        if (field(&text))
            *n = toNumber(text);
    if (field(&text))
        e.fontName = text;
    int *const more[] = {&e.fontSize, &e.alignment, &e.bold, &e.italic, &e.underline};
    for (int *n : more)
        if (field(&text))
            *n = toNumber(text);
    // The last field has no comma after it, so it is set on each line read, to 0 when nothing is
    // left. "<A>10,20,30" sets left 10, top 20 and strikeOut 30 and keeps the other fields; an
    // empty field that has its comma becomes 0.
    e.strikeOut = toNumber(rest);
    return true;
}

QString formatLine(const CalibrationEntry &e)
{
    // Joined piece by piece: a name or a font may hold "%" signs.
    const QChar c = u',';
    return u'<' + e.name + u'>' + QString::number(e.left) + c + QString::number(e.top) + c +
           QString::number(e.right) + c + QString::number(e.bottom) + c + e.fontName + c +
           QString::number(e.fontSize) + c + QString::number(e.alignment) + c + QString::number(e.bold) + c +
           QString::number(e.italic) + c + QString::number(e.underline) + c + QString::number(e.strikeOut);
}

CalibrationEntry entryOf(const LayoutObject &o)
{
    CalibrationEntry e;
    e.name = o.name;
    e.left = o.left;
    e.top = o.top;
    e.right = o.right;
    e.bottom = o.bottom;
    e.fontName = o.font.family;
    e.fontSize = o.font.size;
    e.alignment = o.align;
    e.bold = o.font.bold;
    e.italic = o.font.italic;
    e.underline = o.font.underline;
    e.strikeOut = o.font.strikeOut;
    return e;
}

}  // namespace calibration

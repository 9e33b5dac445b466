// Whether what a field may hold fits the box that prints it, measured with
// the font the printed page uses.
#include "core/documents/catalogue.h"
#include "core/documents/document.h"
#include "core/documents/layout.h"
#include "core/render/calibration.h"
#include "core/render/renderer.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QPicture>
#include <QStringList>

#include <cmath>

namespace {

// A realistic value of the kinds the fields take: a school with its patron,
// a street and a town, with the capitals, diacritics, blanks and punctuation
// of such texts. Long enough for the longest typing limit.
const QString kPolishText = QString::fromUtf8(
    "Zespół Szkół Zawodowych im. Marii Skłodowskiej-Curie w Częstochowie, ul. Jana Kilińskiego 14, "
    "Kędzierzyn-Koźle, województwo śląskie");

// The fit rule. A field with a typing limit must hold the first maxLength
// characters of kPolishText, whatever the field is meant for: the limit is
// what the editor lets in (a blank at the cut prints nothing and is
// dropped). Fields without a limit are held to their sample text only, and
// every sample text and caption must fit as it stands. A text needs the
// wider of its preview and its paper width, plus kHintingMargin.
QString valueAtLimit(int maxLength)
{
    QString value = kPolishText.left(maxLength);
    while (value.endsWith(u' '))
        value.chop(1);
    return value;
}

// The renderer measures on its page picture (the preview, about 1 : 1,
// with advances rounded to whole pixels); paper scales the page up, where
// glyphs take their outline widths.
QPicture &page()
{
    static QPicture picture;
    return picture;
}

QFont printedFont(const LayoutObject &o)
{
    return PageRenderer::entryFont(calibration::entryOf(o));
}

// Hinted widths of Times New Roman and its metric twins stray up to about
// 3 % from the outline widths at the sizes of the blanks (at 15 px the
// sample school name takes 231 pixels hinted, 224 as outline), and a
// printer's driver may lay out either way: a text needs that much more room.
constexpr double kHintingMargin = 1.03;

int needed(const QFont &font, const QString &text)
{
    constexpr int kPaperScale = 64;
    const int screen = QFontMetrics(font, &page()).horizontalAdvance(text);
    QFont large = font;
    large.setPixelSize(font.pixelSize() * kPaperScale);
    const double paper = QFontMetricsF(large, &page()).horizontalAdvance(text) / kPaperScale;
    return int(std::ceil(qMax<double>(screen, paper) * kHintingMargin));
}

bool isVariableText(const LayoutObject &o)
{
    const FieldKind k = o.kind();
    return fieldname::isVariable(o.name) && (k == FieldKind::Edit || k == FieldKind::ComboBox || k == FieldKind::Memo);
}

bool isText(const LayoutObject &o)
{
    const FieldKind k = o.kind();
    return k == FieldKind::Label || k == FieldKind::Edit || k == FieldKind::ComboBox || k == FieldKind::Memo;
}

QString where(DocId id, const LayoutObject &o)
{
    return catalogue::type(id).idName + u' ' + o.name;
}

// One line per box that is too narrow, so that a failure names them all.
struct Offenders
{
    QStringList lines;

    void check(DocId id, const LayoutObject &o, const QString &text)
    {
        if (text.isEmpty())
            return;
        const int need = needed(printedFont(o), text);
        const int given = o.right - o.left;
        if (need > given)
            lines << QStringLiteral("%1: needs %2, given %3 (\"%4\")").arg(where(id, o)).arg(need).arg(given).arg(text);
    }

    std::string report() const { return (u'\n' + lines.join(u'\n')).toStdString(); }
};

// The band a printed text takes: the renderer puts its top one cell height
// and a quarter of the size above its bottom.
QRect printedBand(const LayoutObject &o, int bottom)
{
    const QFontMetrics metrics(printedFont(o), &page());
    const int printedTop = bottom - metrics.height() - o.font.size / 4;
    return QRect(QPoint(o.left, printedTop), QPoint(o.right - 1, bottom - 1));
}

// Every printed text of a page with its band: grade-sheet memos print one
// entry per line, everything else one band per object.
struct Band
{
    const LayoutObject *object;
    QRect rect;
};

QVector<Band> printedBands(const DocumentLayout &layout, int pageNumber)
{
    const Family family = catalogue::type(layout.id).family;
    QVector<Band> out;
    for (const LayoutObject &o : layout.objects) {
        if (!isText(o) || o.page() != pageNumber)
            continue;
        if (o.kind() == FieldKind::Memo && family != Family::Certificate) {
            for (const MemoLineEntry &m : DocumentLayout::memoLineEntries(o))
                out.append({&o, printedBand(o, m.bottom)});
        } else {
            out.append({&o, printedBand(o, o.bottom)});
        }
    }
    return out;
}

}  // namespace

// The measurements stand for the blanks only in Times New Roman or a face
// with its metrics.
TEST(LayoutFit, PrintedFontHasTheMetricsOfTimesNewRoman)
{
    for (const DocumentType &t : catalogue::all()) {
        for (const LayoutObject &o : layouts::of(t.id).objects) {
            if (!isText(o))
                continue;
            const QString family = QFontInfo(printedFont(o)).family();
            ASSERT_TRUE(family == QLatin1String("Times New Roman") || family == QLatin1String("Liberation Serif"))
                << where(t.id, o).toStdString() << " prints in " << family.toStdString();
        }
    }
}

TEST(LayoutFit, SampleTextsAndCaptionsFitTheirBoxes)
{
    Offenders offenders;
    for (const DocumentType &t : catalogue::all()) {
        Document d(t.id);
        d.vFunWstawPrzykladoweDane();
        for (const LayoutObject &o : d.layout().objects) {
            if (o.kind() == FieldKind::Memo) {
                for (const QString &line : d.memoLines(o.name))
                    offenders.check(t.id, o, line);
            } else if (isText(o)) {
                offenders.check(t.id, o, o.kind() == FieldKind::Label ? o.caption : d.text(o.name));
            }
        }
    }
    EXPECT_TRUE(offenders.lines.isEmpty()) << offenders.report();
}

TEST(LayoutFit, ValuesAtTheTypingLimitFitTheirBoxes)
{
    Offenders offenders;
    for (const DocumentType &t : catalogue::all())
        for (const LayoutObject &o : layouts::of(t.id).objects)
            if (isVariableText(o) && o.maxLength > 0)
                offenders.check(t.id, o, valueAtLimit(o.maxLength));
    EXPECT_TRUE(offenders.lines.isEmpty()) << offenders.report();
}

// A widened field must not print into its neighbours: the band a variable
// takes on paper stays clear of every other text. (Lines of small captions
// stand closer than their bands, which hold the font's leading.)
TEST(LayoutFit, PrintedVariablesKeepClearOfOtherTexts)
{
    for (const DocumentType &t : catalogue::all()) {
        const DocumentLayout &layout = layouts::of(t.id);
        for (int pageNumber = 1; pageNumber <= t.pages; ++pageNumber) {
            const QVector<Band> bands = printedBands(layout, pageNumber);
            for (const Band &a : bands) {
                if (!isVariableText(*a.object))
                    continue;
                for (const Band &b : bands) {
                    if (b.object != a.object && a.rect.intersects(b.rect))
                        ADD_FAILURE() << where(t.id, *a.object).toStdString() << " prints over "
                                      << b.object->name.toStdString();
                }
            }
        }
    }
}

// The dotted line of the blank lies under the whole of its field.
TEST(LayoutFit, DottedLinesSpanTheirFields)
{
    const QString dots = QStringLiteral("_LINIA_Z_KROPEK");
    int paired = 0;
    for (const DocumentType &t : catalogue::all()) {
        const DocumentLayout &layout = layouts::of(t.id);
        for (const LayoutObject &line : layout.objects) {
            if (line.kind() != FieldKind::DottedLine)
                continue;
            const QString stem = QStringLiteral("ZMIENNA_") + line.name.chopped(dots.size());
            const LayoutObject *field = layout.find(stem + QStringLiteral("_DATA_EDIT"));
            if (!field)
                field = layout.find(stem + QStringLiteral("_DATA_COMBOBOX"));
            if (!field)
                continue;  // a line to sign on
            ++paired;
            EXPECT_EQ(line.left, field->left) << where(t.id, line).toStdString();
            EXPECT_EQ(line.right, field->right) << where(t.id, line).toStdString();
        }
    }
    EXPECT_GT(paired, 0);  // the names still pair lines with fields
}

/*
 * Checks the page renderer by writing small calibration files, drawing a document and inspecting
 * the result. One path replays the page pictures into a recording device and compares texts,
 * lines, frames and images in page units. Another compares the preview image, pixel by pixel, with
 * a blank that has the page picture played over it. The last test compares drawing straight onto
 * paper with stretching the finished pictures. Each document's calibration file has to be written
 * before its drawing, because the renderer reads entry positions from it, and settings such as
 * striking empty fields go into the renderer's state first.
 */
#include "core/documents/document.h"
#include "composedpreview.h"
#include "core/render/renderer.h"
#include "recordingdevice.h"
#include "testenv.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Stands in for the preview window and keeps the last value passed to each call. Numbers start at
// -1, which none of the tests expect from a real call, so -1 means that the renderer never made
// that call.
class FakeView : public PreviewView
{
public:
    int secondPageVisible = -1;
    int page = -1;
    int vertical = -1;
    bool firstPageOnly = false;
    int horizontal = -1;
    // Counts calls instead of keeping images, so a test can tell one refresh from none.
    int shown = 0;
    void setSecondPageVisible(bool v) override { secondPageVisible = v; }
    void selectPage(int i) override { page = i; }
    void setVerticalScroll(int v, bool first) override
    {
        vertical = v;
        firstPageOnly = first;
    }
    void setHorizontalScroll(int v) override { horizontal = v; }
    void showPages(const QImage &, const QImage &) override { ++shown; }
};

// Builds a renderer on a test environment of its own for each test. The member order matters:
// members are initialised in the order of declaration, so the environment has to stand before the
// renderer that takes it.
struct RendererTest : ::testing::Test
{
    TestEnv t;
    PageRenderer renderer{t.env};
    FakeView view;

    void SetUp() override
    {
        // Saving a file does not create its folder, so both folders have to exist before a test
        // writes calibrations, seals or blanks into them.
        QDir().mkpath(t.dataFile(QStringLiteral("kalibracja")));
        QDir().mkpath(t.dataFile(QStringLiteral("grafika")));
        // The view is registered by address, so a test may assign a fresh FakeView to it and the
        // renderer still reports to the same object.
        renderer.setView(&view);
    }
    // Asks the catalogue for the file name, so the lines land in the very file that the renderer
    // opens for this document. A second call in a test replaces the calibration for the next
    // drawing.
    void calibrate(DocId id, const QStringList &lines)
    {
        writeLines(t.env.dataPath(catalogue::type(id).calibrationFile), lines);
    }
    // Draws the whole document but replays a single page, counted from 0. The result of the
    // drawing is ignored, so failing drawings can go through here too. For the other page of the
    // same drawing, play renderer.page(1) directly instead of drawing again.
    std::unique_ptr<RecordingDevice> draw(const Document &d, bool forPrinter = false, int page = 0)
    {
        renderer.vFunRysujSwiadectwo(d, forPrinter);
        return RecordingDevice::play(renderer.page(page));
    }
    // Font metrics depend on the resolution of the device they are measured for. Measuring against
    // a picture gives the sizes that apply inside the page pictures, not those of a screen.
    static QPicture &reference()
    {
        static QPicture picture;
        return picture;
    }
    // Whole-number metrics, used for vertical positions, because the baseline rule counts in whole
    // page units. Take metricsF for the ends of texts.
    static QFontMetrics metrics(int points)
    {
        CalibrationEntry e;
        e.fontName = QStringLiteral("Times New Roman");
        e.fontSize = points;
        return QFontMetrics(PageRenderer::entryFont(e), &reference());
    }
    // Fractional metrics, used for horizontal positions. Rounded advances could miss the tolerance
    // of 0.01 units that the tests allow at the right edge or the centre.
    static QFontMetricsF metricsF(int points)
    {
        CalibrationEntry e;
        e.fontName = QStringLiteral("Times New Roman");
        e.fontSize = points;
        return QFontMetricsF(PageRenderer::entryFont(e), &reference());
    }
};

const QString kName = QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT");

}  // namespace

// Each entry lists left, top, right, bottom, font, size, alignment, then bold, italic, underline
// and strike-out. The three stored tops are 0, 590 and 700, yet each text is expected at a height
// worked out from its bottom alone, with alignments 0, 2 and 7 in turn.
TEST_F(RendererTest, TextsSitOnTheBottomOfTheirEntryWhateverTheStoredTop)
{
    Document d(DocId::Klasa1);
    d.setText(kName, QStringLiteral("Jan Kowalski"));
    d.setText(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"), QStringLiteral("pierwszej"));
    d.setText(QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT"), QStringLiteral("2024"));
    calibrate(DocId::Klasa1, {QStringLiteral("<%1>100,0,500,400,Times New Roman,12,0,0,0,0,0").arg(kName),
                              QStringLiteral("<ZMIENNA_Klasa_STR1_DATA_EDIT>100,590,500,600,Times New Roman,12,2,1,0,0,0"),
                              QStringLiteral("<ZMIENNA_RokSzkolny1_STR1_DATA_EDIT>100,700,500,800,Times New Roman,12,7,0,0,0,0")});
    const auto page = draw(d);
    const QFontMetrics m = metrics(12);
    // The division is between whole numbers: at 12 points the gap above the bottom is 3 units, and
    // at 11 points it would be 2, not 2.75.
    const int top = 400 - m.height() - 12 / 4;
    const RecordingDevice::Text *name = page->find(QStringLiteral("Jan Kowalski"));
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->baseline.x(), 100, 0.01);
    // The baseline lies one ascent below the computed top, as the picture replays it.
    EXPECT_NEAR(name->baseline.y(), top + m.ascent(), 0.01);
    // 12 points become 12 * 96 / 72 = 16 pixels, at 96 dots to the inch.
    EXPECT_NEAR(name->pixelSize, 16, 0.01);
    // Right aligned and bold: ends at the right edge, same baseline rule.
    const RecordingDevice::Text *klasa = page->find(QStringLiteral("pierwszej"));
    ASSERT_NE(klasa, nullptr);
    EXPECT_TRUE(klasa->bold);
    // A bold face may have other heights and widths than the regular one, so the helpers above,
    // which build a regular font, cannot serve for this entry.
    QFont bold = PageRenderer::entryFont({QString(), 0, 0, 0, 0, QStringLiteral("Times New Roman"), 12, 2, 1, 0, 0, 0});
    QPicture reference;
    // Ends there as laid out, not as rounded to screen pixels.
    EXPECT_NEAR(klasa->baseline.x() + QFontMetricsF(bold, &reference).horizontalAdvance(QStringLiteral("pierwszej")), 500,
                0.01);
    EXPECT_NEAR(klasa->baseline.y(),
                600 - QFontMetrics(bold, &reference).height() - 3 + QFontMetrics(bold, &reference).ascent(), 0.01);
    // Any other alignment value centres.
    const RecordingDevice::Text *year = page->find(QStringLiteral("2024"));
    ASSERT_NE(year, nullptr);
    // The box runs from 100 to 500, so its middle is 300. Half the advance added to the start of
    // the text has to land there.
    EXPECT_NEAR(year->baseline.x() + metricsF(12).horizontalAdvance(QStringLiteral("2024")) / 2.0, 300, 0.01);
}

// Uses one text on each side of the limit, with four and five spaces, and a third that cannot fit
// its box. The entries belong to the second page, hence page 1 in the call to draw.
TEST_F(RendererTest, JustifiedTextSpreadsOnlyFromFiveSpacesOn)
{
    Document d(DocId::Klasa1);
    const QString four = QStringLiteral("ala ma kota i psa");
    const QString five = QStringLiteral("ala ma kota i psa też");
    const QString wide = QStringLiteral("bardzo długie słowa które nie mieszczą się");
    d.setText(QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT"), four);
    d.setText(QStringLiteral("ZMIENNA_Szczegolne2_STR2_DATA_EDIT"), five);
    d.setText(QStringLiteral("ZMIENNA_Szczegolne3_STR2_DATA_EDIT"), wide);
    calibrate(DocId::Klasa1, {QStringLiteral("<ZMIENNA_Szczegolne1_STR2_DATA_EDIT>100,0,400,100,Times New Roman,12,3,0,0,0,0"),
                              QStringLiteral("<ZMIENNA_Szczegolne2_STR2_DATA_EDIT>100,0,700,200,Times New Roman,12,3,0,0,0,0"),
                              QStringLiteral("<ZMIENNA_Szczegolne3_STR2_DATA_EDIT>100,0,150,300,Times New Roman,12,3,0,0,0,0")});
    const auto page = draw(d, false, 1);
    const QFontMetrics m = metrics(12);
    // Four spaces: the whole text, left aligned.
    ASSERT_NE(page->find(four), nullptr);
    // Finding the whole sentence as a single text proves that it was not split into words, and its
    // start at 100 that it fell back to the left edge.
    EXPECT_NEAR(page->find(four)->baseline.x(), 100, 0.01);
    // Five spaces: the last word ends exactly at the right edge.
    const RecordingDevice::Text *last = page->find(QStringLiteral("też"));
    ASSERT_NE(last, nullptr);
    // A spread line is drawn word by word, so the last word can be measured alone: its start plus
    // its own advance gives the right edge, 700.
    EXPECT_NEAR(last->baseline.x() + metricsF(12).horizontalAdvance(QStringLiteral("też")), 700, 0.01);
    EXPECT_NEAR(last->baseline.y(), 200 - m.height() - 3 + m.ascent(), 0.01);
    const RecordingDevice::Text *first = page->find(QStringLiteral("ala"));
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->baseline.x(), 100, 0.01);
    // Too wide: a negative gap, words overlap, the last still ends at the right edge.
    const RecordingDevice::Text *sie = page->find(QStringLiteral("się"));
    const RecordingDevice::Text *bardzo = page->find(QStringLiteral("bardzo"));
    ASSERT_NE(sie, nullptr);
    ASSERT_NE(bardzo, nullptr);
    // This box is only 50 units wide, from 100 to 150, and cannot hold the seven words side by
    // side. The right edge is still kept, at the cost of the gaps.
    EXPECT_NEAR(sie->baseline.x() + metricsF(12).horizontalAdvance(QStringLiteral("się")), 150, 0.01);
    // The second word starts before the first one ends, which is how the negative gap shows.
    EXPECT_LT(page->find(QStringLiteral("długie"))->baseline.x(), 100 + m.horizontalAdvance(QStringLiteral("bardzo")));
}

// The number of dots follows from the width: 130 - 100 = 30 units at six a dot gives five. The
// second entry has equal left and right edges, so it yields no dots and adds no text to the page.
TEST_F(RendererTest, DottedLinesPutADotEverySixUnits)
{
    Document d(DocId::Klasa1);
    calibrate(DocId::Klasa1, {QStringLiteral("<Kropki_STR1_LINIA_Z_KROPEK>100,0,130,500,Times New Roman,12,0,1,0,0,0"),
                              QStringLiteral("<Puste_STR1_LINIA_Z_KROPEK>200,0,200,500,Times New Roman,12,0,0,0,0,0")});
    const auto page = draw(d);
    // One run of dots from the left edge, each dot six units after the one before.
    ASSERT_EQ(page->texts.size(), 1u);
    const RecordingDevice::Text &dots = page->texts[0];
    EXPECT_EQ(dots.text, QStringLiteral("....."));
    EXPECT_NEAR(dots.baseline.x(), 100, 0.01);
    // Dots do not follow the baseline rule of ordinary texts. Their top lies a fixed 14 units
    // above the bottom, whatever the height of the font.
    EXPECT_NEAR(dots.baseline.y(), 500 - 14 + QFontMetrics(dots.font, &reference()).ascent(), 0.01);
    // The entry asks for bold, but a dotted line ignores it.
    EXPECT_FALSE(dots.bold);
    EXPECT_NEAR(dots.pixelSize, 19, 0.01);
    static QPicture reference;
    // Five dots advance 30 units in all, so the spacing is carried by the font itself and a single
    // text can hold the whole run.
    EXPECT_NEAR(QFontMetricsF(dots.font, &reference).horizontalAdvance(QStringLiteral(".....")), 30, 0.01);
}

// Underline and strike-out stay with their text where the picture replays it.
TEST_F(RendererTest, UnderlineAndStrikeOutFollowTheirText)
{
    Document d(DocId::Klasa1);
    d.setText(kName, QStringLiteral("Kowalska"));
    calibrate(DocId::Klasa1, {QStringLiteral("<%1>100,0,500,400,Times New Roman,11,2,0,0,1,1").arg(kName)});
    const auto page = draw(d);
    const RecordingDevice::Text *text = page->find(QStringLiteral("Kowalska"));
    ASSERT_NE(text, nullptr);
    const QFontMetrics m = metrics(11);
    // The 2 is 11 / 4 in whole numbers, the quarter of the size that the baseline rule takes off.
    EXPECT_NEAR(text->baseline.y(), 400 - m.height() - 2 + m.ascent(), 0.01);
    const QFontMetricsF f = metricsF(11);
    const double end = text->baseline.x() + f.horizontalAdvance(QStringLiteral("Kowalska"));
    EXPECT_NEAR(end, 500, 0.01);
    ASSERT_EQ(page->lines.size(), 2u);
    // Underline first, strike-out second, in the order in which they are drawn. The font measures
    // both distances from the baseline, the first downwards and the second upwards, hence the
    // opposite signs.
    const double expected[] = {text->baseline.y() + f.underlinePos(), text->baseline.y() - f.strikeOutPos()};
    for (size_t i = 0; i < 2; ++i) {
        const QLineF &line = page->lines[i].line;
        EXPECT_NEAR(line.y1(), expected[i], 0.01) << i;
        EXPECT_NEAR(line.y2(), expected[i], 0.01) << i;
        EXPECT_NEAR(line.x1(), text->baseline.x(), 0.01) << i;
        EXPECT_NEAR(line.x2(), end, 0.01) << i;
    }
}

TEST_F(RendererTest, EmptyTextsAreStruckThroughExceptTheExemptOnes)
{
    Document d(DocId::Klasa1);
    calibrate(DocId::Klasa1, {QStringLiteral("<%1>100,0,500,400,Times New Roman,12,0,0,0,0,0").arg(kName),
                              QStringLiteral("<ZMIENNA_SzkolaWE_STR1_DATA_EDIT>600,0,620,400,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX>300,0,600,900,Times New Roman,12,0,0,0,0,0")});
    auto page = draw(d);
    EXPECT_TRUE(page->lines.empty());  // check box clear: nothing at all

    renderer.state.strikeEmpty = true;
    page = draw(d);
    // One line and not two: the field with SzkolaWE in its name is empty and placed on this page
    // as well, but is left alone.
    ASSERT_EQ(page->lines.size(), 1u);
    EXPECT_EQ(page->lines[0].line, QLineF(100, 390, 500, 390));
    const auto second = RecordingDevice::play(renderer.page(1));
    ASSERT_EQ(second->lines.size(), 1u);
    EXPECT_EQ(second->lines[0].line, QLineF(300, 890, 600, 890));

    // The exemption covers the strike-out alone. Once the field has a text, it is printed like the
    // others.
    d.setText(QStringLiteral("ZMIENNA_SzkolaWE_STR1_DATA_EDIT"), QStringLiteral("e"));
    page = draw(d);
    EXPECT_NE(page->find(QStringLiteral("e")), nullptr);
}

// A memo has no entry of its own name here. Its lines go to entries named after the memo plus a
// digit, and entries beyond the last line count as empty fields.
TEST_F(RendererTest, GradeSheetMemosPrintALineAnEntry)
{
    Document d(DocId::ArkuszStr3);
    const QString memo = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");
    d.setMemoLines(memo, {QStringLiteral("pierwsza"), QStringLiteral("druga"), QStringLiteral("trzecia")});
    d.setMemoLines(QStringLiteral("ZMIENNA_Szczegolne2_DATA_MEMO"), {QStringLiteral("inna")});
    QStringList lines;
    for (int i = 1; i <= 5; ++i) {
        // The bottoms come out as 120, 140, 160, 180 and 200. Three lines of text fill the first
        // three entries, which leaves those at 180 and 200 empty.
        lines << QStringLiteral("<%1%2>100,0,400,%3,Times New Roman,10,0,0,0,0,0").arg(memo).arg(i).arg(100 + i * 20);
        if (i == 2)  // another kind of line in between keeps the count
            lines << QStringLiteral("<Linia_LINIA_Z_KROPEK>0,0,0,0,Times New Roman,10,0,0,0,0,0");
    }
    lines << QStringLiteral("<ZMIENNA_Szczegolne2_DATA_MEMO1>500,0,800,200,Times New Roman,10,0,0,0,0,0");
    // The first memo again: its count starts over.
    lines << u'<' + memo + QStringLiteral("1>500,0,800,300,Times New Roman,10,0,0,0,0,0");
    calibrate(DocId::ArkuszStr3, lines);
    renderer.state.strikeEmpty = true;
    const auto page = draw(d);
    // The order shows how the count behaves: it runs on across the dotted line, starts anew for
    // the second memo and starts anew again when the first memo returns.
    EXPECT_EQ(page->allTexts(), (QStringList{QStringLiteral("pierwsza"), QStringLiteral("druga"),
                                             QStringLiteral("trzecia"), QStringLiteral("inna"),
                                             QStringLiteral("pierwsza")}));
    ASSERT_EQ(page->lines.size(), 2u);
    // The fourth entry has its bottom at 180 and the fifth at 200, so their strike-outs lie at 170
    // and 190. The zero-width dotted line between the entries leaves no mark.
    EXPECT_EQ(page->lines[0].line, QLineF(100, 170, 400, 170));
    EXPECT_EQ(page->lines[1].line, QLineF(100, 190, 400, 190));
}

// Draws the same calibration three times: for the preview, for paper, and for paper with the seal
// file gone.
TEST_F(RendererTest, GraphicsOnlyOnPaperAndAMissingFileIsReportedForEveryLine)
{
    Document d(DocId::Koniec);
    calibrate(DocId::Koniec, {QStringLiteral("<GRAFIKA: ORZELEK>300,50,500,250,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<GRAFIKA: PIECZATKA>50,1000,250,1200,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<GRAFIKA: PIECZATKA ZDJECIA>60,300,160,400,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<GRAFIKA: RAMKA ZDJECIA>50,250,200,450,Times New Roman,12,0,0,0,0,0")});
    QImage seal(20, 20, QImage::Format_RGB32);
    seal.fill(Qt::white);
    ASSERT_TRUE(seal.save(t.dataFile(QStringLiteral("grafika/m_p.bmp"))));
    writeBytes(t.dataFile(QStringLiteral("grafika/orzel.svg")),
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect x=\"1\" y=\"1\" width=\"8\" height=\"8\"/></svg>");
    auto page = draw(d, false);
    // The files exist at this point, so it is the preview mode that keeps the seals out, along
    // with the caption that goes with them.
    EXPECT_TRUE(page->images.empty());
    EXPECT_TRUE(page->texts.empty());
    EXPECT_EQ(page->rects.size(), 1u);  // the photo frame is drawn in both modes

    page = draw(d, true);
    // The photo seal line holds both seal names: its seal is drawn twice.
    ASSERT_EQ(page->images.size(), 3u);
    EXPECT_EQ(page->images[0], QRectF(50, 1000, 200, 200));
    EXPECT_EQ(page->allTexts(), (QStringList{QStringLiteral("m.p."), QStringLiteral("m.p."), QStringLiteral("m.p.")}));
    EXPECT_TRUE(t.dialogs.shown.empty());

    // The seal has already been drawn once. Deleting its file has to show at the next drawing, so
    // an earlier copy must not hide the loss.
    QFile::remove(t.dataFile(QStringLiteral("grafika/m_p.bmp")));
    page = draw(d, true);
    const QString report = QStringLiteral("Plik nie istnieje\n") + t.dataFile(QStringLiteral("grafika/m_p.bmp")) +
                           QStringLiteral("\nKod błędu: 2");
    // One message for each attempt to draw the seal, three in all, with no merging of equal
    // reports.
    ASSERT_EQ(t.dialogs.shown.size(), 3u);
    for (const auto &shown : t.dialogs.shown) {
        EXPECT_EQ(shown.text, report);
        EXPECT_EQ(shown.caption, QStringLiteral("Bład"));
        EXPECT_EQ(shown.icon, MsgIcon::Error);
    }
    // The caption depends on the seal: without the file, neither is printed.
    EXPECT_TRUE(page->allTexts().isEmpty());
}

TEST_F(RendererTest, AMissingCalibrationFileIsReportedAndLeavesThePreview)
{
    // No calibration is written for this document, so opening the file fails.
    Document d(DocId::Wywiadowka);
    draw(d);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    const QString path = t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_wywiadowka.set"));
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: vFunRysujSwiadectwo()\n\nBłąd podczas próby otwarcia "
                                                      "pliku do odczytu\n") +
                                           path + QStringLiteral("\nKod błędu :2"));
    // The failure comes before anything reaches the view: it is neither refreshed nor told about a
    // second page, and -1 is still the starting value.
    EXPECT_EQ(view.shown, 0);
    EXPECT_EQ(view.secondPageVisible, -1);
    EXPECT_TRUE(RecordingDevice::play(renderer.page(0))->texts.empty());
}

TEST_F(RendererTest, LabelsCaptionsPagesAndTheSecondTab)
{
    Document cert(DocId::Klasa1);
    calibrate(DocId::Klasa1, {QStringLiteral("<STALY_SwiadectwoSzkolne_STR1_DATA_LABEL>100,0,700,300,Times New Roman,22,1,1,0,0,0"),
                              QStringLiteral("<STALY_Nieznany_STR1_DATA_LABEL>100,0,700,400,Times New Roman,22,1,1,0,0,0")});
    auto page = draw(cert);
    // The caption is looked up by the name of the entry. A name without a known caption is skipped
    // silently, so one text remains from two entries.
    EXPECT_EQ(page->allTexts(), QStringList{QStringLiteral("ŚWIADECTWO SZKOLNE")});
    EXPECT_EQ(view.secondPageVisible, 1);
    EXPECT_EQ(view.shown, 1);

    Document list(DocId::Wywiadowka);
    calibrate(DocId::Wywiadowka, {QStringLiteral("<STALY_DataPodpis_DATA_EDIT>100,0,400,900,Times New Roman,8,1,0,1,0,0")});
    // The name ends like that of an edit field, yet the entry prints a fixed caption without any
    // text being set in the document.
    page = draw(list);
    EXPECT_EQ(page->allTexts(), QStringList{QStringLiteral("(data i podpis)")});
    EXPECT_TRUE(page->texts[0].italic);
    // The same view was told 1 by the certificate before, so 0 proves that a document of one page
    // hides the second tab again.
    EXPECT_EQ(view.secondPageVisible, 0);
}

// Each case gives one calibration line, the selected name, the page, the expected scroll positions
// and the mark. The vertical values equal two thirds of bottom minus top in whole numbers: (400 -
// 0) * 2 / 3 = 266 and (400 - 100) * 2 / 3 = 200. Horizontally, a left edge of 501 scrolls there
// while 500 goes back to 0. For the dotted line on the second page no horizontal call is expected.
TEST_F(RendererTest, FormattingModeMarksTheSelectedObjectAndScrollsToIt)
{
    Document d(DocId::Klasa1);
    d.setText(kName, QStringLiteral("Jan"));
    const struct
    {
        QString line;
        QString selected;
        int page, vertical, horizontal;
        QRectF mark;
    } cases[] = {
        {QStringLiteral("<%1>501,0,700,400,Times New Roman,12,0,0,0,0,0").arg(kName), kName, 0, 266, 501, QRectF()},
        {QStringLiteral("<%1>500,0,700,400,Times New Roman,12,0,0,0,0,0").arg(kName), kName, 0, 266, 0, QRectF()},
        {QStringLiteral("<ZMIENNA_Klasa_STR1_DATA_EDIT>10,100,300,400,Times New Roman,12,0,0,0,0,0"),
         QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"), 0, 200, 0, QRectF(QPointF(10, 380), QPointF(300, 400))},
        {QStringLiteral("<Linia_STR2_LINIA_Z_KROPEK>20,0,300,600,Times New Roman,12,0,0,0,0,0"),
         QStringLiteral("Linia_STR2_LINIA_Z_KROPEK"), 1, 400, -1, QRectF(QPointF(20, 596), QPointF(300, 604))},
    };
    renderer.state.formattingMode = true;
    for (const auto &c : cases) {
        // Back to -1 before each case, or a call left out now would pass unnoticed with the value
        // of the case before.
        view = FakeView();
        renderer.state.selectedName = c.selected;
        calibrate(DocId::Klasa1, {c.line});
        renderer.vFunRysujSwiadectwo(d, false);
        const auto page = RecordingDevice::play(renderer.page(c.page));
        EXPECT_EQ(view.page, c.page) << c.line.toStdString();
        EXPECT_EQ(view.vertical, c.vertical) << c.line.toStdString();
        EXPECT_EQ(view.horizontal, c.horizontal) << c.line.toStdString();
        ASSERT_EQ(page->rects.size(), 1u) << c.line.toStdString();
        EXPECT_EQ(page->rects[0].color, QColor(Qt::red));
        // A null rectangle in the table means that the place of the mark is not checked, just its
        // presence and colour. An empty text is marked from 20 units above its bottom down to it,
        // and a dotted line from 4 units above to 4 below.
        if (!c.mark.isNull()) {
            EXPECT_EQ(page->rects[0].rect, c.mark) << c.line.toStdString();
        }
    }
}

// Frames of a grid share their edges: each is drawn at its rectangle, with a
// pen of its own, whatever pen the player of the picture holds.
TEST_F(RendererTest, FramesLieOnTheirRectanglesWithTheirOwnPen)
{
    calibrate(DocId::ArkuszStr2, {QStringLiteral("<GRAFIKA: RAMKA Lp1>100,200,150,230,Times New Roman,12,0,0,0,0,0"),
                                  QStringLiteral("<GRAFIKA: RAMKA Lp2>150,200,300,230,Times New Roman,12,0,0,0,0,0")});
    renderer.vFunRysujSwiadectwo(Document(DocId::ArkuszStr2), true);
    // The player holds a pen of width 0 on purpose. The width of 1 expected below can then only
    // come from the picture itself.
    const auto page = RecordingDevice::play(renderer.page(0), QPen(Qt::black, 0));
    ASSERT_EQ(page->rects.size(), 2u);
    EXPECT_EQ(page->rects[0].rect, QRectF(QPointF(100, 200), QPointF(150, 230)));
    EXPECT_EQ(page->rects[1].rect, QRectF(QPointF(150, 200), QPointF(300, 230)));
    for (const auto &r : page->rects) {
        EXPECT_EQ(r.penWidth, 1.0);
        EXPECT_EQ(r.color, QColor(Qt::black));
    }
}

namespace {

// A blank as the paper pictures are stored: 8 bits with a palette, or 32.
QImage blank(QSize size, QColor colour, bool paletted)
{
    // The ruling is drawn while the image has 32 bits, because setPixel on a paletted image takes
    // a palette index instead of a colour. The conversion therefore has to come last.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < size.height(); y += 50)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(40, 40, 160));  // ruled lines, so that a shift shows
    return paletted ? image.convertToFormat(QImage::Format_Indexed8) : image;
}

}  // namespace

// Guards whatever the renderer keeps between drawings: the preview must equal one composed from
// nothing, also after the text, the document or the blank has changed.
TEST_F(RendererTest, ThePreviewIsTheBlankWithThePageOverItAtEveryDrawing)
{
    const QString blanks[] = {t.dataFile(QStringLiteral("grafika/sw_str1_prw.bmp")),
                              t.dataFile(QStringLiteral("grafika/sw_str2_prw.bmp"))};
    calibrate(DocId::Klasa1, {QStringLiteral("<%1>100,0,800,300,Times New Roman,40,0,1,0,0,0").arg(kName),
                              QStringLiteral("<ZMIENNA_Szczegolne1_STR2_DATA_EDIT>100,0,700,200,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<Linia_STR1_LINIA_Z_KROPEK>100,0,700,600,Times New Roman,12,0,0,0,0,0")});
    const struct
    {
        QSize size;
        bool paletted;
    } kinds[] = {{QSize(1031, 1462), true}, {QSize(1031, 1462), false}, {QSize(1100, 1500), true}};
    // Each round overwrites both blanks on disk while the renderer lives on, so a blank remembered
    // from the round before would show here.
    for (const auto &kind : kinds) {
        SCOPED_TRACE(testing::Message() << (kind.paletted ? 8 : 32) << "-bit blank of " << kind.size.width() << " x "
                                        << kind.size.height());
        ASSERT_TRUE(blank(kind.size, QColor(230, 240, 230), kind.paletted).save(blanks[0], "BMP"));
        ASSERT_TRUE(blank(kind.size, QColor(240, 230, 230), kind.paletted).save(blanks[1], "BMP"));
        // Another document in between, and drawings that leave fields
        // empty: nothing of an earlier drawing may stay on the preview.
        Document first(DocId::Klasa1), second(DocId::Klasa1);
        first.setText(kName, QStringLiteral("Jan Kowalski"));
        first.setText(QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT"), QStringLiteral("wzorowe"));
        second.setText(kName, QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
        // The second document has a very wide name and leaves the field on page 2 empty, so going
        // back to the first must wipe the one and restore the other. The repeat at the end covers
        // a drawing with nothing changed.
        for (const Document *d : {&first, &second, &first, &first}) {
            renderer.vFunRysujSwiadectwo(*d, false);
            for (int i = 0; i < 2; ++i) {
                const QImage expected = composedFromScratch(blanks[i], renderer.page(i));
                // Format and size are checked first, so that a difference there is named as such
                // and not reported as a mere mismatch of pixels.
                ASSERT_EQ(renderer.previewImage(i).format(), expected.format());
                ASSERT_EQ(renderer.previewImage(i).size(), kind.size);
                EXPECT_TRUE(renderer.previewImage(i) == expected) << "page " << i + 1;
            }
        }
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}

// A grade sheet's frames may be laid under the texts once, but only where
// no text drawn before a frame reaches it, and only when the frame's line
// places it by itself.
TEST_F(RendererTest, AGradeSheetPreviewIsTheBlankWithThePageOverItWhereverItsFramesLie)
{
    const QString blankPath = t.env.dataPath(catalogue::type(DocId::ArkuszStr2).backgrounds[0]);
    ASSERT_TRUE(blank(QSize(1031, 1462), QColor(235, 235, 250), true).save(blankPath, "BMP"));
    const QString year = QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT");
    const QString form = QStringLiteral("ZMIENNA_Klasa1_DATA_EDIT");
    // The trailing underscore is needed because register is a reserved word in C++.
    const QString register_ = QStringLiteral("ZMIENNA_NrDziennika1_DATA_EDIT");
    // Entries are drawn in the order of the file, so a frame listed after a text lies over it.
    // Moving such a frame beneath the texts would change the pixels where they meet. The list
    // therefore mixes frames before, under, beside and around texts with one that gives just its
    // left edge and takes the rest from the entry before it.
    calibrate(DocId::ArkuszStr2,
              {QStringLiteral("<GRAFIKA: RAMKA Przed>40,40,330,80,Times New Roman,10,0,0,0,0,0"),
               // Large, centred and right-aligned texts over the frames after them.
               QStringLiteral("<%1>300,30,480,90,Times New Roman,36,1,1,0,0,0").arg(year),
               QStringLiteral("<GRAFIKA: RAMKA Pod1>330,40,460,80,Times New Roman,10,0,0,0,0,0"),
               QStringLiteral("<GRAFIKA: RAMKA Obok>460,40,600,80,Times New Roman,10,0,0,0,0,0"),
               QStringLiteral("<GRAFIKA: RAMKA Daleko>40,300,330,340,Times New Roman,10,0,0,0,0,0"),
               QStringLiteral("<%1>44,302,326,338,Times New Roman,12,2,0,0,0,0").arg(form),
               QStringLiteral("<GRAFIKA: RAMKA Wokol>40,300,330,341,Times New Roman,10,0,0,0,0,0"),
               QStringLiteral("<%1>100,500,400,530,Times New Roman,12,3,0,0,0,0").arg(register_),
               // Its top is what the text before it left.
               QStringLiteral("<GRAFIKA: RAMKA BezGory>40"),
               QStringLiteral("<GRAFIKA: RAMKA Wyjustowana>40,520,700,560,Times New Roman,10,0,0,0,0,0"),
               QStringLiteral("<GRAFIKA: RAMKA Koniec>600,900,800,1000,Times New Roman,10,0,0,0,0,0")});
    Document full(DocId::ArkuszStr2), other(DocId::ArkuszStr2), empty(DocId::ArkuszStr2);
    full.setText(year, QStringLiteral("2025/2026"));
    full.setText(form, QStringLiteral("Ib"));
    full.setText(register_, QStringLiteral("to jest pole wyjustowane do obu brzegów"));
    // These texts are much too wide for their boxes, so they reach frames that the first
    // document's short ones leave alone. The justified field stays empty here.
    other.setText(year, QStringLiteral("WWWWWWWWWWWW"));
    other.setText(form, QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    for (const bool strike : {false, true}) {
        renderer.state.strikeEmpty = strike;
        // The order passes from short to overlong to no texts and back, then repeats a document,
        // so that frames laid down for one drawing are tried against the texts of the next.
        for (const Document *d : {&full, &other, &empty, &full, &full, &empty}) {
            renderer.vFunRysujSwiadectwo(*d, false);
            const QImage expected = composedFromScratch(blankPath, renderer.page(0));
            EXPECT_TRUE(renderer.previewImage(0) == expected) << "strike " << strike;
        }
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(RendererTest, ACalibrationThatPlacesNothingIsReportedInsteadOfDrawingBlankPages)
{
    const Document d(DocId::Klasa1);
    const QString path = t.env.dataPath(catalogue::type(DocId::Klasa1).calibrationFile);
    // Covers a file with no lines and one whose lines cannot be read as entries. Both get the same
    // message, and the drawing reports failure through its result.
    for (const QStringList &lines : {QStringList(), QStringList{QStringLiteral("\x01 nie kalibracja"), QStringLiteral(",,,")}}) {
        calibrate(DocId::Klasa1, lines);
        // Each round expects exactly one message, so those of the round before have to go first.
        t.dialogs.shown.clear();
        EXPECT_FALSE(renderer.vFunRysujSwiadectwo(d, true));
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text,
                  QStringLiteral("Plik kalibracji\n") + path +
                      QStringLiteral("\njest pusty lub uszkodzony: nie podaje położenia żadnego pola.\n"
                                     "Przywróć oryginalne ustawienia formatowania tego dokumentu."));
        EXPECT_EQ(RecordingDevice::play(renderer.page(0))->texts.size(), 0u);
    }
}

TEST_F(RendererTest, ABlankReplacedOnDiskShowsAtTheNextDrawing)
{
    const QString path = t.dataFile(QStringLiteral("grafika/wywiadowka_prw.bmp"));
    // One readable entry is needed, since a calibration that places nothing is refused. It starts
    // at 80, 40 and so keeps clear of the pixel at 20, 20 that is sampled below; row 20 also
    // misses the ruled lines, which come every 50 rows.
    calibrate(DocId::Wywiadowka, {QStringLiteral("<STALY_WykazOcen_DATA_LABEL>80,40,805,70,Times New Roman,16,1,1,0,0,0")});
    Document d(DocId::Wywiadowka);
    const QSize size(1031, 1462);
    ASSERT_TRUE(blank(size, QColor(200, 200, 200), true).save(path, "BMP"));
    renderer.vFunRysujSwiadectwo(d, false);
    EXPECT_EQ(QColor(renderer.previewImage(0).pixel(20, 20)), QColor(200, 200, 200));

    // A copy of a new blank may keep the old time or the old size: either tells.
    const struct
    {
        const char *what;
        QImage replacement;
        bool keepTime;
    } cases[] = {
        {"same size, later time", blank(size, QColor(250, 220, 220), true), false},
        {"other size, same time", blank(size, QColor(220, 250, 220), false), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Size and time have to be read before the save, which overwrites the file and stamps it
        // anew.
        const qint64 before = QFileInfo(path).size();
        const QDateTime time = QFileInfo(path).lastModified();
        ASSERT_TRUE(c.replacement.save(path, "BMP"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set by hand in both cases, as two saves in quick succession might otherwise
        // carry the same one. Ten seconds is enough even where file times are coarse.
        ASSERT_TRUE(file.setFileTime(c.keepTime ? time : time.addSecs(10), QFileDevice::FileModificationTime));
        file.close();
        // These two checks guard the test itself: exactly one of size and time may differ, or a
        // case would not show which of them the renderer noticed.
        ASSERT_EQ(QFileInfo(path).size() == before, !c.keepTime);
        ASSERT_EQ(QFileInfo(path).lastModified() == time, c.keepTime);
        renderer.vFunRysujSwiadectwo(d, false);
        EXPECT_EQ(renderer.previewImage(0).pixel(20, 20), c.replacement.pixel(20, 20));
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(RendererTest, DrawnStraightForPaperEachPageIsItsPictureWithTheSealOneImage)
{
    // Texts before and after the seal, over it and round it, on both pages.
    calibrate(DocId::Klasa1, {QStringLiteral("<%1>100,0,800,300,Times New Roman,40,0,1,0,0,0").arg(kName),
                              QStringLiteral("<GRAFIKA: PIECZATKA>50,250,350,550,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<GRAFIKA: ORZELEK>400,50,600,250,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<Linia_STR1_LINIA_Z_KROPEK>40,0,700,420,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<ZMIENNA_Szczegolne1_STR2_DATA_EDIT>100,0,700,200,Arial,12,1,0,1,0,2")});
    QImage seal(40, 30, QImage::Format_RGB32);
    seal.fill(QColor(200, 30, 30));
    // The diagonal makes a flipped or shifted seal visible. For x from 0 to 39 the row x * 30 / 40
    // runs from 0 to 29, so it stays inside the image.
    for (int x = 0; x < 40; ++x)
        seal.setPixel(x, x * 30 / 40, qRgb(20, 20, 160));
    ASSERT_TRUE(seal.convertToFormat(QImage::Format_Indexed8).save(t.dataFile(QStringLiteral("grafika/m_p.bmp"))));
    writeBytes(t.dataFile(QStringLiteral("grafika/orzel.svg")),
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect x=\"1\" y=\"1\" width=\"8\" height=\"8\"/></svg>");
    Document d(DocId::Klasa1);
    d.setText(kName, QStringLiteral("Jan Kowalski"));
    d.setText(QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT"), QStringLiteral("wzorowe"));
    // Starts away from the corner and scales by 1.3, so that a lost offset or scale shows. It ends
    // near 1180 by 1748, inside the sheet of 1300 by 1800.
    const QRectF target(30, 40, 885 * 1.3, 1314 * 1.3);
    // Gives both ways of drawing the same white paper, so that any difference in pixels comes from
    // the drawing itself.
    auto sheet = [&](auto playOnto) {
        QImage image(1300, 1800, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        playOnto(p);
        return image;
    };
    ASSERT_TRUE(renderer.vFunRysujSwiadectwo(d, true));
    // The finished pictures are kept aside as the standard, apart from whatever the renderer holds
    // while it draws straight onto paper below.
    const QPicture whole[] = {renderer.page(0), renderer.page(1)};
    // The second round begins with whatever the first left in the renderer and has to give the
    // same pixels.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(renderer.beginPaper(d));
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", page " << i + 1);
            const QImage expected = sheet([&](QPainter &p) { PageRenderer::stretchPicture(p, whole[i], target); });
            const QImage got = sheet([&](QPainter &p) { EXPECT_TRUE(renderer.drawPaperPage(i, p, target)); });
            EXPECT_TRUE(got == expected);
        }
    }
    // Pages of many students in one file hold the seal once.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter is destroyed before the writer, which finishes the
        // file before its bytes are searched below.
        QPdfWriter writer(&pdf);
        QPainter p(&writer);
        for (int student = 0; student < 3; ++student) {
            ASSERT_TRUE(renderer.beginPaper(d));
            for (int i = 0; i < 2; ++i) {
                // A new writer already stands on its first page. Three students with two pages
                // each make six pages, so newPage is called five times, for all but the very
                // first.
                if (student + i > 0)
                    writer.newPage();
                EXPECT_TRUE(renderer.drawPaperPage(i, p, QRectF(0, 0, writer.width(), writer.height())));
            }
        }
    }
    // The seal is drawn once for each of the three students, yet one image object is stored. Qt's
    // PDF engine recognises a repeated image by its cache key, so loading the seal afresh for each
    // student would raise this count.
    EXPECT_EQ(pdf.data().count("/Subtype /Image"), 1);
    EXPECT_TRUE(t.dialogs.shown.empty());
}

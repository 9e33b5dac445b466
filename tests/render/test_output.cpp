#include "core/documents/document.h"
#include "core/print/pageoutput.h"
#include "core/render/renderer.h"
#include "testenv.h"

#include <QDir>
#include <QFontMetricsF>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;  // points
};

std::vector<Word> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

constexpr double kPointsPerMm = 72.0 / 25.4;

struct OutputTest : ::testing::Test
{
    TestEnv t;
    PageRenderer renderer{t.env};
    void SetUp() override { QDir().mkpath(t.dataFile(QStringLiteral("kalibracja"))); }
    void calibrate(DocId id, const QStringList &lines)
    {
        writeLines(t.env.dataPath(catalogue::type(id).calibrationFile), lines);
    }
};

}  // namespace

// Text lands where its entry and the baseline rule put it, within 0.05 mm:
// at every size the blanks use, on an A4 certificate page, on a landscape
// grade-sheet page and on the A3 page of form MEN-I/45b/2, left-aligned from
// its left edge, right-aligned and justified to its right edge.
TEST_F(OutputTest, PdfTextLandsWhereTheCalibrationPutsIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Row
    {
        QString word;  // the word checked; a justified row ends with it
        int left, right, bottom, points, alignment;
        QString text = {};  // when more than the word is drawn
    };
    struct Page
    {
        DocId id;
        SheetGeometry geometry;
        std::vector<Row> rows;
    };
    std::vector<Page> pages{
        {DocId::Klasa1,
         {QPageSize::A4, QPageLayout::Portrait, QRectF(QPointF(10, 15), QPointF(200, 287))},
         {{QStringLiteral("Kowalska"), 208, 694, 423, 14, 0},
          {QStringLiteral("drugiej"), 300, 700, 900, 12, 2},
          {QStringLiteral("jedenastka"), 100, 600, 980, 11, 2},
          {QStringLiteral("omega"), 90, 790, 1100, 12, 3, QStringLiteral("alfa beta gamma delta epsilon omega")}}},
        {DocId::ArkuszStr2,
         {QPageSize::A4, QPageLayout::Landscape, QRectF(QPointF(8, 6), QPointF(290, 204))},
         {{QStringLiteral("matematyka"), 120, 400, 700, 12, 0}}},
        // Page 6b of MEN-I/45b/2 on A3 with its shipped margin set.
        {DocId::ArkuszStr6b,
         {QPageSize::A3, QPageLayout::Portrait, QRectF(QPointF(15, 12), QPointF(282, 408))},
         {{QStringLiteral("zero"), 60, 860, 1280, 11, 3, QStringLiteral("raz dwa trzy cztery piec szesc zero")}}},
    };
    // Every size from 8 to 14 points on A4 and on A3, left and right aligned.
    for (Page *page : {&pages[0], &pages[2]}) {
        for (int points = 8; points <= 14; ++points) {
            const int bottom = 120 + (points - 8) * 130;
            page->rows.push_back({QStringLiteral("lewo%1").arg(points), 100, 420, bottom, points, 0});
            page->rows.push_back({QStringLiteral("prawo%1").arg(points), 450, 830, bottom, points, 2});
        }
    }

    for (Page &page : pages) {
        Document doc(page.id);
        // Fields of page 1; page 6b has only memos, each printed line by line
        // through entries named after the memo and one more character.
        QStringList fields, entries;
        for (const LayoutObject &o : doc.layout().objects) {
            if ((o.kind() == FieldKind::Edit || o.kind() == FieldKind::ComboBox) && o.page() == 1)
                fields << o.name, entries << o.name;
            else if (o.kind() == FieldKind::Memo && page.id == DocId::ArkuszStr6b)
                fields << o.name, entries << o.name + u'1';
        }
        ASSERT_GE(fields.size(), qsizetype(page.rows.size()));
        QStringList lines;
        for (size_t i = 0; i < page.rows.size(); ++i) {
            const Row &row = page.rows[i];
            ASSERT_TRUE(doc.setText(fields[qsizetype(i)], row.text.isEmpty() ? row.word : row.text));
            lines << QStringLiteral("<%1>%2,0,%3,%4,Times New Roman,%5,%6,0,0,0,0")
                         .arg(entries[qsizetype(i)])
                         .arg(row.left)
                         .arg(row.right)
                         .arg(row.bottom)
                         .arg(row.points)
                         .arg(row.alignment);
        }
        calibrate(page.id, lines);
        const QString pdf = t.root.filePath(QStringLiteral("out.pdf"));
        renderer.vFunRysujSwiadectwo(doc, true);
        PdfPageWriter writer(pdf);
        ASSERT_TRUE(writer.addPage(renderer.page(0), page.geometry));
        ASSERT_TRUE(writer.finish());
        const auto words = pdfWords(pdf);
        const auto find = [&](const QString &text) -> const Word * {
            for (const Word &w : words)
                if (w.text == text)
                    return &w;
            return nullptr;
        };

        // The page as the printer rule places it: millimetres truncated to device pixels.
        const double mmPerPixel = 25.4 / PdfPageWriter::kResolution;
        const QRect device = page.geometry.deviceRect(PdfPageWriter::kResolution, PdfPageWriter::kResolution);
        const QRectF r(device.left() * mmPerPixel, device.top() * mmPerPixel, device.width() * mmPerPixel,
                       device.height() * mmPerPixel);
        const double sx = r.width() / 885.0, sy = r.height() / 1314.0;  // mm per unit
        for (const Row &row : page.rows) {
            SCOPED_TRACE(row.word.toStdString());
            const Word *w = find(row.word);
            ASSERT_NE(w, nullptr);
            CalibrationEntry e;
            e.fontName = QStringLiteral("Times New Roman");
            e.fontSize = row.points;
            static QPicture reference;
            // The baseline rule in whole page units: the top lies a cell height
            // and a quarter of the size above the bottom, the baseline one ascent below it.
            const QFontMetrics m(PageRenderer::entryFont(e), &reference);
            const double top = row.bottom - m.height() - row.points / 4;
            const double baselineMm = r.top() + (top + m.ascent()) * sy;
            // poppler's box spans the font's design ascent above and descent below the baseline.
            QFont design = PageRenderer::entryFont(e);
            design.setPixelSize(2048);
            design.setHintingPreference(QFont::PreferNoHinting);
            const QRawFont raw = QRawFont::fromFont(design);
            const double ratio = raw.ascent() / (raw.ascent() + raw.descent());
            const double baselinePdf = (w->yMin + (w->yMax - w->yMin) * ratio) / kPointsPerMm;
            EXPECT_NEAR(baselinePdf, baselineMm, 0.05) << row.points << " pt";
            if (row.alignment == 0)
                EXPECT_NEAR(w->xMin / kPointsPerMm, r.left() + row.left * sx, 0.05) << row.points << " pt";
            else
                EXPECT_NEAR(w->xMax / kPointsPerMm, r.left() + row.right * sx, 0.05) << row.points << " pt";
            if (row.alignment == 3) {
                const Word *first = find(row.text.section(u' ', 0, 0));
                ASSERT_NE(first, nullptr);
                EXPECT_NEAR(first->xMin / kPointsPerMm, r.left() + row.left * sx, 0.05);
            }
        }
    }
}

// Dots every six units and the strike-out line of an empty field, as paper shows them.
TEST_F(OutputTest, DotsAndStrikeOutOnASheetPicture)
{
    Document cert(DocId::Klasa1);
    calibrate(DocId::Klasa1, {QStringLiteral("<Kropki_STR1_LINIA_Z_KROPEK>100,0,160,500,Times New Roman,12,0,0,0,0,0"),
                              QStringLiteral("<ZMIENNA_Klasa_STR1_DATA_EDIT>300,0,500,700,Times New Roman,12,0,0,0,0,0")});
    renderer.state.strikeEmpty = true;
    renderer.vFunRysujSwiadectwo(cert, true);
    // 885 units across 885 * 4 pixels: four pixels a unit.
    SheetGeometry g{QPageSize::A3, QPageLayout::Portrait, QRectF(0, 0, 885 * 4 * 25.4 / 192, 1314 * 4 * 25.4 / 192)};
    const QImage image = renderSheet(renderer.page(0), g, 192);
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };

    // Dot columns: dark pixels just above the line's bottom, grouped into runs.
    std::vector<int> starts;
    bool previous = false;
    for (int x = 380; x < 680; ++x) {
        bool any = false;
        for (int y = 480 * 4; y < 515 * 4; ++y)
            any = any || dark(x, y);
        if (any && !previous)
            starts.push_back(x);
        previous = any;
    }
    ASSERT_EQ(starts.size(), 10u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 24, 1) << i;
    EXPECT_NEAR(starts[0], 100 * 4, 8);

    // The strike-out: one dark row 10 units above the bottom, from left to right.
    int row = -1;
    for (int y = 680 * 4; y < 700 * 4 && row < 0; ++y)
        if (dark(400 * 4, y))
            row = y;
    EXPECT_NEAR(row, 690 * 4, 4);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(dark(300 * 4 + 2, row));
    EXPECT_TRUE(dark(500 * 4 - 2, row));
    EXPECT_FALSE(dark(296 * 4, row));
    EXPECT_FALSE(dark(504 * 4, row));
}

// An eagle whose drawing reaches past its view box still keeps to its box on paper.
TEST_F(OutputTest, TheEagleKeepsToItsBoxOnASheet)
{
    Document cert(DocId::Klasa1);
    calibrate(DocId::Klasa1, {QStringLiteral("<GRAFIKA: ORZELEK>300,50,400,160,Times New Roman,12,0,0,0,0,0")});
    QDir().mkpath(t.dataFile(QStringLiteral("grafika")));
    writeBytes(t.dataFile(QStringLiteral("grafika/orzel.svg")),
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
               "<rect x=\"-20\" y=\"-20\" width=\"140\" height=\"140\" fill=\"black\"/></svg>");
    renderer.vFunRysujSwiadectwo(cert, true);
    // Four pixels a unit, as in the test above.
    SheetGeometry g{QPageSize::A3, QPageLayout::Portrait, QRectF(0, 0, 885 * 4 * 25.4 / 192, 1314 * 4 * 25.4 / 192)};
    const QImage image = renderSheet(renderer.page(0), g, 192);
    QRect ink;
    for (int y = 0; y < 300 * 4; ++y)
        for (int x = 200 * 4; x < 500 * 4; ++x)
            if (qGray(image.pixel(x, y)) < 250)
                ink |= QRect(x, y, 1, 1);
    // The box itself is inked to its edges, one pixel of smoothing allowed.
    const QRect box(QPoint(300 * 4, 50 * 4), QPoint(400 * 4 - 1, 160 * 4 - 1));
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink)) << ink.left() << "," << ink.top() << " - " << ink.right()
                                                          << "," << ink.bottom();
    EXPECT_TRUE(ink.contains(box.adjusted(1, 1, -1, -1)));
}

#include "core/print/pageoutput.h"
#include "core/print/sheetprinter.h"
#include "core/print/testsheet.h"
#include "cupsqueues.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>

namespace {

MarginSet marginSet(const char *values)
{
    MarginSet m;
    m.name = QStringLiteral("próba");
    const QStringList v = QString::fromLatin1(values).split(u',');
    for (int i = 0; i < 8; ++i)
        m.values[i] = v.value(i);
    return m;
}

QString valuesOf(const MarginSet &m)
{
    return QStringList(std::begin(m.values), std::end(m.values)).join(u',');
}

}  // namespace

// The reading moves the top left corner against the error and the bottom
// right one against error plus size error; one page only, whole millimetres.
TEST(TestSheetCorrection, MovesAndResizesOnePageAgainstTheError)
{
    const char *const start = "12,198,10,286,13,199,11,287";
    const struct
    {
        int page;
        testsheet::PageError error;
        const char *after;
    } cases[] = {
        {0, {2, 0, 0, 0}, "10,196,10,286,13,199,11,287"},   // marks 2 mm right: the page goes left
        {0, {-3, 0, 0, 0}, "15,201,10,286,13,199,11,287"},
        {0, {0, -3, 0, 0}, "12,198,13,289,13,199,11,287"},  // marks 3 mm high: the page goes down
        {0, {0, 0, 2, 0}, "12,196,10,286,13,199,11,287"},   // frame 2 mm too wide: the right edge comes in
        {0, {0, 0, 0, -1}, "12,198,10,287,13,199,11,287"},  // 1 mm too short: the bottom edge goes down
        {0, {1, 1, 1, 1}, "11,196,9,284,13,199,11,287"},
        {1, {-1, 1, 1, 2}, "12,198,10,286,14,199,10,284"},
        {0, {12, 10, 0, 0}, "0,186,0,276,13,199,11,287"},  // to the paper's very edge
    };
    for (const auto &c : cases) {
        MarginSet m = marginSet(start);
        EXPECT_EQ(testsheet::correct(&m, c.page, c.error), QString())
            << c.page << ": " << c.error.dx << ' ' << c.error.dy << ' ' << c.error.dw << ' ' << c.error.dh;
        EXPECT_EQ(valuesOf(m), QString::fromLatin1(c.after))
            << c.page << ": " << c.error.dx << ' ' << c.error.dy << ' ' << c.error.dw << ' ' << c.error.dh;
    }
}

// A correction that would take the page off the paper or turn it inside out,
// or a set value that is no number, is refused with the reason and changes nothing.
TEST(TestSheetCorrection, RefusesWhatWouldNotMakeAPage)
{
    const struct
    {
        const char *values;
        int page;
        testsheet::PageError error;
        const char *reason;
    } cases[] = {
        {"12,198,10,286,13,199,11,287", 0, {13, 0, 0, 0}, "1 mm przed lewym brzegiem"},
        {"12,198,10,286,13,199,11,287", 1, {0, 12, 0, 0}, "1 mm nad górnym brzegiem"},
        {"12,198,10,286,13,199,11,287", 0, {0, 0, 186, 0}, "prawa krawędź (12 mm) nie leżałaby na prawo od lewej"},
        {"12,198,10,286,13,199,11,287", 1, {0, 0, 0, 300}, "dolna krawędź (-13 mm) nie leżałaby poniżej górnej"},
        {"12,19x,10,286,13,199,11,287", 0, {1, 0, 0, 0}, "wartość „19x” (krawędź prawa)"},
        {"12,198,10,286,13,199,11,", 1, {1, 0, 0, 0}, "wartość „” (krawędź dolna)"},
    };
    for (const auto &c : cases) {
        MarginSet m = marginSet(c.values);
        const QString problem = testsheet::correct(&m, c.page, c.error);
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.reason))) << problem.toStdString();
        EXPECT_EQ(valuesOf(m), QString::fromLatin1(c.values)) << c.reason;
    }
}

namespace {

// The corners of a page's rectangle on paper, in millimetres: as the device
// rounds the margins at dpi, the right and bottom edges exclusive.
struct Corners
{
    double left, top, right, bottom;
};
Corners cornersOf(const MarginSet &m, int page, int dpi, bool onePage)
{
    const QRect r = SheetPrinter::pageRect(m, page, dpi, dpi, QPoint(), onePage);
    const double mm = 25.4 / dpi;
    return {r.left() * mm, r.top() * mm, (r.right() + 1) * mm, (r.bottom() + 1) * mm};
}

struct TestSheetPrintTest : ::testing::Test
{
    SheetPrinter printer;
    int turns = 0;
    std::vector<QString> created;

    void SetUp() override
    {
        printer.documentName = QStringLiteral("arkusz ") + QUuid::createUuid().toString(QUuid::Id128).left(10);
        printer.turnOver = [this] {
            ++turns;
            return true;
        };
    }
    void TearDown() override
    {
        if (qEnvironmentVariableIsSet("KORDALIVA_KEEP_PRINTS"))
            return;
        for (const QString &pdf : created)
            QFile::remove(pdf);
    }
    void drawTestSheet(const QSizeF &paperMm)
    {
        printer.drawSide = [paperMm](QPainter &painter, int page, const QRect &rect, QPoint offset) {
            testsheet::drawSide(painter, rect, offset, paperMm,
                                {QStringLiteral("Arkusz próbny strona%1").arg(page + 1), QStringLiteral("siatka")});
        };
    }
    QString jobPdf(const QString &job)
    {
        QString why;
        const QString pdf = cupsqueues::waitForJob(job, 30000, &why);
        EXPECT_FALSE(pdf.isEmpty()) << why.toStdString();
        created.push_back(pdf);
        return pdf;
    }
};

// Each mark's outer corner is the rectangle's corner: the dark part around
// it starts or ends there, within 0.1 mm.
void checkMarks(const QString &pdf, int sheetPage, const Corners &c, const std::string &where)
{
    const struct
    {
        double x, y;
        bool right, bottom;
        const char *name;
    } corners[] = {
        {c.left, c.top, false, false, "top left"},
        {c.right, c.top, true, false, "top right"},
        {c.left, c.bottom, false, true, "bottom left"},
        {c.right, c.bottom, true, true, "bottom right"},
    };
    for (const auto &k : corners) {
        const auto box = pdfprobe::darkBox(pdf, sheetPage, k.x, k.y);
        ASSERT_TRUE(box) << where << ": no mark at the " << k.name << " corner";
        EXPECT_NEAR(k.right ? box->right() : box->left(), k.x, 0.1) << where << ", " << k.name;
        EXPECT_NEAR(k.bottom ? box->bottom() : box->top(), k.y, 0.1) << where << ", " << k.name;
        // The mark's two arms, each as thick as drawn.
        EXPECT_GT(box->width(), testsheet::kMarkThicknessMm) << where << ", " << k.name;
        EXPECT_GT(box->height(), testsheet::kMarkThicknessMm) << where << ", " << k.name;
    }
}

}  // namespace

// Through a real queue the marks land on the corners the margin set gives
// each page, the one-page shortening included, with the page's name on it.
TEST_F(TestSheetPrintTest, MarksLandOnTheCornersOfEachPagesRectangle)
{
    REQUIRE_CUPS();
    QPrinter probe(QPrinter::HighResolution);
    probe.setPrinterName(cupsqueues::kSimplex);
    const int dpi = probe.logicalDpiX();
    const QSizeF a4(210, 297);
    drawTestSheet(a4);

    // Two pages without duplex: two jobs with the turn-over between.
    PrintChoice choice;
    choice.printerName = cupsqueues::kSimplex;
    choice.margins = marginSet("11,199,9,285,14,197,12,288");
    ASSERT_TRUE(printer.print(choice, 2, std::vector<StudentPages>(1))) << printer.error().toStdString();
    ASSERT_EQ(printer.jobNames().size(), 2);
    EXPECT_EQ(turns, 1);
    for (int page = 0; page < 2; ++page) {
        const QString pdf = jobPdf(printer.jobNames()[page]);
        ASSERT_FALSE(pdf.isEmpty());
        ASSERT_EQ(pdfprobe::pageCount(pdf), 1);
        checkMarks(pdf, 1, cornersOf(choice.margins, page, dpi, false), "two pages, page " + std::to_string(page + 1));
        EXPECT_TRUE(pdfprobe::pageTexts(pdf).value(0).contains(QStringLiteral("strona%1").arg(page + 1)));
    }

    // One page: the rectangle the picture would fill, shortened.
    choice.margins = marginSet("12,198,10,286,0,0,0,0");
    ASSERT_TRUE(printer.print(choice, 1, std::vector<StudentPages>(1))) << printer.error().toStdString();
    ASSERT_EQ(printer.jobNames().size(), 1);
    const QString pdf = jobPdf(printer.jobNames()[0]);
    ASSERT_FALSE(pdf.isEmpty());
    const Corners shortened = cornersOf(choice.margins, 0, dpi, true);
    EXPECT_LT(shortened.right, 198 - 1.0);
    checkMarks(pdf, 1, shortened, "one page");
}

// A PDF file gets the same sheet: grid, marks and text.
TEST_F(TestSheetPrintTest, APdfFileHoldsBothSides)
{
    QTemporaryDir dir;
    drawTestSheet(QSizeF(297, 210));
    PrintChoice choice;
    choice.pdfPath = dir.filePath(QStringLiteral("arkusz.pdf"));
    choice.orientation = QPageLayout::Landscape;
    choice.margins = marginSet("8,290,6,204,9,289,7,203");
    ASSERT_TRUE(printer.print(choice, 2, std::vector<StudentPages>(1))) << printer.error().toStdString();
    ASSERT_EQ(pdfprobe::pageCount(choice.pdfPath), 2);
    const QStringList texts = pdfprobe::pageTexts(choice.pdfPath);
    for (int page = 0; page < 2; ++page) {
        EXPECT_TRUE(texts.value(page).contains(QStringLiteral("strona%1").arg(page + 1))) << texts.value(page).toStdString();
        // The grid's numbers along the paper's edges, the longer edge up to 290 mm.
        EXPECT_TRUE(texts.value(page).contains(QStringLiteral("290"))) << texts.value(page).toStdString();
        checkMarks(choice.pdfPath, page + 1, cornersOf(choice.margins, page, PdfPageWriter::kResolution, false),
                   "PDF page " + std::to_string(page + 1));
    }
}

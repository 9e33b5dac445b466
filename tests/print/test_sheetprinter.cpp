#include "core/print/pageoutput.h"
#include "core/print/sheetprinter.h"
#include "cupsqueues.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

MarginSet marginSet(std::initializer_list<const char *> values, const char *name = "test")
{
    MarginSet m;
    m.name = QString::fromUtf8(name);
    int i = 0;
    for (const char *v : values)
        m.values[i++] = QString::fromUtf8(v);
    return m;
}

// Page units of the black marks drawn on every test page: near the top left
// and near the bottom right corner, so that both place and scale show.
constexpr QPoint kMarkA(40, 40);
constexpr QPoint kMarkB(805, 1234);
constexpr int kMarkSize = 40;
constexpr int kTextLeft = 200;

// A page picture as the renderer makes one: 885 x 1314 units, a word naming
// the student and the page, and the two marks.
QPicture testPage(const QString &word)
{
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, 885, 1314));
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRect(kMarkA, QSize(kMarkSize, kMarkSize)));
    p.drawRect(QRect(kMarkB, QSize(kMarkSize, kMarkSize)));
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(kTextLeft, 300), word);
    p.end();
    return picture;
}

// Students "<token>s1" ... with a word "<token>s<n>p<page>" on each page.
std::vector<StudentPages> students(const QString &token, int count)
{
    std::vector<StudentPages> out(static_cast<size_t>(count));
    for (int s = 0; s < count; ++s)
        for (int page = 0; page < 2; ++page)
            out[size_t(s)].pages[page] = testPage(QStringLiteral("%1s%2p%3").arg(token).arg(s + 1).arg(page + 1));
    return out;
}

QString newToken()
{
    return QStringLiteral("t") + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// What the printer says its resolution is, as the sheet printer reads it.
int queueDpi(const QString &queue)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    return printer.logicalDpiX();
}

}  // namespace

// The rectangle rule: millimetres to pixels by truncation, less the printable
// area's offset, right and bottom exclusive; a one-page document shortened.
TEST(PageRect, MillimetresToDevicePixels)
{
    const MarginSet set = marginSet({"10", "200", "15", "287", "12", "198", "14", "285"});
    const struct
    {
        int page, dpiX, dpiY;
        QPoint offset;
        bool onePage;
        int left, top, right, bottom;  // right and bottom exclusive
    } cases[] = {
        {0, 300, 300, {0, 0}, false, 118, 177, 2362, 3389},
        {0, 300, 300, {0, 0}, true, 118, 177, 2162, 3369},
        // page 2: 12 mm -> 141.7, 198 -> 2338.5, 14 -> 165.4, 285 -> 3366.1
        {1, 300, 300, {0, 0}, false, 141, 165, 2338, 3366},
        // The printable area starts 50 and 60 pixels into the sheet.
        {0, 300, 300, {50, 60}, false, 68, 117, 2312, 3329},
        {0, 300, 300, {50, 60}, true, 68, 117, 2112, 3309},
        // Different resolutions across and down: 600 x 1200.
        {0, 600, 1200, {0, 0}, false, 236, 708, 4724, 13559},
        {1, 1200, 1200, {25, 33}, false, 541, 628, 9329, 13431},
    };
    for (const auto &c : cases) {
        const QRect r = SheetPrinter::pageRect(set, c.page, c.dpiX, c.dpiY, c.offset, c.onePage);
        const QString what = QStringLiteral("page %1 at %2x%3 dpi, offset %4,%5, one page %6")
                                 .arg(c.page + 1).arg(c.dpiX).arg(c.dpiY).arg(c.offset.x()).arg(c.offset.y()).arg(c.onePage);
        EXPECT_EQ(r.left(), c.left) << what.toStdString();
        EXPECT_EQ(r.top(), c.top) << what.toStdString();
        EXPECT_EQ(r.right() + 1, c.right) << what.toStdString();
        EXPECT_EQ(r.bottom() + 1, c.bottom) << what.toStdString();
    }
}

TEST(PageRect, FitsTheSheetOfTheChoice)
{
    const struct
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        MarginSet margins;
        int pages;
        bool fits;
    } cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, marginSet({"10", "200", "15", "287", "10", "200", "15", "287"}), 2, true},
        {QPageSize::A4, QPageLayout::Portrait, marginSet({"0", "210", "0", "297", "0", "0", "0", "0"}), 1, true},
        // Page 2 reaches past the sheet: fine for one page, not for two.
        {QPageSize::A4, QPageLayout::Portrait, marginSet({"10", "200", "15", "287", "10", "211", "15", "287"}), 1, true},
        {QPageSize::A4, QPageLayout::Portrait, marginSet({"10", "200", "15", "287", "10", "211", "15", "287"}), 2, false},
        {QPageSize::A4, QPageLayout::Portrait, marginSet({"10", "200", "15", "298", "0", "0", "0", "0"}), 1, false},
        {QPageSize::A4, QPageLayout::Portrait, marginSet({"-1", "200", "15", "287", "0", "0", "0", "0"}), 1, false},
        // A portrait set on a landscape sheet is too tall; a landscape one fits.
        {QPageSize::A4, QPageLayout::Landscape, marginSet({"10", "200", "15", "287", "0", "0", "0", "0"}), 1, false},
        {QPageSize::A4, QPageLayout::Landscape, marginSet({"8", "290", "6", "204", "0", "0", "0", "0"}), 1, true},
        // An A3 set on A4 does not fit, on A3 it does.
        {QPageSize::A4, QPageLayout::Portrait, marginSet({"10", "290", "10", "410", "0", "0", "0", "0"}), 1, false},
        {QPageSize::A3, QPageLayout::Portrait, marginSet({"10", "290", "10", "410", "0", "0", "0", "0"}), 1, true},
        // A rectangle turned inside out is no page at all.
        {QPageSize::A4, QPageLayout::Portrait, marginSet({"200", "10", "15", "287", "0", "0", "0", "0"}), 1, false},
    };
    for (const auto &c : cases) {
        PrintChoice choice;
        choice.paper = c.paper;
        choice.orientation = c.orientation;
        choice.margins = c.margins;
        EXPECT_EQ(SheetPrinter::fitsSheet(choice, c.pages), c.fits)
            << QStringList(std::begin(c.margins.values), std::end(c.margins.values)).join(u',').toStdString()
            << " pages " << c.pages << " paper " << int(c.paper) << " orientation " << int(c.orientation);
    }
}

namespace {

struct PrintTest : ::testing::Test
{
    QTemporaryDir dir;
    QString token = newToken();
    SheetPrinter printer;
    std::vector<QString> turns;  // job names sent when turnOver() was asked
    std::vector<std::pair<int, int>> progress;

    void SetUp() override
    {
        printer.documentName = token;
        printer.turnOver = [this] {
            turns.push_back(printer.jobNames().join(u'|'));
            return true;
        };
        printer.progress = [this](int done, int total) {
            progress.emplace_back(done, total);
            return true;
        };
    }
    // The finished PDF of a job, or a failure saying why none came.
    QString jobPdf(const QString &jobName)
    {
        QString why;
        const QString pdf = cupsqueues::waitForJob(jobName, 30000, &why);
        if (pdf.isEmpty())
            ADD_FAILURE() << why.toStdString();
        created.push_back(pdf);
        return pdf;
    }
    // KORDALIVA_KEEP_PRINTS=1 keeps the queue's PDF files for a look by hand.
    void TearDown() override
    {
        if (qEnvironmentVariableIsSet("KORDALIVA_KEEP_PRINTS"))
            return;
        for (const QString &pdf : created)
            if (!pdf.isEmpty())
                QFile::remove(pdf);
    }
    std::vector<QString> created;
};

struct Placement
{
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    MarginSet margins;
    int pages;
    const char *what;
};

const Placement kPlacements[] = {
    {QPageSize::A4, QPageLayout::Portrait, marginSet({"10", "200", "15", "287", "12", "198", "13", "285"}), 2,
     "A4 portrait, two pages"},
    {QPageSize::A4, QPageLayout::Landscape, marginSet({"8", "290", "6", "204", "0", "0", "0", "0"}), 1,
     "A4 landscape, one page"},
    {QPageSize::A3, QPageLayout::Portrait, marginSet({"14", "283", "11", "405", "0", "0", "0", "0"}), 1,
     "A3 portrait, one page"},
};

// Where the marks and the word of a page must land, in millimetres from the
// sheet's top left corner: the margins, the device's rounding at dpi, the
// one-page shortening, and the page units of the picture.
struct Expected
{
    QPointF markA, markB;
    double textLeft;
};
Expected expectedOn(const Placement &p, int page, int dpi)
{
    const QRectF mm = p.margins.pageRectMm(page);
    // The rectangle's width and height in mm as the device covers it.
    auto px = [dpi](double v) { return std::trunc(v * dpi / 25.4); };
    double width = px(mm.right()) - px(mm.left());
    double height = px(mm.bottom()) - px(mm.top());
    if (p.pages == 1) {
        width -= 200;
        height -= 20;
    }
    const double left = px(mm.left()) * 25.4 / dpi, top = px(mm.top()) * 25.4 / dpi;
    const double sx = width * 25.4 / dpi / 885, sy = height * 25.4 / dpi / 1314;
    return {QPointF(left + kMarkA.x() * sx, top + kMarkA.y() * sy), QPointF(left + kMarkB.x() * sx, top + kMarkB.y() * sy),
            left + kTextLeft * sx};
}

// A landscape page on a sheet fed upright, as a printer puts it: turned a
// quarter counter-clockwise, its left edge along the sheet's bottom edge.
struct SheetView
{
    bool turned = false;
    double height = 0;  // of the sheet, mm
    // A point of the page (mm from its top left) on the sheet.
    QPointF onSheet(QPointF p) const { return turned ? QPointF(p.y(), height - p.x()) : p; }
};

void checkPlacement(const QString &pdf, const Placement &p, int dpi, const QString &token, int studentCount)
{
    const QSizeF paper = QPageSize(p.paper).size(QPageSize::Millimeter);
    const QSizeF page = p.orientation == QPageLayout::Landscape ? paper.transposed() : paper;
    ASSERT_EQ(pdfprobe::pageCount(pdf), studentCount * p.pages) << p.what;
    const auto pages = pdfprobe::words(pdf);
    ASSERT_EQ(int(pages.size()), studentCount * p.pages) << p.what;
    for (int sheetPage = 1; sheetPage <= studentCount * p.pages; ++sheetPage) {
        const std::string where = std::string(p.what) + ", sheet page " + std::to_string(sheetPage);
        const int pageIndex = (sheetPage - 1) % p.pages;
        const QSizeF size = pdfprobe::pageSizeMm(pdf, sheetPage);
        // Paper sizes are whole points in PDF: within half a point of the millimetres.
        SheetView view;
        view.turned = p.orientation == QPageLayout::Landscape && size.width() < size.height();
        view.height = size.height();
        const QSizeF expected = view.turned ? page.transposed() : page;
        EXPECT_NEAR(size.width(), expected.width(), 0.2) << where;
        EXPECT_NEAR(size.height(), expected.height(), 0.2) << where;

        // The marks' top left and bottom right corners: the page's place and its scale.
        const Expected e = expectedOn(p, pageIndex, dpi);
        const double markMm[2] = {kMarkSize * (e.markB.x() - e.markA.x()) / (kMarkB.x() - kMarkA.x()),
                                  kMarkSize * (e.markB.y() - e.markA.y()) / (kMarkB.y() - kMarkA.y())};
        for (const QPointF &corner : {e.markA, e.markB + QPointF(markMm[0], markMm[1])}) {
            const bool topLeft = corner == e.markA;
            const QPointF at = view.onSheet(corner);
            const auto box = pdfprobe::darkBox(pdf, sheetPage, at.x(), at.y());
            ASSERT_TRUE(box) << where << ": no mark within 2 mm of " << at.x() << ", " << at.y();
            // The corner's two edges as the page has them, read back off the sheet.
            double x, y;
            if (!view.turned) {
                x = topLeft ? box->left() : box->right();
                y = topLeft ? box->top() : box->bottom();
            } else {
                x = view.height - (topLeft ? box->bottom() : box->top());
                y = topLeft ? box->left() : box->right();
            }
            EXPECT_NEAR(x, corner.x(), 0.1) << where << (topLeft ? ", top left" : ", bottom right");
            EXPECT_NEAR(y, corner.y(), 0.1) << where << (topLeft ? ", top left" : ", bottom right");
        }

        // The word starts where its point lies, the page's left edge turned with it.
        const QString word = QStringLiteral("%1s%2p%3").arg(token).arg((sheetPage - 1) / p.pages + 1).arg(pageIndex + 1);
        const auto &words = pages[size_t(sheetPage - 1)].words;
        ASSERT_EQ(words.size(), 1u) << where;
        EXPECT_EQ(words[0].text, word) << where;
        const double start = view.turned ? view.height - words[0].yMax * 25.4 / 72 : words[0].xMin * 25.4 / 72;
        EXPECT_NEAR(start, e.textLeft, 0.1) << where;
    }
}

}  // namespace

// What comes out of a real queue lies where the margins and the picture put
// it, within 0.1 mm, on each paper and orientation the documents use.
TEST_F(PrintTest, QueueOutputLandsWhereTheMarginsPutIt)
{
    REQUIRE_CUPS();
    const int dpi = queueDpi(cupsqueues::kDuplex);
    for (const Placement &p : kPlacements) {
        PrintChoice choice;
        choice.printerName = cupsqueues::kDuplex;
        choice.paper = p.paper;
        choice.orientation = p.orientation;
        choice.margins = p.margins;
        choice.duplex = p.pages == 2;
        ASSERT_TRUE(printer.print(choice, p.pages, students(token, 1))) << printer.error().toStdString();
        ASSERT_EQ(printer.jobNames().size(), 1) << p.what;
        const QString pdf = jobPdf(printer.jobNames()[0]);
        ASSERT_FALSE(pdf.isEmpty()) << p.what;
        checkPlacement(pdf, p, dpi, token, 1);
    }
}

// The same geometry in a PDF file, at the file's own resolution.
TEST_F(PrintTest, PdfFileOutputLandsWhereTheMarginsPutIt)
{
    for (const Placement &p : kPlacements) {
        PrintChoice choice;
        choice.pdfPath = dir.filePath(QStringLiteral("wydruk.pdf"));
        choice.paper = p.paper;
        choice.orientation = p.orientation;
        choice.margins = p.margins;
        ASSERT_TRUE(printer.print(choice, p.pages, students(token, 2))) << printer.error().toStdString();
        EXPECT_EQ(printer.sent(), 2);
        EXPECT_TRUE(printer.jobNames().isEmpty());
        checkPlacement(choice.pdfPath, p, PdfPageWriter::kResolution, token, 2);
    }
    EXPECT_TRUE(turns.empty());
}

// The preview's sides lie where the sheet's will, in the order the queue gets them.
TEST_F(PrintTest, ThePreviewDrawsEverySideAsThePrinterGetsIt)
{
    for (const Placement &p : kPlacements) {
        PrintChoice choice;
        choice.paper = p.paper;
        choice.orientation = p.orientation;
        choice.margins = p.margins;
        choice.duplex = true;
        const QString path = dir.filePath(QStringLiteral("podglad.pdf"));
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(path);
        ASSERT_EQ(printer.paintPreview(device, choice, p.pages, students(token, 2)), 2 * p.pages) << p.what;
        checkPlacement(path, p, device.logicalDpiX(), token, 2);
    }
    // Without duplex: every first page, then every second one.
    PrintChoice choice;
    choice.margins = marginSet({"10", "200", "15", "287", "10", "200", "15", "287"});
    const QString path = dir.filePath(QStringLiteral("podglad2.pdf"));
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(path);
    printer.paintPreview(device, choice, 2, students(token, 2));
    EXPECT_EQ(pdfprobe::pageTexts(path), (QStringList{token + QStringLiteral("s1p1"), token + QStringLiteral("s2p1"),
                                                      token + QStringLiteral("s1p2"), token + QStringLiteral("s2p2")}));
}

namespace {

PrintChoice queueChoice(const QString &queue, bool duplex)
{
    PrintChoice choice;
    choice.printerName = queue;
    choice.duplex = duplex;
    choice.margins = marginSet({"10", "200", "15", "287", "10", "200", "15", "287"});
    return choice;
}

QStringList expectedWords(const QString &token, std::initializer_list<std::pair<int, int>> studentPage)
{
    QStringList out;
    for (const auto &[s, p] : studentPage)
        out << QStringLiteral("%1s%2p%3").arg(token).arg(s).arg(p);
    return out;
}

}  // namespace

// Duplex: one job, each student's two pages on the sides of one sheet, in order.
TEST_F(PrintTest, DuplexIsOneTwoSidedJobStudentAfterStudent)
{
    REQUIRE_CUPS();
    ASSERT_TRUE(printer.print(queueChoice(cupsqueues::kDuplex, true), 2, students(token, 3)))
        << printer.error().toStdString();
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(printer.sent(), 3);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_EQ(printer.jobNames().size(), 1);
    // Two programs printing in the same millisecond still name their jobs apart.
    const QString process = QString::number(QCoreApplication::applicationPid() % 100000).rightJustified(5, u'0');
    EXPECT_TRUE(printer.jobNames()[0].endsWith(process + QStringLiteral("-1"))) << printer.jobNames()[0].toStdString();
    const QString pdf = jobPdf(printer.jobNames()[0]);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfprobe::pageTexts(pdf), expectedWords(token, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}));
    EXPECT_EQ(cupsqueues::sidesOf(cupsqueues::kDuplex, printer.jobNames()[0]), QStringLiteral("two-sided-short-edge"));
}

// Without duplex: every first page, the turn-over question once the first job
// is out, then every second page in the same order; both jobs one-sided.
TEST_F(PrintTest, WithoutDuplexTwoJobsWithTheTurnOverBetween)
{
    REQUIRE_CUPS();
    for (const QString &queue : {cupsqueues::kSimplex, cupsqueues::kDuplex}) {
        turns.clear();
        progress.clear();
        ASSERT_TRUE(printer.print(queueChoice(queue, false), 2, students(token, 3))) << printer.error().toStdString();
        ASSERT_EQ(printer.jobNames().size(), 2);
        ASSERT_EQ(turns.size(), 1u);
        EXPECT_EQ(turns[0], printer.jobNames()[0]) << "the question comes after the first job and before the second";
        EXPECT_EQ(printer.sent(), 3);
        EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
        EXPECT_NE(printer.jobNames()[0], printer.jobNames()[1]);
        const QString first = jobPdf(printer.jobNames()[0]);
        const QString second = jobPdf(printer.jobNames()[1]);
        ASSERT_FALSE(first.isEmpty() || second.isEmpty());
        EXPECT_EQ(pdfprobe::pageTexts(first), expectedWords(token, {{1, 1}, {2, 1}, {3, 1}}));
        EXPECT_EQ(pdfprobe::pageTexts(second), expectedWords(token, {{1, 2}, {2, 2}, {3, 2}}));
        for (const QString &job : printer.jobNames())
            EXPECT_EQ(cupsqueues::sidesOf(queue, job), QStringLiteral("one-sided")) << queue.toStdString();
    }
}

// One page: one job, a sheet per student, one-sided even with duplex ticked
// (two students must not share the sides of one blank).
TEST_F(PrintTest, OnePageIsOneOneSidedJobEvenWithDuplexTicked)
{
    REQUIRE_CUPS();
    for (const QString &queue : {cupsqueues::kSimplex, cupsqueues::kDuplex}) {
        ASSERT_TRUE(printer.print(queueChoice(queue, true), 1, students(token, 3))) << printer.error().toStdString();
        EXPECT_TRUE(turns.empty());
        ASSERT_EQ(printer.jobNames().size(), 1);
        const QString pdf = jobPdf(printer.jobNames()[0]);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(pdfprobe::pageTexts(pdf), expectedWords(token, {{1, 1}, {2, 1}, {3, 1}}));
        EXPECT_EQ(cupsqueues::sidesOf(queue, printer.jobNames()[0]), QStringLiteral("one-sided"));
    }
}

// Cancelling keeps the sheets already sent and sends nothing more.
TEST_F(PrintTest, CancellingKeepsWhatWasSentAndStops)
{
    REQUIRE_CUPS();
    const struct
    {
        bool duplex;
        int cancelAt;      // progress step answered false; 0: none
        bool refuseTurn;   // turnOver() answers false
        int sent;
        std::vector<QStringList> jobs;
    } cases[] = {
        {true, 2, false, 2, {expectedWords(token, {{1, 1}, {1, 2}, {2, 1}, {2, 2}})}},
        {false, 2, false, 0, {expectedWords(token, {{1, 1}, {2, 1}})}},
        {false, 4, false, 1, {expectedWords(token, {{1, 1}, {2, 1}, {3, 1}}), expectedWords(token, {{1, 2}})}},
        {false, 0, true, 0, {expectedWords(token, {{1, 1}, {2, 1}, {3, 1}})}},
    };
    for (const auto &c : cases) {
        const std::string what = "duplex " + std::to_string(c.duplex) + ", cancel at " + std::to_string(c.cancelAt) +
                                 ", refuse turn " + std::to_string(c.refuseTurn);
        int turnsAsked = 0;
        printer.progress = [&](int done, int) { return done != c.cancelAt; };
        printer.turnOver = [&] {
            ++turnsAsked;
            return !c.refuseTurn;
        };
        EXPECT_FALSE(printer.print(queueChoice(cupsqueues::kDuplex, c.duplex), 2, students(token, 3))) << what;
        EXPECT_TRUE(printer.cancelled()) << what;
        EXPECT_TRUE(printer.error().isEmpty()) << what << printer.error().toStdString();
        EXPECT_EQ(printer.sent(), c.sent) << what;
        EXPECT_EQ(turnsAsked, c.jobs.size() > 1 || c.refuseTurn ? 1 : 0) << what;
        ASSERT_EQ(printer.jobNames().size(), qsizetype(c.jobs.size())) << what;
        for (size_t j = 0; j < c.jobs.size(); ++j) {
            const QString pdf = jobPdf(printer.jobNames()[qsizetype(j)]);
            ASSERT_FALSE(pdf.isEmpty()) << what;
            EXPECT_EQ(pdfprobe::pageTexts(pdf), c.jobs[j]) << what << ", job " << j + 1;
        }
    }
}

// A cancelled PDF export writes no file: an older one stays as it was.
TEST_F(PrintTest, ACancelledPdfFileKeepsTheOldOne)
{
    PrintChoice choice = queueChoice(QString(), false);
    choice.pdfPath = dir.filePath(QStringLiteral("stary.pdf"));
    writeBytes(choice.pdfPath, "poprzedni wynik");
    printer.progress = [](int done, int) { return done < 2; };
    EXPECT_FALSE(printer.print(choice, 2, students(token, 3)));
    EXPECT_TRUE(printer.cancelled());
    EXPECT_EQ(printer.sent(), 0);
    EXPECT_EQ(readBytes(choice.pdfPath), "poprzedni wynik");
    EXPECT_TRUE(turns.empty());
}

// Requests that would spend blanks on nothing are refused with the reason,
// before any job starts.
TEST_F(PrintTest, RefusesWhatCannotPrintRightWithTheReason)
{
    const struct
    {
        bool needsCups;
        QString printerName;
        bool duplex;
        int pages;
        MarginSet margins;
        int students;
        const char *message;
    } cases[] = {
        {false, QStringLiteral("NieMaTakiejDrukarki"), false, 2, marginSet({"10", "200", "15", "287", "10", "200", "15", "287"}),
         1, "Nie ma drukarki „NieMaTakiejDrukarki”"},
        {false, QStringLiteral("NieMaTakiejDrukarki"), false, 2, marginSet({"10", "200", "15", "287", "10", "10", "15", "287"}, "wąski"),
         1, "Zestaw marginesów „wąski” nie wyznacza strony 2"},
        {false, QStringLiteral("NieMaTakiejDrukarki"), false, 1, marginSet({"10", "200", "287", "15"}, "odwrócony"), 1,
         "Zestaw marginesów „odwrócony” nie wyznacza strony 1"},
        {false, QStringLiteral("NieMaTakiejDrukarki"), false, 2, marginSet({"10", "200", "15", "287"}), 0,
         "Nie wybrano żadnego ucznia"},
        {false, QStringLiteral("NieMaTakiejDrukarki"), false, 3, marginSet({"10", "200", "15", "287"}), 1,
         "jedną albo dwie strony"},
        {true, cupsqueues::kSimplex, true, 2, marginSet({"10", "200", "15", "287", "10", "200", "15", "287"}), 1,
         "Drukarka „KordalivaPDF” nie drukuje dwustronnie"},
    };
    const QString cups = cupsqueues::unavailable();
    for (const auto &c : cases) {
        if (c.needsCups && !cups.isEmpty()) {
            ADD_FAILURE() << "no print queues to test with: " << cups.toStdString();
            continue;
        }
        PrintChoice choice;
        choice.printerName = c.printerName;
        choice.duplex = c.duplex;
        choice.margins = c.margins;
        EXPECT_FALSE(printer.print(choice, c.pages, students(token, c.students))) << c.message;
        EXPECT_TRUE(printer.error().contains(QString::fromUtf8(c.message))) << printer.error().toStdString();
        EXPECT_FALSE(printer.cancelled());
        EXPECT_EQ(printer.sent(), 0);
        EXPECT_TRUE(printer.jobNames().isEmpty()) << c.message;
    }
    EXPECT_TRUE(progress.empty());
}

// A class of any size is written student by student: each student's pages
// are asked for when their sheet is written and let go of before the next.
TEST_F(PrintTest, APdfExportHoldsOneStudentsPagesAtATime)
{
    PrintChoice choice = queueChoice(QString(), false);
    choice.pdfPath = dir.filePath(QStringLiteral("klasa.pdf"));
    const int count = 4000;
    // The test's own copies: a copy is detached once the writer let go of its own.
    std::vector<QPicture> handed;
    int mostHeld = 0;
    const bool ok = printer.exportPdf(choice, 1, count, [&](int student, StudentPages &pages) {
        int held = 0;
        for (const QPicture &p : handed)
            held += p.isDetached() ? 0 : 1;
        mostHeld = std::max(mostHeld, held);
        if (student != int(handed.size()))
            return false;
        pages.pages[0] = testPage(QStringLiteral("U%1").arg(student));
        handed.push_back(pages.pages[0]);
        return true;
    });
    ASSERT_TRUE(ok) << printer.error().toStdString();
    EXPECT_EQ(int(handed.size()), count);
    EXPECT_EQ(mostHeld, 0);
    EXPECT_EQ(printer.sent(), count);
    EXPECT_EQ(pdfprobe::pageCount(choice.pdfPath), count);

    // A student that cannot be drawn stops the export: no file is left.
    choice.pdfPath = dir.filePath(QStringLiteral("przerwany.pdf"));
    EXPECT_FALSE(printer.exportPdf(choice, 2, 3, [&](int student, StudentPages &pages) {
        pages.pages[0] = pages.pages[1] = testPage(QStringLiteral("U%1").arg(student));
        return student < 1;
    }));
    EXPECT_FALSE(QFileInfo::exists(choice.pdfPath));
}

#include "core/print/sheetprinter.h"

#include "core/print/pageoutput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The sheets of one job: each a student and the pages on its sides.
struct Sheet
{
    int student;
    std::vector<int> pages;
};

// The sides as the queue gets them, job by job: with duplex or one page a
// job of every student's sheet, otherwise every page 1, then every page 2.
std::vector<std::vector<Sheet>> jobsOf(int pages, bool duplex, int count)
{
    std::vector<std::vector<Sheet>> jobs;
    if (pages == 1 || duplex) {
        std::vector<Sheet> job;
        for (int s = 0; s < count; ++s)
            job.push_back(duplex ? Sheet{s, {0, 1}} : Sheet{s, {0}});
        jobs.push_back(std::move(job));
    } else {
        for (int page = 0; page < 2; ++page) {
            std::vector<Sheet> job;
            for (int s = 0; s < count; ++s)
                job.push_back(Sheet{s, {page}});
            jobs.push_back(std::move(job));
        }
    }
    return jobs;
}

SheetGeometry geometryOf(const PrintChoice &choice, int page, bool onePage)
{
    SheetGeometry g;
    g.paper = choice.paper;
    g.orientation = choice.orientation;
    g.pageRectMm = choice.margins.pageRectMm(page);
    g.onePage = onePage;
    return g;
}

// The time of day to the millisecond, never the same twice in a run, and the
// process: jobs of one document are told apart by it in the queue and in file
// names, also when two programs print in the same millisecond.
QString uniqueStamp()
{
    static qint64 last = 0;
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now <= last)
        now = last + 1;
    last = now;
    return QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("HHmmsszzz")) +
           QString::number(QCoreApplication::applicationPid() % 100000).rightJustified(5, u'0');
}

QString paperName(const PrintChoice &choice)
{
    return QPageSize(choice.paper).name();
}

}  // namespace

QRect SheetPrinter::pageRect(const MarginSet &m, int page, int dpiX, int dpiY, QPoint offset, bool onePage)
{
    SheetGeometry g;
    g.pageRectMm = m.pageRectMm(page);
    g.onePage = onePage;
    return g.deviceRect(dpiX, dpiY, offset);
}

bool SheetPrinter::fitsSheet(const PrintChoice &choice, int pages)
{
    for (int page = 0; page < pages; ++page) {
        const SheetGeometry g = geometryOf(choice, page, pages == 1);
        const QRectF sheet(QPointF(0, 0), g.paperSizeMm());
        const QRectF r = g.pageRectMm;
        if (r.left() < 0 || r.top() < 0 || r.right() > sheet.right() || r.bottom() > sheet.bottom() ||
            r.width() <= 0 || r.height() <= 0)
            return false;
    }
    return true;
}

bool SheetPrinter::checkMargins(const PrintChoice &choice, int pages)
{
    for (int page = 0; page < pages; ++page) {
        const QRectF r = choice.margins.pageRectMm(page);
        if (r.width() <= 0 || r.height() <= 0) {
            // Printing would stretch the page into nothing or mirror it: no blank is spent on that.
            m_error = QStringLiteral("Zestaw marginesów „%1” nie wyznacza strony %2: prawy brzeg musi leżeć na prawo "
                                     "od lewego, a dolny poniżej górnego (lewy %3, prawy %4, górny %5, dolny %6 mm).")
                          .arg(choice.margins.name)
                          .arg(page + 1)
                          .arg(r.left())
                          .arg(r.right())
                          .arg(r.top())
                          .arg(r.bottom());
            return false;
        }
    }
    return true;
}

bool SheetPrinter::draw(QPainter &painter, const StudentPages &student, int page, const QRect &rect,
                        QPoint offset) const
{
    if (drawSide)
        drawSide(painter, page, rect, offset);
    else if (student.paint)
        return student.paint(painter, page, QRectF(rect.left(), rect.top(), rect.width(), rect.height()));
    else
        stretchIntoDeviceRect(painter, student.pages[page], rect);
    return true;
}

bool SheetPrinter::reportProgress(int done, int total)
{
    if (progress && !progress(done, total)) {
        m_cancelled = true;
        return false;
    }
    return true;
}

bool SheetPrinter::checkRequest(const PrintChoice &choice, int pages, int count)
{
    m_error.clear();
    m_cancelled = false;
    m_sent = 0;
    m_jobNames.clear();
    if (pages != 1 && pages != 2) {
        m_error = QStringLiteral("Dokument może mieć jedną albo dwie strony, a nie %1.").arg(pages);
        return false;
    }
    if (count <= 0) {
        m_error = QStringLiteral("Nie wybrano żadnego ucznia do wydruku.");
        return false;
    }
    return checkMargins(choice, pages);
}

bool SheetPrinter::print(const PrintChoice &choice, int pages, const std::vector<StudentPages> &students)
{
    if (!checkRequest(choice, pages, int(students.size())))
        return false;
    if (choice.pdfPath.isEmpty())
        return toQueue(choice, pages, students);
    return toPdf(choice, pages, int(students.size()), [&students](int s, StudentPages &out) {
        out = students[size_t(s)];
        return true;
    });
}

bool SheetPrinter::exportPdf(const PrintChoice &choice, int pages, int count, const PageSource &source)
{
    if (!checkRequest(choice, pages, count))
        return false;
    return toPdf(choice, pages, count, source);
}

// A PDF file is a printer of PdfPageWriter's resolution whose origin is the
// paper's corner. A cancelled export leaves no file (an older one stays).
bool SheetPrinter::toPdf(const PrintChoice &choice, int pages, int count, const PageSource &source)
{
    PdfPageWriter pdf(choice.pdfPath);
    const int total = count;
    for (int s = 0; s < total; ++s) {
        // Scoped to the student: its pictures go before the next is drawn.
        StudentPages student;
        if (!source(s, student))
            return false;
        for (int page = 0; page < pages; ++page) {
            bool drawn = true;
            const auto side = [&](QPainter &painter, const QRect &rect) {
                drawn = draw(painter, student, page, rect, QPoint());
            };
            if (!pdf.addPage(geometryOf(choice, page, pages == 1), side)) {
                m_error = QStringLiteral("Nie można zapisać pliku %1: %2").arg(choice.pdfPath, pdf.error());
                return false;
            }
            // Told by whoever drew it; the file is not written.
            if (!drawn)
                return false;
        }
        if (!reportProgress(s + 1, total))
            return false;
    }
    if (!pdf.finish()) {
        m_error = QStringLiteral("Nie można zapisać pliku %1: %2").arg(choice.pdfPath, pdf.error());
        return false;
    }
    m_sent = total;
    return true;
}

bool SheetPrinter::toQueue(const PrintChoice &choice, int pages, const std::vector<StudentPages> &students)
{
    const QPrinterInfo info = choice.printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                           : QPrinterInfo::printerInfo(choice.printerName);
    if (info.isNull()) {
        m_error = choice.printerName.isEmpty()
                      ? QStringLiteral("Nie ustawiono drukarki domyślnej. Wybierz drukarkę z listy.")
                      : QStringLiteral("Nie ma drukarki „%1”. Wybierz drukarkę z listy.").arg(choice.printerName);
        return false;
    }
    const bool duplex = pages == 2 && choice.duplex;
    // Without the printer's duplex both pages of a student would take two blanks.
    if (duplex && !info.supportedDuplexModes().contains(QPrinter::DuplexShortSide)) {
        m_error = QStringLiteral("Drukarka „%1” nie drukuje dwustronnie. Odznacz „Drukuj w trybie duplex”, "
                                 "aby drukować z odwracaniem kartek.")
                      .arg(info.printerName());
        return false;
    }

    const int count = int(students.size());
    const std::vector<std::vector<Sheet>> jobs = jobsOf(pages, duplex, count);
    const int total = count * int(jobs.size());
    const QString stamp = uniqueStamp();
    const QString document = documentName.isEmpty() ? QStringLiteral("wydruk") : documentName;

    int done = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        if (j > 0 && turnOver && !turnOver()) {
            m_cancelled = true;
            return false;
        }
        const QString name = QStringLiteral("Kordaliva %1 %2-%3").arg(document, stamp).arg(j + 1);

        // Device settings: paper, orientation, duplex; then what the device tells back.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(info.printerName());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setDocName(name);
        printer.setCreator(QStringLiteral("Kordaliva"));
        // The drawing origin is then the paper's corner: the rectangles are placed
        // from the sheet's edges, as the margin sets measure them.
        printer.setFullPage(true);
        if (!printer.setPageSize(QPageSize(choice.paper))) {
            m_error = QStringLiteral("Drukarka „%1” nie przyjmuje papieru %2.").arg(info.printerName(), paperName(choice));
            return false;
        }
        printer.setPageOrientation(choice.orientation);
        printer.setDuplex(duplex ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
        const int dpiX = printer.logicalDpiX();
        const int dpiY = printer.logicalDpiY();
        // Where the drawing origin lies on the paper (zero with the full page):
        // the printable area's offset, taken off every rectangle.
        const QPoint offset = printer.pageRect(QPrinter::DevicePixel).topLeft().toPoint();

        QPainter painter;
        if (!painter.begin(&printer)) {
            m_error = QStringLiteral("Nie można rozpocząć wydruku na drukarce „%1”.").arg(info.printerName());
            return false;
        }
        bool first = true;
        for (const Sheet &sheet : jobs[j]) {
            for (const int page : sheet.pages) {
                if (!first && !printer.newPage()) {
                    painter.end();
                    m_error = QStringLiteral("Drukarka „%1” nie przyjęła kolejnej strony.").arg(info.printerName());
                    return false;
                }
                first = false;
                const QRect rect = pageRect(choice.margins, page, dpiX, dpiY, offset, pages == 1);
                draw(painter, students[size_t(sheet.student)], page, rect, offset);
            }
            ++done;
            if (j + 1 == jobs.size())
                ++m_sent;
            if (!reportProgress(done, total))
                break;
        }
        // A cancelled job still goes out with the sheets drawn so far.
        painter.end();
        m_jobNames << name;
        if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
            m_error = QStringLiteral("Drukarka „%1” nie przyjęła zadania „%2”.").arg(info.printerName(), name);
            m_sent = 0;
            return false;
        }
        // Sides already sent stay; nothing more goes out.
        if (m_cancelled)
            return false;
    }
    return true;
}

int SheetPrinter::paintPreview(QPrinter &printer, const PrintChoice &choice, int pages,
                               const std::vector<StudentPages> &students) const
{
    // The preview's device is set as a queue's would be, so that every side
    // lands where the sheet will have it.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(choice.paper));
    printer.setPageOrientation(choice.orientation);
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    const QPoint offset = printer.pageRect(QPrinter::DevicePixel).topLeft().toPoint();
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    int sides = 0;
    for (const std::vector<Sheet> &job : jobsOf(pages, pages == 2 && choice.duplex, int(students.size()))) {
        for (const Sheet &sheet : job) {
            for (const int page : sheet.pages) {
                if (sides > 0 && !printer.newPage())
                    return sides;
                ++sides;
                draw(painter, students[size_t(sheet.student)], page,
                     pageRect(choice.margins, page, dpiX, dpiY, offset, pages == 1), offset);
            }
        }
    }
    painter.end();
    return sides;
}

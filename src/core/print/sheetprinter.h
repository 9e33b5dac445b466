#pragma once

#include "core/print/marginsets.h"
#include "core/print/printchoice.h"
#include "core/render/renderer.h"

#include <QPicture>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;
class QPrinter;

// One student's drawn pages: as pictures, or drawn straight onto the
// output when paint is set (false: the page could not be drawn).
struct StudentPages
{
    QPicture pages[2];
    std::function<bool(QPainter &painter, int page, const QRectF &target)> paint;
};

// Prints the page pictures of one document for one or many students onto
// the sheets of a print queue, or into a PDF file.
//
// Jobs: two pages with duplex, one job, each student's page 1 and page 2 on
// the two sides of a sheet; one page, one job, a sheet per student, printed
// one-sided even with duplex chosen (two students never share a blank); two
// pages without duplex, a job with every page 1, then turnOver(), then a job
// with every page 2 in the same order. A PDF file holds student after student,
// page 1 then page 2, whatever the duplex choice; a cancelled one is not
// written (an older file stays). Nothing is sent when the request cannot
// print right: an unknown printer, duplex on a printer without it, a margin
// set whose page is empty or turned inside out.
class SheetPrinter
{
public:
    // Asked between the two jobs of a two-page document printed without duplex; false stops.
    std::function<bool()> turnOver;
    // After each student's sheet (side) is sent: false cancels what is left.
    // total counts every sheet side of the print, so two jobs count each student twice.
    std::function<bool(int done, int total)> progress;
    // Names the jobs in the queue: "Kordaliva <documentName> <time><process>-<job>".
    QString documentName;
    // When set, draws each side in place of the student's page picture (a
    // test sheet): the painter's origin lies offset device pixels from the
    // paper's corner, rect is the page's rectangle as the picture would fill it.
    std::function<void(QPainter &painter, int page, const QRect &rect, QPoint offset)> drawSide;

    // Prints every student's pages through choice.printerName (or into choice.pdfPath)
    // on choice.paper/orientation with choice.margins. pages is 1 or 2.
    bool print(const PrintChoice &choice, int pages, const std::vector<StudentPages> &students);
    // Draws the pages of the student at that index; false stops the export (no file).
    using PageSource = std::function<bool(int student, StudentPages &pages)>;
    // Into choice.pdfPath, as print() would, asking for each student's pages
    // only when they are written and letting go of them before the next: a
    // class of any size takes the memory of one student.
    bool exportPdf(const PrintChoice &choice, int pages, int count, const PageSource &source);
    // Draws the sides into a preview's printer in the order the queue would
    // get them, placed as on paper; the number of sides drawn.
    int paintPreview(QPrinter &printer, const PrintChoice &choice, int pages,
                     const std::vector<StudentPages> &students) const;
    QString error() const { return m_error; }  // why print() failed, in Polish
    bool cancelled() const { return m_cancelled; }
    int sent() const { return m_sent; }  // students whose sheets went out completely
    // The names of the jobs the last print() handed to the queue, in order.
    QStringList jobNames() const { return m_jobNames; }

    // The page's rectangle in device pixels of the printable area: trunc(mm*dpi/25.4) - offset,
    // right and bottom exclusive (QRect with right() = exclusive right - 1); a one-page document is
    // shortened by 200 pixels on the right and 20 at the bottom.
    static QRect pageRect(const MarginSet &m, int page, int dpiX, int dpiY, QPoint offset, bool onePage);
    // Whether the page's rectangle lies within the sheet of the choice (for a warning before printing).
    static bool fitsSheet(const PrintChoice &choice, int pages);

private:
    bool toPdf(const PrintChoice &choice, int pages, int count, const PageSource &source);
    bool checkRequest(const PrintChoice &choice, int pages, int count);
    bool toQueue(const PrintChoice &choice, int pages, const std::vector<StudentPages> &students);
    bool checkMargins(const PrintChoice &choice, int pages);
    bool reportProgress(int done, int total);
    bool draw(QPainter &painter, const StudentPages &student, int page, const QRect &rect, QPoint offset) const;

    QString m_error;
    bool m_cancelled = false;
    int m_sent = 0;
    QStringList m_jobNames;
};

#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

// The real print queues that scripts/cups.sh sets up, and the PDF files
// that cups-pdf writes for their jobs.
namespace cupsqueues {

inline const QString kSimplex = QStringLiteral("KordalivaPDF");
inline const QString kDuplex = QStringLiteral("KordalivaPDFDuplex");

// Empty when cupsd runs and both queues are there; otherwise why not.
QString unavailable();
// Where cups-pdf puts this user's jobs (from its "kordaliva" configuration).
QString outputFolder();
// The PDF of the job of that name, once cups-pdf has finished it; waits up to
// timeoutMs. Empty when none came (the reason goes to *why).
QString waitForJob(const QString &jobName, int timeoutMs, QString *why);
// Job names in the output folder whose names contain token: how many arrived so far.
int filesContaining(const QString &token);
// How the queue took the job: its "sides" attribute ("one-sided",
// "two-sided-short-edge", ...). Empty when the job is unknown.
QString sidesOf(const QString &queue, const QString &jobName);

}  // namespace cupsqueues

// Tests that print through CUPS fail, with the reason, where the queues are not there.
#define REQUIRE_CUPS()                                                           \
    do {                                                                         \
        const QString why_ = cupsqueues::unavailable();                          \
        if (!why_.isEmpty())                                                     \
            FAIL() << "no print queues to test with: " << why_.toStdString();    \
    } while (false)

// What poppler tells about a PDF.
namespace pdfprobe {

struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;  // points from the page's top left corner
};
struct Page
{
    std::vector<Word> words;
};

int pageCount(const QString &pdf);
// The size of a page as shown (rotation applied), in millimetres.
QSizeF pageSizeMm(const QString &pdf, int page);
// Every page's words, pages in order.
std::vector<Page> words(const QString &pdf);
// The words of every page joined with blanks, pages in order.
QStringList pageTexts(const QString &pdf);
// The dark part of a 4 mm square around (xMm, yMm) on the page (1-based),
// in mm from the page's top left corner, found on a 1200 dpi picture: around
// a corner of a black mark, the mark's two edges at that corner.
std::optional<QRectF> darkBox(const QString &pdf, int page, double xMm, double yMm);
// The dark part of a region of the page (mm), found on a picture of dpi.
std::optional<QRectF> darkBox(const QString &pdf, int page, const QRectF &regionMm, int dpi);

}  // namespace pdfprobe

#pragma once

#include "core/print/marginsets.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

// What the print dialog hands to printing: where the sheets go, on what
// paper, and where each page picture lies on the sheet.
struct PrintChoice
{
    QString printerName;  // a print queue; empty: the system's default
    QString pdfPath;      // when not empty, a PDF file instead of a queue
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool duplex = false;
    MarginSet margins;
};

#include "modal.h"
#include "ui/print/batchpreview.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// The preview draws what it is given, page by page, and zooms by keys.
TEST(BatchPreviewTest, PagesByKeysZoomAndEscape)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    int paints = 0;
    TFPodgladWydruku preview(
        printer,
        [&](QPrinter &p) {
            ++paints;
            QPainter painter(&p);
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    p.newPage();
                painter.drawText(100, 100, QStringLiteral("strona %1").arg(i + 1));
            }
        },
        QStringLiteral("Podgląd wydruku"));
    const int result = runModal(preview, [&] {
        QApplication::setActiveWindow(&preview);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        EXPECT_GE(paints, 1);
        EXPECT_EQ(preview.PodgladWidget->pageCount(), 3);
        EXPECT_EQ(preview.StronaLabel->text(), QStringLiteral("Strona 1 z 3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        EXPECT_EQ(preview.PodgladWidget->currentPage(), 2);
        EXPECT_EQ(preview.StronaLabel->text(), QStringLiteral("Strona 2 z 3"));
        const qreal fitted = preview.PodgladWidget->zoomFactor();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_GT(preview.PodgladWidget->zoomFactor(), fitted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_LT(preview.PodgladWidget->zoomFactor(), fitted);
        QTest::keyClick(&preview, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

/*
 * Checks that Qt's built-in dialogs come out in Polish, both in their button labels and in how
 * they write sizes and dates. One test installs the translation over an American default locale
 * and reads the buttons; the other opens a modal file dialog through QtDialogs and reads its cells
 * from a timer callback. Both change the process-wide default locale, so they keep the old one and
 * set it again at their end.
 */
#include "ui/app/polish.h"
#include "ui/app/qtdialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QPushButton>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QStringList buttonTexts(QWidget &dialog)
{
    QStringList out;
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
        for (QAbstractButton *b : box->buttons())
            out << b->text();
    return out;
}

// Qt's own dialogs speak Polish whatever the system's locale is.
TEST(PolishTest, QtsOwnDialogsArePolishOnAnySystem)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(polish::install(*qApp)) << "qtbase_pl from qt6-translations-l10n is missing";
    EXPECT_EQ(QLocale().language(), QLocale::Polish);

    QFileDialog files(nullptr, QStringLiteral("Otwórz plik"));
    // A native dialog has no child QDialogButtonBox, so buttonTexts() would return an empty list.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList fileButtons = buttonTexts(files);
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("Anuluj"))) << fileButtons.join(u'|').toStdString();
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("&Zachowaj")) || fileButtons.contains(QStringLiteral("&Zapisz")))
        << fileButtons.join(u'|').toStdString();

    QInputDialog input;
    input.setOption(QInputDialog::NoButtons, false);
    // QInputDialog builds its layout only when it is shown, so there are no buttons to read before
    // this.
    input.show();
    const QStringList inputButtons = buttonTexts(input);
    input.hide();
    EXPECT_TRUE(inputButtons.contains(QStringLiteral("Anuluj"))) << inputButtons.join(u'|').toStdString();

    // The rest of this test program goes on as it was.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QLocale::setDefault(before);
}

// Qt writes a file's size and date in the system's locale, which is no
// Polish one on most school servers and on CI.
TEST(PolishTest, FileDialogWritesSizesAndDatesThePolishWay)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Klasa 2b.kdl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(700, 'x'));
    file.close();
    const QDateTime when(QDate(2026, 12, 18), QTime(9, 5));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Setting the time needs an open file. It is done on a second, read-only opening, after the
    // writing is closed, so that no late write renews the date.
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();

    QString size, date;
    // Queued before openFileName(), which blocks until the dialog closes; the callback runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The cells are read through the proxy, as the view shows them. Without a proxy over a
        // QFileSystemModel both strings stay empty and the comparisons below fail.
        QAbstractProxyModel *shown = dialog->proxyModel();
        auto *files = shown ? qobject_cast<QFileSystemModel *>(shown->sourceModel()) : nullptr;
        if (files) {
            // The model reads the folder on a thread of its own.
            QTest::qWaitFor([&] { return files->index(path).isValid() && files->size(files->index(path)) == 700; });
            const QModelIndex name = shown->mapFromSource(files->index(path));
            // QFileSystemModel keeps the size in column 1 and the modification date in column 3.
            size = name.siblingAtColumn(1).data().toString();
            date = name.siblingAtColumn(3).data().toString();
        }
        dialog->reject();
    });
    QtDialogs dialogs;
    EXPECT_FALSE(dialogs.openFileName(QStringLiteral("Otwórz plik"), dir.path(), QStringLiteral("Kordaliva (*.kdl)")));
    EXPECT_EQ(date, QLocale().toString(when, QLocale::ShortFormat));
    // Day 18 cannot be a month, so a month-first format is caught here.
    EXPECT_TRUE(date.startsWith(QStringLiteral("18.12.2026"))) << date.toStdString();
    EXPECT_EQ(size, QLocale().formattedDataSize(700));
    EXPECT_FALSE(size.contains(QStringLiteral("bytes"))) << size.toStdString();
    QLocale::setDefault(before);
}

}  // namespace

#include "ui/app/polish.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QPushButton>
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
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList fileButtons = buttonTexts(files);
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("Anuluj"))) << fileButtons.join(u'|').toStdString();
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("&Zachowaj")) || fileButtons.contains(QStringLiteral("&Zapisz")))
        << fileButtons.join(u'|').toStdString();

    QInputDialog input;
    input.setOption(QInputDialog::NoButtons, false);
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

}  // namespace

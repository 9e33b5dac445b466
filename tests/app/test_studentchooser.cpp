#include "testenv.h"
#include "ui/app/mainwindow.h"
#include "ui/app/studentchooser.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(StudentChooserTest, AllTickedInTreeOrderAndNoneIsRefused)
{
    TestEnv t;
    TFWyborUczniow chooser(t.env);
    chooser.setup(QStringLiteral("Drukuj dla wielu uczniów"),
                  {QString(), QStringLiteral("Adamski Adam"), QStringLiteral("Żak Zenon")}, DocId::ArkuszStr2b);
    chooser.show();
    QApplication::setActiveWindow(&chooser);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Drukuj dla wielu uczniów"));
    EXPECT_EQ(chooser.document(), DocId::ArkuszStr2b);
    EXPECT_EQ(chooser.UczniowieListBox->item(0)->text(), TFGlowna::kNoNameLabel);
    EXPECT_EQ(chooser.students(), (QStringList{QString(), QStringLiteral("Adamski Adam"), QStringLiteral("Żak Zenon")}));

    chooser.UczniowieListBox->item(1)->setCheckState(Qt::Unchecked);
    chooser.DokumentComboBox->setCurrentIndex(catalogue::index(DocId::Koniec));
    EXPECT_EQ(chooser.students(), (QStringList{QString(), QStringLiteral("Żak Zenon")}));
    EXPECT_EQ(chooser.document(), DocId::Koniec);

    chooser.OdznaczButton->click();
    QTest::keyClick(chooser.UczniowieListBox, Qt::Key_Return);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Nie zaznaczono żadnego ucznia"));
    EXPECT_TRUE(chooser.isVisible());

    // Space ticks the current student; Enter goes on.
    chooser.UczniowieListBox->setFocus();
    chooser.UczniowieListBox->setCurrentRow(2);
    QTest::keyClick(chooser.UczniowieListBox, Qt::Key_Space);
    QTest::keyClick(chooser.UczniowieListBox, Qt::Key_Return);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.students(), QStringList{QStringLiteral("Żak Zenon")});
}

/*
 * Drives the dialog that picks students and a document for printing. setup() gets the student
 * keys, the document to start with and, if wanted, flags for the documents each student has filled
 * in. From these follow the row texts and the ticks, and both are worked out again when another
 * document is chosen. Going on may raise questions first; once the dialog is accepted, the choice
 * is read from students(), document() or selection().
 */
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
    // No flags are given here, so all rows start ticked. The empty key stands for a student
    // without a name: the row shows kNoNameLabel, while students() returns the key itself.
    chooser.setup(QStringLiteral("Drukuj dla wielu uczniów"),
                  {QString(), QStringLiteral("Adamski Adam"), QStringLiteral("Żak Zenon")}, DocId::ArkuszStr2b);
    chooser.show();
    // Key presses and focus need an active window.
    QApplication::setActiveWindow(&chooser);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Drukuj dla wielu uczniów"));
    EXPECT_EQ(chooser.document(), DocId::ArkuszStr2b);
    EXPECT_EQ(chooser.UczniowieListBox->item(0)->text(), TFGlowna::kNoNameLabel);
    EXPECT_EQ(chooser.students(), (QStringList{QString(), QStringLiteral("Adamski Adam"), QStringLiteral("Żak Zenon")}));

    // Row 1 is Adamski, so the empty key and Żak remain, still in the order they were given.
    chooser.UczniowieListBox->item(1)->setCheckState(Qt::Unchecked);
    chooser.DokumentComboBox->setCurrentIndex(catalogue::index(DocId::Koniec));
    EXPECT_EQ(chooser.students(), (QStringList{QString(), QStringLiteral("Żak Zenon")}));
    EXPECT_EQ(chooser.document(), DocId::Koniec);

    // Unticks all rows. Return then tries to go on, but with nobody ticked a message comes up and
    // the dialog stays open.
    chooser.OdznaczButton->click();
    QTest::keyClick(chooser.UczniowieListBox, Qt::Key_Return);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Nie zaznaczono żadnego ucznia"));
    EXPECT_TRUE(chooser.isVisible());

    // Space ticks the current student; Enter goes on.
    chooser.UczniowieListBox->setFocus();
    // Row 2 is Żak. With everything else unticked, his is the one key left in the result.
    chooser.UczniowieListBox->setCurrentRow(2);
    QTest::keyClick(chooser.UczniowieListBox, Qt::Key_Space);
    QTest::keyClick(chooser.UczniowieListBox, Qt::Key_Return);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.students(), QStringList{QStringLiteral("Żak Zenon")});
}

namespace {

TFWyborUczniow::Filled filledWith(std::initializer_list<DocId> ids)
{
    // The braces set all flags to false, so a document that is not in the list counts as empty.
    // The position is the catalogue index, not the value of DocId.
    TFWyborUczniow::Filled f{};
    for (DocId id : ids)
        f[size_t(catalogue::index(id))] = true;
    return f;
}

}  // namespace

TEST(StudentChooserTest, TellsWhoHasTheDocumentTicksOnlyThemAndAsksBeforeAnEmptyOne)
{
    TestEnv t;
    TFWyborUczniow chooser(t.env);
    const QStringList keys{QStringLiteral("Adamski Adam"), QStringLiteral("Nowak Anna"), QStringLiteral("Żak Zenon"),
                           QStringLiteral("Zieliński Jan")};
    // The flags run parallel to the keys: Adamski has the ordinary certificate, Nowak the one with
    // distinction, Żak neither and Zieliński both.
    chooser.setup(QStringLiteral("Drukuj dla wielu uczniów"), keys, DocId::Klasa1,
                  {filledWith({DocId::Klasa1}), filledWith({DocId::Klasa1wyr}), filledWith({}),
                   filledWith({DocId::Klasa1, DocId::Klasa1wyr})});
    chooser.show();
    struct Row
    {
        QString text;
        bool ticked;
    };
    // Reads the list widget as it stands at the call, so it has to be called again after a change
    // of document.
    const auto rows = [&] {
        std::vector<Row> out;
        for (int i = 0; i < chooser.UczniowieListBox->count(); ++i)
            out.push_back({chooser.UczniowieListBox->item(i)->text(),
                           chooser.UczniowieListBox->item(i)->checkState() == Qt::Checked});
        return out;
    };
    auto shown = rows();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Adamski Adam — wypełnione"));
    // Nowak counts as empty here: only the ordinary certificate is asked about, and hers is the
    // one with distinction.
    EXPECT_EQ(shown[1].text, QStringLiteral("Nowak Anna — puste"));
    EXPECT_TRUE(shown[0].ticked);
    EXPECT_FALSE(shown[1].ticked);
    EXPECT_FALSE(shown[2].ticked);
    EXPECT_TRUE(shown[3].ticked);

    // The year as one choice: each student's own certificate of the pair.
    const int pairIndex = chooser.DokumentComboBox->findText(TFWyborUczniow::pairLabel(0));
    // findText() gives -1 when the entry is missing, and setCurrentIndex(-1) would clear the
    // choice.
    ASSERT_GE(pairIndex, 0);
    EXPECT_EQ(TFWyborUczniow::pairLabel(0), QStringLiteral("świadectwo klasy I (zwykłe lub z wyróżnieniem) – MEN-I/17/2"));
    chooser.DokumentComboBox->setCurrentIndex(pairIndex);
    shown = rows();
    EXPECT_EQ(shown[0].text, QStringLiteral("Adamski Adam — zwykłe"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Nowak Anna — z wyróżnieniem"));
    EXPECT_EQ(shown[2].text, QStringLiteral("Żak Zenon — puste"));
    EXPECT_EQ(shown[3].text, QStringLiteral("Zieliński Jan — oba wypełnione"));
    // For the pair, either certificate is enough for a tick, so Nowak is ticked now and Żak alone
    // is not.
    EXPECT_EQ((std::vector<bool>{shown[0].ticked, shown[1].ticked, shown[2].ticked, shown[3].ticked}),
              (std::vector<bool>{true, true, false, true}));

    // An empty one ticked by hand: asked first, "Nie" goes back to the list.
    chooser.UczniowieListBox->item(2)->setCheckState(Qt::Checked);
    t.dialogs.answers = {MsgAnswer::No};
    chooser.DalejButton->click();
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text,
              QStringLiteral("1 uczeń ma puste świadectwo: Żak Zenon.\nCzy mimo to wydrukować te świadectwa?"));
    EXPECT_TRUE(chooser.isVisible());

    // "Tak", then the student with both is asked for: "Tak" gives the distinction one.
    t.dialogs.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    chooser.DalejButton->click();
    // The list was not cleared: one question from the first try, then the empty certificate and
    // the double one, in that order.
    ASSERT_EQ(t.dialogs.shown.size(), 3u);
    EXPECT_TRUE(t.dialogs.shown[2].text.startsWith(QStringLiteral("Uczniowie: Zieliński Jan mają wypełnione oba")));
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    // Żak has neither certificate and gets the ordinary one. Zieliński gets the one with
    // distinction because the last question was answered with "Tak".
    const std::vector<std::pair<QString, DocId>> expected{{keys[0], DocId::Klasa1},
                                                          {keys[1], DocId::Klasa1wyr},
                                                          {keys[2], DocId::Klasa1},
                                                          {keys[3], DocId::Klasa1wyr}};
    EXPECT_EQ(chooser.selection(), expected);
}

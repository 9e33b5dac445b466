#include "../transfer/transferclass.h"
#include "modal.h"
#include "testenv.h"

#include "core/documents/transfer.h"
#include "core/people/schooltemplate.h"
#include "ui/documents/documenteditor.h"
#include "ui/transfer/classtransferwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using classtransfer::Choice;
using D = DocId;

// Which certificates of every pair a student has filled.
enum class Holds { Plain, Distinction, None, Both };

struct Pupil
{
    const char *surname;
    Holds holds;
    const char *number;  // the register number of the student's record
    bool sheetsFilled;   // every page with results holds values of its own
};

// Anioł: plain certificates, empty sheets; Bąk: distinction, sheets with
// values of their own; Cichy: none; Duda: both; Ekiert: plain, no register
// number, sheets filled.
const Pupil kPupils[] = {
    {"Anioł", Holds::Plain, "1", false},      {"Bąk", Holds::Distinction, "2", true},
    {"Cichy", Holds::None, "3", false},       {"Duda", Holds::Both, "4", false},
    {"Ekiert", Holds::Plain, "", true},
};

QByteArray classOf(const Pupil *begin, const Pupil *end)
{
    QStringList lines;
    for (const Pupil *p = begin; p != end; ++p) {
        StudentRecord s;
        s.Nazwisko_DATA_EDIT = QString::fromUtf8(p->surname);
        s.Imie_DATA_EDIT = QStringLiteral("Ewa");
        s.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        s.NrDziennika_DATA_EDIT = QString::fromUtf8(p->number);
        s.key = s.formKey();
        DocumentSet docs;
        docs.clearAll();
        for (const certificatepair::Pair &pair : certificatepair::all()) {
            if (p->holds == Holds::Plain || p->holds == Holds::Both)
                fillCertificate(docs[pair.plain], s.Nazwisko_DATA_EDIT);
            if (p->holds == Holds::Distinction || p->holds == Holds::Both)
                fillCertificate(docs[pair.distinction], s.Nazwisko_DATA_EDIT + QStringLiteral(" wyr"));
        }
        if (p->sheetsFilled) {
            for (DocId page : {D::ArkuszStr2, D::ArkuszStr3, D::ArkuszStr4, D::ArkuszStr5, D::ArkuszStr2b,
                               D::ArkuszStr3b, D::ArkuszStr4b})
                fillWith(docs[page], QStringLiteral("stare"));
        }
        lines += ClassFile::entryLinesOf(s.key, s, docs);
    }
    return linefile::join(lines);
}

QByteArray wholeClass()
{
    return classOf(std::begin(kPupils), std::end(kPupils));
}

struct TransferWindowTest : ::testing::Test
{
    TestEnv t;
    StudentRecord student;
    DocumentSet documents;
    ClassFile classFile{t.env, student, documents};
    SchoolTemplate schoolTemplate{t.env};
    std::unique_ptr<TFPrzepisanieSwiadectw> w;
    int copied = 0;

    void SetUp() override { QDir().mkpath(t.dataDir); }
    QString work() { return classFile.strFunSciezkaPlikuRoboczego(); }
    QByteArray working() { return readBytes(work()); }
    int rewrites() { return t.platform.replacesTo[work()]; }

    void openClass(const QByteArray &bytes, std::optional<certificatepair::Pair> pair = std::nullopt)
    {
        writeBytes(work(), bytes);
        w = std::make_unique<TFPrzepisanieSwiadectw>(t.env, classFile);
        w->onCopied = [this] { ++copied; };
        ASSERT_TRUE(w->open(pair));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
    }
    // The choice made in the window's lists, as the teacher makes it.
    void choose(const Choice &c)
    {
        const auto &pairs = certificatepair::all();
        w->SwiadectwoComboBox->setCurrentIndex(int(std::find(pairs.begin(), pairs.end(), c.pair) - pairs.begin()));
        const std::vector<classtransfer::Sheet> sheets = classtransfer::sheetsFor(c.pair);
        for (size_t i = 0; i < sheets.size(); ++i) {
            if (sheets[i].pages == c.pages)
                w->StronaComboBox->setCurrentIndex(int(i));
        }
        w->KolumnaComboBox->setCurrentIndex(c.column - 1);
        w->NazwyCheckBox->setChecked(c.withNames);
        ASSERT_EQ(w->choice().pages, c.pages);
        ASSERT_EQ(w->choice().column, c.column);
    }
    // Keys go where a user's would: to the widget with the focus.
    QWidget *focus() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f : w.get();
    }

    // Each student in turn through the page editors' own copy button and
    // "OK", as a teacher does it today.
    QByteArray perStudent(const QByteArray &bytes, const Choice &c)
    {
        writeBytes(work(), bytes);
        EditorServices services{&t.env, &classFile, &student, &documents, &schoolTemplate};
        std::map<DocId, std::unique_ptr<TFDokument>> editors;
        for (const QString &key : ClassFile::keysOf(bytes)) {
            EXPECT_TRUE(classFile.bFunWczytajDaneUcznia(key));
            const bool plain = certificatepair::isFilled(documents[c.pair.plain]);
            const bool distinction = certificatepair::isFilled(documents[c.pair.distinction]);
            if (plain == distinction)
                continue;
            const DocId certificate = plain ? c.pair.plain : c.pair.distinction;
            for (DocId page : c.pages) {
                auto &e = editors[page];
                if (!e)
                    e = std::make_unique<TFDokument>(page, services);
                e->show();
                for (int i = 0; i < e->CertificateChoice->count(); ++i) {
                    if (transfer::certificateForChoice(page, i) == certificate)
                        e->CertificateChoice->setCurrentIndex(i);
                }
                if (e->ColumnChoice)
                    e->ColumnChoice->setCurrentIndex(c.column - 1);
                e->NamesCheck->setChecked(c.withNames);
                e->LoadCertificateButton->click();
                e->OKButton->click();
                EXPECT_FALSE(e->isVisible());
            }
        }
        return working();
    }
};

TEST_F(TransferWindowTest, TheWholeClassGetsWhatEachStudentsOwnCopyGivesAndTheEmptyNumber)
{
    const Choice cases[] = {
        {{D::Klasa1, D::Klasa1wyr}, {D::ArkuszStr2, D::ArkuszStr3}, 1, true},
        {{D::Klasa2, D::Klasa2wyr}, {D::ArkuszStr4, D::ArkuszStr5}, 3, false},
        {{D::Koniec, D::Koniecwyr}, {D::ArkuszStr2}, 4, true},
        {{D::Klasa2a, D::Klasa2awyr}, {D::ArkuszStr3b}, 1, false},
        {{D::Konieca, D::Koniecawyr}, {D::ArkuszStr4b}, 2, true},
    };
    const QByteArray original = wholeClass();
    for (const Choice &c : cases) {
        SCOPED_TRACE(catalogue::type(c.pages.front()).idName.toStdString() + " column " + std::to_string(c.column));
        openClass(original);
        choose(c);
        const int before = rewrites();
        t.dialogs.answers = {MsgAnswer::Yes};  // Bąk's and Ekiert's columns hold values of their own
        QTest::mouseClick(w->PrzepiszButton, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(rewrites(), before + 1);
        const QByteArray classWide = working();
        ASSERT_NE(classWide, original);

        const QByteArray byHand = perStudent(original, c);
        for (const Pupil &p : kPupils) {
            const QString key = QString::fromUtf8(p.surname) + QStringLiteral(" Ewa");
            SCOPED_TRACE(key.toStdString());
            StudentRecord record;
            const auto mine = documentsOf(classWide, key, &record);
            const auto theirs = documentsOf(byHand, key);
            const auto old = documentsOf(original, key);
            ASSERT_TRUE(mine && theirs && old);
            for (const DocumentType &type : catalogue::all()) {
                Document expected = (*theirs)[type.id];
                const QString number = classtransfer::numberField(type.id, c.column);
                const bool target = std::find(c.pages.begin(), c.pages.end(), type.id) != c.pages.end();
                if (target && !number.isEmpty() && (p.holds == Holds::Plain || p.holds == Holds::Distinction)) {
                    // What the page's own copy leaves: the number stays as the sheet had it.
                    EXPECT_EQ(expected.text(number), (*old)[type.id].text(number));
                    if (expected.text(number).isEmpty())
                        expected.setText(number, record.NrDziennika_DATA_EDIT);
                }
                EXPECT_EQ(fieldDifferences((*mine)[type.id], expected), QString()) << type.idName.toStdString();
                if (target && p.holds != Holds::Plain && p.holds != Holds::Distinction) {
                    EXPECT_EQ(fieldDifferences((*mine)[type.id], (*old)[type.id]), QString());
                }
                if (target && p.holds == Holds::Plain && !p.sheetsFilled) {
                    EXPECT_NE(fieldDifferences((*mine)[type.id], (*old)[type.id]), QString());
                }
            }
        }
    }
}

TEST_F(TransferWindowTest, StudentsWithoutTheCertificateAreListedBeforeAndNamedAfter)
{
    openClass(wholeClass(), certificatepair::Pair{D::Klasa1, D::Klasa1wyr});
    ASSERT_EQ(w->UczniowieList->topLevelItemCount(), 5);
    const auto row = [&](int i) {
        const QTreeWidgetItem *item = w->UczniowieList->topLevelItem(i);
        return item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    };
    EXPECT_EQ(row(0), QStringLiteral("Anioł Ewa|zwykłe|do przepisania"));
    EXPECT_EQ(row(1), QStringLiteral("Bąk Ewa|z wyróżnieniem|do przepisania, zastąpi inne dane"));
    EXPECT_EQ(row(2), QStringLiteral("Cichy Ewa||pominięty: brak świadectwa"));
    EXPECT_EQ(row(3), QStringLiteral("Duda Ewa||pominięty: wypełnione oba świadectwa"));
    EXPECT_EQ(row(4), QStringLiteral("Ekiert Ewa|zwykłe|do przepisania, zastąpi inne dane"));
    EXPECT_EQ(w->SummaryLabel->text(), classtransfer::summary(w->plan()));
    EXPECT_TRUE(w->SummaryLabel->text().contains(
        QStringLiteral("Świadectwo przepisane zostanie uczniom: 3 (zwykłe: 2, z wyróżnieniem: 1).")));

    t.dialogs.answers = {MsgAnswer::Yes};
    QTest::mouseClick(w->PrzepiszButton, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    const ScriptedDialogs::Shown &done = t.dialogs.shown.back();
    EXPECT_EQ(done.caption, TFPrzepisanieSwiadectw::kCaption);
    EXPECT_EQ(done.icon, MsgIcon::Information);
    EXPECT_TRUE(done.text.startsWith(QStringLiteral("Przepisano świadectwa uczniów: 3.\nZapisane kolumny: kolumna 1 na "
                                                    "„MEN-I/45/2 arkusz str 2”, kolumna 1 na „MEN-I/45/2 arkusz "
                                                    "str 3”.")))
        << done.text.toStdString();
    EXPECT_TRUE(done.text.contains(QStringLiteral("Nr kolejny w dzienniku uzupełniono uczniom: 1.")));
    EXPECT_TRUE(done.text.contains(QStringLiteral(": Cichy Ewa.")));
    EXPECT_TRUE(done.text.contains(QStringLiteral("zwykłe i z wyróżnieniem: Duda Ewa.")));
    EXPECT_EQ(copied, 1);
}

TEST_F(TransferWindowTest, OtherValuesAreOverwrittenOnlyAfterYes)
{
    const QByteArray original = wholeClass();
    openClass(original, certificatepair::Pair{D::Klasa1a, D::Klasa1awyr});
    ASSERT_EQ(w->choice().pages, std::vector<DocId>{D::ArkuszStr2b});
    const int before = rewrites();

    t.dialogs.answers = {MsgAnswer::No};
    QTest::mouseClick(w->PrzepiszButton, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(t.dialogs.shown[0].caption, TFPrzepisanieSwiadectw::kCaption);
    EXPECT_TRUE(t.dialogs.shown[0].text.contains(QStringLiteral(":\nBąk Ewa, Ekiert Ewa\n\n")))
        << t.dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(working(), original);
    EXPECT_EQ(rewrites(), before);
    EXPECT_EQ(copied, 0);

    t.dialogs.answers = {MsgAnswer::Yes};
    QTest::mouseClick(w->PrzepiszButton, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rewrites(), before + 1);
    EXPECT_EQ(copied, 1);
    const auto bak = documentsOf(working(), QStringLiteral("Bąk Ewa"));
    EXPECT_EQ((*bak)[D::ArkuszStr2b].text(QStringLiteral("ZMIENNA_EduOcn1_DATA_COMBOBOX")),
              QStringLiteral("PolskiOcn Bąk wyr"));
    // The number the sheet had stays; pages not chosen keep their own values.
    EXPECT_EQ((*bak)[D::ArkuszStr2b].text(QStringLiteral("ZMIENNA_NrDziennika1_DATA_EDIT")),
              QStringLiteral("NrDziennika1 stare"));
    EXPECT_EQ((*bak)[D::ArkuszStr3b].text(QStringLiteral("ZMIENNA_EduOcn1_DATA_COMBOBOX")),
              QStringLiteral("EduOcn1 stare"));

    // The sheets hold it all now: nothing to write, nothing asked.
    openClass(working(), certificatepair::Pair{D::Klasa1a, D::Klasa1awyr});
    t.dialogs.shown.clear();
    QTest::mouseClick(w->PrzepiszButton, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(QStringLiteral("Nic nie zostało przepisane.")));
    EXPECT_EQ(rewrites(), before + 1);
}

TEST_F(TransferWindowTest, AFailedRewriteLeavesTheClassAsItWasAndTheWindowOpen)
{
    const QByteArray original = wholeClass();
    openClass(original, certificatepair::Pair{D::Klasa1, D::Klasa1wyr});
    t.platform.failReplaceTo[work()] = ENOSPC;
    t.dialogs.answers = {MsgAnswer::Yes};
    QTest::mouseClick(w->PrzepiszButton, Qt::LeftButton);
    ASSERT_FALSE(t.dialogs.shown.empty());
    EXPECT_EQ(t.dialogs.shown.back().icon, MsgIcon::Error);
    EXPECT_TRUE(t.dialogs.shown.back().text.startsWith(QStringLiteral("Błąd podczas próby przeniesienia pliku")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(working(), original);
    EXPECT_EQ(copied, 0);
}

TEST_F(TransferWindowTest, KeysAloneChooseCopyAndCancel)
{
    const QByteArray original = classOf(std::begin(kPupils), std::begin(kPupils) + 1);
    openClass(original, certificatepair::Pair{D::Klasa2, D::Klasa2wyr});
    EXPECT_EQ(focus(), w->SwiadectwoComboBox);
    EXPECT_TRUE(w->NazwyCheckBox->isChecked());
    EXPECT_EQ(w->KolumnaComboBox->currentIndex(), 1);

    // Tab goes down the window and round again.
    const QWidget *order[] = {w->StronaComboBox, w->KolumnaComboBox, w->NazwyCheckBox, w->UczniowieList,
                              w->PrzepiszButton, w->AnulujButton,    w->SwiadectwoComboBox};
    for (const QWidget *next : order) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(focus(), next) << (focus() ? focus()->objectName().toStdString() : "none");
    }
    QTest::keyClick(focus(), Qt::Key_Backtab);
    EXPECT_EQ(focus(), w->AnulujButton);

    // The labels' letters reach their lists; arrows choose in them.
    QTest::keyClick(w.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(focus(), w->KolumnaComboBox);
    QTest::keyClick(focus(), Qt::Key_Down);
    EXPECT_EQ(w->choice().column, 3);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(focus(), w->StronaComboBox);
    QTest::keyClick(w.get(), Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(focus(), w->SwiadectwoComboBox);
    w->hide();

    // Escape leaves without writing.
    EXPECT_EQ(runModal(*w, [&] { QTest::keyClick(focus(), Qt::Key_Escape); }), QDialog::Rejected);
    EXPECT_EQ(working(), original);

    // Enter in a list copies; Space unticks the names first.
    w->open();
    EXPECT_EQ(runModal(*w,
                       [&] {
                           w->NazwyCheckBox->setFocus();
                           QTest::keyClick(focus(), Qt::Key_Space);
                           EXPECT_FALSE(w->choice().withNames);
                           w->KolumnaComboBox->setFocus();
                           QTest::keyClick(focus(), Qt::Key_Return);
                       }),
              QDialog::Accepted);
    EXPECT_EQ(copied, 1);
    const auto docs = documentsOf(working(), QStringLiteral("Anioł Ewa"));
    EXPECT_EQ((*docs)[D::ArkuszStr2].text(QStringLiteral("ZMIENNA_EduOcn13_DATA_EDIT")),
              QStringLiteral("PolskiOcn Anioł"));
    EXPECT_EQ((*docs)[D::ArkuszStr2].text(QStringLiteral("ZMIENNA_EduOpis1_DATA_EDIT")), QString());
}

}  // namespace

/*
 * Checks the marks on the class tree: a filled document is drawn bold with a dot, and a student
 * shows how many certificates and sheet pages are filled. The mark lives beside the node's own
 * text, which stays the plain label by which commands find it. The fixture starts the program on a
 * class of two students; edit() and the grade table then change documents through the window's
 * commands, and shownFilled() and shownStudent() read back what the tree shows.
 */
#include "apptest.h"
#include "classbuilder.h"
#include "keyboard.h"

#include "ui/app/treemarks.h"
#include "ui/documents/documenteditor.h"
#include "ui/grades/gradetablemodel.h"
#include "ui/grades/gradetableview.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A grade field of the yearly certificates; these tests use it for both Klasa1 and Klasa2.
const QString kPolish = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
const QString kGrade = QStringLiteral("ZMIENNA_EduOcn11_DATA_EDIT");

// The tree's marks of filled documents, through the commands that change them.
struct TreeMarksTest : ::testing::Test
{
    AppTest a;
    // Both point into objects owned by "a" and are set at the end of SetUp().
    Application *app = nullptr;
    TFGlowna *w = nullptr;
    const QString anna = QStringLiteral("Kowalska Anna");
    const QString jan = QStringLiteral("Nowak Jan");

    void SetUp() override
    {
        // Comes before the start, so that the documents are ready when a test opens an editor.
        a.calibrateEveryDocument();
        // Jan gets one filled certificate and one filled sheet page, Anna nothing. He is added
        // first, yet the tree lists Anna first. If the start fails, the ASSERT leaves the pointers
        // null and the test body is not run.
        ASSERT_TRUE(a.startOnClass(ClassBuilder()
                                       .add(QStringLiteral("Nowak"), QStringLiteral("Jan"), true,
                                            [](DocumentSet &d) {
                                                d[DocId::Klasa2].setText(kPolish, QStringLiteral("dobry"));
                                                d[DocId::ArkuszStr6b].setMemoLines(QStringLiteral("ZMIENNA_Ocena1_DATA_MEMO"),
                                                                                   {QStringLiteral("bdb")});
                                            })
                                       .add(QStringLiteral("Kowalska"), QStringLiteral("Anna"))
                                       .bytes()));
        app = a.app.get();
        w = &app->mainWindow();
    }
    QTreeWidgetItem *studentNode(const QString &key) const
    {
        for (int i = 0; i < w->TreeView->topLevelItemCount(); ++i) {
            if (w->TreeView->topLevelItem(i)->text(0) == key) {
                // Document nodes are asked for before the node is handed out, so callers can go
                // straight to its children.
                w->makeDocumentNodes(w->TreeView->topLevelItem(i));
                return w->TreeView->topLevelItem(i);
            }
        }
        ADD_FAILURE() << "no student " << key.toStdString();
        // The failure is already recorded; some node is returned so that the caller does not
        // stumble over a null pointer.
        return w->TreeView->topLevelItem(0);
    }
    QTreeWidgetItem *documentNode(const QString &key, DocId id) const
    {
        QTreeWidgetItem *s = studentNode(key);
        for (int i = 0; i < s->childCount(); ++i) {
            // Compared with text(0), the plain label. With the shown text, a filled document would
            // not be found.
            if (s->child(i)->text(0) == catalogue::type(id).treeLabel)
                return s->child(i);
        }
        ADD_FAILURE() << "no document node";
        return s;
    }
    // The documents shown as filled under the student, and what the student's node shows.
    std::vector<DocId> shownFilled(const QString &key) const
    {
        // Filled in catalogue order, so expected lists have to be written in that order too.
        std::vector<DocId> out;
        for (const DocumentType &t : catalogue::all()) {
            const QTreeWidgetItem *node = documentNode(key, t.id);
            const bool marked = TreeMarks::shownText(node) == t.treeLabel + QStringLiteral(" •");
            // Dot and bold type have to go together, and any text other than the label with or
            // without the dot is a failure. So each call also checks the look of all the student's
            // documents.
            EXPECT_EQ(marked, node->font(0).bold()) << t.idName.toStdString();
            EXPECT_TRUE(marked || TreeMarks::shownText(node) == t.treeLabel) << t.idName.toStdString();
            if (marked)
                out.push_back(t.id);
        }
        return out;
    }
    QString shownStudent(const QString &key) const { return TreeMarks::shownText(studentNode(key)); }

    // Types a 5 as the grade on the student's page 2 and confirms.
    void typeGradeAndConfirm(const QString &key)
    {
        edit(key, DocId::ArkuszStr2, [](TFDokument &e) {
            auto *grade = qobject_cast<QLineEdit *>(e.field(kGrade));
            // An ASSERT in here leaves just the lambda, not the test. The editor is then still
            // open, and edit() closes it.
            ASSERT_TRUE(grade);
            grade->setFocus();
            typeText(grade, QStringLiteral("5"));
            e.OKButton->click();
        });
    }
    // The edit command on the document; `user` acts in its editor.
    void edit(const QString &key, DocId id, const std::function<void(TFDokument &)> &user)
    {
        w->selectDocument(key, catalogue::type(id).treeLabel);
        // Queued before the command, because the command returns only after the editor is closed.
        // The timer fires in the editor's own event loop, where the editor is the active modal
        // widget.
        QTimer::singleShot(0, [user] {
            auto *editor = qobject_cast<TFDokument *>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            user(*editor);
            // An editor left open would keep the command waiting for ever, so it is closed as
            // rejected after the failure is noted.
            if (editor->isVisible()) {
                ADD_FAILURE() << "the editor is still open";
                editor->done(QDialog::Rejected);
            }
        });
        w->EdytujSwiadectwoToolButtonClick();
    }
};

TEST_F(TreeMarksTest, FilledDocumentsAreShownAndCountedWhileLabelsStay)
{
    EXPECT_EQ(shownFilled(jan), (std::vector<DocId>{DocId::Klasa2, DocId::ArkuszStr6b}));
    // Klasa2 is the one certificate and ArkuszStr6b the one sheet page; the two kinds are counted
    // apart.
    EXPECT_EQ(shownStudent(jan), QStringLiteral("Nowak Jan (świadectwa: 1, arkusz: 1)"));
    EXPECT_EQ(shownFilled(anna), std::vector<DocId>{});
    EXPECT_EQ(shownStudent(anna), QStringLiteral("Kowalska Anna (świadectwa: 0, arkusz: 0)"));
    // The separator stays empty.
    EXPECT_EQ(TreeMarks::shownText(studentNode(jan)->child(13)), QString());
    // Whatever the narrow tree cuts off is whole in the tooltips.
    EXPECT_EQ(studentNode(jan)->toolTip(0), QStringLiteral("Nowak Jan (świadectwa: 1, arkusz: 1)"));
    EXPECT_EQ(studentNode(jan)->child(2)->toolTip(0),
              catalogue::type(DocId::Klasa2).caption + QStringLiteral(" (wypełnione)"));
    EXPECT_EQ(studentNode(anna)->child(0)->toolTip(0),
              catalogue::type(DocId::Klasa1).caption + QStringLiteral(" (puste)"));

    // The nodes keep their labels: the commands find and read them as before.
    EXPECT_EQ(treeKeys(*w), (QStringList{anna, jan}));
    w->selectDocument(jan, catalogue::type(DocId::Klasa2).treeLabel);
    EXPECT_EQ(w->selectedStudent(), jan);
    EXPECT_EQ(w->selectedDocument(), catalogue::type(DocId::Klasa2).treeLabel);
    EXPECT_EQ(app->documents()[DocId::Klasa2].text(kPolish), QStringLiteral("dobry"));

    // What the tree draws is the shown text: the node is as wide as that.
    const QModelIndex index = w->TreeView->indexFromItem(studentNode(jan));
    QStyleOptionViewItem option;
    option.initFrom(w->TreeView);
    // The delegate has to measure the text with the counts. Measured by the plain label, the node
    // would be too narrow and the end cut off.
    EXPECT_GE(w->TreeView->itemDelegate()->sizeHint(option, index).width(),
              w->TreeView->fontMetrics().horizontalAdvance(shownStudent(jan)));
    EXPECT_TRUE(a.t.dialogs.shown.empty());

    // Marked again from marks that hold nothing, the nodes lose their marks.
    w->treeMarks().marks().clear();
    w->treeMarks().apply(studentNode(jan), jan);
    EXPECT_EQ(shownFilled(jan), std::vector<DocId>{});
    EXPECT_EQ(shownStudent(jan), QStringLiteral("Nowak Jan (świadectwa: 0, arkusz: 0)"));
    // A name may contain "%1" or "%2". Put in by chained arg() calls, the counts would land inside
    // the name; it must come out unchanged. The node also has no children and belongs to no tree.
    QTreeWidgetItem odd(QStringList{QStringLiteral("Nowak %2 %1")});
    w->treeMarks().apply(&odd, QStringLiteral("Nowak %2 %1"));
    EXPECT_EQ(TreeMarks::shownText(&odd), QStringLiteral("Nowak %2 %1 (świadectwa: 0, arkusz: 0)"));
}

TEST_F(TreeMarksTest, AnEditorsOkMarksTheDocumentAndEmptyingItTakesTheMarkAway)
{
    typeGradeAndConfirm(anna);
    EXPECT_EQ(shownFilled(anna), std::vector<DocId>{DocId::ArkuszStr2});
    EXPECT_EQ(shownStudent(anna), QStringLiteral("Kowalska Anna (świadectwa: 0, arkusz: 1)"));
    // Marking one student again must not touch the other.
    EXPECT_EQ(shownFilled(jan), (std::vector<DocId>{DocId::Klasa2, DocId::ArkuszStr6b}));
    // The tree was rebuilt and the node selected again.
    EXPECT_EQ(w->selectedDocument(), catalogue::type(DocId::ArkuszStr2).treeLabel);

    edit(anna, DocId::ArkuszStr2, [](TFDokument &e) {
        auto *grade = qobject_cast<QLineEdit *>(e.field(kGrade));
        ASSERT_TRUE(grade);
        // The document was opened and confirmed, but with its one grade gone it counts as empty:
        // the mark follows the content, not the fact that it was edited.
        grade->clear();
        e.OKButton->click();
    });
    EXPECT_EQ(shownFilled(anna), std::vector<DocId>{});
    EXPECT_EQ(shownStudent(anna), QStringLiteral("Kowalska Anna (świadectwa: 0, arkusz: 0)"));
}

TEST_F(TreeMarksTest, AnOkThatKeepsTheStudentsKeepsTheNodesWithTheirMarksRight)
{
    QTreeWidgetItem *annaNode = studentNode(anna);
    QTreeWidgetItem *janNode = studentNode(jan);
    QTreeWidgetItem *sheet = documentNode(anna, DocId::ArkuszStr2);
    // A mark of this test's own that only a kept node still carries.
    constexpr int kOwnRole = Qt::UserRole + 50;
    // New nodes would hold nothing under this role, so the two numbers tell kept nodes from
    // rebuilt ones.
    annaNode->setData(0, kOwnRole, 7);
    sheet->setData(0, kOwnRole, 8);
    typeGradeAndConfirm(anna);
    // The same nodes, marked as the class now holds them, the edited one selected again.
    EXPECT_EQ(studentNode(anna), annaNode);
    EXPECT_EQ(studentNode(jan), janNode);
    EXPECT_EQ(documentNode(anna, DocId::ArkuszStr2), sheet);
    // Equal pointers are not proof enough, as a new node can get the address of a deleted one. The
    // number stored before the edit settles it.
    EXPECT_EQ(studentNode(anna)->data(0, kOwnRole), QVariant(7));
    EXPECT_EQ(documentNode(anna, DocId::ArkuszStr2)->data(0, kOwnRole), QVariant(8));
    EXPECT_EQ(shownFilled(anna), std::vector<DocId>{DocId::ArkuszStr2});
    EXPECT_EQ(shownStudent(anna), QStringLiteral("Kowalska Anna (świadectwa: 0, arkusz: 1)"));
    EXPECT_EQ(annaNode->toolTip(0), QStringLiteral("Kowalska Anna (świadectwa: 0, arkusz: 1)"));
    EXPECT_EQ(sheet->toolTip(0), catalogue::type(DocId::ArkuszStr2).caption + QStringLiteral(" (wypełnione)"));
    EXPECT_EQ(shownFilled(jan), (std::vector<DocId>{DocId::Klasa2, DocId::ArkuszStr6b}));
    EXPECT_EQ(w->selectedDocument(), catalogue::type(DocId::ArkuszStr2).treeLabel);
    EXPECT_EQ(w->selectedStudent(), anna);

    // A reading of the list loses the selection, kept nodes or not.
    app->classFile().bFunWczytajListeUczniow();
    EXPECT_FALSE(w->studentSelected());
    EXPECT_EQ(w->selectedDocument(), QString());
    EXPECT_EQ(studentNode(anna), annaNode);

    // Another student: a new tree, in order, with the marks.
    edit(anna, DocId::ArkuszStr2, [](TFDokument &e) { e.OKButton->click(); });
    ASSERT_TRUE(w->studentSelected());
    // The set of students changes here, so the nodes are not kept. From the next reading on,
    // annaNode, janNode and sheet must no longer be used.
    app->classFile().bFunUsunUcznia(jan);
    app->classFile().bFunWczytajListeUczniow();
    EXPECT_EQ(treeKeys(*w), QStringList{anna});
    // The number is gone, which shows that Anna's node is a new one; her mark was set again from
    // the class.
    EXPECT_FALSE(studentNode(anna)->data(0, kOwnRole).isValid());
    EXPECT_EQ(shownFilled(anna), std::vector<DocId>{DocId::ArkuszStr2});
}

TEST_F(TreeMarksTest, TheGradeTablesSaveMarksTheCertificates)
{
    w->selectDocument(anna, catalogue::type(DocId::Klasa1).treeLabel);
    // Queued first for the same reason as in edit(): OcenyKlasyClick() does not return until the
    // grade table is closed.
    QTimer::singleShot(0, [&] {
        TFOcenyKlasy &g = app->gradeTable();
        const int row = g.table().rowOf(anna);
        // Row and column are looked up by student and field name. The view counts columns
        // differently from the table, hence viewColumn().
        g.OcenyTable->setCurrentIndex(
            g.OcenyTable->model()->index(row, GradeTableModel::viewColumn(g.table().columnOf(kPolish))));
        QTest::keyClick(g.OcenyTable, '4');
        // Return ends the typing, so the 4 is in the table before the save button is pressed.
        QTest::keyClick(g.OcenyTable, Qt::Key_Return);
        QTest::mouseClick(g.ZapiszButton, Qt::LeftButton);
    });
    w->OcenyKlasyClick();
    // The grade went into Klasa1, the document selected when the table was opened, so it is a
    // certificate and not a sheet page that is counted.
    EXPECT_EQ(shownFilled(anna), std::vector<DocId>{DocId::Klasa1});
    EXPECT_EQ(shownStudent(anna), QStringLiteral("Kowalska Anna (świadectwa: 1, arkusz: 0)"));
    EXPECT_EQ(w->selectedStudent(), anna);
}

}  // namespace

/*
 * Drives the main window's print, export and preview commands from the class tree to the pages
 * that come out, and checks jobs, messages, words and images. The fixture copies the built data
 * into the test's program folder, starts the program on a class of three students and selects the
 * first document of the second one. A test then gives run() a command and a list of steps, and a
 * chain of zero timers lets each step act on the modal window open at that moment. Printing tests
 * read their jobs back as PDF, while preview tests replace showPreview and look at what it
 * receives.
 */
#include "apptest.h"
#include "core/data/linefile.h"
#include "cupsqueues.h"
#include "ui/app/printcommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// The print commands of the running program, from the tree to the sheets,
// with the installed calibrations and margin sets.
struct PrintingTest : ::testing::Test
{
    // Owns the program under test: app and w are borrowed pointers into what it makes, valid only
    // as long as this member lives.
    AppTest a;
    Application *app = nullptr;
    TFGlowna *w = nullptr;

    void SetUp() override
    {
        // The installed data of the build: calibrations, margin sets, pictures.
        const QDir built(QStringLiteral(KORDALIVA_PROGRAM_DIR));
        // Walks the build folder recursively and keeps each file's path relative to it, so that
        // subfolders are rebuilt under the test's program folder.
        for (QDirIterator it(built.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString from = it.next();
            const QString relative = built.relativeFilePath(from);
            // The prefix is tested on the relative path, so a file in a subfolder whose name
            // begins this way is left out as well.
            if (relative.startsWith(QLatin1String("kordaliva")))
                continue;
            QDir().mkpath(QFileInfo(a.t.programFile(relative)).path());
            // QFile::copy() refuses to overwrite, so a file already at the target would make the
            // assertion below fail.
            QFile::remove(a.t.programFile(relative));
            ASSERT_TRUE(QFile::copy(from, a.t.programFile(relative))) << relative.toStdString();
        }
        // The settings have to be on disk before make() and start() below, since the program is
        // created after this point.
        writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")),
                   "<SZABLON DANYCH SZKOLY>TRUE\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n");
        const QString path = a.t.root.filePath(QStringLiteral("klasa.kdl"));
        QStringList lines;
        // The header keeps the whole name as the key, while the split gives the two fields: "Nowak
        // Jan" becomes parts[0] "Nowak" and parts[1] "Jan". A name without a space would leave
        // parts[1] out of range.
        for (const char *name : {"Adamski Adam", "Nowak Jan", "Żak Zenon"}) {
            const QStringList parts = QString::fromUtf8(name).split(u' ');
            lines << QStringLiteral("<DANE SWIADECTW DLA: ") + QString::fromUtf8(name) + u'>'
                  << QStringLiteral("\t<DANE UCZNIA SZKOLY ZAWODOWEJ>") << QStringLiteral("\t\t<Imie_DATA_EDIT>") + parts[1]
                  << QStringLiteral("\t\t<Nazwisko_DATA_EDIT>") + parts[0]
                  << QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>") << QStringLiteral("</KONIEC DANYCH SWIADECTW>");
        }
        writeLines(path, lines);
        app = &a.make();
        ASSERT_TRUE(app->start(path));
        w = &app->mainWindow();
        // Index 1 is the second student of the file, Nowak Jan. The document nodes must be made
        // before child(0) is used, and the click handler is called directly once the node is both
        // current and selected.
        QTreeWidgetItem *nowak = w->TreeView->topLevelItem(1);
        w->makeDocumentNodes(nowak);
        w->TreeView->setCurrentItem(nowak->child(0));
        nowak->child(0)->setSelected(true);
        w->TreeViewClick();
    }

    // Runs the command; each step acts on the modal window up at that moment.
    void run(const std::function<void()> &command, std::vector<std::function<void(QWidget *)>> steps)
    {
        // The first step is queued before the command starts, because a command that opens a modal
        // window does not return until that window closes. The timer then fires inside the
        // window's own event loop.
        m_steps = std::move(steps);
        QTimer::singleShot(0, w, [this] { nextStep(); });
        command();
        // A window that never opened leaves its step in the list, so an expected dialog that is
        // missing fails here.
        EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " steps not reached";
    }
    // Performs one step and arranges the next. With no modal window up the chain ends, and
    // whatever steps remain are counted by run().
    void nextStep()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || m_steps.empty())
            return;
        // The step is copied before erase() destroys the stored one, since it still has to be
        // called below.
        const auto step = m_steps.front();
        m_steps.erase(m_steps.begin());
        // The next turn is queued before the step runs: pressing a button may open another modal
        // window and not return until that one is closed, and the following step must act inside
        // it.
        QTimer::singleShot(0, w, [this] { nextStep(); });
        step(modal);
    }
    std::vector<std::function<void(QWidget *)>> m_steps;
    static void press(QWidget *window, const char *button)
    {
        // Buttons are found by object name. A missing one fails the test, but the assertion leaves
        // only this function, so the calling step goes on.
        auto *b = window->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        b->click();
    }
};

TEST_F(PrintingTest, TheSelectedCertificateExportsToPdfThroughThePrintDialog)
{
    const QString pdf = a.t.root.filePath(QStringLiteral("nowak.pdf"));
    // The answer for the file dialog is queued in advance, because the dialog comes up inside the
    // command, after the step has pressed the print button.
    a.t.dialogs.fileAnswers = {pdf};
    run([this] { w->EksportujPdfClick(); }, {[](QWidget *dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TFDrukuj"));
            EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("DrukarkiComboBox"))->currentText(),
                      TFDrukuj::kPdfEntry);
            press(dialog, "DrukujButton");
        }});
    // Two pages are required before pages[0] is read further down; an empty result would make that
    // access invalid.
    ASSERT_EQ(pdfprobe::pageCount(pdf), 2);
    // The file dialog offered a name telling the class, the document and the student, beside the class.
    ASSERT_FALSE(a.t.dialogs.proposals.isEmpty());
    EXPECT_EQ(a.t.dialogs.proposals.last(),
              a.t.root.filePath(QStringLiteral("klasa – MEN-I-17-2 klasa I – Nowak Jan.pdf")));
    const auto pages = pdfprobe::words(pdf);
    QStringList words;
    for (const auto &word : pages[0].words)
        words << word.text;
    EXPECT_TRUE(words.contains(QStringLiteral("Nowak"))) << words.join(u' ').toStdString();
    // The flag must be down again when the command returns.
    EXPECT_FALSE(w->printing);
}

TEST_F(PrintingTest, ManyStudentsGoOutInTreeOrderWithOneTurnOverBetweenTheJobs)
{
    REQUIRE_CUPS();
    // Both the printer list and the default name the one simplex queue, so the dialog's choice
    // does not depend on the printers of the machine running the test.
    app->printing().dialog().installedPrinters = [] { return QStringList{cupsqueues::kSimplex}; };
    app->printing().dialog().defaultPrinter = [] { return cupsqueues::kSimplex; };
    int turnOvers = 0;
    a.t.dialogs.onShow = [&](const ScriptedDialogs::Shown &shown) {
        if (shown.text == PrintCommands::kTurnOverText)
            ++turnOvers;
    };
    // Answers the question about printing certificates without grades, which comes before the
    // print dialog opens.
    a.t.dialogs.answers = {MsgAnswer::Yes};
    run([this] { w->DrukujWieluClick(); },
        {[](QWidget *chooser) {
             EXPECT_EQ(chooser->objectName(), QStringLiteral("TFWyborUczniow"));
             auto *list = chooser->findChild<QListWidget *>(QStringLiteral("UczniowieListBox"));
             // Nobody's certificate holds a grade: none is ticked, and printing empty ones is asked first.
             for (int i = 0; i < list->count(); ++i) {
                 EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked) << i;
                 // Row 1 is Nowak Jan, so rows 0 and 2 are ticked. Leaving out the middle student
                 // lets the order of the remaining two be checked and keeps the selected student
                 // out of the printout.
                 list->item(i)->setCheckState(i == 1 ? Qt::Unchecked : Qt::Checked);  // all but Nowak Jan
             }
             press(chooser, "DalejButton");
         },
         [](QWidget *dialog) { press(dialog, "DrukujButton"); }});
    EXPECT_EQ(turnOvers, 1);
    // All first pages, then all second pages, the students in the tree's order.
    const QStringList jobs = app->printing().lastJobs();
    // One job for each side: two students with one page each make two pages in either job, which
    // the loop below checks.
    ASSERT_EQ(jobs.size(), 2);
    for (const QString &job : jobs) {
        QString why;
        const QString pdf = cupsqueues::waitForJob(job, 30000, &why);
        ASSERT_FALSE(pdf.isEmpty()) << why.toStdString();
        ASSERT_EQ(pdfprobe::pageCount(pdf), 2);
    }
    // The loop above has already waited for this job to finish, so a short limit is enough and no
    // reason is asked for.
    const auto first = pdfprobe::words(cupsqueues::waitForJob(jobs[0], 1000, nullptr));
    QStringList names;
    for (const auto &page : first) {
        for (const auto &word : page.words) {
            if (word.text == QStringLiteral("Adamski") || word.text == QStringLiteral("Żak"))
                names << word.text;
        }
    }
    // Comparing the whole list checks the order and also that each surname stands exactly once
    // among the first pages.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Adamski"), QStringLiteral("Żak")}));
    // The selection is read again: the editors hold the selected student.
    EXPECT_EQ(app->student().key, QStringLiteral("Nowak Jan"));
}


TEST_F(PrintingTest, AClassCertificateYearGoesOutInOnePartForEachBlankKindWithTheBlanksToInsert)
{
    REQUIRE_CUPS();
    app->printing().dialog().installedPrinters = [] { return QStringList{cupsqueues::kSimplex}; };
    app->printing().dialog().defaultPrinter = [] { return cupsqueues::kSimplex; };
    // Adamski has the ordinary certificate, Nowak the distinction one, Żak none.
    const QString polish = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
    for (const auto &[key, id] : {std::pair{QStringLiteral("Adamski Adam"), DocId::Klasa1},
                                  std::pair{QStringLiteral("Nowak Jan"), DocId::Klasa1wyr}}) {
        // The student is selected first, because the grade is put into the shared document set,
        // and vFunZastapUcznia() then stores what is held there under the given key. With another
        // student selected, the wrong data would be written to this key.
        w->selectDocument(key, catalogue::type(id).treeLabel);
        ASSERT_EQ(w->selectedStudent(), key);
        app->documents()[id].setText(polish, QStringLiteral("celujący"));
        ASSERT_TRUE(app->classFile().vFunZastapUcznia(key));
    }
    QStringList inserts;
    a.t.dialogs.onShow = [&](const ScriptedDialogs::Shown &shown) {
        if (shown.text.startsWith(QStringLiteral("Włóż")))
            inserts << shown.text;
    };
    // Three windows are expected: the chooser, then the print dialog once for each of the two
    // blank kinds. If the parts were merged into one dialog, the third step would remain and run()
    // would report it.
    run([this] { w->DrukujWieluClick(); },
        {[](QWidget *chooser) {
             auto *documents = chooser->findChild<QComboBox *>(QStringLiteral("DokumentComboBox"));
             documents->setCurrentIndex(documents->findText(TFWyborUczniow::pairLabel(0)));
             auto *list = chooser->findChild<QListWidget *>(QStringLiteral("UczniowieListBox"));
             EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);  // Żak has none
             press(chooser, "DalejButton");
         },
         [](QWidget *dialog) { press(dialog, "DrukujButton"); },
         [](QWidget *dialog) { press(dialog, "DrukujButton"); }});
    // The order counts as well as the wording: the message for the ordinary blank must come before
    // the one for the distinction blank.
    EXPECT_EQ(inserts, (QStringList{QStringLiteral("Włóż 1 blankiet świadectwa zwykłego (MEN-I/17/2 klasa I)."),
                                    QStringLiteral("Włóż 1 blankiet świadectwa z wyróżnieniem (MEN-I/17/2-w klasa I z wyr.).")}));
    // Each part as its own pair of jobs, the plain blank's first: page 1, turn over, page 2.
    const QStringList jobs = app->printing().lastJobs();
    // Two parts with two sides each give four jobs; the indexes used below depend on this count.
    ASSERT_EQ(jobs.size(), 4);
    EXPECT_TRUE(jobs[0].startsWith(QStringLiteral("Kordaliva Klasa1 "))) << jobs[0].toStdString();
    EXPECT_TRUE(jobs[2].startsWith(QStringLiteral("Kordaliva Klasa1wyr "))) << jobs[2].toStdString();
    const QStringList owners{QStringLiteral("Adamski"), QStringLiteral("Nowak")};
    // Only the first sides are read: j takes the values 0 and 2, and j / 2 turns them into owners
    // 0 (Adamski) and 1 (Nowak).
    for (int j = 0; j < 4; j += 2) {
        QString why;
        const QString pdf = cupsqueues::waitForJob(jobs[j], 30000, &why);
        ASSERT_FALSE(pdf.isEmpty()) << why.toStdString();
        QStringList words;
        for (const auto &page : pdfprobe::words(pdf))
            for (const auto &word : page.words)
                words << word.text;
        EXPECT_TRUE(words.contains(owners[j / 2])) << words.join(u' ').toStdString();
    }
}

TEST_F(PrintingTest, ThePreviewShowsTheSelectionAsItWillBePrinted)
{
    std::vector<std::pair<QString, int>> previews;
    // Replaces the preview window with a recorder, so that the chooser's preview button returns at
    // once and the number of students handed over can be counted.
    app->printing().showPreview = [&](const DocumentType &type, const PrintChoice &choice,
                                      const std::vector<StudentPages> &pages) {
        previews.emplace_back(type.idName, int(pages.size()));
        // The margins the print dialog starts with, so that the page lands where it will print.
        EXPECT_FALSE(choice.margins.pageRectMm(0).isEmpty());
        EXPECT_FALSE(choice.margins.name.isEmpty());
    };
    run([this] { w->DrukujWieluClick(); },
        {[](QWidget *chooser) {
             auto *list = chooser->findChild<QListWidget *>(QStringLiteral("UczniowieListBox"));
             for (int i = 0; i < list->count(); ++i)
                 list->item(i)->setCheckState(i == 1 ? Qt::Unchecked : Qt::Checked);
             // The preview must leave the chooser open, so the same step checks that it is still
             // visible and then cancels it. Without the cancel the command would never return.
             press(chooser, "PodgladButton");
             EXPECT_TRUE(chooser->isVisible());
             press(chooser, "AnulujButton");
         }});
    ASSERT_EQ(previews.size(), 1u);
    // Two students are ticked and Nowak Jan in row 1 is not, so a single preview of two is
    // expected and no print job.
    EXPECT_EQ(previews[0].second, 2);
    EXPECT_TRUE(app->printing().lastJobs().isEmpty());
}

// Many students' pages are drawn only when they go out, each read from the
// working copy then: in whatever order they are asked for, every page is the
// one its student's own drawing gives.
TEST_F(PrintingTest, EachOfManyStudentsIsDrawnWhenItsPageGoesOutInAnyOrder)
{
    // Two students with different certificates.
    for (const auto &[key, grade] : {std::pair{QStringLiteral("Adamski Adam"), QStringLiteral("celujący")},
                                     std::pair{QStringLiteral("Żak Zenon"), QStringLiteral("dostateczny")}}) {
        // Adamski and Żak get different grades while Nowak keeps an empty certificate, so mixing
        // up these students changes what is drawn.
        w->selectDocument(key, catalogue::type(DocId::Klasa1).treeLabel);
        app->documents()[DocId::Klasa1].setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), grade);
        ASSERT_TRUE(app->classFile().vFunZastapUcznia(key));
    }
    const QStringList keys{QStringLiteral("Adamski Adam"), QStringLiteral("Nowak Jan"), QStringLiteral("Żak Zenon")};
    const QSize size(420, 600);
    const QRectF target(QPointF(0, 0), QSizeF(size));
    // Each picture starts from the same size, format and white ground, because the comparison at
    // the end covers the whole image.
    const auto blank = [&size] {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    // Each student's pages as a drawing of that student alone gives them.
    std::vector<std::array<QImage, 2>> expected;
    // Loads one student at a time into the shared documents and draws at once. The two pages are
    // kept as images because the next student's drawing replaces the renderer's pages.
    for (const QString &key : keys) {
        ASSERT_TRUE(app->classFile().bFunWczytajDaneUcznia(key));
        ASSERT_TRUE(app->renderer().vFunRysujSwiadectwo(app->documents()[DocId::Klasa1], true));
        std::array<QImage, 2> pages{blank(), blank()};
        for (int page = 0; page < 2; ++page) {
            QPainter painter(&pages[size_t(page)]);
            PageRenderer::stretchPicture(painter, app->renderer().page(page), target);
        }
        expected.push_back(pages);
    }
    // Guards the test itself: if the second pages of Adamski and Żak looked alike, a page drawn
    // for the wrong student could pass unnoticed.
    ASSERT_NE(expected[0][1], expected[2][1]);

    std::vector<StudentPages> drawn;
    app->printing().showPreview = [&](const DocumentType &, const PrintChoice &, const std::vector<StudentPages> &pages) {
        // The vector is copied out because it is used after the command has returned, when the
        // reference handed to the preview need no longer be valid.
        drawn = pages;
    };
    run([this] { w->DrukujWieluClick(); },
        {[](QWidget *chooser) {
             auto *list = chooser->findChild<QListWidget *>(QStringLiteral("UczniowieListBox"));
             for (int i = 0; i < list->count(); ++i)
                 list->item(i)->setCheckState(Qt::Checked);
             press(chooser, "PodgladButton");
             press(chooser, "AnulujButton");
         }});
    ASSERT_EQ(drawn.size(), 3u);
    // Second pages last to first, then first pages, as a printer without duplex and a scrolled preview ask.
    for (const int page : {1, 0}) {
        // Runs against the order of the list, so a painter that relied on the student loaded by
        // the previous call would give the wrong page.
        for (int student = 2; student >= 0; --student) {
            SCOPED_TRACE(keys[student].toStdString() + ", page " + std::to_string(page + 1));
            ASSERT_TRUE(drawn[size_t(student)].paint);
            QImage image = blank();
            QPainter painter(&image);
            ASSERT_TRUE(drawn[size_t(student)].paint(painter, page, target));
            // The painter is ended before the comparison, so that drawing on the image is finished
            // when it is read.
            painter.end();
            EXPECT_EQ(image, expected[size_t(student)][size_t(page)]);
        }
    }
}

}  // namespace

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
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The print commands of the running program, from the tree to the sheets,
// with the installed calibrations and margin sets.
struct PrintingTest : ::testing::Test
{
    AppTest a;
    Application *app = nullptr;
    TFGlowna *w = nullptr;

    void SetUp() override
    {
        // The installed data of the build: calibrations, margin sets, pictures.
        const QDir built(QStringLiteral(KORDALIVA_PROGRAM_DIR));
        for (QDirIterator it(built.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString from = it.next();
            const QString relative = built.relativeFilePath(from);
            if (relative.startsWith(QLatin1String("kordaliva")))
                continue;
            QDir().mkpath(QFileInfo(a.t.programFile(relative)).path());
            QFile::remove(a.t.programFile(relative));
            ASSERT_TRUE(QFile::copy(from, a.t.programFile(relative))) << relative.toStdString();
        }
        writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")),
                   "<SZABLON DANYCH SZKOLY>TRUE\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n");
        const QString path = a.t.root.filePath(QStringLiteral("klasa.kdl"));
        QStringList lines;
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
        QTreeWidgetItem *nowak = w->TreeView->topLevelItem(1);
        w->TreeView->setCurrentItem(nowak->child(0));
        nowak->child(0)->setSelected(true);
        w->TreeViewClick();
    }

    // Runs the command; each step acts on the modal window up at that moment.
    void run(const std::function<void()> &command, std::vector<std::function<void(QWidget *)>> steps)
    {
        m_steps = std::move(steps);
        QTimer::singleShot(0, w, [this] { nextStep(); });
        command();
        EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " steps not reached";
    }
    void nextStep()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || m_steps.empty())
            return;
        const auto step = m_steps.front();
        m_steps.erase(m_steps.begin());
        QTimer::singleShot(0, w, [this] { nextStep(); });
        step(modal);
    }
    std::vector<std::function<void(QWidget *)>> m_steps;
    static void press(QWidget *window, const char *button)
    {
        auto *b = window->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        b->click();
    }
};

TEST_F(PrintingTest, TheSelectedCertificateExportsToPdfThroughThePrintDialog)
{
    const QString pdf = a.t.root.filePath(QStringLiteral("nowak.pdf"));
    a.t.dialogs.fileAnswers = {pdf};
    run([this] { w->EksportujPdfClick(); }, {[](QWidget *dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TFDrukuj"));
            EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("DrukarkiComboBox"))->currentText(),
                      TFDrukuj::kPdfEntry);
            press(dialog, "DrukujButton");
        }});
    ASSERT_EQ(pdfprobe::pageCount(pdf), 2);
    const auto pages = pdfprobe::words(pdf);
    QStringList words;
    for (const auto &word : pages[0].words)
        words << word.text;
    EXPECT_TRUE(words.contains(QStringLiteral("Nowak"))) << words.join(u' ').toStdString();
    EXPECT_FALSE(w->printing);
}

TEST_F(PrintingTest, ManyStudentsGoOutInTreeOrderWithOneTurnOverBetweenTheJobs)
{
    REQUIRE_CUPS();
    app->printing().dialog().installedPrinters = [] { return QStringList{cupsqueues::kSimplex}; };
    app->printing().dialog().defaultPrinter = [] { return cupsqueues::kSimplex; };
    int turnOvers = 0;
    a.t.dialogs.onShow = [&](const ScriptedDialogs::Shown &shown) {
        if (shown.text == PrintCommands::kTurnOverText)
            ++turnOvers;
    };
    run([this] { w->DrukujWieluClick(); },
        {[](QWidget *chooser) {
             EXPECT_EQ(chooser->objectName(), QStringLiteral("TFWyborUczniow"));
             auto *list = chooser->findChild<QListWidget *>(QStringLiteral("UczniowieListBox"));
             list->item(1)->setCheckState(Qt::Unchecked);  // Nowak Jan
             press(chooser, "DalejButton");
         },
         [](QWidget *dialog) { press(dialog, "DrukujButton"); }});
    EXPECT_EQ(turnOvers, 1);
    // All first pages, then all second pages, the students in the tree's order.
    const QStringList jobs = app->printing().lastJobs();
    ASSERT_EQ(jobs.size(), 2);
    for (const QString &job : jobs) {
        QString why;
        const QString pdf = cupsqueues::waitForJob(job, 30000, &why);
        ASSERT_FALSE(pdf.isEmpty()) << why.toStdString();
        ASSERT_EQ(pdfprobe::pageCount(pdf), 2);
    }
    const auto first = pdfprobe::words(cupsqueues::waitForJob(jobs[0], 1000, nullptr));
    QStringList names;
    for (const auto &page : first) {
        for (const auto &word : page.words) {
            if (word.text == QStringLiteral("Adamski") || word.text == QStringLiteral("Żak"))
                names << word.text;
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Adamski"), QStringLiteral("Żak")}));
    // The selection is read again: the editors hold the selected student.
    EXPECT_EQ(app->student().key, QStringLiteral("Nowak Jan"));
}

}  // namespace

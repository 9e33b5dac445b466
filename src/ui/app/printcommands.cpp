/*
 * Prints certificates, or exports them to PDF, for the document already drawn or for many students
 * picked in a chooser. A run for many students is split by document type, and each part passes
 * through drawStudents, which checks every student and hands back pages that paint on demand, and
 * then through print, which shows the dialog and sends the sheets. The preview takes the same
 * route as far as the drawing. Pages of one part share the open working copy and the program's one
 * set of documents, so a student's entry is read just before it is painted. A failure or a
 * cancelled dialog ends the whole run, not just its part.
 */
#include "ui/app/printcommands.h"

#include "core/classfile/classfile.h"
#include "core/classfile/filebytes.h"
#include "core/data/appenv.h"
#include "core/classfile/fillmarks.h"
#include "core/documents/document.h"
#include "core/print/sheetprinter.h"
#include "core/render/renderer.h"
#include "ui/app/mainwindow.h"
#include "ui/app/treemarks.h"
#include "ui/print/batchpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>

#include <optional>

namespace {

// "1 blankiet świadectwa", "3 blankiety świadectw", "5 blankietów świadectw".
QString blanks(int n)
{
    // Polish plurals: endings 2 to 4 take the second form except 12 to 14, so 22 gives "22
    // blankiety" while 12 and 112 give "blankietów". The remainder of 100 is what catches 112.
    if (n == 1)
        return QStringLiteral("1 blankiet świadectwa");
    const int tens = n % 100, ones = n % 10;
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("%1 blankiety świadectw").arg(n);
    return QStringLiteral("%1 blankietów świadectw").arg(n);
}

// The students of each document in the selection, in the order the documents
// first come and the tree's order within each.
std::vector<std::pair<DocId, QStringList>> partsOf(const std::vector<std::pair<QString, DocId>> &selection)
{
    std::vector<std::pair<DocId, QStringList>> parts;
    for (const auto &[key, id] : selection) {
        auto part = std::find_if(parts.begin(), parts.end(), [id = id](const auto &p) { return p.first == id; });
        // Inserting may move the vector's storage, so the iterator is taken afresh from insert. A
        // part is made only together with its first key, so no part is ever empty; drawStudents
        // relies on that.
        if (part == parts.end())
            part = parts.insert(parts.end(), {id, QStringList()});
        part->second << key;
    }
    return parts;
}

}  // namespace

const QString PrintCommands::kTurnOverText =
    QStringLiteral("Gdy zakończy się drukowanie pierwszej strony, proszę odwrócić \n świadectwo i nacisnąć OK");

const QString PrintCommands::kInsertDistinction = QStringLiteral("Włóż %1 z wyróżnieniem");

PrintCommands::PrintCommands(AppEnv &env, Settings &settings, ClassFile &classFile, DocumentSet &documents,
                             PageRenderer &renderer, TFGlowna &mainWindow)
    : m_env(env), m_classFile(classFile), m_documents(documents), m_renderer(renderer), m_mainWindow(mainWindow),
      m_dialog(env, settings, &mainWindow), m_chooser(env, &mainWindow)
{
    m_chooser.onPreview = [this] { previewSelection(); };
    // Held in a function member, so the preview window can be replaced, or left unset, in which
    // case previewSelection shows nothing. The lambda given to the preview refers to locals, which
    // is sound because exec returns before they go.
    showPreview = [this](const DocumentType &type, const PrintChoice &choice, const std::vector<StudentPages> &pages) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const SheetPrinter sheets;
        TFPodgladWydruku preview(
            printer, [&](QPrinter &p) { sheets.paintPreview(p, choice, type.pages, pages); },
            QStringLiteral("Podgląd wydruku – %1, uczniów: %2").arg(type.treeLabel).arg(pages.size()), &m_chooser);
        preview.exec();
    };
}

std::vector<TFWyborUczniow::Filled> PrintCommands::filledOf(const QStringList &keys)
{
    // The tree's marks judged every entry as it was last read: the list says the same.
    const FillMarks &marks = m_mainWindow.treeMarks().marks();
    std::vector<TFWyborUczniow::Filled> out;
    for (const QString &key : keys) {
        const StudentFill fill = marks.of(key);
        TFWyborUczniow::Filled filled{};
        for (const DocumentType &type : catalogue::all())
            filled[size_t(catalogue::index(type.id))] = fill.filled(type.id);
        out.push_back(filled);
    }
    return out;
}

void PrintCommands::previewSelection()
{
    // Every part of the run, one after another, as the sheets will come out.
    for (const auto &[id, keys] : partsOf(m_chooser.selection())) {
        const DocumentType &type = catalogue::type(id);
        std::vector<StudentPages> pages;
        // The flag is raised only around drawStudents and lowered before a failure returns, so an
        // early exit cannot leave the window in its printing state.
        m_mainWindow.printing = true;
        const bool drawn = drawStudents(id, keys, &pages);
        m_mainWindow.printing = false;
        if (!drawn)
            return;
        // Drawn with the margins the print dialog would start with.
        m_dialog.setPreset(type);
        if (showPreview)
            showPreview(type, m_dialog.openingChoice(), pages);
    }
}

void PrintCommands::printDrawn(const DocumentType &type, bool toPdf)
{
    // print appends its job names to this list, so it is emptied once per command; the names of
    // all parts of one run then stand together.
    m_lastJobs.clear();
    // Takes the two page pictures the renderer holds now, instead of the paint functions that
    // drawStudents supplies.
    std::vector<StudentPages> pages(1);
    pages[0].pages[0] = m_renderer.page(0);
    pages[0].pages[1] = m_renderer.page(1);
    print(type, pages, toPdf, m_mainWindow.selectedStudent());
}

void PrintCommands::printMany(DocId preselected, bool toPdf)
{
    m_lastJobs.clear();
    const QStringList keys = m_mainWindow.studentKeys();
    m_chooser.setup(toPdf ? QStringLiteral("Eksportuj do PDF dla wielu uczniów")
                          : QStringLiteral("Drukuj dla wielu uczniów"),
                    keys, preselected, filledOf(keys));
    if (m_chooser.exec() != QDialog::Accepted)
        return;
    // Ordinary and distinction blanks are different paper: a part for each,
    // in the tree's order within it.
    const auto parts = partsOf(m_chooser.selection());
    for (const auto &[id, part] : parts) {
        const DocumentType &type = catalogue::type(id);
        // The user is told to change paper only when the run mixes documents and goes to paper.
        // Three ordinary certificates and one with distinction give "Włóż 3 blankiety świadectw
        // zwykłych" and then "Włóż 1 blankiet świadectwa z wyróżnieniem", each before its own
        // print dialog.
        if (parts.size() > 1 && !toPdf) {
            const QString text = type.distinction ? kInsertDistinction.arg(blanks(int(part.size())))
                                                  : QStringLiteral("Włóż %1 %2")
                                                        .arg(blanks(int(part.size())),
                                                             part.size() == 1 ? QStringLiteral("zwykłego")
                                                                              : QStringLiteral("zwykłych"));
            m_env.dialogs().message(text + QStringLiteral(" (%1).").arg(type.treeLabel), QStringLiteral("Drukowanie"),
                                    MsgIcon::Information);
        }
        std::vector<StudentPages> pages;
        m_mainWindow.printing = true;
        const bool drawn = drawStudents(type.id, part, &pages);
        m_mainWindow.printing = false;
        // The student's name goes into the PDF name only when the part holds one student. A false
        // from either step stops the parts still to come.
        if (!drawn || !print(type, pages, toPdf, part.size() == 1 ? part.first() : QString()))
            return;
    }
}

// Keys must not be empty, since the first student is read at once as a trial. Pages are appended
// only after every check has passed, so on false the caller's vector is unchanged.
bool PrintCommands::drawStudents(DocId id, const QStringList &keys, std::vector<StudentPages> *pages)
{
    struct Run
    {
        FileBytes work;
        std::vector<qsizetype> entries;
        qsizetype drawn = -1;  // the student whose entry was read last
    };
    // Shared by the paint functions, which run after this method has returned; the file's bytes
    // and the entry positions live until the last of them is gone.
    auto run = std::make_shared<Run>();
    const QString work = m_classFile.strFunSciezkaPlikuRoboczego();
    if (!run->work.open(work)) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd podczas otwarcia pliku do odczytu\n") + work +
                            AppEnv::errorCodeText());
        return false;
    }
    const QByteArray &bytes = run->work.bytes();
    m_renderer.state.strikeEmpty = m_mainWindow.WykreskujPusteCheckBox->isChecked();
    // Looked up together: one search each would take a whole school's class squared.
    std::optional<EntryIndex> found;
    const EntryIndex *index = m_classFile.workingCopyIndex(bytes);
    // When the class file has no index for these bytes, one is built here, and the optional keeps
    // it alive while the pointer is in use.
    if (!index)
        index = &found.emplace(EntryIndex::of(bytes));
    run->entries = index->findAll(keys);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A negative position means the key is not in the working copy. One missing student
        // refuses the whole part before a sheet is sent.
        if (run->entries[size_t(i)] < 0) {
            m_env.dialogs().message(QStringLiteral("W pliku klasy nie ma już ucznia: %1").arg(keys[i]),
                                    QStringLiteral("Brak wyboru"), MsgIcon::Warning);
            return false;
        }
    }
    const auto read = [this, run, id](qsizetype student) {
        if (run->drawn == student)
            return true;
        // Cleared before reading, so that a failed beginPaper does not leave the student marked as
        // ready. After a success the second page of the same student needs no new read, while
        // going back to an earlier student reads again. Nothing else may fill the documents
        // between pages, as this mark would not notice.
        run->drawn = -1;
        // Only the document drawn: the other blocks are passed over.
        m_classFile.readEntryAt(run->work.bytes(), run->entries[size_t(student)], id);
        if (!m_renderer.beginPaper(m_documents[id]))
            return false;
        run->drawn = student;
        return true;
    };
    // Without its calibration every sheet would come out blank (reported once).
    if (!read(0))
        return false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        StudentPages student;
        student.paint = [this, read, i](QPainter &painter, int page, const QRectF &target) {
            return read(i) && m_renderer.drawPaperPage(page, painter, target);
        };
        pages->push_back(std::move(student));
    }
    return true;
}

QString PrintCommands::pdfNameFor(const DocumentType &type, const QString &student) const
{
    // "klasa 2b – MEN-I-17-2 klasa I – Nowak Anna.pdf": whose and what, without a character a file name cannot hold.
    QStringList parts;
    const QString classFile = m_mainWindow.currentFile();
    if (!classFile.isEmpty())
        parts << QFileInfo(classFile).completeBaseName();
    parts << type.treeLabel;
    if (!student.isEmpty())
        parts << student;
    QString name = parts.join(QStringLiteral(" – "));
    // Replaced after joining, so the file name, label and student are all covered: a label with
    // "I/II" comes out as "I-II".
    for (const QChar bad : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.replace(bad, u'-');
    return name + QStringLiteral(".pdf");
}

bool PrintCommands::print(const DocumentType &type, const std::vector<StudentPages> &pages, bool toPdf,
                          const QString &student)
{
    m_dialog.pdfName = pdfNameFor(type, student);
    m_dialog.pdfFolder =
        m_mainWindow.currentFile().isEmpty() ? QString() : QFileInfo(m_mainWindow.currentFile()).absolutePath();
    m_dialog.setPreset(type);
    m_dialog.setToPdf(toPdf);
    if (m_dialog.exec() != QDialog::Accepted)
        return false;
    const PrintChoice choice = m_dialog.choice();
    SheetPrinter printer;
    printer.documentName = type.idName;
    // The message only waits for OK, so the answer is true each time and printing goes on to the
    // other side.
    printer.turnOver = [this] {
        m_env.dialogs().message(kTurnOverText, QStringLiteral("Alert"), MsgIcon::Warning);
        return true;
    };
    std::unique_ptr<QProgressDialog> progress;
    if (pages.size() > 1) {
        // The maximum of 1 is a placeholder until the first progress call brings the real total.
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Wysyłanie arkuszy do drukarki..."),
                                                     QStringLiteral("Anuluj"), 0, 1, &m_mainWindow);
        progress->setWindowTitle(type.treeLabel);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        printer.progress = [&progress](int done, int total) {
            progress->setMaximum(total);
            progress->setValue(done);
            // Lets a click on Anuluj arrive while the sheets are being sent; the false returned
            // next tells the printer to stop.
            QApplication::processEvents();
            return !progress->wasCanceled();
        };
    }
    const bool printed = printer.print(choice, type.pages, pages);
    // Noted before the result is looked at, so jobs sent by a cancelled or failed run are listed
    // too.
    m_lastJobs << printer.jobNames();
    // The progress window is closed first, so that it does not stand beside the messages below.
    progress.reset();
    if (printed)
        return true;
    // A cancel is told apart from an error and reported with the count sent, but both return
    // false, which also ends printMany.
    if (printer.cancelled()) {
        m_env.dialogs().message(QStringLiteral("Drukowanie przerwano. Wysłano %1 z %2 uczniów.")
                                    .arg(printer.sent())
                                    .arg(pages.size()),
                                QStringLiteral("Drukowanie"), MsgIcon::Information);
        return false;
    }
    m_env.vFunZglosBlad(QStringLiteral("Nie udało się wydrukować:\n") + printer.error());
    return false;
}

#include "ui/app/printcommands.h"

#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/documents/document.h"
#include "core/print/sheetprinter.h"
#include "core/render/renderer.h"
#include "ui/app/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QProgressDialog>

const QString PrintCommands::kTurnOverText =
    QStringLiteral("Gdy zakończy się drukowanie pierwszej strony, proszę odwrócić \n świadectwo i nacisnąć OK");

PrintCommands::PrintCommands(AppEnv &env, Settings &settings, ClassFile &classFile, DocumentSet &documents,
                             PageRenderer &renderer, TFGlowna &mainWindow)
    : m_env(env), m_classFile(classFile), m_documents(documents), m_renderer(renderer), m_mainWindow(mainWindow),
      m_dialog(env, settings, &mainWindow), m_chooser(env, &mainWindow)
{
}

void PrintCommands::printDrawn(const DocumentType &type, bool toPdf)
{
    std::vector<StudentPages> pages(1);
    pages[0].pages[0] = m_renderer.page(0);
    pages[0].pages[1] = m_renderer.page(1);
    print(type, pages, toPdf);
}

void PrintCommands::printMany(DocId preselected, bool toPdf)
{
    m_chooser.setup(toPdf ? QStringLiteral("Eksportuj do PDF dla wielu uczniów")
                          : QStringLiteral("Drukuj dla wielu uczniów"),
                    m_mainWindow.studentKeys(), preselected);
    if (m_chooser.exec() != QDialog::Accepted)
        return;
    const DocumentType &type = catalogue::type(m_chooser.document());
    std::vector<StudentPages> pages;
    m_mainWindow.printing = true;
    const bool drawn = drawStudents(type.id, m_chooser.students(), &pages);
    m_mainWindow.printing = false;
    if (drawn)
        print(type, pages, toPdf);
}

bool PrintCommands::drawStudents(DocId id, const QStringList &keys, std::vector<StudentPages> *pages)
{
    QFile work(m_classFile.strFunSciezkaPlikuRoboczego());
    if (!work.open(QIODevice::ReadOnly)) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd podczas otwarcia pliku do odczytu\n") + work.fileName() +
                            AppEnv::errorCodeText());
        return false;
    }
    const QByteArray bytes = work.readAll();
    const EntryIndex index = EntryIndex::of(bytes);
    m_renderer.state.strikeEmpty = m_mainWindow.WykreskujPusteCheckBox->isChecked();
    for (const QString &key : keys) {
        const qsizetype entry = index.find(key);
        if (entry < 0) {
            m_env.dialogs().message(QStringLiteral("W pliku klasy nie ma już ucznia: %1").arg(key),
                                    QStringLiteral("Brak wyboru"), MsgIcon::Warning);
            return false;
        }
        m_classFile.readEntryAt(bytes, entry);
        // Without its calibration every sheet would come out blank (reported once).
        if (!m_renderer.vFunRysujSwiadectwo(m_documents[id], true))
            return false;
        StudentPages drawn;
        drawn.pages[0] = m_renderer.page(0);
        drawn.pages[1] = m_renderer.page(1);
        pages->push_back(drawn);
    }
    return true;
}

void PrintCommands::print(const DocumentType &type, const std::vector<StudentPages> &pages, bool toPdf)
{
    m_dialog.setPreset(type);
    m_dialog.setToPdf(toPdf);
    if (m_dialog.exec() != QDialog::Accepted)
        return;
    const PrintChoice choice = m_dialog.choice();
    SheetPrinter printer;
    printer.documentName = type.idName;
    printer.turnOver = [this] {
        m_env.dialogs().message(kTurnOverText, QStringLiteral("Alert"), MsgIcon::Warning);
        return true;
    };
    std::unique_ptr<QProgressDialog> progress;
    if (pages.size() > 1) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Wysyłanie arkuszy do drukarki..."),
                                                     QStringLiteral("Anuluj"), 0, 1, &m_mainWindow);
        progress->setWindowTitle(type.treeLabel);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        printer.progress = [&progress](int done, int total) {
            progress->setMaximum(total);
            progress->setValue(done);
            QApplication::processEvents();
            return !progress->wasCanceled();
        };
    }
    const bool printed = printer.print(choice, type.pages, pages);
    m_lastJobs = printer.jobNames();
    progress.reset();
    if (printed)
        return;
    if (printer.cancelled()) {
        m_env.dialogs().message(QStringLiteral("Drukowanie przerwano. Wysłano %1 z %2 uczniów.")
                                    .arg(printer.sent())
                                    .arg(pages.size()),
                                QStringLiteral("Drukowanie"), MsgIcon::Information);
        return;
    }
    m_env.vFunZglosBlad(QStringLiteral("Nie udało się wydrukować:\n") + printer.error());
}

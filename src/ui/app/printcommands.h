#pragma once

#include "core/documents/catalogue.h"
#include "core/print/sheetprinter.h"
#include "ui/app/studentchooser.h"
#include "ui/print/printdialog.h"

#include <functional>
#include <vector>

class AppEnv;
class ClassFile;
class DocumentSet;
class PageRenderer;
class Settings;
class TFGlowna;

// The print commands from the drawn pages to the sheets: the print dialog,
// one document for many students, the turn-over between the jobs and the
// progress of a long print.
class PrintCommands
{
public:
    PrintCommands(AppEnv &env, Settings &settings, ClassFile &classFile, DocumentSet &documents,
                  PageRenderer &renderer, TFGlowna &mainWindow);

    // The document the print command has just drawn for paper.
    void printDrawn(const DocumentType &type, bool toPdf);
    // Asks for the document and the students, draws each, then prints them all.
    void printMany(DocId preselected, bool toPdf);

    TFDrukuj &dialog() { return m_dialog; }
    TFWyborUczniow &chooser() { return m_chooser; }

    static const QString kTurnOverText;
    // The print jobs the last print handed to the queue, in order.
    QStringList lastJobs() const { return m_lastJobs; }

    static const QString kInsertDistinction;  // "Włóż %1 ... z wyróżnieniem"
    // Shows the drawn pages as the printer gets them; tests look instead.
    std::function<void(const DocumentType &type, const PrintChoice &choice, const std::vector<StudentPages> &pages)>
        showPreview;

private:
    // What each student has filled, as the tree marks it.
    std::vector<TFWyborUczniow::Filled> filledOf(const QStringList &keys);
    void previewSelection();
    // Each student's pages are drawn when they are printed, read from the
    // working copy then: a whole school never lies in memory at once.
    bool drawStudents(DocId id, const QStringList &keys, std::vector<StudentPages> *pages);
    // False when nothing more should follow (cancelled, failed).
    bool print(const DocumentType &type, const std::vector<StudentPages> &pages, bool toPdf,
               const QString &student = QString());
    // The PDF's name the file dialog proposes.
    QString pdfNameFor(const DocumentType &type, const QString &student) const;

    AppEnv &m_env;
    ClassFile &m_classFile;
    DocumentSet &m_documents;
    PageRenderer &m_renderer;
    TFGlowna &m_mainWindow;
    TFDrukuj m_dialog;
    TFWyborUczniow m_chooser;
    QStringList m_lastJobs;
};

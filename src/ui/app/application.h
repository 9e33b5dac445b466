#pragma once

#include "core/data/appenv.h"
#include "core/data/association.h"
#include "core/classfile/classfile.h"
#include "core/classfile/workingcopy.h"
#include "core/data/installation.h"
#include "core/data/settings.h"
#include "core/documents/document.h"
#include "core/people/schooltemplate.h"
#include "core/people/studentrecord.h"
#include "core/update/updateserver.h"
#include "ui/app/instance.h"
#include "ui/app/classcheckwindow.h"
#include "ui/app/mainwindow.h"
#include "ui/app/printcommands.h"
#include "ui/data/logviewer.h"
#include "ui/grades/gradetablewindow.h"
#include "ui/transfer/classtransferwindow.h"
#include "ui/documents/documenteditor.h"
#include "ui/people/importdialog.h"
#include "ui/people/schooldialog.h"
#include "ui/people/studentdialog.h"
#include "ui/render/formattingdialog.h"
#include "ui/update/aboutdialog.h"
#include "ui/update/updatecheck.h"
#include "ui/update/updatewindow.h"

#include <QNetworkAccessManager>

#include <array>
#include <memory>

class Platform;

// The whole program: every window, created once, and the start sequence.
class Application
{
public:
    static const QString kTitle;  // "Kestro - Szkoła Zawodowa"

    Application(Platform &platform, Dialogs &dialogs);

    // Runs the start sequence up to the message loop. False when the program
    // must end at once: the failure has been reported, or the class file was
    // handed to the copy of the program that is already running.
    bool start(const QString &commandLine);
    bool handedOver() const { return m_handedOver; }
    // Shows the main window where it was left, maximised at the first start.
    void show();

    AppEnv &env() { return m_env; }
    Settings &settings() { return m_settings; }
    TFGlowna &mainWindow() { return m_mainWindow; }
    TFLogi &logViewer() { return m_logViewer; }
    TFOProgramie &about() { return m_about; }
    TFDaneUcznia &studentDialog() { return m_studentDialog; }
    TFDaneSzkoly &schoolDialog() { return m_schoolDialog; }
    TFImport &importDialog() { return m_importDialog; }
    TFSprawdzenie &classCheck() { return m_classCheck; }
    TFOcenyKlasy &gradeTable() { return m_gradeTable; }
    TFPrzepisanieSwiadectw &classTransfer() { return m_classTransfer; }
    PrintCommands &printing() { return m_printing; }
    UpdateServer &updateServer() { return m_updateServer; }
    UpdateCheck &updateCheck() { return m_updateCheck; }
    TFAktualizacja &updateWindow() { return m_updateWindow; }
    TFKalibracja &formattingDialog() { return m_formattingDialog; }
    ClassFile &classFile() { return m_classFile; }
    WorkingCopyOwner &workingCopyOwner() { return m_owner; }
    StudentRecord &student() { return m_student; }
    DocumentSet &documents() { return m_documents; }
    PageRenderer &renderer() { return m_renderer; }
    // Made at its first showing and kept for the run: making all 24 would
    // add a quarter of a second to every start.
    TFDokument &editor(DocId id);

    static const QString kRecoveryCaption;

private:
    void endAtOnce();
    void checkClass();
    // Only one running program works on the data folder's working copy.
    bool becomeOwner(const QString &commandLine);
    void reportNoSocket(const QString &name);
    // How long a later start waits for a program that holds the lock but
    // does not answer yet.
    static constexpr int kStartingTimeMs = 5000;
    // A working copy at start is the work of a run that did not end normally.
    bool offerUnsavedClass(const QString &commandLine);
    void openFromCommandLine(const QString &commandLine);
    // The class opened last, when the setting asks for it and the file is still there.
    void reopenLastClass();
    static bool namesAFile(const QString &commandLine);

    AppEnv m_env;
    Settings m_settings;
    Installation m_installation;
    FileAssociation m_association;
    StudentRecord m_student;
    DocumentSet m_documents;
    ClassFile m_classFile;
    WorkingCopyOwner m_owner;
    InstanceServer m_server;
    PageRenderer m_renderer;
    TFGlowna m_mainWindow;
    TFOProgramie m_about;
    TFLogi m_logViewer;
    TFDaneUcznia m_studentDialog;
    SchoolTemplate m_schoolTemplate;
    TFDaneSzkoly m_schoolDialog;
    TFKalibracja m_formattingDialog;
    TFImport m_importDialog;
    std::array<std::unique_ptr<TFDokument>, kDocumentCount> m_editors;
    TFSprawdzenie m_classCheck;
    TFOcenyKlasy m_gradeTable;
    TFPrzepisanieSwiadectw m_classTransfer;
    PrintCommands m_printing;
    QNetworkAccessManager m_network;
    UpdateServer m_updateServer;
    UpdateCheck m_updateCheck;
    TFAktualizacja m_updateWindow;
    bool m_mustEnd = false;
    bool m_handedOver = false;
};

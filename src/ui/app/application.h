#pragma once

#include "core/data/appenv.h"
#include "core/data/association.h"
#include "core/classfile/classfile.h"
#include "core/data/installation.h"
#include "core/data/settings.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "ui/app/mainwindow.h"
#include "ui/data/logviewer.h"

class Platform;

// The whole program: every window, created once, and the start sequence.
class Application
{
public:
    static const QString kTitle;  // "Kestro - Szkoła Zawodowa"

    Application(Platform &platform, Dialogs &dialogs);

    // Runs the start sequence up to the message loop. False when the program
    // must end at once (the failure has been reported).
    bool start(const QString &commandLine);
    // Shows the main window maximised.
    void show();

    AppEnv &env() { return m_env; }
    Settings &settings() { return m_settings; }
    TFGlowna &mainWindow() { return m_mainWindow; }
    TFLogi &logViewer() { return m_logViewer; }
    ClassFile &classFile() { return m_classFile; }
    StudentRecord &student() { return m_student; }
    DocumentSet &documents() { return m_documents; }
    PageRenderer &renderer() { return m_renderer; }

    static const QString kRecoveryQuestion;
    static const QString kRecoveryCaption;

private:
    void endAtOnce();
    // A working copy at start is the work of a run that did not end normally.
    bool offerUnsavedClass();
    void openFromCommandLine(const QString &commandLine);

    AppEnv m_env;
    Settings m_settings;
    Installation m_installation;
    FileAssociation m_association;
    StudentRecord m_student;
    DocumentSet m_documents;
    ClassFile m_classFile;
    PageRenderer m_renderer;
    TFGlowna m_mainWindow;
    TFLogi m_logViewer;
    bool m_mustEnd = false;
};

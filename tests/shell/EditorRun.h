#pragma once
// One run of the editor inside a test: the application object started on the test program's own
// settings file, with the test's UI services answering every question. End() closes the main
// window as the user would and ends the run; the settings store is then read again from its file,
// as the next start of the program would read it.
#include "shell/DocumentController.h"
#include "shell/MainFrame.h"
#include "shell/StrovanderApp.h"
#include "tests/support/SettingsFixture.h"

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class CEditorRun
{
public:
    // Starts the editor with these command-line arguments (the program name is added).
    explicit CEditorRun(const QStringList& arguments = {})
    {
        CStrovanderApp::Options options;
        options.installQtServices = false;
        options.handleTerminationSignals = false;
        m_app = std::make_unique<CStrovanderApp>(options);
        m_started = m_app->InitInstance(QStringList{QStringLiteral("strovander")} + arguments);
        QApplication::processEvents();
    }
    ~CEditorRun() { End(); }
    CEditorRun(const CEditorRun&) = delete;
    CEditorRun& operator=(const CEditorRun&) = delete;

    bool Started() const { return m_started; }
    CStrovanderApp& App() const { return *m_app; }
    CDocumentController& Controller() const { return *m_app->Controller(); }
    CMainFrame& Frame() const { return *m_app->MainFrame(); }
    CStrovanderDoc& Doc() const { return *m_app->Controller()->Document(); }

    // Closes the window (true when it closed) and ends the run.
    bool End()
    {
        if (!m_app)
            return true;
        bool closed = true;
        if (m_app->MainFrame() && m_app->MainFrame()->isVisible())
            closed = m_app->MainFrame()->close();
        m_app.reset();
        ReopenSettingsStore();
        return closed;
    }

private:
    std::unique_ptr<CStrovanderApp> m_app;
    bool m_started = false;
};

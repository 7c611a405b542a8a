#pragma once
// The application object: the editor's start-up, its About box, and the key presses it hands to
// the key-capture dialog while that is open.
//
// Start-up (InitInstance), in order: whether this is a first run (the settings key is missing;
// nothing is created), the recent-file list, the video standard from the board (DetectVideoStandard;
// without a board and on a run after the first, the stored "Frame Params"), the shared drawing
// resources, the document machinery, the command line (nothing: a new project; one path: that
// project; --help and --version as usual), then the main window is shown and accepts dropped
// project files.
//
// The document type (*.svl, "Strovander Document") is declared by the installed desktop entry and
// shared-mime-info file; start-up writes nothing into the user's desktop configuration.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class CDocumentController;
class CMainFrame;
class CQtMissingSourceResolver;
class CQtUiServices;
class CTerminationSignals;
class IKeyCaptureTarget;
class IMissingSourceResolver;
class IUiServices;

class CStrovanderApp : public QObject
{
    Q_OBJECT

public:
    // The five version numbers; the project file writes the minor version first.
    static constexpr int kMajorVersion = 1;
    static constexpr int kMinorVersion = 1;
    static constexpr int kBuildHigh = 30;
    static constexpr int kBuildMiddle = 1;
    static constexpr int kBuildLow = 3;

    struct Options
    {
        // Qt's message boxes, file dialogs and missing-source dialogs (tests install their own).
        bool installQtServices = true;
        // SIGTERM, SIGINT and SIGHUP end the run without a box, whatever is open: every box is
        // answered as if dismissed, a modified project is kept in a recovery copy (never written
        // over its file), and what could not be told goes to stderr and is told at the next start.
        bool handleTerminationSignals = true;
    };

    CStrovanderApp();
    explicit CStrovanderApp(const Options& options);
    // The main window goes first, then the document.
    ~CStrovanderApp() override;
    CStrovanderApp(const CStrovanderApp&) = delete;
    CStrovanderApp& operator=(const CStrovanderApp&) = delete;

    // The application object of this run; nullptr when there is none.
    static CStrovanderApp* Instance();

    // Start-up; arguments as QCoreApplication::arguments() gives them (the program first). True:
    // the main window is shown and the event loop may run. False: the program ends with ExitCode()
    // (0 after --help or --version, 1 when the command line or the project named on it could not
    // be used).
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return m_exitCode; }

    // "Strovander Version 1.1.300103".
    static QString GetVersionText();
    // The text for any numbers: major "." minor "." high, middle (each "0%d" below 10) and low ("0%d").
    static QString FormatVersionText(int major, int minor, int high, int middle, int low);
    // The About dialog, modal over parent.
    static void OnAppAbout(QWidget* parent = nullptr);

    bool IsFirstRun() const { return m_firstRun; }
    bool IsBoardPresent() const;
    CDocumentController* Controller() const { return m_controller.get(); }
    CMainFrame* MainFrame() const;

    // While set, key presses in the window or its children go to target as well (see
    // IKeyCaptureTarget); nullptr clears it. The key-capture dialog sets and clears it.
    void SetKeyCaptureWindow(QWidget* window, IKeyCaptureTarget* target);
    QWidget* KeyCaptureWindow() const { return m_keyCaptureWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ParseCommandLine(const QStringList& arguments, QString& project);
    void OnTerminationSignal();
    // The end of a run by signal, once: the recovery copy of a modified project, then the main
    // window closes without a question.
    void EndBySignal();
    // What the settings store has to tell the user (a file kept aside, a write that failed), each once.
    void TellSettingsNotices();
    // The same when no window can answer: on stderr, and kept for the next start to tell.
    void KeepSettingsNoticesForNextStart();

    Options m_options;
    std::unique_ptr<CQtUiServices> m_uiServices;
    std::unique_ptr<CQtMissingSourceResolver> m_missingSourceResolver;
    IUiServices* m_previousUiServices = nullptr;
    IMissingSourceResolver* m_previousResolver = nullptr;
    std::unique_ptr<CDocumentController> m_controller;
    std::unique_ptr<CTerminationSignals> m_signals;
    QPointer<QWidget> m_keyCaptureWindow;
    IKeyCaptureTarget* m_keyCaptureTarget = nullptr;
    const QEvent* m_lastKeyEvent = nullptr; // only compared, never used
    QPointer<QWidget> m_lastKeyWidget;
    bool m_firstRun = false;
    int m_exitCode = 0;
    bool m_started = false;      // start-up is over and the event loop may run
    bool m_quitBySignal = false; // the run ends on a signal (a logout, a shutdown)
    bool m_endedBySignal = false;
};

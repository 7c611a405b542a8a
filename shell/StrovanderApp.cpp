#include "shell/StrovanderApp.h"

#include "collection/QtMissingSourceResolver.h"
#include "model/file/RecoveryFolder.h"
#include "model/project/DrawingResources.h"
#include "model/project/TimeBase.h"
#include "model/settings/SettingsSections.h"
#include "platform/KeyCodes.h"
#include "platform/NoticesSummary.h"
#include "platform/SettingsBatch.h"
#include "platform/SettingsStore.h"
#include "platform/UiServices.h"
#include "playback/BoardPresent.h"
#include "shell/AboutDlg.h"
#include "shell/AppIcon.h"
#include "shell/DocumentController.h"
#include "shell/KeyCaptureTarget.h"
#include "shell/MainFrame.h"
#include "shell/QtUiServices.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QThread>

#include <cstdio>
#include <utility>

namespace {

CStrovanderApp* g_pApp = nullptr;

QString TwoDigits(int value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

void PrintTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

CStrovanderApp::CStrovanderApp() : CStrovanderApp(Options()) {}

CStrovanderApp::CStrovanderApp(const Options& options) : m_options(options)
{
    g_pApp = this;
    QCoreApplication::setApplicationName(QStringLiteral("Strovander"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3%4%5")
                                                .arg(kMajorVersion)
                                                .arg(kMinorVersion)
                                                .arg(TwoDigits(kBuildHigh), TwoDigits(kBuildMiddle))
                                                .arg(kBuildLow, 2, 10, QLatin1Char('0')));
    if (m_options.installQtServices) {
        m_uiServices = std::make_unique<CQtUiServices>();
        m_previousUiServices = InstallUiServices(m_uiServices.get());
        m_missingSourceResolver = std::make_unique<CQtMissingSourceResolver>();
        m_previousResolver = InstallMissingSourceResolver(m_missingSourceResolver.get());
    }
    // From the start: a signal during start-up waits for the event loop, then closes the window.
    if (m_options.handleTerminationSignals)
        m_signals = std::make_unique<CTerminationSignals>([this](int) { OnTerminationSignal(); });
}

CStrovanderApp::~CStrovanderApp()
{
    if (qApp)
        qApp->removeEventFilter(this);
    m_signals.reset();
    {
        // The frame and the document save their sections as they go: one write of the file.
        CSettingsBatch batch;
        // A signal that came while a box was open (or during start-up) ends the run here, once
        // every operation it interrupted has gone back.
        if (m_quitBySignal)
            EndBySignal();
        m_controller.reset();
    }
    // A settings file that could not be written (at exit or earlier): said once, while a message
    // box can still be shown. After a signal nobody may be there to answer a box (a logout, a
    // shutdown): the notices go to stderr and wait for the next start.
    if (m_quitBySignal)
        KeepSettingsNoticesForNextStart();
    else
        TellSettingsNotices();
    if (m_options.installQtServices) {
        InstallMissingSourceResolver(m_previousResolver);
        InstallUiServices(m_previousUiServices);
    }
    if (g_pApp == this)
        g_pApp = nullptr;
}

CStrovanderApp* CStrovanderApp::Instance() { return g_pApp; }

QString CStrovanderApp::FormatVersionText(int major, int minor, int high, int middle, int low)
{
    return QStringLiteral("Strovander Version %1.%2.%3%4%5")
        .arg(major)
        .arg(minor)
        .arg(TwoDigits(high), TwoDigits(middle), QStringLiteral("0%1").arg(low));
}

QString CStrovanderApp::GetVersionText()
{
    return FormatVersionText(kMajorVersion, kMinorVersion, kBuildHigh, kBuildMiddle, kBuildLow);
}

void CStrovanderApp::OnAppAbout(QWidget* parent)
{
    CAboutDlg dialog(GetVersionText(), parent);
    dialog.exec();
}

bool CStrovanderApp::IsBoardPresent() const { return g_bBoardPresent; }

CMainFrame* CStrovanderApp::MainFrame() const
{
    return m_controller ? m_controller->Frame() : nullptr;
}

bool CStrovanderApp::ParseCommandLine(const QStringList& arguments, QString& project)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Strovander, the editor of video programmes."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("The project file (*.svl) to open."),
                                 QStringLiteral("[project]"));
    if (!parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("strovander")} : arguments)) {
        PrintTo(stderr, parser.errorText() + QLatin1Char('\n'));
        m_exitCode = 1;
        return false;
    }
    if (parser.isSet(help)) {
        PrintTo(stdout, parser.helpText());
        m_exitCode = 0;
        return false;
    }
    if (parser.isSet(version)) {
        PrintTo(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                            + QLatin1Char('\n'));
        m_exitCode = 0;
        return false;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        PrintTo(stderr, QStringLiteral("Strovander opens one project at a time.\n"));
        m_exitCode = 1;
        return false;
    }
    project = positional.isEmpty() ? QString() : positional.front();
    return true;
}

bool CStrovanderApp::InitInstance(const QStringList& arguments)
{
    m_keyCaptureWindow = nullptr;
    m_keyCaptureTarget = nullptr;
    m_exitCode = 0;

    // --help and --version answer before anything is read.
    QString project;
    if (!ParseCommandLine(arguments, project))
        return false;

    m_firstRun = DetectFirstRun();

    m_controller = std::make_unique<CDocumentController>();
    m_controller->RecentFiles().Load();

    g_bBoardPresent = DetectVideoStandard();
    if (!g_bBoardPresent && !g_bFirstRun)
        LoadFrameParams();

    CreateSharedGdiResources();
    QGuiApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("strovander"));

    if (project.isEmpty()) {
        if (!m_controller->FileNew()) {
            m_exitCode = 1;
            return false;
        }
    } else {
        const CDocumentController::OpenOutcome outcome =
            m_controller->OpenDocumentFile(project, CDocumentController::OpenOrigin::CommandLine);
        if (outcome != CDocumentController::OpenOutcome::Opened
            && outcome != CDocumentController::OpenOutcome::ReplacedByDefault) {
            m_exitCode = 1;
            return false;
        }
    }

    CMainFrame* frame = m_controller->Frame();
    if (!frame) {
        m_exitCode = 1;
        return false;
    }
    // A signal answered a box of the start (the project's own, or a notice): the run ends here.
    if (m_quitBySignal)
        return false;
    qApp->installEventFilter(this);
    frame->show();
    // A settings file that could not be read was kept aside while the editor started: say so once.
    TellSettingsNotices();
    if (m_quitBySignal)
        return false;
    m_started = true;
    return true;
}

void CStrovanderApp::TellSettingsNotices()
{
    // One box for all of them, however many an earlier run kept.
    const QStringList notices = CSettingsStore::Instance()->TakeNotices();
    if (!notices.isEmpty())
        UiServices().MessageBox(CNoticesSummary::Text(notices), QCoreApplication::applicationName(),
                                MsgIcon::Exclamation, MsgButtons::Ok);
}

void CStrovanderApp::KeepSettingsNoticesForNextStart()
{
    const std::shared_ptr<CSettingsStore> store = CSettingsStore::Instance();
    const QStringList notices = store->TakeNotices();
    for (const QString& notice : notices)
        PrintTo(stderr, QStringLiteral("Strovander: %1\n").arg(notice));
    if (!store->KeepNoticesForNextStart(notices))
        PrintTo(stderr, QStringLiteral("Strovander: the next start cannot be told of this either.\n"));
}

void CStrovanderApp::OnTerminationSignal()
{
    // Nobody may be there to answer (a logout, a shutdown): no box is left open and none is asked,
    // not even "Save changes?". What a box had to tell waits for the next start.
    int answered = 0;
    if (!std::exchange(m_quitBySignal, true)) {
        if (m_controller)
            m_controller->EndWithoutQuestions();
        if (m_uiServices)
            answered = m_uiServices->AnswerUnattended(
                [](const QString& text) { CSettingsStore::Instance()->AddNotice(text); });
    }
    // Straight from the event loop, with no box or menu open, the run ends at once. Otherwise the
    // box's caller finishes first (an open project is read to its end, an import is undone), and
    // the run ends when the application object goes.
    if (m_started && answered == 0 && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        EndBySignal();
    // Every loop that runs ends, the application's own and those of boxes and menus, and a dialog
    // opened while the run unwinds returns at once. (quit() would do nothing before the
    // application's loop runs, and only asks the windows to close.) A bare processEvents, as tests
    // run the editor, has no loop to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void CStrovanderApp::EndBySignal()
{
    if (std::exchange(m_endedBySignal, true) || !m_controller)
        return;
    m_controller->EndWithoutQuestions();
    // The unsaved changes go to a copy of their own, never over the user's file.
    const QString recovery = m_controller->KeepRecoveryCopy(CRecoveryFolder());
    if (!recovery.isEmpty())
        CSettingsStore::Instance()->AddNotice(recovery);
    // A window that was shown closes as the user would close it (its bars keep their places); one
    // that never showed has no places of its own to keep.
    CMainFrame* frame = MainFrame();
    if (frame && frame->isVisible())
        frame->close();
}

void CStrovanderApp::SetKeyCaptureWindow(QWidget* window, IKeyCaptureTarget* target)
{
    m_keyCaptureWindow = window;
    m_keyCaptureTarget = window ? target : nullptr;
    if (qApp && window)
        qApp->installEventFilter(this);
}

bool CStrovanderApp::eventFilter(QObject* watched, QEvent* event)
{
    // Every key press comes after its shortcut-override query and before its release; either ends
    // the run of receivers that one press travels through.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyRelease)
        m_lastKeyEvent = nullptr;
    if (event->type() == QEvent::KeyPress && m_keyCaptureWindow && m_keyCaptureTarget && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A key press that its receiver leaves travels up to the parents; it is handed over once,
        // at its first receiver.
        const bool propagating = event == m_lastKeyEvent && m_lastKeyWidget && widget->isAncestorOf(m_lastKeyWidget);
        m_lastKeyEvent = event;
        m_lastKeyWidget = widget;
        if (!propagating && (widget == m_keyCaptureWindow || m_keyCaptureWindow->isAncestorOf(widget))) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Control:
            case Qt::Key_Shift:
            case Qt::Key_Alt:
            case Qt::Key_Escape:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                break;
            case Qt::Key_F10:
                // F10 and keys pressed with Alt are system keys: they work the menus and are not
                // handed over.
                break;
            default:
                if (key->modifiers() & Qt::AltModifier)
                    break;
                if (const quint32 virtualKey = VirtualKeyFromQtKey(key->key(), key->modifiers())) {
                    quint32 flags = 0;
                    if (key->modifiers() & Qt::ShiftModifier)
                        flags |= IKeyCaptureTarget::kShiftFlag;
                    if (key->modifiers() & Qt::ControlModifier)
                        flags |= IKeyCaptureTarget::kCtrlFlag;
                    m_keyCaptureTarget->OnCapturedKey(flags, virtualKey);
                }
                break;
            }
        }
    }
    // The key is processed normally as well.
    return QObject::eventFilter(watched, event);
}

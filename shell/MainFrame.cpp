/*
 * Builds and runs the main window. The constructor makes the toolbar, status bar and docked
 * Project Viewer bar, then four nested fixed splitters holding five panes, then the playback
 * objects, then every command handler through the router, and last the clip collection bar. The
 * frame serves the rest of the program as IFrameServices, registered in CViewRegistry for its
 * life, and answers command-state queries. The document comes from outside through SetDocument and
 * OnDocumentChanged. Closing saves bar and window placement once, guarded by m_destroyed, and the
 * destructor removes the panes before the playback objects and play map they use.
 */
#include "shell/MainFrame.h"

#include "collection/BarDockState.h"
#include "collection/BarGripper.h"
#include "collection/ClipCollectionBar.h"
#include "collection/ClipList.h"
#include "collection/ClipListBase.h"
#include "collection/FvrDirList.h"
#include "collection/TreeBase.h"
#include "editing/ProjectViewerBar.h"
#include "editing/StrovanderView.h"
#include "editing/TimeLine.h"
#include "editing/TitleTrackSettingsDlg.h"
#include "editing/TrackNameDlg.h"
#include "editing/TrackStatusView.h"
#include "editing/TracksView.h"
#include "model/commands/CommandIds.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/ScreenSizeChoice.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/ActiveSelection.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/MovieFrameSize.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/SettingsPanes.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/settings/DockPlateState.h"
#include "model/settings/SettingsSections.h"
#include "model/sources/DraggedItems.h"
#include "model/sources/TmlImporter.h"
#include "platform/SettingsBatch.h"
#include "platform/UiServices.h"
#include "playback/BoardPresent.h"
#include "playback/PlayMap.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackController.h"
#include "shell/CommandRouter.h"
#include "shell/CustomizeKeyboardDlg.h"
#include "shell/DocumentController.h"
#include "shell/FixedSplitterWnd.h"
#include "shell/ImportProgressDialog.h"
#include "shell/InfoView.h"
#include "shell/ScreenSizeDlg.h"
#include "shell/SettingsSheet.h"
#include "shell/Settings_AppearancePage.h"
#include "shell/Settings_GeneralPage.h"
#include "shell/Settings_ProjectPage.h"
#include "shell/ShellIcons.h"
#include "shell/ShortCutDispatcher.h"
#include "shell/StrovanderApp.h"
#include "shell/ToolBarImages.h"
#include "shell/WaitPlaybackStartDlg.h"

#include <QCursor>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {

// In the order of the status bar's indicators and of m_lockIndicators; LockIndicator indexes that
// array with int(key), so this order must match the enum's Caps, Num, Scroll.
constexpr LockKey kLockKeys[] = {LockKey::Caps, LockKey::Num, LockKey::Scroll};

int ScrollBarExtent()
{
    // The style's scroll bar thickness, which sizes the navigation strip, the top band and the
    // tracks view's minimum height.
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace

CMainFrame::CMainFrame(CDocumentController& controller, QWidget* parent)
    : QMainWindow(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("mainFrame"));
    // The shared movie frame size starts at zero with a new frame.
    g_nMovieFrameWidth = 0;
    g_nMovieFrameHeight = 0;
    // From here CViewRegistry's frame is this window, until m_frameRegistration is reset at the
    // very end of the destructor.
    m_frameRegistration = std::make_unique<CScopedRegistration<IFrameServices>>(CViewRegistry::Instance().frame, this);
    m_shellIcons = std::make_unique<CShellIcons>();
    m_shellIconsRegistration =
        std::make_unique<CScopedRegistration<IShellIcons>>(CViewRegistry::Instance().shellIcons, m_shellIcons.get());

    m_importer = std::make_unique<CTmlImporter>();
    // Order matters: the geometry first, then the bars OnCreate makes, then the panes and playback
    // objects, and only then RegisterCommands, whose handlers capture pointers to those panes.
    PreCreateWindow();
    OnCreate();
    OnCreateClient();
    RegisterCommands();
    // The bars where they were left, before a project read may place them anew.
    ApplyProjectViewerPlacement();
    // After RegisterCommands, because ConnectClipList returns early without the router and the
    // dispatcher.
    CreateClipCollectionBar();
    // Untitled until OnDocumentChanged gives the document's title.
    SetDocumentTitle(QStringLiteral("Untitled"));
    setAcceptDrops(true);

    connect(&m_indicatorTimer, &QTimer::timeout, this, [this] { UpdateLockIndicators(); });
    // The indicators are polled twice a second, and the call below shows them at once.
    m_indicatorTimer.start(500);
    UpdateLockIndicators();
}

CMainFrame::~CMainFrame()
{
    // Saves the placement unless closeEvent already did; OnDestroy runs only once.
    OnDestroy();
    m_indicatorTimer.stop();
    // Idle updates stop before the panes their enable checks reach are deleted.
    m_router->StopIdleUpdates();
    m_dispatcher.reset();
    // The panes and bars go before the controller and the play map they use.
    if (m_playback) {
        // The playback commands point into the tracks view, so those pointers are cleared before
        // the central widget goes.
        m_playback->SetThumbnailWorker(nullptr);
        m_playback->SetStillPreview(nullptr);
    }
    // takeCentralWidget hands over the splitter tree with every pane inside it, and deleting it
    // deletes them all.
    delete takeCentralWidget();
    delete m_clipCollectionBar;
    m_clipCollectionBar = nullptr;
    // A drag's items and its pending source go with the window that could have dropped them.
    CDraggedItems::Instance().Clear();
    delete m_projectViewerBar;
    m_projectViewerBar = nullptr;
    m_infoView = nullptr;
    m_timeLine = nullptr;
    m_navigationView = nullptr;
    m_trackStatusView = nullptr;
    m_tracksView = nullptr;
    // Clears the document from playback, from the controller's live tracks and, while this is the
    // registered frame, from the registry.
    SetDocument(nullptr);
    m_playback.reset();
    m_playbackController.reset();
    // The play map is emptied before it is destroyed.
    if (m_playMap)
        m_playMap->Clear();
    m_playMap.reset();
    // Last, so the registry points at this frame until everything that uses it is gone.
    m_frameRegistration.reset();
}

// ---- creation

QRect CMainFrame::WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a fixed 1024 × 738 area is used.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 738);
}

void CMainFrame::PreCreateWindow()
{
    const QRect work = WorkArea();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // LoadFrameWindowRect is given the work area's size and decides whether a saved rectangle is
    // used; when it returns false, the default rectangle for the work area is used.
    if (LoadFrameWindowRect(x, y, width, height, work.width(), work.height()))
        setGeometry(x, y, width, height);
    else
        setGeometry(DefaultFrameRect(work));
}

void CMainFrame::OnCreate()
{
    // The toolbar: flat, fixed at the top, tooltips and status prompts from the command catalogue.
    m_toolBar = new QToolBar(QStringLiteral("Standard"), this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // No context menu on the frame, so the toolbar and dock bars cannot be hidden from one.
    setContextMenuPolicy(Qt::NoContextMenu);

    // The status bar: the message pane and the three lock indicators.
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("statusBar"));
    for (int i = 0; i < 3; ++i) {
        auto* indicator = new QLabel(CLockKeyState::IndicatorText(kLockKeys[i]), status);
        indicator->setObjectName(QStringLiteral("indicator") + CLockKeyState::IndicatorText(kLockKeys[i]));
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        // Each indicator is as wide as the widest text, SCRL, plus 10 pixels, so all three have
        // the same width.
        indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 10);
        status->addPermanentWidget(indicator);
        m_lockIndicators[i] = indicator;
    }
    // The message pane says "Ready" whenever no prompt is shown.
    status->showMessage(QStringLiteral("Ready"));
    // Clearing a prompt empties the message, and this puts Ready back. Ready itself is not empty,
    // so the handler does not call itself again.
    connect(status, &QStatusBar::messageChanged, this, [status](const QString& message) {
        if (message.isEmpty())
            status->showMessage(QStringLiteral("Ready"));
    });

    // The Project Viewer bar docks at the top only; docking is allowed on every side of the frame.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    m_projectViewerBar = new CProjectViewerBar(this);
    addDockWidget(Qt::TopDockWidgetArea, m_projectViewerBar);
    // A slim gripper instead of a caption while docked, so the bar stays as low as its contents.
    CBarGripper::Attach(*m_projectViewerBar);
}

void CMainFrame::OnCreateClient()
{
    // Four splitters: a stacks the top band b over the track band d. b sets the info view beside
    // c, c stacks the ruler over the navigation strip, and d sets the track headers beside the
    // tracks view.
    auto* a = new CFixedSplitterWnd(Qt::Vertical, this);
    auto* b = new CFixedSplitterWnd(Qt::Horizontal, a);
    auto* c = new CFixedSplitterWnd(Qt::Vertical, b);
    auto* d = new CFixedSplitterWnd(Qt::Horizontal, a);
    m_splitters[SplitterA] = a;
    m_splitters[SplitterB] = b;
    m_splitters[SplitterC] = c;
    m_splitters[SplitterD] = d;
    const char* names[] = {"splitterA", "splitterB", "splitterC", "splitterD"};
    for (int i = 0; i < SplitterCount; ++i)
        m_splitters[i]->setObjectName(QString::fromLatin1(names[i]));

    m_infoView = new CInfoView(b);
    m_timeLine = new CTimeLine(c);
    m_navigationView = new CStrovanderView(c);
    m_trackStatusView = new CTrackStatusView(d);
    m_tracksView = new CTracksView(d);

    a->addWidget(b);
    a->addWidget(d);
    b->addWidget(m_infoView);
    b->addWidget(c);
    c->addWidget(m_timeLine);
    c->addWidget(m_navigationView);
    d->addWidget(m_trackStatusView);
    d->addWidget(m_tracksView);

    // The ruler and the navigation strip are 1 pixel apart; all other panes are 4 pixels apart.
    a->SetSplitterGap(4, 4);
    b->SetSplitterGap(4, 4);
    c->SetSplitterGap(1, 1);
    d->SetSplitterGap(4, 4);

    // Fixed bars: the side panes keep their width, the ruler its height, the top band the ruler
    // and one scroll bar; the navigation strip and the tracks view take the rest.
    const int scrollBar = ScrollBarExtent();
    m_infoView->setFixedWidth(kSidePaneWidth);
    m_trackStatusView->setFixedWidth(kSidePaneWidth);
    m_timeLine->setFixedHeight(kRulerHeight);
    m_navigationView->setMinimumHeight(scrollBar);
    // Needs c's handle width, which is set above. Example: with a 16-pixel scroll bar, the top
    // band is kRulerHeight + 1 + 16 tall, which leaves the navigation strip exactly one scroll bar
    // high.
    b->setFixedHeight(kRulerHeight + c->handleWidth() + scrollBar);
    m_tracksView->setMinimumHeight(3 * scrollBar);
    // In every splitter the first pane keeps its size and the second takes all growth.
    for (CFixedSplitterWnd* splitter : m_splitters) {
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
    }
    setCentralWidget(a);

    // The playback controller, the play map and the commands over them.
    m_playbackController = std::make_unique<CPlaybackController>();
    m_playMap = std::make_unique<CPlayMap>();
    m_playback = std::make_unique<CPlaybackCommands>(*m_playbackController, *m_playMap);
    // The frame answers the playback start prompt through ConfirmStart.
    m_playback->SetStartPrompt(this);
    // Playback pauses the tracks view's thumbnail worker and its board preview while the board plays.
    m_playback->SetThumbnailWorker(&m_tracksView->FrameImages());
    m_playback->SetStillPreview(m_tracksView);
    // The tracks view gets the playback commands after they exist, and they are cleared again in
    // the destructor.
    m_tracksView->SetPlaybackCommands(m_playback.get());
}

void CMainFrame::RegisterCommands()
{
    m_router = std::make_unique<CCommandRouter>(*this);
    CCommandRouter& router = *m_router;
    CDocumentController* controller = &m_controller;

    // Commands that replace or edit the project wait while a drag in the tracks view holds clips.
    const auto modelCommandsAllowed = [this](Cmd::Id) { return !m_tracksView || m_tracksView->ModelCommandsAllowed(); };

    // After the handler come an optional enable check, a check-state query and an owning object,
    // in that order, as the calls below show.
    router.SetHandler(TargetFrame, Cmd::FileNew, [controller](Cmd::Id) { controller->FileNew(); },
                      modelCommandsAllowed);
    router.SetHandler(TargetFrame, Cmd::FileOpen, [controller](Cmd::Id) { controller->FileOpen(); },
                      modelCommandsAllowed);
    // Save and Save As have no enable check, so they stay available during a drag; only commands
    // that replace or edit the project wait.
    router.SetHandler(TargetFrame, Cmd::FileSave, [controller](Cmd::Id) { controller->FileSave(); });
    router.SetHandler(TargetFrame, Cmd::FileSaveAs, [controller](Cmd::Id) { controller->FileSaveAs(); });
    router.SetRangeHandler(TargetFrame, Cmd::FileMruFirst, Cmd::FileMruLast, [controller](Cmd::Id id) {
        // The id's offset picks the file: FileMruFirst + 2 opens recent file 2.
        controller->OpenRecentFile(int(id - Cmd::FileMruFirst));
    }, modelCommandsAllowed);
    router.SetHandler(TargetFrame, Cmd::ImportProject, [this](Cmd::Id) { OnImportProject(); }, modelCommandsAllowed);
    // Exit goes through close(), so closeEvent's save question and placement saving apply.
    router.SetHandler(TargetFrame, Cmd::AppExit, [this](Cmd::Id) { close(); });
    router.SetHandler(TargetFrame, Cmd::AppAbout, [this](Cmd::Id) { CStrovanderApp::OnAppAbout(this); });
    router.SetHandler(TargetFrame, Cmd::CustomizeKeyboard, [this](Cmd::Id) { OnCustomizeKeyboard(); });
    router.SetHandler(TargetFrame, Cmd::TitleTrackSettings, [this](Cmd::Id) { EditTitleTrackSettings(0); },
                      modelCommandsAllowed);

    router.SetHandler(TargetFrame, Cmd::ViewProjectViewer, [this](Cmd::Id) { OnViewProjectViewer(); });
    router.SetHandler(
        TargetFrame, Cmd::ViewClipCollectionBar, [this](Cmd::Id) { OnViewClipCollectionBar(); },
        [this](Cmd::Id) { return m_clipCollectionBar != nullptr; });
    router.SetRangeHandler(TargetFrame, Cmd::TimeInMilliseconds, Cmd::TimeInSmpte,
                           [this](Cmd::Id id) { OnTimeDisplayMode(id); });
    router.SetRangeHandler(TargetFrame, Cmd::TrackKindFirst, Cmd::TrackKindLast,
                           [this](Cmd::Id id) { OnToggleTrackKind(id); });

    router.SetHandler(TargetFrame, Cmd::Undo, [this](Cmd::Id) { OnUndo(); }, modelCommandsAllowed);
    router.SetHandler(TargetFrame, Cmd::Redo, [this](Cmd::Id) { OnRedo(); }, modelCommandsAllowed);
    router.SetHandler(TargetFrame, Cmd::SelectAll, [this](Cmd::Id) { OnSelectAll(); }, modelCommandsAllowed);
    router.SetHandler(TargetFrame, Cmd::DeselectAll, [this](Cmd::Id) { OnDeselectAll(); }, modelCommandsAllowed);
    router.SetHandler(TargetFrame, Cmd::InvertSelection, [this](Cmd::Id) { OnInvertSelection(); },
                      modelCommandsAllowed);
    // The sheet may delete tracks: not while a drag holds clips.
    router.SetHandler(TargetFrame, Cmd::Settings, [this](Cmd::Id) { OnSettings(); }, modelCommandsAllowed);
    router.SetHandler(TargetFrame, Cmd::ScreenSize, [this](Cmd::Id) { OnScreenSize(); });

    // The View menu's Zoom commands are the navigation strip's.
    CStrovanderView* strip = m_navigationView;
    // The zoom commands get no enable check here; the strip is passed as the owner of the
    // registration.
    router.SetHandler(TargetFrame, Cmd::ZoomIn, [strip](Cmd::Id) { strip->ZoomIn(); }, {}, {}, strip);
    router.SetHandler(TargetFrame, Cmd::ZoomOut, [strip](Cmd::Id) { strip->ZoomOut(); }, {}, {}, strip);
    router.SetHandler(TargetFrame, Cmd::ZoomToProject, [strip](Cmd::Id) { strip->ZoomToProject(); }, {}, {}, strip);
    router.SetHandler(TargetFrame, Cmd::ZoomToRange, [strip](Cmd::Id) { strip->ZoomToRange(); }, {}, {}, strip);

    // The time ruler's commands: its context menu's and the keys of its scope. The mark commands
    // change the marks, so they wait while a drag in the tracks view holds the project.
    CTimeLine* ruler = m_timeLine;
    const auto rulerEnabled = [ruler, modelCommandsAllowed](Cmd::Id id) {
        // A ruler command is enabled only when the ruler allows it and no drag holds clips.
        return ruler->IsCommandEnabled(id) && modelCommandsAllowed(id);
    };
    for (Cmd::Id id : {Cmd::SetCurrentTime, Cmd::SetRange, Cmd::MarkAdd, Cmd::MarkInfo, Cmd::MarkDelete,
                       Cmd::MarkPosition})
        router.SetHandler(ScopeTimeRuler, id, [ruler](Cmd::Id command) { ruler->OnCommand(command); }, rulerEnabled,
                          {}, ruler);

    CPlaybackCommands* playback = m_playback.get();
    router.SetHandler(TargetFrame, Cmd::Play, [playback](Cmd::Id) { playback->OnPlay(); });
    router.SetHandler(TargetFrame, Cmd::Stop, [playback](Cmd::Id) { playback->OnStop(); });
    router.SetHandler(TargetFrame, Cmd::Rewind, [playback](Cmd::Id) { playback->OnRewind(); });
    router.SetHandler(TargetFrame, Cmd::PreviousFrame, [playback](Cmd::Id) { playback->OnPreviousFrame(); });
    router.SetHandler(TargetFrame, Cmd::NextFrame, [playback](Cmd::Id) { playback->OnNextFrame(); });

    // The tracks view's own commands (its context menus and the keys of its scope), and the edit
    // commands the view carries out for the frame. The view's registrations go with it.
    CTracksView* tracks = m_tracksView;
    router.SetRangeHandler(
        ScopeTracksView, Cmd::ContextCommandFirst, Cmd::ContextCommandLast,
        [tracks](Cmd::Id id) { tracks->OnContextCommand(id); },
        [tracks](Cmd::Id id) { return tracks->IsContextCommandEnabled(id); }, {}, tracks);
    router.SetHandler(TargetFrame, Cmd::EditDelete, [tracks](Cmd::Id) { tracks->DeleteSelectedClips(); },
                      modelCommandsAllowed, {}, tracks);
    router.SetHandler(TargetFrame, Cmd::EditCopy, [tracks](Cmd::Id) { tracks->CopySelectedClips(); },
                      modelCommandsAllowed, {}, tracks);
    router.SetHandler(TargetFrame, Cmd::EditCut, [tracks](Cmd::Id) { tracks->CutSelectedClips(); },
                      modelCommandsAllowed, {}, tracks);
    router.SetHandler(TargetFrame, Cmd::EditPaste, [tracks](Cmd::Id) { tracks->PasteClipboard(-1); },
                      modelCommandsAllowed, {}, tracks);
    router.SetHandler(TargetFrame, Cmd::EditInsert, [tracks](Cmd::Id) { tracks->InsertClipboard(-1); },
                      modelCommandsAllowed, {}, tracks);
    router.SetHandler(TargetFrame, Cmd::SplitClip, [tracks](Cmd::Id) { tracks->SplitClipsAtTimeMark(); },
                      modelCommandsAllowed, {}, tracks);
    router.SetHandler(
        TargetFrame, Cmd::AddSourceFile,
        [tracks](Cmd::Id) { tracks->AddSourceFileAt(tracks->mapFromGlobal(QCursor::pos())); }, modelCommandsAllowed,
        {}, tracks);
    CTracksView::ClipCommandHooks hooks;
    hooks.canPlayClip = [playback]() {
        // Playing a single clip also needs the controller to report the board stopped, not only
        // that clips can be played.
        return playback->CanPlayClip() && playback->Controller().Poll() == CPlaybackController::kStateStopped;
    };
    hooks.playClip = [playback](const CFilm& clip) { playback->PlayClip(clip); };
    hooks.titleTrackSettings = [this]() { m_router->Execute(Cmd::TitleTrackSettings); };
    tracks->SetClipCommandHooks(std::move(hooks));

    // The track headers' commands (their context menu and the keys of their scope) wait, like every
    // edit, while a drag in the tracks view holds clips. The registrations go with the pane.
    CTrackStatusView* headers = m_trackStatusView;
    router.SetRangeHandler(
        ScopeTrackHeaders, Cmd::TrackCommandFirst, Cmd::TrackCommandLast,
        [headers](Cmd::Id id) { headers->OnTrackCommand(id); },
        [headers, modelCommandsAllowed](Cmd::Id id) {
            return headers->IsTrackCommandEnabled(id) && modelCommandsAllowed(id);
        },
        {}, headers);
    CTrackStatusView::Hooks headerHooks;
    // Runs in the header scope, so the headers' range handler above takes the command together
    // with its enable check.
    headerHooks.runCommand = [this](Cmd::Id id) { return m_router->Execute(id, ScopeTrackHeaders); };
    // Title Track Settings opened at the header's track.
    headerHooks.openTitleTrackSettings = [this](int titleTrackIndex) { EditTitleTrackSettings(titleTrackIndex); };
    // The pane stores the name itself (and forgets the track if the project is replaced meanwhile).
    headerHooks.editTrackName = [](QWidget* parent, QString& name) {
        // Returns false on Cancel and leaves the name as it was.
        CTrackNameDlg dialog(name, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.GetName();
        return true;
    };
    headers->SetHooks(std::move(headerHooks));

    router.BuildMenuBar(menuBar());

    // The toolbar images are made against the palette's button colour.
    m_toolBarImages = std::make_unique<CToolBarImages>(palette().color(QPalette::Button));
    std::vector<Cmd::Id> buttons;
    // Zero entries are left out so the ids line up by position with the actions FillToolBar
    // returns; a surplus on either side gets no icon.
    for (Cmd::Id id : CCommandRouter::ToolBarButtons()) {
        if (id != 0)
            buttons.push_back(id);
    }
    const std::vector<QAction*> actions = router.FillToolBar(m_toolBar);
    for (size_t i = 0; i < actions.size() && i < buttons.size(); ++i)
        actions[i]->setIcon(m_toolBarImages->Icon(buttons[i]));
    // Idle updates start only once every handler above is registered.
    router.StartIdleUpdates();

    // Each pane below is tied to the scope whose keys it takes.
    m_dispatcher = std::make_unique<CShortCutDispatcher>(this, router);
    m_dispatcher->SetPane(ScopeTracksView, m_tracksView);
    m_dispatcher->SetPane(ScopeTrackHeaders, m_trackStatusView);
    m_dispatcher->SetPane(ScopeTimeRuler, m_timeLine);
}

void CMainFrame::CreateClipCollectionBar()
{
    // The bar is made only once; a second call does nothing.
    if (m_clipCollectionBar)
        return;
    m_clipCollectionBar = new CClipCollectionBar(this, m_doc);
    m_clipCollectionBar->CreateBar(*this);
    ConnectClipList();
}

void CMainFrame::ConnectClipList()
{
    CClipListBase* pane = m_clipCollectionBar ? m_clipCollectionBar->ClipListPane() : nullptr;
    // Without panes, router or dispatcher nothing is connected; SetDocument calls this again once
    // the bar has made its panes.
    if (!pane || !m_router || !m_dispatcher)
        return;
    CClipList* list = pane->List();
    m_dispatcher->SetPane(ScopeClipList, list);
    // The list's own rules decide; its registrations go with it.
    const QPointer<CClipList> guarded(list);
    // The handlers stay registered in the router, and the QPointer makes them do nothing once the
    // list is deleted.
    const auto handler = [guarded](Cmd::Id id) {
        if (guarded)
            guarded->OnCommand(id);
    };
    const auto enable = [guarded](Cmd::Id id) { return guarded && guarded->IsCommandEnabled(id); };
    const auto check = [guarded](Cmd::Id id) { return guarded && guarded->IsCommandChecked(id); };
    // The ranges from ClipListLargeIcons to ClipListDetails and from SourceDelete to
    // ClipListAddSourceFile share one handler and one set of checks.
    m_router->SetRangeHandler(ScopeClipList, Cmd::ClipListLargeIcons, Cmd::ClipListDetails, handler, enable, check,
                              list);
    m_router->SetRangeHandler(ScopeClipList, Cmd::SourceDelete, Cmd::ClipListAddSourceFile, handler, enable, check,
                              list);
    // The list's status texts go to the status bar's message pane.
    connect(list, &CClipList::statusTextChanged, this, [this](const QString& text) { statusBar()->showMessage(text); });

    // The favourites' keys belong to the whole source browser pane; its favourites list takes them.
    CTreeBase* browser = m_clipCollectionBar->SourceBrowserPane();
    if (!browser)
        return;
    CFvrDirList* favourites = browser->FavouritesList();
    // The scope's pane is the whole browser, while the commands act on its favourites list.
    m_dispatcher->SetPane(ScopeFavourites, browser);
    const QPointer<CFvrDirList> guardedFavourites(favourites);
    m_router->SetRangeHandler(
        ScopeFavourites, Cmd::FavouriteRangeFirst, Cmd::FavouriteRangeLast,
        [guardedFavourites](Cmd::Id id) {
            if (guardedFavourites)
                guardedFavourites->OnCommand(id);
        },
        [guardedFavourites](Cmd::Id id) { return guardedFavourites && guardedFavourites->IsCommandEnabled(id); },
        [guardedFavourites](Cmd::Id id) { return guardedFavourites && guardedFavourites->IsCommandChecked(id); },
        favourites);
    connect(favourites, &CFvrDirList::statusTextChanged, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
}

// ---- the document

void CMainFrame::SetDocument(CStrovanderDoc* doc)
{
    m_doc = doc;
    CViewRegistry& registry = CViewRegistry::Instance();
    // A new document becomes the registry's active one. Clearing empties that entry only while
    // this frame is the registered one, so another frame's document is kept.
    if (doc)
        registry.activeDoc = doc;
    else if (registry.activeDoc && registry.frame == this)
        registry.activeDoc = nullptr;
    if (m_playback)
        m_playback->SetDocument(doc);
    if (m_playbackController)
        m_playbackController->SetLiveTracks(doc ? &doc->m_state : nullptr);
    // The bar's panes are made with the first document they show.
    if (doc && m_clipCollectionBar && m_clipCollectionBar->CreatePanes(doc))
        ConnectClipList();
}

void CMainFrame::OnDocumentChanged(const QString& documentTitle)
{
    SetDocumentTitle(documentTitle);
    // A title change without a document only renames the window.
    if (!m_doc)
        return;
    m_infoView->OnInitialUpdate(*m_doc);
    m_timeLine->OnInitialUpdate(m_doc);
    m_projectViewerBar->SetDocument(m_doc);
    m_navigationView->OnInitialUpdate(m_doc);
    m_tracksView->OnInitialUpdate(m_doc);
    m_trackStatusView->OnInitialUpdate(m_doc);
    // Only for the first document: 5 tracks give a bar height of 3 × (5 + 8) = 39, the same value
    // ResizeProjectViewerBar gives, and the title tasks are built at its time mark.
    if (!m_initialUpdateDone) {
        m_initialUpdateDone = true;
        m_projectViewerBar->SetBarHeight(3 * (m_doc->m_state.GetTrackCount() + 8));
        RebuildTitleTasks(m_doc->m_dTimeMark);
    }
}

void CMainFrame::SetDocumentTitle(const QString& documentTitle)
{
    setWindowTitle(documentTitle + QStringLiteral(" - Strovander"));
}

void CMainFrame::SetRecentFiles(const QStringList& paths)
{
    // The router rebuilds the recent-file entries from these paths.
    m_router->SetRecentFiles(paths);
}

CFixedSplitterWnd* CMainFrame::Splitter(int index) const
{
    // An index outside 0 to SplitterCount − 1 gives nullptr.
    return index >= 0 && index < SplitterCount ? m_splitters[index] : nullptr;
}

QLabel* CMainFrame::LockIndicator(LockKey key) const
{
    // There is no range check, so key must be one of the three LockKey values.
    return m_lockIndicators[int(key)];
}

void CMainFrame::UpdateLockIndicators()
{
    // A lit key shows its indicator enabled; an unlit one shows it greyed.
    for (int i = 0; i < 3; ++i)
        m_lockIndicators[i]->setEnabled(m_lockKeys.IsOn(kLockKeys[i]));
}

// ---- geometry

QRect CMainFrame::WindowRect() const
{
    // While the window is maximised or full screen, its normal geometry is what gets saved.
    return (isMaximized() || isFullScreen()) ? normalGeometry() : geometry();
}

QSize CMainFrame::MinimumFrameSize() const
{
    const QSize layoutMinimum = layout() ? layout()->minimumSize() : QSize();
    // Never below kMinimumWidth and kMinimumHeight, even when the layout would allow less.
    return QSize(std::max(kMinimumWidth, layoutMinimum.width()), std::max(kMinimumHeight, layoutMinimum.height()));
}

void CMainFrame::UpdateMinimumSize()
{
    // Guards against re-entry while the minimum size is being set.
    if (m_updatingMinimum)
        return;
    m_updatingMinimum = true;
    const QSize wanted = MinimumFrameSize();
    if (minimumSize() != wanted)
        setMinimumSize(wanted);
    m_updatingMinimum = false;
}

bool CMainFrame::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    // Checked after the base class has handled the event, so the layout's minimum is up to date.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        UpdateMinimumSize();
    // The Show event comes before the window is put up: floating bars follow once it is, so that
    // they come up above the frame.
    if (event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, [this] { ShowBarsWaitingForFrame(*this); }, Qt::QueuedConnection);
    return result;
}

// ---- closing

void CMainFrame::SaveBarStates()
{
    const QRect rect = BarScreenRect(*m_projectViewerBar);
    // Saved as left, top, right, bottom: a bar at (10, 20) that is 300 wide and 80 tall is saved
    // as 10, 20, 310, 100.
    SaveDockState(CDockPlateState(quint32(GetBarDockState(*m_projectViewerBar)), rect.left(), rect.top(),
                                  rect.left() + rect.width(), rect.top() + rect.height()),
                  QString::fromLatin1(kProjectViewerDockState));
    if (m_clipCollectionBar)
        m_clipCollectionBar->SaveSettings();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Once the frame is destroyed, a further close goes through without asking again.
    if (m_destroyed) {
        event->accept();
        return;
    }
    // The user may keep the project (and the window) at the "save changes?" question.
    if (!m_controller.CanCloseFrame()) {
        event->ignore();
        return;
    }
    // The batch is made before the bar and frame states are saved, and the frame keeps it from
    // then on.
    m_exitBatch = std::make_unique<CSettingsBatch>();
    SaveBarStates();
    // Saves the frame and sets m_destroyed, so the destructor's own call does nothing.
    OnDestroy();
    event->accept();
}

void CMainFrame::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    SaveFrameParams();
    const QRect rect = WindowRect();
    // The same left, top, right, bottom form as the bar's rectangle.
    SaveFrameWindowRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
}

// ---- dropped files

QStringList CMainFrame::DroppedFiles(const QDropEvent& event)
{
    QStringList paths;
    // A drag without URLs gives an empty list.
    if (!event.mimeData() || !event.mimeData()->hasUrls())
        return paths;
    for (const QUrl& url : event.mimeData()->urls()) {
        // Only files of this machine; other URLs are never fetched.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only when it carries at least one local file.
    if (!DroppedFiles(*event).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedFiles(*event);
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Opening may ask questions: after the drop has finished.
    QTimer::singleShot(0, this, [controller = &m_controller, paths] { controller->OpenDroppedFiles(paths); });
}

// ---- commands

void CMainFrame::OnViewProjectViewer()
{
    ToggleBarOnScreen(*m_projectViewerBar);
}

void CMainFrame::OnViewClipCollectionBar()
{
    // Without the clip collection bar the command does nothing.
    if (m_clipCollectionBar)
        ToggleBarOnScreen(*m_clipCollectionBar);
}

void CMainFrame::OnUndo()
{
    // Only a successful undo refreshes; when Undo returns false the views stay as they are.
    if (m_doc && m_doc->Undo()) {
        RefreshClipList();
        // The snapshot brought its own visible range back.
        ShowVisibleRange(*m_doc);
        InvalidateViews(kRepaintAllPanes);
    }
}

void CMainFrame::OnRedo()
{
    if (m_doc && m_doc->Redo()) {
        RefreshClipList();
        ShowVisibleRange(*m_doc);
        InvalidateViews(kRepaintAllPanes);
    }
}

void CMainFrame::OnSelectAll()
{
    if (!m_doc)
        return;
    for (const auto& track : m_doc->m_state.GetTracks()) {
        // Clips on hidden tracks keep their selection state.
        if (!track->m_bShown)
            continue;
        for (const auto& clip : track->GetClips())
            clip->m_bSelected = true;
    }
    InvalidateViews(14);
}

void CMainFrame::OnDeselectAll()
{
    // The same path as the Deselect All of the other panes.
    DeselectAllClipsAndRepaint();
}

void CMainFrame::OnInvertSelection()
{
    if (!m_doc)
        return;
    for (const auto& track : m_doc->m_state.GetTracks()) {
        if (!track->m_bShown)
            continue;
        for (const auto& clip : track->GetClips())
            clip->m_bSelected = !clip->m_bSelected;
    }
    InvalidateViews(14);
}

void CMainFrame::OnTimeDisplayMode(Cmd::Id id)
{
    if (!m_doc)
        return;
    // The mode is the id's offset from TimeInMilliseconds: that id gives 0, and each following id
    // one more, up to TimeInSmpte.
    const int mode = int(id - Cmd::TimeInMilliseconds);
    // Choosing the current mode again changes nothing and repaints nothing.
    if (mode == m_doc->m_nTimeDisplayMode)
        return;
    m_doc->m_nTimeDisplayMode = mode;
    // The zoom scale table follows the display mode, so it is rebuilt before the ruler and the
    // tracks view repaint.
    m_doc->BuildZoomScaleTable();
    CViewRegistry& registry = CViewRegistry::Instance();
    for (IRepaintable* pane : {registry.ruler, registry.tracksView}) {
        if (pane)
            pane->InvalidateWhole();
    }
}

void CMainFrame::OnToggleTrackKind(Cmd::Id id)
{
    if (!m_doc || id < Cmd::TrackKindFirst || id > Cmd::TrackKindLast)
        return;
    // Each kind id selects one bit, so TrackKindBase + 3 gives mask 8. A track is in the group
    // when its kind has that bit.
    const quint32 mask = quint32(1) << (id - Cmd::TrackKindBase);
    // The item's check mark says whether the group is shown now.
    const bool hide = m_router->IsChecked(id);
    for (const auto& track : m_doc->m_state.GetTracks()) {
        if (track->GetKind() & mask)
            track->m_bShown = !hide;
    }
    // Back to the first track, then the scroll bar is updated and the tracks are laid out for the
    // tracks view's height before the repaint.
    m_doc->m_nFirstVisibleTrack = 0;
    UpdateTrackScrollBar();
    m_doc->m_state.LayoutTracks(0, TracksViewClientHeight());
    InvalidateViews(18);
}

void CMainFrame::OnCustomizeKeyboard()
{
    // Without a document or a shortcut table, the command does nothing.
    CShortCutManager* shortCuts = m_doc ? m_doc->GetShortCutManager() : nullptr;
    if (!shortCuts)
        return;
    // Menus and status prompts read the table whenever they show; the toolbar's tooltips now.
    if (CCustomizeKeyboardDlg::CustomizeKeyboard(*shortCuts, this))
        m_router->RefreshToolBarActions();
}

// ---- the Settings sheet and the screen size

void CMainFrame::OnSettings()
{
    if (!m_doc)
        return;
    CSettingsSheet sheet(this);
    FillProjectPage(*sheet.ProjectPage());
    FillGeneralPage(*sheet.GeneralPage());
    FillAppearancePage(*sheet.AppearancePage());
    // The sheet opens at the page last used with this document.
    sheet.InitPages(m_doc->m_nLastSettingsPage);
    // The QPointer notices if the document is deleted during exec.
    const QPointer<CStrovanderDoc> doc(m_doc);
    // The sheet runs an event loop: the project may have gone when it returns.
    if (sheet.exec() != QDialog::Accepted || !doc || doc != m_doc)
        return;
    // Applied only on OK while the same document is still open, in the order project, general,
    // appearance.
    ApplyProjectPage(*sheet.ProjectPage());
    ApplyGeneralPage(*sheet.GeneralPage());
    ApplyAppearancePage(*sheet.AppearancePage());
}

void CMainFrame::FillProjectPage(CSettings_ProjectPage& page) const
{
    if (m_doc)
        page.Values().Fill(*m_doc);
}

void CMainFrame::FillGeneralPage(CSettings_GeneralPage& page) const
{
    if (m_doc)
        page.Values().Fill(*m_doc);
}

void CMainFrame::FillAppearancePage(CSettings_AppearancePage& page) const
{
    if (m_doc)
        page.Values().Fill(*m_doc);
}

void CMainFrame::ApplyProjectPage(const CSettings_ProjectPage& page)
{
    if (!m_doc)
        return;
    // Apply reports whether the track count changed, and that is passed on for the views to show.
    const bool trackCountChanged = page.Values().Apply(*m_doc, CViewRegistry::Instance().tracksWindow);
    ShowAppliedProjectPage(*m_doc, trackCountChanged);
}

void CMainFrame::ApplyGeneralPage(const CSettings_GeneralPage& page)
{
    if (!m_doc)
        return;
    page.Values().Apply(*m_doc);
    ShowAppliedGeneralPage();
}

void CMainFrame::ApplyAppearancePage(const CSettings_AppearancePage& page)
{
    if (m_doc)
        page.Values().Apply(*m_doc);
}

void CMainFrame::OnScreenSize()
{
    if (!m_doc)
        return;
    // The choice is made before the dialog opens, and the dialog shows what it decided: the
    // preset, whether it can be set and the refusal text.
    const CScreenSizeChoice choice(g_bBoardPresent, m_doc->m_state);
    CScreenSizeDlg dialog(this);
    dialog.m_nPreset = choice.GetPreset();
    dialog.m_bCanSet = choice.CanSet();
    dialog.m_strRefusal = choice.GetRefusalText();
    // Called directly once the fields are filled, before exec.
    dialog.OnInitDialog();
    const QPointer<CStrovanderDoc> doc(m_doc);
    if (dialog.exec() != QDialog::Accepted || !doc || doc != m_doc)
        return;
    // Applied only on OK while the same document is open; the choice made before exec is used.
    choice.Apply(*m_doc, dialog.m_nPreset);
}

void CMainFrame::OnImportProject()
{
    if (!m_doc)
        return;
    FileDialogRequest request;
    request.caption = QStringLiteral("Import Zorbel Project");
    request.filter = QStringLiteral("Zorbel project(*.tml)");
    request.defaultSuffix = QStringLiteral("tml");
    m_importer->ClearTrackUse();
    const QStringList chosen = UiServices().GetOpenFileNames(request);
    // Cancel, or an empty first name, imports nothing; only the first chosen file is imported.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // The progress dialog lives only for this call; it closes when it goes out of scope, or
    // earlier if the import calls Finish.
    CImportProgressDialog progress(this, request.caption,
                                   QStringLiteral("Importing the clips of %1...").arg(QFileInfo(chosen.first()).fileName()));
    m_importer->ImportProject(*m_doc, chosen.first(), &progress);
}

// ---- IFrameServices

void CMainFrame::ClearPlayMap()
{
    // Cleared through the playback commands when they exist, otherwise directly on the play map.
    if (m_playback)
        m_playback->ClearPlayMap();
    else if (m_playMap)
        m_playMap->Clear();
}

void CMainFrame::ApplyDefaultFrameGeometry()
{
    // A maximised window is restored first so that the new geometry takes effect on screen.
    if (isMaximized() || isFullScreen())
        showNormal();
    setGeometry(DefaultFrameRect(WorkArea()));
}

int CMainFrame::TracksViewClientHeight() const
{
    // 0 when there is no tracks view.
    return m_tracksView ? m_tracksView->height() : 0;
}

void CMainFrame::EditTitleTrackSettings(int titleTrackIndex)
{
    if (m_doc)
        CTitleTrackSettingsDlg::EditTitleTrackSettings(this, *m_doc, titleTrackIndex, m_playback.get());
}

void CMainFrame::RebuildTitleTasks(double timeMarkMs)
{
    if (m_playback)
        m_playback->RebuildTitleTasks(timeMarkMs);
}

bool CMainFrame::GetWindowLayout(FrameWindowLayout& layout) const
{
    // Always true; the layout is read from the window and from the Project Viewer bar.
    layout.frameRect = ScreenRect::FromQRect(WindowRect());
    layout.viewerRect = ScreenRect::FromQRect(BarScreenRect(*m_projectViewerBar));
    layout.viewerState = GetBarDockState(*m_projectViewerBar);
    return true;
}

void CMainFrame::StoreProjectViewerPlacement(const ScreenRect& rect, int state)
{
    m_projectViewerBar->SetSavedPlacement(state, rect.ToQRect());
}

void CMainFrame::MoveFrameWindow(const ScreenRect& rect)
{
    // A rectangle from another desktop that does not fit this work area leaves the window where it is.
    const QRect work = WorkArea();
    const QRect wanted = rect.ToQRect();
    // Example: on a 1920 × 1040 work area, a rectangle 2000 wide, one placed at x = −5, or an
    // empty one leaves the window where it is.
    if (wanted.width() <= 0 || wanted.height() <= 0 || wanted.left() < 0 || wanted.top() < 0
        || wanted.width() > work.width() || wanted.height() > work.height())
        return;
    if (isMaximized() || isFullScreen())
        showNormal();
    setGeometry(wanted);
}

void CMainFrame::ApplyProjectViewerPlacement()
{
    CProjectViewerBar& bar = *m_projectViewerBar;
    const QRect saved = bar.SavedRect();
    ApplyBarDockState(*this, bar, Qt::TopDockWidgetArea, bar.SavedDockState(), saved.topLeft());
    // The saved size is used only for a floating bar with a real saved size, and never below the
    // bar's minimum size hint.
    if (bar.TakeRestoreFloatingSize() && bar.isFloating() && saved.width() > 0 && saved.height() > 0)
        bar.resize(std::max(saved.width(), bar.minimumSizeHint().width()),
                   std::max(saved.height(), bar.minimumSizeHint().height()));
}

// The height is 3 per track plus 24, so 10 tracks give 54; a negative count counts as 0.
void CMainFrame::ResizeProjectViewerBar(int trackCount)
{
    // The bar keeps its place: hidden stays hidden, floating stays floating, docked stays docked.
    m_projectViewerBar->SetBarHeight(3 * std::max(trackCount, 0) + 24);
}

void CMainFrame::SetVideoSizeFromClip(const CFilm& clip)
{
    if (m_playback)
        m_playback->SetVideoSizeFromClip(clip);
}

bool CMainFrame::AddSourceToPlayMap(const CSrc& source)
{
    // Without a play map the source counts as added.
    return m_playMap ? m_playMap->AddSourceToPlayMap(source) : true;
}

void CMainFrame::ClearFrameImages()
{
    if (m_tracksView)
        m_tracksView->FrameImages().DeleteAll();
}

void CMainFrame::AddFrameImageSource(const CSrc& source)
{
    // Only sources of a kind the frame image cache accepts get frame images.
    if (m_tracksView && CFrameImageCache::AcceptsKind(source.m_nKind))
        m_tracksView->FrameImages().AddSource(&source);
}

void CMainFrame::RemoveFrameImageSource(const CSrc& source)
{
    if (m_tracksView)
        m_tracksView->FrameImages().RemoveSource(&source);
}

bool CMainFrame::ConfirmStart()
{
    return CWaitPlaybackStartDlg::Ask(this);
}

// ---- ICommandState

bool CMainFrame::IsBoardPresent() const
{
    return g_bBoardPresent;
}

int CMainFrame::PollPlaybackState()
{
    // kPlaybackNoBoard when there is no playback controller.
    return m_playbackController ? m_playbackController->Poll() : kPlaybackNoBoard;
}

bool CMainFrame::IsProjectViewerVisible() const
{
    // False when there is no bar, as well as when it is off screen.
    return m_projectViewerBar && IsBarOnScreen(*m_projectViewerBar);
}

bool CMainFrame::IsClipCollectionBarVisible() const
{
    return m_clipCollectionBar && IsBarOnScreen(*m_clipCollectionBar);
}

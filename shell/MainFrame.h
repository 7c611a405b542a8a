#pragma once
// The editor's one top-level window.
//
// Layout, outermost first, in four splitters whose bars cannot be dragged:
//   A (rows):    0 splitter B (the top band)           1 splitter D
//   B (columns): 0 CInfoView (79 wide)                 1 splitter C
//   C (rows):    0 CTimeLine (40 high)                 1 CStrovanderView (one scroll bar high)
//   D (columns): 0 CTrackStatusView (79 wide)          1 CTracksView
// so that the ruler and the navigation strip line up with the tracks view. Around them: the menu
// bar and toolbar of the command router, the status bar with the message pane and the Caps, Num
// and Scroll Lock indicators, the Project Viewer bar (docks at the top only) and the clip
// collection bar (docks at the bottom only).
//
// The frame owns the playback controller, the play map and the playback commands, the command
// router with the shortcut dispatch, the Zorbel project importer, and its panes and bars (as Qt
// children). It registers itself as the frame's services and the active document's holder while
// it exists.
//
// Layout kept between runs: "Frame Window Rect" (read before the window is first shown; without it,
// or when it does not fit the work area, the window takes 19/20 of the work area, centred), the
// Project Viewer bar's dock state (written when the window closes) and the clip collection bar's
// settings (likewise). "Frame Params" and the window rectangle are written when the window goes.
// From a close that goes ahead until the frame is destroyed (with the document, inside the
// application's own batch) the settings store holds what they save, so that the whole exit writes
// the settings file once.
// A bar stored as floating comes up, raised, once the window is on screen; the bars' menu ticks
// say whether the bar is on screen.
#include "model/commands/CommandIds.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "playback/PlaybackStartPrompt.h"
#include "shell/CommandState.h"
#include "shell/LockKeyState.h"

#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <memory>

class CClipCollectionBar;
class CCommandRouter;
class CDocumentController;
class CFixedSplitterWnd;
class CInfoView;
class CPlayMap;
class CPlaybackCommands;
class CPlaybackController;
class CSettings_AppearancePage;
class CSettings_GeneralPage;
class CSettings_ProjectPage;
class CProjectViewerBar;
class CSettingsBatch;
class CShellIcons;
class CShortCutDispatcher;
class CStrovanderDoc;
class CStrovanderView;
class CTimeLine;
class CTmlImporter;
class CToolBarImages;
class CTrackStatusView;
class CTracksView;
class QLabel;
class QToolBar;

class CMainFrame : public QMainWindow, public IFrameServices, public ICommandState, public IPlaybackStartPrompt
{
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 400;
    static constexpr int kSidePaneWidth = 79;  // information view and track headers
    static constexpr int kRulerHeight = 40;
    enum SplitterIndex : int { SplitterA = 0, SplitterB, SplitterC, SplitterD, SplitterCount };

    // The window with its bars, panes and controller, the window and the bars at their stored or
    // default places; not shown.
    explicit CMainFrame(CDocumentController& controller, QWidget* parent = nullptr);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // ---- the document
    // The active document (nullptr: none); the panes and the playback commands follow it.
    void SetDocument(CStrovanderDoc* doc);
    CStrovanderDoc* GetDocument() const { return m_doc; }
    // After a New or an Open: the panes' initial update (the first one also sizes the Project
    // Viewer bar for the tracks) and the title.
    void OnDocumentChanged(const QString& documentTitle);
    // "<title> - Strovander".
    void SetDocumentTitle(const QString& documentTitle);
    void SetRecentFiles(const QStringList& paths);

    // ---- parts
    CInfoView* InfoView() const { return m_infoView; }
    CTimeLine* TimeLine() const { return m_timeLine; }
    CStrovanderView* NavigationView() const { return m_navigationView; }
    CTrackStatusView* TrackStatusView() const { return m_trackStatusView; }
    CTracksView* TracksView() const { return m_tracksView; }
    CFixedSplitterWnd* Splitter(int index) const;
    CProjectViewerBar* ProjectViewerBar() const { return m_projectViewerBar; }
    CClipCollectionBar* ClipCollectionBar() const { return m_clipCollectionBar; }
    QToolBar* ToolBar() const { return m_toolBar; }
    CCommandRouter& Router() const { return *m_router; }
    CShortCutDispatcher& Dispatcher() const { return *m_dispatcher; }
    CPlaybackCommands& Playback() const { return *m_playback; }
    QLabel* LockIndicator(LockKey key) const;
    // Reads the lock keys again (the status bar does it twice a second).
    void UpdateLockIndicators();

    // ---- geometry
    // The primary screen's work area.
    static QRect WorkArea();
    // The window's rectangle as it is stored (the normal one while maximised).
    QRect WindowRect() const;
    // The smallest size the user can give the window: 400 x 400, or more when the bars and the
    // panes need it (the tracks view keeps three scroll-bar widths).
    QSize MinimumFrameSize() const;

    // ---- commands of the frame
    void OnViewProjectViewer();
    void OnViewClipCollectionBar();
    void OnUndo();
    void OnRedo();
    void OnSelectAll();
    void OnDeselectAll();
    void OnInvertSelection();
    void OnTimeDisplayMode(Cmd::Id id);
    void OnToggleTrackKind(Cmd::Id id);
    // "Customize keyboard...": the dialog over a copy of the document's shortcut table; Close puts
    // the copy in force at once (keys, menu texts, tooltips) and the settings keep it at exit.
    void OnCustomizeKeyboard();

    // ---- the Settings sheet and the screen size
    // "Settings...": the sheet opens on the page last closed with OK; on OK the pages are applied
    // in their order, on Cancel nothing changes.
    void OnSettings();
    // Document to page, before the sheet runs.
    void FillProjectPage(CSettings_ProjectPage& page) const;
    void FillGeneralPage(CSettings_GeneralPage& page) const;
    void FillAppearancePage(CSettings_AppearancePage& page) const;
    // Page to document, and the panes brought in line.
    void ApplyProjectPage(const CSettings_ProjectPage& page);
    void ApplyGeneralPage(const CSettings_GeneralPage& page);
    void ApplyAppearancePage(const CSettings_AppearancePage& page);
    // "Screen size settings...": the Set Screen Size dialog; on OK the chosen preset becomes the
    // video standard when no board is present and no clip lies on the tracks.
    void OnScreenSize();
    // File > "Import Zorbel project...": the "Import Zorbel Project" file dialog, then the import
    // of the chosen .tml file into the active document's clipboard (model/sources/TmlImporter).
    void OnImportProject();

    // ---- IFrameServices
    void ClearPlayMap() override;
    void ApplyDefaultFrameGeometry() override;
    int TracksViewClientHeight() const override;
    void RebuildTitleTasks(double timeMarkMs) override;
    // "Title track settings...": the dialog on the active document with that title track selected,
    // applied after OK (playback stops first when it runs).
    void EditTitleTrackSettings(int titleTrackIndex) override;
    bool GetWindowLayout(FrameWindowLayout& layout) const override;
    void StoreProjectViewerPlacement(const ScreenRect& rect, int state) override;
    void MoveFrameWindow(const ScreenRect& rect) override;
    void ApplyProjectViewerPlacement() override;
    // Height 3 x n + 24 pixels. A hidden bar only takes the height; a floating one stays floating.
    void ResizeProjectViewerBar(int trackCount) override;
    void SetVideoSizeFromClip(const CFilm& clip) override;
    bool AddSourceToPlayMap(const CSrc& source) override;
    // The tracks view's frame-image cache follows the clip collection.
    void ClearFrameImages() override;
    void AddFrameImageSource(const CSrc& source) override;
    void RemoveFrameImageSource(const CSrc& source) override;

    // ---- ICommandState
    CStrovanderDoc* Document() const override { return m_doc; }
    bool IsBoardPresent() const override;
    int PollPlaybackState() override;
    bool IsProjectViewerVisible() const override;
    bool IsClipCollectionBarVisible() const override;

    // ---- IPlaybackStartPrompt: the Wait Playback Start dialog
    bool ConfirmStart() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PreCreateWindow();
    void OnCreate();
    void OnCreateClient();
    void RegisterCommands();
    void SaveBarStates();
    // "Frame Params" and the window rectangle, once.
    void OnDestroy();
    void CreateClipCollectionBar();
    // The clip list's commands, shortcut scope and status prompts, once the bar has made it.
    void ConnectClipList();
    void UpdateMinimumSize();
    static QStringList DroppedFiles(const QDropEvent& event);

    CDocumentController& m_controller;
    CStrovanderDoc* m_doc = nullptr;
    std::unique_ptr<CScopedRegistration<IFrameServices>> m_frameRegistration;
    // The desktop's file icons of the clip collection's panes.
    std::unique_ptr<CShellIcons> m_shellIcons;
    std::unique_ptr<CScopedRegistration<IShellIcons>> m_shellIconsRegistration;

    std::unique_ptr<CPlaybackController> m_playbackController;
    std::unique_ptr<CPlayMap> m_playMap;
    std::unique_ptr<CPlaybackCommands> m_playback;
    std::unique_ptr<CCommandRouter> m_router;
    std::unique_ptr<CShortCutDispatcher> m_dispatcher;
    std::unique_ptr<CToolBarImages> m_toolBarImages;
    std::unique_ptr<CTmlImporter> m_importer; // reused for every import

    // Qt children, owned by the window.
    CProjectViewerBar* m_projectViewerBar = nullptr;
    CClipCollectionBar* m_clipCollectionBar = nullptr;
    CFixedSplitterWnd* m_splitters[SplitterCount] = {};
    CInfoView* m_infoView = nullptr;
    CTimeLine* m_timeLine = nullptr;
    CStrovanderView* m_navigationView = nullptr;
    CTrackStatusView* m_trackStatusView = nullptr;
    CTracksView* m_tracksView = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_lockIndicators[3] = {};

    CLockKeyState m_lockKeys;
    QTimer m_indicatorTimer;
    bool m_initialUpdateDone = false;
    bool m_destroyed = false;
    bool m_updatingMinimum = false;
    // From an accepted close until the frame goes: its saves and the document's reach the file in
    // one write. Last, so that it goes after everything the destructor saves.
    std::unique_ptr<CSettingsBatch> m_exitBatch;
};

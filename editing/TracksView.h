#pragma once
// The tracks view: the lanes of the shown tracks from the first visible one down, over the visible
// time range, with their clips, and the mouse editing on them (hover zones and cursors, selection
// by click, Ctrl+click and band, the current-time line drag, moving the selection, trims, fades and
// level), with auto-scroll while a drag holds the pointer beyond the pane's edges.
//
// The rules live beside it (HitZones, CClickSelection, CClipMover, CClipTrimmer, CRubberBand,
// AutoScroll) and the drawing in CTrackPainter; the view turns events into their calls and paints.
// Its context menu and commands are CTracksContextMenu, placing new clips and drops of sources
// CTracksDrops, the clips' property dialogs CTracksClipProperties: the view owns them, forwards to
// them, and they reach back to it for its document, lane layout and pixels.
//
// Pointers into the project (the hot clip, the dragged clips) never outlive what they point to:
// every replacement of the project state (undo, redo, a new or opened project) drops them and ends
// any drag, and edits that delete clips must call DropClipPointers first. While a drag runs,
// IsDragInProgress is true and model-changing commands are to be refused (ModelCommandsAllowed).
// A drag whose mouse grab is lost (another window, a dialog, the pane hidden) ends as if the
// button had been released.
//
// The document comes from SetDocument (the initial update) or, until then, from the view
// registry's active document. The status text goes to the status bar of the enclosing main window
// and to statusTextChanged.
//
// The view owns the frame-image cache of the thumbnails and its worker: the worker starts at the
// first initial update with a document, asks the view (through the scheduler) what to decode, and
// stops when the view goes. Lanes draw from the cache unless a test hands in another source.
#include "editing/BoardPreview.h"
#include "editing/ThumbnailSource.h"
#include "editing/TrackPainter.h"
#include "editing/TracksClipProperties.h"
#include "editing/TracksContextMenu.h"
#include "editing/TracksDrops.h"
#include "editing/rules/AutoScrollRules.h"
#include "editing/rules/ClipMover.h"
#include "editing/rules/RubberBand.h"
#include "model/commands/CommandIds.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/TracksWindow.h"
#include "model/sources/ClipDropTarget.h"
#include "model/sources/PlacingMode.h"
#include "playback/FrameImageCache.h"
#include "playback/StillPreviewControl.h"
#include "playback/ThumbnailScheduler.h"

#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class CFilm;
class CPlaybackCommands;
class QMenu;
class CStrovanderDoc;
class CTrack;

class CTracksView : public QWidget,
                    public ITracksWindow,
                    public IRepaintable,
                    public IThumbnailSource,
                    public IStillPreviewControl
{
    Q_OBJECT

public:
    // At most one of these at a time; a drag starts on the left button and ends on its release.
    enum class DragMode { None, RubberBand, StartTrim, EndTrim, Move, FadeIn, FadeOut, Level, TimeCursor };

    explicit CTracksView(QWidget* parent = nullptr);
    ~CTracksView() override;
    CTracksView(const CTracksView&) = delete;
    CTracksView& operator=(const CTracksView&) = delete;

    // ---- life
    // The initial update: the document whose project the view shows and edits (nullptr: none).
    // Every track gets the view as its window and reloads its kind icon; the lanes are laid out.
    // Calling it again with the same document does nothing.
    void OnInitialUpdate(CStrovanderDoc* doc);
    CStrovanderDoc* GetDocument() const { return m_pDoc; }
    // Where the lanes take thumbnails from (not owned); nullptr: the view's own frame-image cache.
    void SetThumbnailSource(IThumbnailSource* source);
    // The decoded thumbnails and their worker (the main frame forwards the collection's sources
    // and the playback pauses here).
    CFrameImageCache& FrameImages() { return m_frameImages; }
    CThumbnailScheduler& ThumbnailScheduler() { return m_scheduler; }

    // ---- new clips: "Add source file..." (then a click places them) and drops of sources
    // (CTracksDrops). The command at a client point: the file dialog, then placing while the pointer
    // moves, until the next left click. True when placing has begun (the mouse is grabbed).
    bool AddSourceFileAt(QPoint point) { return m_drops.AddSourceFileAt(point); }
    bool IsPlacing() const { return m_drops.IsPlacing(); }
    const CPlacingMode& GetPlacingMode() const { return m_drops.GetPlacingMode(); }
    const CClipDropTarget& GetDropTarget() const { return m_drops.GetDropTarget(); }
    int GetPlacingTimer() const { return m_drops.GetPlacingTimer(); }

    // ---- context menus and the view's commands (ids Cmd::ContextCommandFirst to ContextCommandLast;
    // CTracksContextMenu)
    // The menu of a right click at a client point: fixes the menu point (g_ptCommandPoint too), the
    // clip under it and the menu time for the menu's commands. nullptr when no menu opens there
    // (no document, a drag running, the point at or below the lanes bottom, placing new clips).
    std::unique_ptr<QMenu> CreateContextMenu(QPoint point);
    // A choice from the menu: acts at the point and on the clip fixed when the menu opened, however
    // the pointer, the keys or g_ptCommandPoint moved while it was open.
    void RunMenuCommand(Cmd::Id id) { m_menu.RunMenuCommand(id); }
    // A command from the router (a key of the tracks view's scope): acts at g_ptCommandPoint now.
    void OnContextCommand(Cmd::Id id) { m_menu.OnContextCommand(id); }
    // Whether the router may run it: a document, no drag (every command of the range edits or
    // depends on the clips a drag holds). The clip and clipboard tests are made when it runs.
    bool IsContextCommandEnabled(Cmd::Id id) const { return m_menu.IsContextCommandEnabled(id); }
    // The status prompt of a menu item.
    void OnMenuSelect(Cmd::Id id) { m_menu.OnMenuSelect(id); }
    // The clip fixed by the last CreateContextMenu (nullptr: none, or gone since).
    CFilm* GetMenuClip() const { return m_menu.GetMenuClip(); }

    // The main frame's edit commands (each drops the view's clip pointers first when it edits).
    // x < 0: at the current time (the document's time mark), else at that client x.
    void DeleteSelectedClips() { m_menu.DeleteSelectedClips(); }
    void CutSelectedClips() { m_menu.CutSelectedClips(); }
    void CopySelectedClips() { m_menu.CopySelectedClips(); }
    void PasteClipboard(int x) { m_menu.PasteClipboard(x); }
    void InsertClipboard(int x) { m_menu.InsertClipboard(x); }
    // Every clip across the current time is split (one undo step).
    void SplitClipsAtTimeMark() { m_menu.SplitClipsAtTimeMark(); }

    // What the clip menu reaches beyond the view: the frame sets these (unset: the item does nothing).
    using ClipCommandHooks = CTracksContextMenu::ClipCommandHooks;
    void SetClipCommandHooks(ClipCommandHooks hooks) { m_menu.SetClipCommandHooks(std::move(hooks)); }

    // ---- "Properties..." of a clip (CTracksClipProperties): the dialog of the clip's kind, run
    // modally over the view; true when it closed with OK and was written back. None for a clip of a
    // live source or one that is not in the project.
    bool OnClipProperties(CFilm& clip) { return m_properties.OnClipProperties(clip); }
    bool OnClipPropertiesAudio(CFilm& clip) { return m_properties.OnClipPropertiesAudio(clip); }
    bool OnClipPropertiesVideo(CFilm& clip) { return m_properties.OnClipPropertiesVideo(clip); }
    bool OnClipPropertiesImage(CFilm& clip) { return m_properties.OnClipPropertiesImage(clip); }
    bool OnClipPropertiesMovableTitle(CFilm& clip) { return m_properties.OnClipPropertiesMovableTitle(clip); }
    bool OnClipPropertiesSlideShow(CFilm& clip) { return m_properties.OnClipPropertiesSlideShow(clip); }
    // The clips around a clip of the project (ClipRoom), as the dialogs are bounded by them.
    static ClipRoom::NeighbourClips FindNeighbourClips(const CFilm& clip) { return ClipRoom::FindNeighbourClips(clip); }
    ClipRoom::FreeRange GetFreeRangeAroundClip(const CFilm& clip) const;

    // ---- IThumbnailSource: the cache's frame, or a null image
    QImage FindFrame(const CSrc& source, double timeMs, bool exact) override;

    // ---- IStillPreviewControl: the board preview timer (every kPreviewPeriodMs; started by the
    // first initial update with a document). Its ticks need the frame's playback commands (not owned).
    static constexpr int kPreviewPeriodMs = 10;
    void SetPlaybackCommands(CPlaybackCommands* playback) { m_pPlayback = playback; }
    void StopPreviewTimer() override;
    void StartPreviewTimer() override;
    void ForgetLastPreview() override;
    bool IsPreviewTimerActive() const { return m_previewTimer.isActive(); }
    void OnPreviewTimer();
    CBoardPreview& BoardPreview() { return m_preview; }

    // ---- the current time by wheel and shuttle (a tick every kShuttlePeriodMs while the middle
    // button is held). The current time moves frames frame durations; the work area pages when it
    // leaves it.
    static constexpr int kShuttlePeriodMs = 100;
    void StepCurrentTime(int direction, int frames);
    int GetShuttleSpeed() const { return m_nShuttleSpeed; }
    bool IsShuttleActive() const { return m_shuttleTimer.isActive(); }
    void OnShuttleTick();
    // The left, middle and right buttons pressed in the view and not released since, by the view's
    // own presses and releases (a context menu takes the right button's release; hiding the view
    // or leaving its window forgets them all). The wheel and the presses go by these, never by an
    // event's buttons.
    Qt::MouseButtons HeldButtons() const { return m_heldButtons; }

    // ---- ITracksWindow, IRepaintable
    TimeLineWindow GetTimeLineWindow() const override;
    void InvalidateRect(const QRect& rect, bool erase) override;
    void InvalidateWhole() override;

    // ---- state
    DragMode GetDragMode() const { return m_drag; }
    bool IsDragInProgress() const { return m_drag != DragMode::None; }
    // False while a drag runs: undo, redo, delete, cut, paste and every other edit must wait.
    bool ModelCommandsAllowed() const { return !IsDragInProgress(); }
    CFilm* GetHotClip() const { return m_pHotClip; }
    int GetZone() const { return m_nZone; }
    CTrack* GetHitTrack() const { return m_pHitTrack; }
    int GetLanesBottom() const { return m_nLanesBottom; }
    const CRubberBand& GetRubberBand() const { return m_band; }
    const CClipMover& GetMover() const { return m_mover; }
    int GetActiveAutoScrollTimer() const { return m_nActiveTimer; }
    const QString& GetStatusText() const { return m_strStatus; }
    // Forgets the hot clip and the hit track and abandons a drag without touching its clips. For
    // every edit that deletes or replaces clips outside a drag.
    void DropClipPointers();
    // Ends a drag as a button release would (with the last pointer position); nothing when idle.
    void EndDrag();

    // ---- the parts of the mouse handlers (client coordinates)
    void HitTest(QPoint point);
    void ExtendSelectionAtPoint(QPoint point);
    bool MoveSelectedClips(QPoint point, bool noSnap);
    bool TrimClipStart(QPoint point, bool noSnap);
    bool TrimClipEnd(QPoint point, bool noSnap);
    void DragTimeCursor(int x);
    void ShowClipStatus(const CFilm* clip);
    // The clip under a point by the strict test of the context menu; nullptr when none.
    CFilm* ClipFromPoint(QPoint point) const;
    // Lays the lanes out from the first visible track down to the client bottom (the hover test and
    // the drags read lane positions; painting lays them out too).
    void LayoutLanes();

signals:
    void statusTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The parts split off by concern share the view's document, status line and last pointer.
    friend class CTracksClipProperties;
    friend class CTracksContextMenu;
    friend class CTracksDrops;

    CStrovanderDoc* Doc();
    void AttachDocument(CStrovanderDoc* doc);
    void OnStateReplaced();
    void AbandonDrag();
    void StartDrag(DragMode mode, const QCursor& cursor);
    void BeginRubberBand(QPoint point);
    void InvalidateRubberBand(QPoint point);
    void EndRubberBand();
    void EndTrimDrag();
    void EndTimeCursorDrag();
    void DragFadeOrLevel(QPoint point);
    void InvalidateTimeCursor();
    void SetCursorForZone(int zone);
    void SetStatus(const QString& text);
    int ShownTrackCount() const;
    // Where a drag stands for the auto-scroll rules: the pointer, the pane and the visible range.
    AutoScroll::Situation AutoScrollSituation(const CStrovanderDoc& doc, QPoint point) const;
    int ShownTrackHeight(int shownIndex) const;
    // One step of a trim drag with m_pDragClip: the trimmer's step for the edge, then the repaints.
    using TrimStep = bool (*)(CStrovanderDoc&, CFilm&, double, bool, const TimeLineWindow&);
    bool TrimDragClip(QPoint point, bool noSnap, TrimStep step);

    // Auto-scroll: one timer, whose id says what its ticks do.
    void StartAutoScroll(int timerId);
    void StopAutoScroll();
    void OnAutoScrollTick();

    CStrovanderDoc* m_pDoc = nullptr;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_destroyedConnection;
    IThumbnailSource* m_pThumbnails = nullptr; // nullptr: m_frameImages
    // Declared before the scheduler, which refers to it; the destructor stops the worker first.
    CFrameImageCache m_frameImages;
    CThumbnailScheduler m_scheduler{m_frameImages};
    CTrackPainter m_painter;
    CScopedRegistration<IRepaintable> m_viewRegistration;
    CScopedRegistration<ITracksWindow> m_windowRegistration;

    int m_nLanesBottom = 0;
    CFilm* m_pHotClip = nullptr;
    int m_nZone = 0;
    CTrack* m_pHitTrack = nullptr;
    QString m_strStatus;

    DragMode m_drag = DragMode::None;
    CFilm* m_pDragClip = nullptr; // the clip of a trim, fade or level drag
    bool m_bTrimmed = false;      // some step of the trim drag changed the clip
    CRubberBand m_band;
    CClipMover m_mover;
    QPoint m_lastPointer;

    QTimer m_autoScrollTimer;
    int m_nActiveTimer = AutoScroll::kNoTimer;

    CTracksDrops m_drops{*this};
    CTracksContextMenu m_menu{*this};
    CTracksClipProperties m_properties{*this};

    CPlaybackCommands* m_pPlayback = nullptr;
    QTimer m_previewTimer;
    CBoardPreview m_preview;
    bool m_bPreviewStarted = false; // the first initial update started the preview timer
    QTimer m_shuttleTimer;
    int m_nShuttleSpeed = 0;
    Qt::MouseButtons m_heldButtons = Qt::NoButton;
};

#pragma once
// The tracks view: the lanes of the shown tracks from the first visible one down, over the visible
// time range, with their clips, and the mouse editing on them (hover zones and cursors, selection
// by click, Ctrl+click and band, the current-time line drag, moving the selection, trims, fades and
// level), with auto-scroll while a drag holds the pointer beyond the pane's edges.
//
// The rules live beside it (HitZones, CClipMover, CClipTrimmer, CRubberBand, AutoScroll) and the
// drawing in CTrackPainter; the view turns events into their calls and paints.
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
#include "editing/ClipMover.h"
#include "editing/RubberBand.h"
#include "editing/TrackPainter.h"
#include "model/PaneInterfaces.h"
#include "model/TracksWindow.h"
#include "model/ViewRegistry.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class CFilm;
class CStrovanderDoc;
class CTrack;
class IThumbnailSource;

class CTracksView : public QWidget, public ITracksWindow, public IRepaintable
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
    // Where thumbnails come from (not owned; nullptr: empty boxes). The frame-image cache and its
    // worker are to be owned by the view; until then the owner hands a source in here.
    void SetThumbnailSource(IThumbnailSource* source);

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
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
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
    int ShownTrackHeight(int shownIndex) const;

    // Auto-scroll: one timer, whose id says what its ticks do.
    void StartAutoScroll(int timerId);
    void StopAutoScroll();
    void OnAutoScrollTick();

    CStrovanderDoc* m_pDoc = nullptr;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_destroyedConnection;
    IThumbnailSource* m_pThumbnails = nullptr;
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
    int m_nActiveTimer = 0;
};

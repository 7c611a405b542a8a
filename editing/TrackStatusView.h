#pragma once
// The track headers left of the tracks view (79 pixels wide): one header per shown track, top-aligned
// with the track's lane, drawn by CTrackHeaderPainter (kind icon, name, solo and mute buttons with
// their lamps, and on title tracks the title region and its motion), and the vertical scroll bar
// that scrolls the headers and the lanes together, one track per line or page ("First Visible
// Track").
//
// What the user does here: the solo and mute buttons switch a track between normal, solo and mute
// (with "Exclusive Solo Flag" a new solo returns the other solo tracks to normal); a double click
// cycles a header's height 24 -> 48 -> 96 -> 24, or on its kind icon opens Title Track Settings (title
// tracks) or Audio Track Properties (audio tracks); the context menu and the keys of the pane's
// scope run the track commands (ids Cmd::TrackCommandFirst to TrackCommandLast) on the track under
// the menu's point or under g_ptCommandPoint. The rules are TrackHeaderHits, TrackHeaderCommands,
// TrackHeaderScroll and AudioTrackProperties; the pane turns events into their calls and paints.
// None of its edits pushes an undo record; each marks the document modified.
//
// What it reaches beyond itself goes through its hooks, set by the main frame: the Track Name
// dialog, Title Track Settings, and the router through which its menu's choices run (unset: "Name..."
// and the title settings do nothing, the menu runs OnTrackCommand itself).
//
// It registers itself as the track headers' pane and scroll bar while it exists. Pointers into the
// project (the pressed track, the menu track, the track of an open Audio Track Properties dialog) are
// dropped whenever the document replaces its state or goes. A press whose mouse grab is lost (the
// pane hidden, the window deactivated) ends as a release away from the button.
#include "editing/TrackHeaderPainter.h"
#include "editing/rules/TrackHeaderScroll.h"
#include "model/commands/CommandIds.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CStrovanderDoc;
class CTrack;
class QMenu;
class QScrollBar;

class CTrackStatusView : public QWidget, public IRepaintable, public IScrollBarPane
{
    Q_OBJECT

public:
    struct Hooks
    {
        // "Name...": the Track Name dialog over the track's name; true on OK, name then holding the
        // edited one.
        std::function<bool(QWidget* parent, QString& name)> editTrackName;
        // Title Track Settings opened at a title track's index among the title tracks.
        std::function<void(int titleTrackIndex)> openTitleTrackSettings;
        // A choice of the context menu, run as a command of the pane's scope (the router, which
        // refuses a disabled one); false when it did not run.
        std::function<bool(Cmd::Id id)> runCommand;
    };

    explicit CTrackStatusView(QWidget* parent = nullptr);
    ~CTrackStatusView() override;
    CTrackStatusView(const CTrackStatusView&) = delete;
    CTrackStatusView& operator=(const CTrackStatusView&) = delete;

    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // ---- life
    // The initial update: the document shown (nullptr: none); the scroll bar follows it once the
    // frame has finished its layout (OnLayoutTracks, posted).
    void OnInitialUpdate(CStrovanderDoc* doc);
    CStrovanderDoc* GetDocument() const { return m_pDoc; }
    // The scroll bar from the document: range 0 to the shown tracks - 1, page 1, position "First
    // Visible Track".
    void OnLayoutTracks();

    // ---- scrolling (TrackHeaderScroll): a request of a scroll code; lines and pages move one
    // track, the thumb codes go to the scroll bar's tracking position. The first visible track
    // follows, the tracks are laid out again, this pane and the tracks view repaint.
    void OnVScroll(int scrollCode);
    // While on, at most one request every TrackHeaderScroll::CThrottle::kIntervalMs goes through.
    void SetDragScrollThrottle(bool on) { m_throttle.SetOn(on); }
    bool IsDragScrollThrottled() const { return m_throttle.IsOn(); }
    QScrollBar* ScrollBar() const { return m_pScrollBar; }
    int ScrollBarWidth() const;
    // The client rectangle less the scroll bar.
    QRect GetHeaderRect() const;

    // ---- IScrollBarPane (the scroll helpers of the other panes)
    void SetScrollRange(int minimum, int maximum) override;
    void SetScrollPage(int page) override;
    void SetScrollPosition(int position) override;
    void Scroll(int scrollCode) override;
    // ---- IRepaintable
    void InvalidateWhole() override;

    // ---- the mouse, in client coordinates
    void OnLButtonDown(QPoint point);
    void OnMouseMove(QPoint point);
    void OnLButtonUp(QPoint point);
    void OnLButtonDblClk(QPoint point);
    // A press on a header's button column: the pressed track shows the state a release there gives.
    // False when no button lies under the point.
    bool PressHeaderButton(QPoint point);
    bool IsButtonPressed() const { return m_bButtonPressed; }
    CTrack* GetPressedTrack() const { return m_pPressedTrack; }
    int GetPendingState() const { return m_nPendingState; }
    int GetPriorState() const { return m_nPriorState; }
    // The status text := the name of the track under the point (nothing when there is none).
    void ShowTrackNameInStatus(QPoint point);

    // ---- the context menu and the track commands
    // The menu at a screen point (g_ptCommandPoint too) for the track under it; nullptr when there
    // is no track there or no document.
    std::unique_ptr<QMenu> CreateContextMenu(QPoint globalPoint);
    // A choice from it: runs at the point where the menu opened (through the runCommand hook).
    void RunMenuCommand(Cmd::Id id);
    // A command of the range (the router's handler): acts on the track under g_ptCommandPoint now.
    void OnTrackCommand(Cmd::Id id);
    bool IsTrackCommandEnabled(Cmd::Id id) const;
    // The status prompt of a menu item.
    void OnMenuSelect(Cmd::Id id);
    CTrack* GetMenuTrack() const { return m_pMenuTrack; }
    bool AllTracksHaveHeight(int height) const;
    // Audio Track Properties over the track (modal); on OK the track takes its fades and volume.
    void EditAudioTrackProperties(CTrack& track);
    // Title Track Settings at the track's index among the title tracks (nothing for -1).
    void OpenTitleTrackSettings(CTrack& track);

    const QString& GetStatusText() const { return m_strStatus; }

signals:
    void statusTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CStrovanderDoc* Doc();
    void AttachDocument(CStrovanderDoc* doc);
    // "Move down" unless the track is the last of its group, then "Move up" unless it is the first.
    void AppendMoveMenuItems(QMenu& menu, const CTrack& track) const;
    void OnStateReplaced();
    void DropTrackPointers();
    // The pressed button let go where the pointer is (or away from it).
    void ReleaseButton(bool inside);
    bool InsidePressedHalf(QPoint point) const;
    CTrack* TrackAt(QPoint point) const;
    int FirstVisible() const;
    int ShownTrackCount() const;
    // "First Visible Track" := position, the lanes laid out again, both panes repainted.
    void ApplyFirstVisible(int position);
    void LayoutTracks();
    void SetStatus(const QString& text);
    bool EditTrackName(CTrack& track);

    CStrovanderDoc* m_pDoc = nullptr;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_destroyedConnection;
    CTrackHeaderPainter m_painter;
    CScopedRegistration<IRepaintable> m_paneRegistration;
    CScopedRegistration<IScrollBarPane> m_scrollRegistration;
    Hooks m_hooks;

    QScrollBar* m_pScrollBar = nullptr;
    TrackHeaderScroll::CThrottle m_throttle;
    QElapsedTimer m_clock;
    int m_nWheelRemainder = 0;

    QRect m_soloButton;
    QRect m_muteButton;
    bool m_bButtonPressed = false;
    bool m_bPressedInMute = false;
    int m_nShownState = 0;
    int m_nPendingState = 0;
    int m_nPriorState = 0;
    CTrack* m_pPressedTrack = nullptr;
    CTrack* m_pMenuTrack = nullptr;
    QPoint m_menuPoint; // screen coordinates
    CTrack* m_pDialogTrack = nullptr; // the track of an open Audio Track Properties dialog
    QString m_strStatus;
};

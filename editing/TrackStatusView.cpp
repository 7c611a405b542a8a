/*
 * Implements the track-header pane: it paints one header per shown track, starting at the
 * document's first visible track, keeps its own vertical scroll bar in step with that index, and
 * turns mouse, wheel and menu input into track edits. A document is attached lazily through Doc().
 * Its stateReplaced and destroyed signals clear every stored track pointer, so no press, menu or
 * dialog keeps pointing at tracks that are gone. A button press previews the new state on the
 * track at once, and the release keeps it or restores the prior one. After each modal loop (menu,
 * dialog) a QPointer is checked and the remembered track is read again, since the pane, the
 * document or the state may have changed meanwhile. Every scroll path writes m_nFirstVisibleTrack,
 * lays the lanes out again and repaints this pane and the tracks view.
 */
#include "editing/TrackStatusView.h"

#include "editing/AudioTrackPropertiesDlg.h"
#include "editing/CommandMenuItem.h"
#include "editing/rules/AudioTrackProperties.h"
#include "editing/rules/TrackHeaderCommands.h"
#include "editing/rules/TrackHeaderHits.h"
#include "model/commands/CommandPoint.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/RepaintCodes.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/CommandMenuText.h"
#include "model/project/DrawingResources.h"
#include "model/project/Track.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace {

// A checkable command item for the height submenus; checked marks the height now in force (for the
// "all" menu, only when every track has it).
QAction* AddHeightItem(QMenu* menu, Cmd::Id id, const char* text, bool checked)
{
    QAction* action = AddCommandItem(menu, id, QString::fromLatin1(text));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

CTrackStatusView::CTrackStatusView(QWidget* parent)
    : QWidget(parent),
      m_painter(SharedGdiResources()),
      m_paneRegistration(CViewRegistry::Instance().trackHeaders, this),
      m_scrollRegistration(CViewRegistry::Instance().trackHeadersScrollBar, this)
{
    setObjectName(QStringLiteral("trackHeaders"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A child bar that resizeEvent places on the right edge; it starts empty and disabled until
    // OnLayoutTracks sets it from the document.
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->setObjectName(QStringLiteral("trackScrollBar"));
    m_pScrollBar->setRange(0, 0);
    m_pScrollBar->setSingleStep(1);
    m_pScrollBar->setPageStep(1);
    m_pScrollBar->setEnabled(false);
    // The user's own clicks and drags on the bar: one track per line or page, the thumb as dragged.
    connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) { ApplyFirstVisible(value); });
    // Elapsed milliseconds of this clock are what the throttle in OnVScroll measures its interval
    // against.
    m_clock.start();
}

CTrackStatusView::~CTrackStatusView()
{
    // The document's signals are cut before the members their handlers write are destroyed.
    disconnect(m_stateConnection);
    disconnect(m_destroyedConnection);
}

// ---- life

void CTrackStatusView::OnInitialUpdate(CStrovanderDoc* doc)
{
    AttachDocument(doc);
    // After the frame has laid its panes out.
    QMetaObject::invokeMethod(this, [self = QPointer<CTrackStatusView>(this)] {
        // The posted call may run after the pane is deleted; the QPointer then turns it into a
        // no-op.
        if (self)
            self->OnLayoutTracks();
    }, Qt::QueuedConnection);
}

CStrovanderDoc* CTrackStatusView::Doc()
{
    // With none attached, the active document is attached, so later calls and signals use it;
    // nullptr when neither exists.
    if (!m_pDoc) {
        if (CStrovanderDoc* active = GetActiveDoc())
            AttachDocument(active);
    }
    return m_pDoc;
}

void CTrackStatusView::AttachDocument(CStrovanderDoc* doc)
{
    // Re-attaching the same document keeps its connections and the pointers into its tracks.
    if (doc == m_pDoc)
        return;
    // The pointers belong to the previous document's tracks.
    DropTrackPointers();
    disconnect(m_stateConnection);
    disconnect(m_destroyedConnection);
    m_pDoc = doc;
    if (doc) {
        m_stateConnection = connect(doc, &CStrovanderDoc::stateReplaced, this, &CTrackStatusView::OnStateReplaced);
        // The document is half gone when this arrives: forget it without touching it.
        m_destroyedConnection = connect(doc, &QObject::destroyed, this, [this] {
            m_pPressedTrack = nullptr;
            m_bButtonPressed = false;
            m_pMenuTrack = nullptr;
            m_pDialogTrack = nullptr;
            m_pDoc = nullptr;
            update();
        });
    }
    update();
}

void CTrackStatusView::OnStateReplaced()
{
    // Every track of the old state is gone.
    DropTrackPointers();
    if (m_pDoc) {
        // The index stays within the new shown tracks: e.g. 7 with 5 shown tracks becomes 4; with
        // none it becomes 0.
        m_pDoc->m_nFirstVisibleTrack = std::clamp(m_pDoc->m_nFirstVisibleTrack, 0, std::max(ShownTrackCount() - 1, 0));
        // The bar's range and position come first, then the lanes are laid out from the clamped
        // index.
        OnLayoutTracks();
        LayoutTracks();
    }
    update();
}

void CTrackStatusView::DropTrackPointers()
{
    m_bButtonPressed = false;
    m_pPressedTrack = nullptr;
    m_pMenuTrack = nullptr;
    m_pDialogTrack = nullptr;
}

void CTrackStatusView::OnLayoutTracks()
{
    CStrovanderDoc* doc = Doc();
    const int shown = doc ? ShownTrackCount() : 0;
    // With no document or no shown track this asks for range 0 to -1, which SetScrollRange turns
    // into 0 to 0 with the bar disabled.
    SetScrollRange(0, shown - 1);
    SetScrollPage(1);
    SetScrollPosition(doc ? doc->m_nFirstVisibleTrack : 0);
}

int CTrackStatusView::FirstVisible() const { return m_pDoc ? m_pDoc->m_nFirstVisibleTrack : 0; }

int CTrackStatusView::ShownTrackCount() const
{
    if (!m_pDoc)
        return 0;
    // The count is taken afresh from the state on each call; nothing is cached.
    std::vector<CTrack*> shown;
    m_pDoc->m_state.GetShownTracks(shown);
    return static_cast<int>(shown.size());
}

void CTrackStatusView::LayoutTracks()
{
    if (m_pDoc)
        m_pDoc->m_state.LayoutTracks(m_pDoc->m_nFirstVisibleTrack, height());
}

// ---- scrolling

int CTrackStatusView::ScrollBarWidth() const
{
    // The one width used for the bar's geometry, the header rectangle, painting and hit tests, so
    // all of them agree.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pScrollBar);
}

// Width clamped at 0, so a pane narrower than the bar yields an empty rectangle, not a negative
// one.
QRect CTrackStatusView::GetHeaderRect() const { return QRect(0, 0, std::max(0, width() - ScrollBarWidth()), height()); }

void CTrackStatusView::OnVScroll(int scrollCode)
{
    // A request the throttle refuses is dropped, not delayed.
    if (!Doc() || !m_throttle.Accept(m_clock.elapsed()))
        return;
    const int position = TrackHeaderScroll::NextPosition(scrollCode, m_pScrollBar->value(),
                                                         m_pScrollBar->sliderPosition(), m_pScrollBar->maximum());
    // NextPosition may go past the ends; ApplyFirstVisible clamps it.
    ApplyFirstVisible(position);
}

void CTrackStatusView::ApplyFirstVisible(int position)
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // E.g. 3 shown tracks and a request of 10 gives 2; with no shown track the range is 0 to 0.
    position = std::clamp(position, 0, std::max(ShownTrackCount() - 1, 0));
    doc->m_nFirstVisibleTrack = position;
    // Signals are blocked inside, so this does not re-enter through valueChanged.
    SetScrollPosition(position);
    LayoutTracks();
    update();
    InvalidateViews(kPaneTracksView);
}

void CTrackStatusView::SetScrollRange(int minimum, int maximum)
{
    // Each programmatic change is silent: otherwise valueChanged would run ApplyFirstVisible again
    // from inside it.
    const QSignalBlocker blocker(m_pScrollBar);
    // No track to scroll to: the bar is disabled.
    m_pScrollBar->setEnabled(maximum > minimum);
    // A maximum below the minimum is raised to it, which keeps Qt's range valid.
    m_pScrollBar->setRange(minimum, std::max(minimum, maximum));
}

void CTrackStatusView::SetScrollPage(int page)
{
    const QSignalBlocker blocker(m_pScrollBar);
    // A page below 1 is raised to 1.
    m_pScrollBar->setPageStep(std::max(page, 1));
}

void CTrackStatusView::SetScrollPosition(int position)
{
    const QSignalBlocker blocker(m_pScrollBar);
    m_pScrollBar->setValue(position);
}

void CTrackStatusView::Scroll(int scrollCode) { OnVScroll(scrollCode); }

void CTrackStatusView::InvalidateWhole() { update(); }

void CTrackStatusView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // One track per notch, as the bar's arrows go.
    m_nWheelRemainder += event->angleDelta().y();
    while (m_nWheelRemainder >= 120) {
        m_nWheelRemainder -= 120;
        // Each step goes through OnVScroll, so while the throttle is on a quick spin can lose
        // steps.
        OnVScroll(TrackHeaderScroll::kLineUp);
    }
    while (m_nWheelRemainder <= -120) {
        m_nWheelRemainder += 120;
        OnVScroll(TrackHeaderScroll::kLineDown);
    }
}

// ---- painting

void CTrackStatusView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const CDrawingResources& res = SharedGdiResources();
    const int scrollWidth = ScrollBarWidth();
    const QRect client = rect();
    int bottom = 0;
    if (CStrovanderDoc* doc = Doc()) {
        int shown = 0;
        for (const auto& track : doc->m_state.GetTracks()) {
            // The post-increment counts each shown track: with first visible 2, shown tracks 0 and
            // 1 are skipped and 2 is drawn at the top.
            if (!track->m_bShown || shown++ < doc->m_nFirstVisibleTrack)
                continue;
            m_painter.DrawHeader(painter, *track, bottom, client.width(), scrollWidth);
            bottom += track->GetHeight();
            // The header that crosses the bottom edge is drawn before the loop stops, so a partly
            // visible last track still shows.
            if (bottom > client.height())
                break;
        }
    }
    // The pane is painted opaque, so the space below the last header is filled, white under a
    // hatch, leaving the scroll bar's column to the bar.
    if (bottom < client.height()) {
        const QRect rest(QPoint(0, bottom), QPoint(client.right() - scrollWidth, client.bottom()));
        painter.fillRect(rest, res.whiteBrush);
        painter.fillRect(rest, res.hatchBrush);
    }
}

void CTrackStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int scrollWidth = ScrollBarWidth();
    // The bar spans the full height of the right edge.
    m_pScrollBar->setGeometry(width() - scrollWidth, 0, scrollWidth, height());
    // The lane layout depends on the pane's height.
    LayoutTracks();
    update();
}

// ---- status

void CTrackStatusView::SetStatus(const QString& text)
{
    // Repeated moves over one header neither emit nor touch the status bar.
    if (text == m_strStatus)
        return;
    m_strStatus = text;
    emit statusTextChanged(text);
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window())) {
        // Only a status bar that is a direct child of the main window gets the text.
        if (auto* bar = mainWindow->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
            bar->showMessage(text);
    }
}

CTrack* CTrackStatusView::TrackAt(QPoint point) const
{
    if (!m_pDoc)
        return nullptr;
    // The hit test takes the same first visible track, width and bar width as painting, so it
    // finds the header drawn under the point.
    return TrackHeaderHits::HitHeader(m_pDoc->m_state, FirstVisible(), point, width(), ScrollBarWidth()).track;
}

void CTrackStatusView::ShowTrackNameInStatus(QPoint point)
{
    // Called only to attach the active document, since TrackAt reads m_pDoc alone.
    Doc();
    if (const CTrack* track = TrackAt(point))
        SetStatus(track->m_strName);
}

void CTrackStatusView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    SetStatus(QStringLiteral("Ready"));
}

// ---- buttons

bool CTrackStatusView::PressHeaderButton(QPoint point)
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return false;
    const TrackHeaderHits::ButtonHit hit =
        TrackHeaderHits::HitButtons(doc->m_state, FirstVisible(), point, width(), ScrollBarWidth());
    if (!hit.track)
        return false;
    // The button rectangles are kept so later moves test the pressed button, not whichever one is
    // under the pointer.
    m_pPressedTrack = hit.track;
    m_bButtonPressed = true;
    m_soloButton = hit.solo;
    m_muteButton = hit.mute;
    m_bPressedInMute = hit.inMute;
    m_nPriorState = hit.track->m_nState;
    m_nPendingState = TrackHeaderCommands::PendingState(m_nPriorState, m_bPressedInMute);
    // Shown at once; a release away from the button takes it back.
    m_nShownState = m_nPendingState;
    // The track itself holds the preview; ReleaseButton settles the final state.
    hit.track->m_nState = m_nPendingState;
    update(GetHeaderRect());
    return true;
}

bool CTrackStatusView::InsidePressedHalf(QPoint point) const
{
    // Only the pressed button counts: moving onto the other one of the same header is "away".
    return (m_bPressedInMute ? m_muteButton : m_soloButton).contains(point);
}

void CTrackStatusView::OnLButtonDown(QPoint point) { PressHeaderButton(point); }

void CTrackStatusView::OnMouseMove(QPoint point)
{
    if (m_bButtonPressed && m_pPressedTrack) {
        // Away from the button shows the prior state, back on it the pending one; a repaint
        // happens only when the state flips.
        m_nShownState = InsidePressedHalf(point) ? m_nPendingState : m_nPriorState;
        if (m_pPressedTrack->m_nState != m_nShownState) {
            m_pPressedTrack->m_nState = m_nShownState;
            update(GetHeaderRect());
        }
    }
    ShowTrackNameInStatus(point);
}

void CTrackStatusView::OnLButtonUp(QPoint point)
{
    if (m_bButtonPressed)
        ReleaseButton(InsidePressedHalf(point));
}

void CTrackStatusView::ReleaseButton(bool inside)
{
    // The press ends before the early return, so a release with no document still clears it.
    CTrack* track = m_pPressedTrack;
    m_bButtonPressed = false;
    m_pPressedTrack = nullptr;
    if (!track || !m_pDoc)
        return;
    track->m_nState = inside ? m_nPendingState : m_nPriorState;
    // Other solos are cleared only when the final state is solo and the document asks for
    // exclusive solo.
    if (track->m_nState == CTrack::kStateSolo && m_pDoc->m_bExclusiveSolo)
        m_pDoc->m_state.ClearOtherSolos(track);
    // A release away restores the prior state and leaves the document unmodified.
    if (track->m_nState != m_nPriorState)
        m_pDoc->MarkModified();
    update(GetHeaderRect());
}

void CTrackStatusView::OnLButtonDblClk(QPoint point)
{
    CStrovanderDoc* doc = Doc();
    // A double click on a button is a second press of it.
    if (!doc || PressHeaderButton(point))
        return;
    const TrackHeaderHits::HeaderHit hit =
        TrackHeaderHits::HitHeader(doc->m_state, FirstVisible(), point, width(), ScrollBarWidth());
    if (!hit.track)
        return;
    // A double click on the kind icon opens a dialog and never changes the height; other kinds of
    // track get nothing.
    if (hit.inIcon) {
        if (hit.track->IsTitleGroup())
            OpenTitleTrackSettings(*hit.track);
        else if (hit.track->IsAudio())
            EditAudioTrackProperties(*hit.track);
        return;
    }
    const int height = TrackHeaderCommands::NextHeight(hit.track->GetHeight());
    // A height that NextHeight leaves unchanged marks nothing and repaints nothing.
    if (height == hit.track->GetHeight())
        return;
    hit.track->SetHeight(height);
    doc->MarkModified();
    LayoutTracks();
    // Both panes repaint, since the lane heights changed too.
    InvalidateViews(kPaneTracksView | kPaneTrackHeaders);
}

void CTrackStatusView::mousePressEvent(QMouseEvent* event)
{
    // A left press counts only while no right or middle button is held; any other press goes to
    // QWidget.
    if (event->button() == Qt::LeftButton && !(event->buttons() & (Qt::RightButton | Qt::MiddleButton)))
        OnLButtonDown(event->position().toPoint());
    else
        QWidget::mousePressEvent(event);
}

// Moves arrive without a button too (mouse tracking is on), so the status always names the hovered
// track.
void CTrackStatusView::mouseMoveEvent(QMouseEvent* event) { OnMouseMove(event->position().toPoint()); }

void CTrackStatusView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
    else
        QWidget::mouseReleaseEvent(event);
}

void CTrackStatusView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
    else
        QWidget::mouseDoubleClickEvent(event);
}

void CTrackStatusView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Losing activation mid-press ends it as a release away, restoring the prior state.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_bButtonPressed)
        ReleaseButton(false);
}

void CTrackStatusView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_bButtonPressed)
        ReleaseButton(false);
}

// ---- the context menu and the track commands

std::unique_ptr<QMenu> CTrackStatusView::CreateContextMenu(QPoint globalPoint)
{
    CStrovanderDoc* doc = Doc();
    // Cleared first, so a menu that cannot open leaves no stale menu track.
    m_pMenuTrack = nullptr;
    if (!doc)
        return nullptr;
    // The point is copied to m_menuPoint because RunMenuCommand later puts it back into
    // g_ptCommandPoint.
    g_ptCommandPoint = globalPoint;
    m_menuPoint = globalPoint;
    CTrack* track = TrackAt(mapFromGlobal(globalPoint));
    if (!track)
        return nullptr;
    m_pMenuTrack = track;
    const CProjectState& state = doc->m_state;

    // Not parented to the pane: the pane may be destroyed while the menu's loop runs.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("trackHeaderMenu"));
    // Hovering an item with a command id shows its prompt; items without data, such as the submenu
    // entries, are ignored.
    QObject::connect(menu.get(), &QMenu::hovered, this, [this](QAction* action) {
        if (action->data().isValid())
            OnMenuSelect(action->data().toUInt());
    });
    AddCommandItem(menu.get(), Cmd::TrackName, MenuTextOf(Cmd::TrackName, "Name..."));
    AppendMoveMenuItems(*menu, *track);
    menu->addSeparator();
    // Solo and Mute are offered only when the track is not already in that state.
    if (track->m_nState != CTrack::kStateSolo)
        AddCommandItem(menu.get(), Cmd::TrackSolo, MenuTextOf(Cmd::TrackSolo, "Solo"));
    if (track->m_nState != CTrack::kStateMute)
        AddCommandItem(menu.get(), Cmd::TrackMute, MenuTextOf(Cmd::TrackMute, "Mute"));
    if (state.AnyTrackNotNormal())
        AddCommandItem(menu.get(), Cmd::TrackEnableAll, MenuTextOf(Cmd::TrackEnableAll, "Enable all tracks"));
    menu->addSeparator();
    QMenu* one = menu->addMenu(QStringLiteral("Set Track Height"));
    AddHeightItem(one, Cmd::TrackHeightLarge, "Large", track->GetHeight() == CTrack::kHeightLarge);
    AddHeightItem(one, Cmd::TrackHeightMedium, "Medium", track->GetHeight() == CTrack::kHeightMedium);
    AddHeightItem(one, Cmd::TrackHeightSmall, "Small", track->GetHeight() == CTrack::kHeightSmall);
    QMenu* all = menu->addMenu(QStringLiteral("Set All Track Height"));
    AddHeightItem(all, Cmd::AllTracksHeightLarge, "Large", AllTracksHaveHeight(CTrack::kHeightLarge));
    AddHeightItem(all, Cmd::AllTracksHeightMedium, "Medium", AllTracksHaveHeight(CTrack::kHeightMedium));
    AddHeightItem(all, Cmd::AllTracksHeightSmall, "Small", AllTracksHaveHeight(CTrack::kHeightSmall));
    // Each submenu emits its own hovered signal, so each gets the same prompt handler.
    for (QMenu* popup : {one, all}) {
        QObject::connect(popup, &QMenu::hovered, this, [this](QAction* action) {
            if (action->data().isValid())
                OnMenuSelect(action->data().toUInt());
        });
    }
    // Properties appears only for the two kinds that have a settings dialog.
    if (track->IsAudio() || track->IsTitleGroup()) {
        menu->addSeparator();
        AddCommandItem(menu.get(), Cmd::TrackProperties, MenuTextOf(Cmd::TrackProperties, "Properties..."));
    }
    return menu;
}

void CTrackStatusView::AppendMoveMenuItems(QMenu& menu, const CTrack& track) const
{
    if (!m_pDoc)
        return;
    if (TrackHeaderCommands::CanMoveDown(m_pDoc->m_state, track))
        AddCommandItem(&menu, Cmd::TrackMoveDown, MenuTextOf(Cmd::TrackMoveDown, "Move down"));
    if (TrackHeaderCommands::CanMoveUp(m_pDoc->m_state, track))
        AddCommandItem(&menu, Cmd::TrackMoveUp, MenuTextOf(Cmd::TrackMoveUp, "Move up"));
}

void CTrackStatusView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // No menu while a button press is in progress.
    if (m_bButtonPressed)
        return;
    std::unique_ptr<QMenu> menu = CreateContextMenu(event->globalPos());
    if (!menu)
        return;
    // The menu runs its own loop: the pane may go meanwhile.
    const QPointer<CTrackStatusView> self(this);
    QAction* chosen = menu->exec(event->globalPos());
    // Nothing runs when the pane died in the menu's loop, the menu was dismissed, or the item
    // carries no id.
    if (!self || !chosen || !chosen->data().isValid())
        return;
    // The id is read before the menu, and the chosen action with it, is destroyed.
    const Cmd::Id id = chosen->data().toUInt();
    menu.reset();
    RunMenuCommand(id);
}

void CTrackStatusView::RunMenuCommand(Cmd::Id id)
{
    // The command acts where the menu opened, whatever moved the command point meanwhile.
    g_ptCommandPoint = m_menuPoint;
    // The hook takes precedence; without it only the range check of IsTrackCommandEnabled guards
    // the call.
    if (m_hooks.runCommand)
        m_hooks.runCommand(id);
    else if (IsTrackCommandEnabled(id))
        OnTrackCommand(id);
}

bool CTrackStatusView::IsTrackCommandEnabled(Cmd::Id id) const
{
    // Falls back to the active document without attaching it, since this is const.
    const CStrovanderDoc* doc = m_pDoc ? m_pDoc : GetActiveDoc();
    // Only the document and the id range are checked; whether the command suits the track is
    // decided when it runs.
    return doc && id >= Cmd::TrackCommandFirst && id <= Cmd::TrackCommandLast;
}

void CTrackStatusView::OnTrackCommand(Cmd::Id id)
{
    CStrovanderDoc* doc = Doc();
    if (!doc || !IsTrackCommandEnabled(id))
        return;
    // The track is found again at the command point, so a key command acts on the track under it.
    m_pMenuTrack = TrackAt(mapFromGlobal(g_ptCommandPoint));
    CTrack* track = m_pMenuTrack;
    if (!track)
        return;
    CProjectState& state = doc->m_state;
    const QPointer<CTrackStatusView> self(this);
    // A rule that reports no change returns early: nothing is marked and nothing repaints.
    bool changed = true;
    switch (id) {
    case Cmd::TrackSolo:
        if (!TrackHeaderCommands::Solo(state, *track, doc->m_bExclusiveSolo))
            return;
        break;
    case Cmd::TrackMute:
        if (!TrackHeaderCommands::Mute(*track))
            return;
        break;
    case Cmd::TrackEnableAll:
        if (!TrackHeaderCommands::EnableAll(state))
            return;
        break;
    case Cmd::TrackName:
        // False when there is no hook, the dialog is cancelled, the name is unchanged or the track
        // went meanwhile.
        changed = EditTrackName(*track);
        break;
    case Cmd::TrackMoveUp:
    case Cmd::TrackMoveDown:
        // The move lays the tracks out at once, so the next click finds the track now in its place.
        if (!TrackHeaderCommands::MoveTrack(state, *track, id == Cmd::TrackMoveDown, doc->m_nFirstVisibleTrack,
                                            height()))
            return;
        break;
    case Cmd::TrackHeightLarge:
    case Cmd::TrackHeightMedium:
    case Cmd::TrackHeightSmall:
        track->SetHeight(TrackHeaderCommands::HeightOfCommand(id));
        LayoutTracks();
        break;
    case Cmd::AllTracksHeightLarge:
    case Cmd::AllTracksHeightMedium:
    case Cmd::AllTracksHeightSmall:
        state.SetAllTrackHeights(TrackHeaderCommands::HeightOfCommand(id));
        LayoutTracks();
        break;
    case Cmd::TrackProperties:
        // The audio dialog marks the document itself, and Title Track Settings is left to its
        // hook.
        changed = false;
        if (track->IsAudio())
            EditAudioTrackProperties(*track);
        else if (track->IsTitleGroup())
            OpenTitleTrackSettings(*track);
        else
            return;
        break;
    default:
        // Any other id of the range only lays the lanes out again.
        changed = false;
        LayoutTracks();
        break;
    }
    // A dialog may have run: the pane or the document may have gone, or the state been replaced.
    if (!self)
        return;
    // m_pDoc may have been cleared by the document's destruction during a dialog.
    if (changed && m_pDoc)
        m_pDoc->MarkModified();
    InvalidateViews(kPaneTracksView);
    update();
}

bool CTrackStatusView::EditTrackName(CTrack& track)
{
    // Without the hook "Name..." does nothing.
    if (!m_hooks.editTrackName)
        return false;
    QString name = track.m_strName;
    // The dialog runs its own loop: the track is forgotten if the state is replaced meanwhile.
    m_pDialogTrack = &track;
    const QPointer<CTrackStatusView> self(this);
    const bool accepted = m_hooks.editTrackName(this, name);
    if (!self)
        return false;
    // DropTrackPointers nulls m_pDialogTrack when the state is replaced during the dialog, so
    // target is then nullptr.
    CTrack* target = m_pDialogTrack;
    m_pDialogTrack = nullptr;
    // Cancel, a lost track or an identical name leaves the document unmodified.
    if (!accepted || !target || name == target->m_strName)
        return false;
    target->m_strName = name;
    return true;
}

void CTrackStatusView::OnMenuSelect(Cmd::Id id)
{
    CStrovanderDoc* doc = Doc();
    // Height items take their prompt from the rules; the rest from the shortcut manager; no prompt
    // shows "Ready".
    QString prompt = TrackHeaderCommands::HeightItemStatusText(id);
    if (prompt.isEmpty() && doc) {
        if (const CShortCutManager* shortCuts = doc->GetShortCutManager())
            shortCuts->GetStatusText(id, prompt);
    }
    SetStatus(prompt.isEmpty() ? QStringLiteral("Ready") : prompt);
}

bool CTrackStatusView::AllTracksHaveHeight(int height) const
{
    return m_pDoc && TrackHeaderCommands::AllTracksHaveHeight(m_pDoc->m_state, height);
}

void CTrackStatusView::EditAudioTrackProperties(CTrack& track)
{
    CStrovanderDoc* doc = Doc();
    // A track that is no longer in the current state gets no dialog.
    if (!doc || !track.IsAudio() || doc->m_state.IndexOfTrack(&track) < 0)
        return;
    CAudioTrackPropertiesDlg dialog(this);
    dialog.m_fields = AudioTrackProperties::Fill(track);
    // The fields are filled before OnInitDialog.
    dialog.OnInitDialog();
    // The dialog runs its own loop: the track is forgotten if the state is replaced meanwhile.
    m_pDialogTrack = &track;
    const QPointer<CTrackStatusView> self(this);
    const int result = dialog.exec();
    if (!self)
        return;
    CTrack* target = m_pDialogTrack;
    m_pDialogTrack = nullptr;
    // The document is checked again, since it may have gone while the dialog ran.
    if (result != QDialog::Accepted || !target || !m_pDoc)
        return;
    AudioTrackProperties::Apply(*target, dialog.m_fields);
    m_pDoc->MarkModified();
    InvalidateViews(kPaneTracksView);
}

void CTrackStatusView::OpenTitleTrackSettings(CTrack& track)
{
    CStrovanderDoc* doc = Doc();
    if (!doc || !track.IsTitleGroup())
        return;
    const int index = doc->m_state.GetTitleTrackIndex(&track);
    // A track not found among the title tracks (-1), or no hook, opens nothing.
    if (index >= 0 && m_hooks.openTitleTrackSettings)
        m_hooks.openTitleTrackSettings(index);
}

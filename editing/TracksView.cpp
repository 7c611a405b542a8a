/*
 * Turns the tracks pane's Qt events into calls on the editing rules and repaints. A left press
 * picks a drag mode from the hover zone under the pointer. Each move steps that drag and may start
 * the single auto-scroll timer. The release, a lost grab, deactivation or hiding ends the drag
 * through EndDrag. The document is attached at the initial update, or lazily by Doc() from the
 * active one; its stateReplaced and destroyed signals clear every clip pointer the view holds.
 * Held buttons are recorded by the view's own presses and releases, and they decide how the wheel
 * and the middle-button shuttle step the current time.
 */
#include "editing/TracksView.h"

#include "editing/rules/AutoScrollRules.h"
#include "editing/rules/ClickSelection.h"
#include "editing/rules/ClipTrimmer.h"
#include "editing/rules/HitZones.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/Readouts.h"
#include "model/panes/ScrollHelpers.h"
#include "model/project/DrawingResources.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "playback/PlaybackCommands.h"

#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

CTracksView::CTracksView(QWidget* parent)
    : QWidget(parent),
      m_painter(SharedGdiResources()),
      m_viewRegistration(CViewRegistry::Instance().tracksView, this),
      m_windowRegistration(CViewRegistry::Instance().tracksWindow, this)
{
    setObjectName(QStringLiteral("tracksView"));
    // Moves arrive without a button down too, so hover runs HitTest while no drag is active and
    // keeps the cursor and status text current.
    setMouseTracking(true);
    // paintEvent fills every pixel, with the hatch when there is no document and the painter's
    // lanes otherwise, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click here takes the focus from wherever it was, the menu bar walked by keys included.
    setFocusPolicy(Qt::ClickFocus);
    // The auto-scroll timer repeats, and each StartAutoScroll sets its period from the timer id.
    // The preview timer only gets its period here and does not run until StartPreviewTimer.
    m_autoScrollTimer.setSingleShot(false);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CTracksView::OnAutoScrollTick);
    m_previewTimer.setInterval(kPreviewPeriodMs);
    connect(&m_previewTimer, &QTimer::timeout, this, &CTracksView::OnPreviewTimer);
    m_shuttleTimer.setInterval(kShuttlePeriodMs);
    connect(&m_shuttleTimer, &QTimer::timeout, this, &CTracksView::OnShuttleTick);
}

CTracksView::~CTracksView()
{
    // The worker serves this view: it goes before anything it may ask about.
    m_frameImages.StopWorker();
    // Once the worker has stopped, the scheduler lets go of the project state, so nothing asks
    // about sources while the rest is torn down.
    m_scheduler.SetProjectState(nullptr);
    // Placing and any drag end before tracks are unlinked, while the document pointer is still
    // valid for ResetLastAction.
    m_drops.CancelPlacingAndDrop();
    AbandonDrag();
    // No track may keep a window that is gone.
    if (m_pDoc) {
        for (const auto& track : m_pDoc->m_state.GetTracks()) {
            if (track->GetWindow() == this)
                track->SetWindow(nullptr);
        }
    }
    // Without these, a later stateReplaced or destroyed signal from the document would reach a
    // view that is being destroyed.
    disconnect(m_stateConnection);
    disconnect(m_destroyedConnection);
}

// ---- life

void CTracksView::OnInitialUpdate(CStrovanderDoc* doc)
{
    // AttachDocument returns at once for the document already attached, so a repeated call only
    // repeats the cheap steps that follow.
    AttachDocument(doc);
    m_drops.SetDocument(doc);
    setAcceptDrops(true);
    // The worker starts once: after the first start GetWorker is non-null, and later initial
    // updates skip this.
    if (doc && !m_frameImages.GetWorker()) {
        m_frameImages.SetTarget(this);
        m_frameImages.StartWorker(m_scheduler);
    }
    // Only the first initial update with a document starts the preview timer. After a
    // StopPreviewTimer, later initial updates leave it stopped.
    if (doc && !m_bPreviewStarted) {
        m_bPreviewStarted = true;
        StartPreviewTimer();
    }
}

CStrovanderDoc* CTracksView::Doc()
{
    // A caller of Doc() may therefore attach the active document, with its signal connections and
    // a lane layout. The const methods instead fall back to GetActiveDoc() without attaching.
    if (!m_pDoc) {
        if (CStrovanderDoc* active = GetActiveDoc())
            AttachDocument(active);
    }
    return m_pDoc;
}

void CTracksView::AttachDocument(CStrovanderDoc* doc)
{
    if (doc == m_pDoc)
        return;
    // This runs before m_pDoc changes because AbandonDrag calls ResetLastAction on the current
    // document, which must be the old one whose clips the pointers name.
    DropClipPointers();
    disconnect(m_stateConnection);
    disconnect(m_destroyedConnection);
    m_pDoc = doc;
    if (doc) {
        m_stateConnection = connect(doc, &CStrovanderDoc::stateReplaced, this, &CTracksView::OnStateReplaced);
        // The document is half gone when this arrives: forget it without touching it.
        m_destroyedConnection = connect(doc, &QObject::destroyed, this, [this] {
            // Its sources are gone: no request may name one, no list may be keyed by one.
            m_scheduler.SetProjectState(nullptr);
            m_frameImages.DeleteAll();
            // Neither may touch the document again (it has left the registry, so ending them
            // now reaches no project).
            m_drops.SetDocument(nullptr);
            m_drops.CancelPlacingAndDrop();
            m_mover.Abandon();
            m_band.Clear();
            StopAutoScroll();
            m_drag = DragMode::None;
            m_pDragClip = nullptr;
            m_pHotClip = nullptr;
            m_pHitTrack = nullptr;
            m_nZone = 0;
            m_pDoc = nullptr;
            update();
        });
        // Every track of the state is given this view as its window, and the icons are reloaded
        // before the scheduler reads the state.
        doc->m_state.SetTracksWindow(this);
        doc->m_state.ReloadTrackIcons();
        m_scheduler.SetProjectState(&doc->m_state);
        // Sources that joined before the view knew the document get their lists too.
        for (const auto& source : doc->m_sources) {
            if (CFrameImageCache::AcceptsKind(source->m_nKind))
                m_frameImages.AddSource(source.get());
        }
        // Doc() now returns the new document, so this lays out its lanes against the current
        // height.
        LayoutLanes();
    } else {
        m_scheduler.SetProjectState(nullptr);
    }
    update();
}

void CTracksView::SetThumbnailSource(IThumbnailSource* source)
{
    m_pThumbnails = source;
    update();
}

QImage CTracksView::FindFrame(const CSrc& source, double timeMs, bool exact)
{
    const QImage* image = m_frameImages.FindFrame(&source, timeMs, exact);
    // The cached image is returned by value; a frame not in the cache gives a null QImage, which
    // the painter receives through IThumbnailSource.
    return image ? *image : QImage();
}

void CTracksView::StopPreviewTimer() { m_previewTimer.stop(); }

void CTracksView::StartPreviewTimer()
{
    // A board that failed before may work now: the next tick asks again.
    m_preview.Forget();
    if (!m_previewTimer.isActive())
        m_previewTimer.start();
}

void CTracksView::ForgetLastPreview() { m_preview.Forget(); }

void CTracksView::OnPreviewTimer()
{
    CStrovanderDoc* doc = Doc();
    // Ticks do nothing until both a document and the frame's playback commands are there.
    if (doc && m_pPlayback)
        m_preview.Tick(*doc, *m_pPlayback);
}

// ---- the current time by wheel and shuttle

void CTracksView::StepCurrentTime(int direction, int frames)
{
    if (CStrovanderDoc* doc = Doc())
        CPlaybackCommands::StepCurrentTime(*doc, direction, frames);
}

void CTracksView::OnShuttleTick()
{
    // The speed serves as both direction and frame count: a speed of -3 steps back three frames on
    // every tick, every kShuttlePeriodMs.
    if (m_nShuttleSpeed != 0)
        StepCurrentTime(m_nShuttleSpeed, m_nShuttleSpeed);
}

void CTracksView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int delta = event->angleDelta().y();
    // A purely horizontal or empty wheel step says nothing about the time.
    if (delta == 0)
        return;
    // The view's own record, not the event's buttons: Qt builds those from its global state,
    // which keeps a button down when a pop-up took the click and its release never came.
    if (m_heldButtons & (Qt::LeftButton | Qt::RightButton))
        return;
    // While the shuttle runs or the middle button is held, each notch changes the speed by one
    // instead of stepping. A middle press resets the speed to 0, so two notches up give a speed of
    // 2.
    if (m_shuttleTimer.isActive() || (m_heldButtons & Qt::MiddleButton)) {
        m_nShuttleSpeed += delta > 0 ? 1 : -1;
        return;
    }
    // Otherwise one notch is a single step: the raw delta goes as the direction and ±1 as the
    // frames, and the speed is left at that ±1.
    m_nShuttleSpeed = delta > 0 ? 1 : -1;
    StepCurrentTime(delta, m_nShuttleSpeed);
}

void CTracksView::OnStateReplaced()
{
    // Every clip and track pointer from before is gone.
    m_drops.CancelPlacingAndDrop();
    DropClipPointers();
    m_menu.ForgetMenuClip();
    m_preview.Forget();
    if (m_pDoc) {
        // The new state's tracks need this view as their window again, and the scheduler must read
        // the new state.
        m_pDoc->m_state.SetTracksWindow(this);
        m_scheduler.SetProjectState(&m_pDoc->m_state);
        LayoutLanes();
    }
    SetStatus(HitZones::ClipStatusText(nullptr));
    update();
}

void CTracksView::DropClipPointers()
{
    AbandonDrag();
    m_pHotClip = nullptr;
    m_nZone = 0;
    m_pHitTrack = nullptr;
}

void CTracksView::AbandonDrag()
{
    // Only move and trim drags reset the document's last action. Band, fade, level and time-cursor
    // drags do not.
    const bool editing = m_drag == DragMode::Move || m_drag == DragMode::StartTrim || m_drag == DragMode::EndTrim;
    if (editing && m_pDoc)
        m_pDoc->ResetLastAction();
    m_mover.Abandon();
    m_band.Clear();
    StopAutoScroll();
    // The cursor returns to the arrow only when a drag was running, so an idle call keeps the
    // hover cursor.
    if (m_drag != DragMode::None)
        setCursor(SharedGdiResources().arrowCursor);
    m_drag = DragMode::None;
    m_pDragClip = nullptr;
    m_bTrimmed = false;
}

ClipRoom::FreeRange CTracksView::GetFreeRangeAroundClip(const CFilm& clip) const
{
    const CStrovanderDoc* doc = m_pDoc ? m_pDoc : GetActiveDoc();
    // Without any document, the free range is computed against a project length of 0.
    return ClipRoom::GetFreeRangeAroundClip(clip, doc ? doc->m_dProjectSize : 0.0);
}

// ---- ITracksWindow, IRepaintable

TimeLineWindow CTracksView::GetTimeLineWindow() const
{
    const CStrovanderDoc* doc = m_pDoc ? m_pDoc : GetActiveDoc();
    // With no document, the window has the client width and a zero time range.
    if (!doc)
        return {width(), 0.0, 0.0};
    return doc->m_state.GetTimeLineWindow(width());
}

void CTracksView::InvalidateRect(const QRect& rect, bool erase)
{
    Q_UNUSED(erase); // painting covers every pixel
    update(rect);
}

void CTracksView::InvalidateWhole() { update(); }

// ---- layout and painting

int CTracksView::ShownTrackCount() const
{
    if (!m_pDoc)
        return 0;
    // The shown tracks are collected afresh on each call, so the count always matches the current
    // state.
    std::vector<CTrack*> shown;
    m_pDoc->m_state.GetShownTracks(shown);
    return static_cast<int>(shown.size());
}

int CTracksView::ShownTrackHeight(int shownIndex) const
{
    if (!m_pDoc)
        return 0;
    std::vector<CTrack*> shown;
    m_pDoc->m_state.GetShownTracks(shown);
    if (shownIndex < 0 || shownIndex >= static_cast<int>(shown.size()))
        return 0;
    return shown[static_cast<std::size_t>(shownIndex)]->GetHeight();
}

void CTracksView::LayoutLanes()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    CProjectState& state = doc->m_state;
    state.LayoutTracks(doc->m_nFirstVisibleTrack, height());
    // The same rows as the painting: lanes until one reaches past the client bottom.
    int y = 0;
    int shown = 0;
    for (const auto& track : state.GetTracks()) {
        // Hidden tracks skip the counter through the short-circuit, so the first visible index
        // counts shown tracks only. For example, with a first visible index of 1, shown heights
        // 40, 50 and 60 and a client height of 100, the first track is skipped and y reaches 50,
        // then 110. The loop stops there and the lanes bottom is 110, which includes the partly
        // visible lane.
        if (!track->m_bShown || shown++ < doc->m_nFirstVisibleTrack)
            continue;
        y += track->GetHeight();
        if (y > height())
            break;
    }
    m_nLanesBottom = y;
}

void CTracksView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    CStrovanderDoc* doc = Doc();
    if (!doc) {
        painter.fillRect(rect(), SharedGdiResources().whiteBrush);
        painter.fillRect(rect(), SharedGdiResources().hatchBrush);
        // With no lanes painted, the hover test and the time-cursor strip see a lanes bottom of 0.
        m_nLanesBottom = 0;
        return;
    }
    // The thumbnail spacing follows the scale the lanes are drawn at.
    m_frameImages.UpdateInterval(GetTimeLineWindow());
    // By default the lanes draw from the view itself, whose FindFrame reads m_frameImages.
    IThumbnailSource* thumbnails = m_pThumbnails ? m_pThumbnails : static_cast<IThumbnailSource*>(this);
    TracksPaintContext context = m_painter.MakeContext(GetTimeLineWindow(), height(), doc->m_dRulerMajorStep,
                                                       doc->m_nSnapshotsType, thumbnails);
    context.exposed = event->rect();
    const QRect* band = m_band.IsActive() ? &m_band.GetRect() : nullptr;
    // The painter returns the lanes bottom of its own layout, which replaces the one from
    // LayoutLanes.
    m_nLanesBottom = m_painter.PaintTracksView(painter, doc->m_state, doc->m_nFirstVisibleTrack, context,
                                               doc->m_dTimeMark, band);
}

void CTracksView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutLanes();
}

// ---- hover

void CTracksView::SetCursorForZone(int zone)
{
    const CDrawingResources& res = SharedGdiResources();
    switch (zone) {
    case TrackZone::LeftEdge: setCursor(res.leftEdgeCursor); break;
    case TrackZone::Body: setCursor(res.bodyCursor); break;
    case TrackZone::RightEdge: setCursor(res.rightEdgeCursor); break;
    case TrackZone::FadeIn:
    case TrackZone::FadeOut: setCursor(res.fadeCursor); break;
    case TrackZone::Level: setCursor(res.levelCursor); break;
    case TrackZone::TimeLine: setCursor(res.timeLineCursor); break;
    default: setCursor(res.arrowCursor); break;
    }
}

void CTracksView::SetStatus(const QString& text)
{
    // Unchanged text emits no signal and leaves the status bar alone.
    if (text == m_strStatus)
        return;
    m_strStatus = text;
    emit statusTextChanged(text);
    // Only a status bar that is a direct child of the enclosing main window gets the text.
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window())) {
        if (auto* bar = mainWindow->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
            bar->showMessage(text);
    }
}

void CTracksView::ShowClipStatus(const CFilm* clip) { SetStatus(HitZones::ClipStatusText(clip)); }

void CTracksView::HitTest(QPoint point)
{
    m_pHotClip = nullptr;
    m_nZone = TrackZone::None;
    CStrovanderDoc* doc = Doc();
    if (!doc) {
        SetCursorForZone(TrackZone::None);
        ShowClipStatus(nullptr);
        return;
    }
    // Lane positions may be stale after scrolling or edits, so they are laid out again before the
    // zones are tested.
    LayoutLanes();
    HitTestContext context;
    context.window = GetTimeLineWindow();
    context.projectLength = doc->m_dProjectSize;
    context.currentTime = doc->m_dTimeMark;
    context.lanesBottom = m_nLanesBottom;
    context.pickRedLine = doc->m_bPickRedLine;
    const HitTestResult result = HitZones::HitTest(doc->m_state, doc->m_nFirstVisibleTrack, point, context);
    m_pHotClip = result.clip;
    m_nZone = result.zone;
    SetCursorForZone(m_nZone);
    ShowClipStatus(m_pHotClip);
}

CFilm* CTracksView::ClipFromPoint(QPoint point) const
{
    const CStrovanderDoc* doc = m_pDoc ? m_pDoc : GetActiveDoc();
    if (!doc)
        return nullptr;
    // Unlike HitTest, this neither lays the lanes out nor attaches a document, because it is
    // const.
    return HitZones::ClipAtPointStrict(doc->m_state, doc->m_nFirstVisibleTrack, point, GetTimeLineWindow());
}

void CTracksView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // During a drag the hot clip and zone are kept: the button is still held and the drag goes on
    // when the pointer returns.
    if (IsDragInProgress())
        return;
    m_pHotClip = nullptr;
    m_nZone = TrackZone::None;
    ShowClipStatus(nullptr);
}

// ---- selection

void CTracksView::ExtendSelectionAtPoint(QPoint point)
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    LayoutLanes();
    // Views repaint only when AddClipsAt reports that the selection changed.
    if (!CClickSelection::AddClipsAt(doc->m_state, doc->m_nFirstVisibleTrack, point, GetTimeLineWindow()))
        return;
    InvalidateViews(kPaneTracksView | kPaneOverview);
    update();
}

void CTracksView::BeginRubberBand(QPoint point)
{
    // The anchor is kept as a time, not a pixel, so it stays on the same moment when auto-scroll
    // moves the visible range.
    m_band.Begin(PixelToTime(point.x(), GetTimeLineWindow()), point.y());
    StartDrag(DragMode::RubberBand, SharedGdiResources().arrowCursor);
    update();
}

void CTracksView::InvalidateRubberBand(QPoint point)
{
    // The old band and the new one; both are drawn only as outlines, so the pane repaints the two.
    update(m_band.GetRect().adjusted(-1, -1, 1, 1));
    update(m_band.Update(point.x(), point.y(), GetTimeLineWindow()).adjusted(-1, -1, 1, 1));
}

void CTracksView::EndRubberBand()
{
    if (CStrovanderDoc* doc = Doc()) {
        LayoutLanes();
        std::vector<CFilm*> caught;
        CRubberBand::CollectClips(doc->m_state, doc->m_nFirstVisibleTrack, height(), m_band.GetRect(),
                                  GetTimeLineWindow(), caught);
        // An undo step is pushed only when the band caught clips. An empty band changes nothing,
        // but it is still cleared and the views repaint.
        if (!caught.empty()) {
            doc->PushUndo(UndoAction::RubberBandSelect);
            for (CFilm* clip : caught)
                clip->m_bSelected = true; // linked clips are not added
        }
    }
    m_band.Clear();
    StopAutoScroll();
    InvalidateViews(kPaneTracksView | kPaneOverview);
    update();
}

// ---- mouse

void CTracksView::StartDrag(DragMode mode, const QCursor& cursor)
{
    m_drag = mode;
    setCursor(cursor);
}

void CTracksView::mousePressEvent(QMouseEvent* event)
{
    // Buttons down before this one, by the view's own record (see HeldButtons).
    const Qt::MouseButtons others = m_heldButtons & ~event->button();
    m_heldButtons |= event->button() & (Qt::LeftButton | Qt::MiddleButton | Qt::RightButton);
    if (event->button() == Qt::RightButton) {
        // The menu may run modally and the view may be destroyed meanwhile, so members are touched
        // only if self still points to it.
        const QPointer<CTracksView> self(this);
        // A menu that opened took the button's release with it.
        if (m_menu.OnRightButtonDown(event) && self)
            m_heldButtons &= ~Qt::RightButton;
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        // The shuttle starts only when neither the left nor the right button is held and it is not
        // already running. The speed starts at 0 for the wheel to set.
        if (!(others & (Qt::LeftButton | Qt::RightButton)) && !m_shuttleTimer.isActive()) {
            m_nShuttleSpeed = 0;
            m_shuttleTimer.start();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A left press while the right or middle button is held starts nothing.
    if (others & (Qt::RightButton | Qt::MiddleButton))
        return;
    CStrovanderDoc* doc = Doc();
    // A press while a drag is still recorded as running starts no second drag.
    if (!doc || IsDragInProgress())
        return;
    const QPoint point = event->position().toPoint();
    m_lastPointer = point;
    LayoutLanes();
    CProjectState& state = doc->m_state;
    // The hit track is found before the modifier branch, and PlainClick later uses it.
    m_pHitTrack = state.TrackFromPoint(doc->m_nFirstVisibleTrack, point, width(), 0);
    // A modifier click extends the selection even while placing is active, because this test comes
    // before the placing test.
    if (CClickSelection::AddsToSelection(event->modifiers())) {
        ExtendSelectionAtPoint(point);
        return;
    }
    if (m_drops.IsPlacing()) {
        m_drops.PlaceAtClick(point);
        return;
    }

    // The zones of this very point (the model may have changed since the last hover).
    HitTest(point);
    const CClickSelection::Effect selection = CClickSelection::PlainClick(*doc, {m_pHitTrack, m_pHotClip, m_nZone});
    if (selection != CClickSelection::Effect::Unchanged) {
        InvalidateViews(kPaneTracksView | kPaneOverview);
        update();
    }
    const CDrawingResources& res = SharedGdiResources();
    if (CFilm* hot = m_pHotClip) {
        switch (m_nZone) {
        case TrackZone::TimeLine: StartDrag(DragMode::TimeCursor, res.timeLineCursor); break;
        case TrackZone::LeftEdge:
            m_pDragClip = hot;
            m_bTrimmed = false;
            StartDrag(DragMode::StartTrim, res.leftEdgeCursor);
            break;
        case TrackZone::RightEdge:
            m_pDragClip = hot;
            m_bTrimmed = false;
            StartDrag(DragMode::EndTrim, res.rightEdgeCursor);
            break;
        case TrackZone::Body:
            // A move drag starts only when the mover accepts the pointer time, so a refused Begin
            // leaves the view idle.
            if (m_mover.Begin(*doc, m_pHitTrack, PixelToTime(point.x(), GetTimeLineWindow())))
                StartDrag(DragMode::Move, res.grabCursor);
            break;
        case TrackZone::FadeIn:
            m_pDragClip = hot;
            StartDrag(DragMode::FadeIn, res.fadeCursor);
            break;
        case TrackZone::FadeOut:
            m_pDragClip = hot;
            StartDrag(DragMode::FadeOut, res.fadeCursor);
            break;
        case TrackZone::Level:
            m_pDragClip = hot;
            StartDrag(DragMode::Level, res.levelCursor);
            break;
        default: break;
        }
        return;
    }
    // No hot clip and no track means the click landed below the last lane, where it neither
    // changes the selection nor starts a band.
    if (!m_pHitTrack)
        return; // below the last lane
    if (m_nZone == TrackZone::TimeLine) {
        StartDrag(DragMode::TimeCursor, res.timeLineCursor);
        return;
    }
    BeginRubberBand(point); // the click has cleared the selection
}

void CTracksView::mouseMoveEvent(QMouseEvent* event)
{
    // A button Qt reports up is up (Qt may keep one down that is not, never the other way).
    m_heldButtons &= event->buttons();
    const QPoint point = event->position().toPoint();
    m_lastPointer = point;
    // While placing, every move goes to the drops and no drag or hover test runs.
    if (m_drops.IsPlacing()) {
        m_drops.PlacingMouseMove(point);
        return;
    }
    if (IsDragInProgress() && !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (the grab was lost): end the drag as the release would have.
        EndDrag();
        HitTest(point);
        return;
    }
    // Doc() may attach here, and after this m_pDoc is non-null for the situation below.
    if (!Doc())
        return;
    const AutoScroll::Situation situation = AutoScrollSituation(*m_pDoc, point);
    switch (m_drag) {
    case DragMode::RubberBand:
        InvalidateRubberBand(point);
        StartAutoScroll(AutoScroll::BandTimer(situation));
        break;
    case DragMode::StartTrim:
        TrimClipStart(point, false);
        StartAutoScroll(AutoScroll::StartTrimTimer(situation));
        break;
    case DragMode::EndTrim:
        TrimClipEnd(point, false);
        StartAutoScroll(AutoScroll::EndTrimTimer(situation));
        break;
    case DragMode::Move:
        StartAutoScroll(AutoScroll::MoveTimer(situation));
        MoveSelectedClips(point, false);
        break;
    case DragMode::FadeIn:
    case DragMode::FadeOut:
    // Fade and level drags never auto-scroll and act only on the pointer's own position.
    case DragMode::Level: DragFadeOrLevel(point); break;
    case DragMode::TimeCursor:
        StartAutoScroll(AutoScroll::TimeCursorTimer(situation));
        DragTimeCursor(point.x());
        break;
    case DragMode::None: HitTest(point); break;
    }
}

void CTracksView::mouseReleaseEvent(QMouseEvent* event)
{
    m_heldButtons &= ~event->button();
    if (event->button() == Qt::MiddleButton) {
        m_shuttleTimer.stop();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (!IsDragInProgress())
        return;
    // The pointer is recorded first, because EndDrag's helpers and the HitTest that follows read
    // it.
    m_lastPointer = event->position().toPoint();
    EndDrag();
    // A hit test at the release point brings the cursor and status text back in line with what is
    // now under the pointer.
    HitTest(m_lastPointer);
}

void CTracksView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // When the window loses activation, recorded buttons are forgotten and a running drag ends as
    // a release would.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // The releases go elsewhere now.
        m_heldButtons = Qt::NoButton;
        if (IsDragInProgress())
            EndDrag();
    }
}

void CTracksView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The buttons' releases go elsewhere now.
    m_heldButtons = Qt::NoButton;
    m_shuttleTimer.stop();
    m_drops.CancelPlacingAndDrop();
    if (IsDragInProgress())
        EndDrag();
}

void CTracksView::EndDrag()
{
    // The mode is saved because m_drag is cleared before the cursor test below.
    const DragMode mode = m_drag;
    switch (mode) {
    // EndRubberBand reads the band's rectangle before it clears it.
    case DragMode::RubberBand: EndRubberBand(); break;
    case DragMode::StartTrim:
    case DragMode::EndTrim: EndTrimDrag(); break;
    case DragMode::TimeCursor: EndTimeCursorDrag(); break;
    case DragMode::Move:
        m_mover.End();
        StopAutoScroll();
        InvalidateViews(kPaneTracksView | kPaneOverview);
        update();
        break;
    case DragMode::FadeIn:
    case DragMode::FadeOut:
    case DragMode::Level:
    // Fade and level drags need no end step: each move already wrote the field and marked the
    // document modified.
    case DragMode::None: break;
    }
    m_drag = DragMode::None;
    m_pDragClip = nullptr;
    m_bTrimmed = false;
    if (mode != DragMode::None)
        setCursor(SharedGdiResources().arrowCursor);
}

// ---- move, trims, fades, level

bool CTracksView::MoveSelectedClips(QPoint point, bool noSnap)
{
    CStrovanderDoc* doc = Doc();
    // False without an active mover or when the step moved nothing; the auto-scroll tick stops
    // scrolling on false.
    if (!doc || !m_mover.IsActive())
        return false;
    const bool moved = m_mover.Step(PixelToTime(point.x(), GetTimeLineWindow()), point.y(), noSnap, height());
    if (moved) {
        LayoutLanes();
        update();
        InvalidateViews(kPaneOverview);
        ShowClipStatus(m_pHotClip);
    }
    return moved;
}

bool CTracksView::TrimClipStart(QPoint point, bool noSnap)
{
    return TrimDragClip(point, noSnap, &CClipTrimmer::TrimClipStart);
}

bool CTracksView::TrimClipEnd(QPoint point, bool noSnap)
{
    return TrimDragClip(point, noSnap, &CClipTrimmer::TrimClipEnd);
}

bool CTracksView::TrimDragClip(QPoint point, bool noSnap, TrimStep step)
{
    CStrovanderDoc* doc = Doc();
    if (!doc || !m_pDragClip)
        return false;
    const bool trimmed = step(*doc, *m_pDragClip, PixelToTime(point.x(), GetTimeLineWindow()), noSnap,
                              GetTimeLineWindow());
    if (trimmed) {
        // m_bTrimmed stays true once any step has changed the clip, and EndTrim receives it when
        // the drag ends.
        m_bTrimmed = true;
        ShowClipStatus(m_pDragClip);
        update();
        InvalidateViews(kPaneOverview);
    }
    return trimmed;
}

void CTracksView::EndTrimDrag()
{
    if (CStrovanderDoc* doc = Doc()) {
        if (m_pDragClip)
            CClipTrimmer::EndTrim(*doc, *m_pDragClip, m_bTrimmed);
    }
    StopAutoScroll();
    InvalidateViews(kPaneTracksView | kPaneOverview);
    update();
}

void CTracksView::DragFadeOrLevel(QPoint point)
{
    CStrovanderDoc* doc = Doc();
    CFilm* clip = m_pDragClip;
    // The clip must be on a track, because the level reads its lane's bottom and height.
    if (!doc || !clip || !clip->GetTrack())
        return;
    const TimeLineWindow window = GetTimeLineWindow();
    const double t = PixelToTime(point.x(), window);
    double* field = nullptr;
    double value = 0.0;
    switch (m_drag) {
    case DragMode::FadeIn:
        field = &clip->m_dFadeIn;
        value = CClipTrimmer::FadeInForPointer(*clip, t, window);
        break;
    case DragMode::FadeOut:
        field = &clip->m_dFadeOut;
        value = CClipTrimmer::FadeOutForPointer(*clip, t, window);
        break;
    case DragMode::Level: {
        // The lanes are laid out so that m_nLaneBottom matches the pixels the pointer is measured
        // against.
        LayoutLanes();
        const CTrack& track = *clip->GetTrack();
        field = &clip->m_dLevel;
        value = CClipTrimmer::LevelForPointer(track.m_nLaneBottom, track.GetHeight(), point.y());
        break;
    }
    default: return;
    }
    // An unchanged value marks nothing modified and repaints nothing.
    if (*field == value)
        return;
    *field = value; // no undo entry for fades and level; the project is modified all the same
    doc->MarkModified();
    clip->Invalidate();
    update();
}

// ---- the current-time line

void CTracksView::InvalidateTimeCursor()
{
    const CStrovanderDoc* doc = m_pDoc;
    if (!doc)
        return;
    const int x = TimeToPixel(doc->m_dTimeMark, GetTimeLineWindow());
    // An 8-pixel strip around the line, reaching down to the lanes bottom and at least 1 pixel
    // high. A mark at x = 200 gives the columns 196 to 203.
    update(QRect(x - 4, 0, 8, std::max(m_nLanesBottom, 1)));
}

void CTracksView::DragTimeCursor(int x)
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // Invalidating before and after the change repaints both the old and the new position of the
    // line.
    InvalidateTimeCursor();
    const CProjectState& state = doc->m_state;
    const double t = PixelToTime(x, GetTimeLineWindow());
    doc->m_dTimeMark = std::clamp(t, state.GetVisibleStart(), state.GetVisibleStop());
    InvalidateTimeCursor();
    InvalidateViews(kPaneRuler | kPaneOverview);
    ShowTimeMark(doc->m_dTimeMark);
}

void CTracksView::EndTimeCursorDrag()
{
    StopAutoScroll();
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    const CProjectState& state = doc->m_state;
    // Rounding to a frame may cross the visible range's edge, so the result is clamped again.
    doc->m_dTimeMark = std::clamp(RoundToFrame(doc->m_dTimeMark), state.GetVisibleStart(), state.GetVisibleStop());
    InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
    update();
    ShowTimeMark(doc->m_dTimeMark);
}

// ---- auto-scroll

void CTracksView::StartAutoScroll(int timerId)
{
    // kNoTimer leaves any running timer as it is; only the tick's StopsBeforeScroll or
    // StopAutoScroll ends it.
    if (timerId == AutoScroll::kNoTimer)
        return;
    // Each move asks again, and the same id must not restart the timer, or its period would start
    // over on every move and never tick.
    if (m_nActiveTimer == timerId && m_autoScrollTimer.isActive())
        return;
    // One timer for every direction: starting one replaces the one before, so none keeps running
    // unseen.
    m_nActiveTimer = timerId;
    m_autoScrollTimer.start(AutoScroll::PeriodOf(timerId));
}

void CTracksView::StopAutoScroll()
{
    m_autoScrollTimer.stop();
    m_nActiveTimer = AutoScroll::kNoTimer;
}

void CTracksView::OnAutoScrollTick()
{
    CStrovanderDoc* doc = Doc();
    const int id = m_nActiveTimer;
    // A tick with no document, no drag or no id stops the timer.
    if (!doc || !IsDragInProgress() || id == AutoScroll::kNoTimer) {
        StopAutoScroll();
        return;
    }
    // The situation is computed anew on each call, so the test after the step sees the scrolled
    // state.
    const auto situation = [&] { return AutoScrollSituation(*doc, m_lastPointer); };
    if (AutoScroll::StopsBeforeScroll(id, situation())) {
        StopAutoScroll();
        return;
    }

    // The panes that own the scrolling take the step; the band's anchor row follows the tracks.
    const int firstBefore = doc->m_nFirstVisibleTrack;
    switch (AutoScroll::DirectionOf(id)) {
    case AutoScroll::Direction::Left: SendHScrollToNavigationView(AutoScroll::kLineBack); break;
    case AutoScroll::Direction::Right: SendHScrollToNavigationView(AutoScroll::kLineForward); break;
    case AutoScroll::Direction::Up:
        SendVScrollToTrackHeaders(AutoScroll::kLineBack);
        if (m_drag == DragMode::RubberBand && doc->m_nFirstVisibleTrack != firstBefore)
            m_band.ShiftAnchorY(ShownTrackHeight(doc->m_nFirstVisibleTrack));
        break;
    case AutoScroll::Direction::Down: {
        const int scrolledPast = ShownTrackHeight(firstBefore);
        SendVScrollToTrackHeaders(AutoScroll::kLineForward);
        if (m_drag == DragMode::RubberBand && doc->m_nFirstVisibleTrack != firstBefore)
            m_band.ShiftAnchorY(-scrolledPast);
        break;
    }
    case AutoScroll::Direction::None: break;
    }
    LayoutLanes();

    switch (m_drag) {
    case DragMode::RubberBand:
        InvalidateRubberBand(m_lastPointer);
        InvalidateViews(kPaneOverview);
        break;
    case DragMode::StartTrim: TrimClipStart(m_lastPointer, true); break;
    case DragMode::EndTrim: TrimClipEnd(m_lastPointer, true); break;
    case DragMode::Move:
        // A move step that moves nothing stops scrolling, and the tick returns without the repaint
        // below.
        if (!MoveSelectedClips(m_lastPointer, true)) {
            StopAutoScroll();
            return;
        }
        break;
    case DragMode::TimeCursor: DragTimeCursor(m_lastPointer.x()); break;
    default: break;
    }
    update();
    // The test runs only if the step left this same timer running, since the step may have stopped
    // or replaced it.
    if (m_nActiveTimer == id && AutoScroll::StopsAfterScroll(id, situation()))
        StopAutoScroll();
}

// ---- the parts split off: the context menu and the drops

std::unique_ptr<QMenu> CTracksView::CreateContextMenu(QPoint point) { return m_menu.CreateContextMenu(point); }

void CTracksView::dragEnterEvent(QDragEnterEvent* event) { m_drops.DragEnter(event); }
void CTracksView::dragMoveEvent(QDragMoveEvent* event) { m_drops.DragMove(event); }
void CTracksView::dragLeaveEvent(QDragLeaveEvent* event) { m_drops.DragLeave(event); }
void CTracksView::dropEvent(QDropEvent* event) { m_drops.Drop(event); }

// A snapshot for the auto-scroll rules: the pointer, the client size, the visible range, the
// project length and the track counts, all taken at this moment.
AutoScroll::Situation CTracksView::AutoScrollSituation(const CStrovanderDoc& doc, QPoint point) const
{
    AutoScroll::Situation situation;
    situation.x = point.x();
    situation.y = point.y();
    situation.clientRight = width();
    situation.clientBottom = height();
    situation.visibleStart = doc.m_state.GetVisibleStart();
    situation.visibleStop = doc.m_state.GetVisibleStop();
    situation.projectLength = doc.m_dProjectSize;
    situation.firstVisibleTrack = doc.m_nFirstVisibleTrack;
    situation.shownTrackCount = ShownTrackCount();
    return situation;
}

/*
 * Runs the tracks view's click-to-place mode. AddSourceFileAt asks for a file, registers it when
 * it is new, and starts placing with the dragged items built and pruned for it.
 * DragPlacementFeedback then recomputes the placement on every move and picks an auto-scroll
 * timer. PlaceAt recomputes the placement at the click point, creates the clips and ends the mode.
 * The source is held as a path and looked up in the document at each use. File-dialog memory
 * (filter and directory) is kept per track position in m_laneMemory. EndMode resets the flags, the
 * pending placement, the item targets and the outlines.
 */
#include "model/sources/PlacingMode.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/RegularFiles.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "model/sources/ClipPlacement.h"
#include "model/sources/DraggedItems.h"
#include "model/sources/SourceAdding.h"
#include "platform/UiServices.h"

#include <algorithm>

int CPlacingMode::TimerPeriod(int timerId)
{
    // The horizontal timers get a third of the vertical period; an unknown id gives 0.
    switch (timerId) {
    case kTimerLeft:
    case kTimerRight:
        return 100;
    case kTimerUp:
    case kTimerDown:
        return 300;
    default:
        return 0;
    }
}

CStrovanderDoc* CPlacingMode::GetDocument() const
{
    return m_pDoc ? m_pDoc : GetActiveDoc();
}

CTrack* CPlacingMode::LaneAt(CStrovanderDoc& doc, QPoint point, QSize client) const
{
    // Tracks are laid out for the current first visible track and client height before the hit
    // test, so it uses their current positions.
    doc.m_state.LayoutTracks(doc.m_nFirstVisibleTrack, client.height());
    return doc.m_state.TrackFromY(doc.m_nFirstVisibleTrack, point.y());
}

double CPlacingMode::ClickTime(const CStrovanderDoc& doc, int x, QSize client) const
{
    const TimeLineWindow window = doc.m_state.GetTimeLineWindow(client.width());
    // Floored to a frame, then clamped to the visible window, so a pointer left of the view gives
    // visibleStart.
    const double t = FloorToFrame(PixelToTime(x, window));
    return std::clamp(t, window.visibleStart, window.visibleStop);
}

CPlacingMode::LaneDialogMemory* CPlacingMode::MemoryFor(const CStrovanderDoc& doc, const CTrack* track)
{
    // Keyed by index, so a memory belongs to a track position, not to a track object; a track the
    // state does not hold gets none.
    const int index = doc.m_state.IndexOfTrack(track);
    if (index < 0)
        return nullptr;
    // Grown to cover the index; the kind check below then sets up any fresh slot.
    if (m_laneMemory.size() <= std::size_t(index))
        m_laneMemory.resize(std::size_t(index) + 1);
    LaneDialogMemory& memory = m_laneMemory[std::size_t(index)];
    // Another kind of track took that place: it starts afresh.
    if (memory.kind != track->GetKind())
        memory = LaneDialogMemory{track->GetKind(), 1, QString()};
    return &memory;
}

CSrc* CPlacingMode::GetSource() const
{
    const CStrovanderDoc* doc = GetDocument();
    if (!doc || m_strSourcePath.isEmpty())
        return nullptr;
    return doc->FindSource(m_strSourcePath);
}

bool CPlacingMode::ChooseSourceFile(QPoint point, QSize client)
{
    CStrovanderDoc* doc = GetDocument();
    if (!doc)
        return false;
    CDraggedItems& items = CDraggedItems::Instance();
    // A pending placement whose source the document already holds is dropped before the dialog
    // opens.
    if (doc->FindSource(items.PendingPlacementPath()))
        items.ClearPendingPlacement();

    const CTrack* track = LaneAt(*doc, point, client);
    LaneDialogMemory* memory = track ? MemoryFor(*doc, track) : nullptr;
    FileDialogRequest request;
    request.caption = QStringLiteral("Open Clip");
    request.filter = doc->GetOpenFileDialogFilter();
    // Over no track, the document-wide filter index is used instead.
    request.filterIndex = memory ? memory->filterIndex : doc->m_nLoadClipFilterIndex;
    if (memory)
        request.directory = memory->directory;
    const QStringList chosen = UiServices().GetOpenFileNames(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    const QString path = chosen.first();
    // An index outside 1..GetOpenFilterCount() is not remembered.
    if (request.filterIndex >= 1 && request.filterIndex <= doc->GetOpenFilterCount()) {
        if (memory)
            memory->filterIndex = request.filterIndex;
        else
            doc->m_nLoadClipFilterIndex = request.filterIndex;
    }
    if (memory) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // The directory keeps its trailing slash: /a/b/c.mov gives /a/b/, and a bare name gives an
        // empty directory.
        memory->directory = slash >= 0 ? path.left(slash + 1) : QString();
    }

    CSrc* source = doc->FindSource(path);
    if (source) {
        // The project may have taken another movie frame size since the file joined the collection.
        if (!IsSourceFrameSizeCompatible(*source)) {
            ShowFrameSizeRefusal();
            return false;
        }
    } else {
        if (!PathExists(path))
            return false;
        // A new file joins the collection before it is placed; a null result ends the choice.
        source = RegisterNewSource(*doc, CreateSourceFromFile(path, doc->m_importExtensions));
        if (!source)
            return false;
    }
    items.SetPendingPlacement(source);
    m_strSourcePath = source->m_strPath;
    return true;
}

bool CPlacingMode::AddSourceFileAt(QPoint point, QSize client)
{
    // The flags are reset first, so any failed step leaves the mode off.
    m_bPlacing = false;
    m_bValid = false;
    CStrovanderDoc* doc = GetDocument();
    if (!doc || !ChooseSourceFile(point, client))
        return false;
    CSrc* source = GetSource();
    if (!source)
        return false;
    CDraggedItems& items = CDraggedItems::Instance();
    items.Build(source);
    // None of the source's streams fits a shown track, so there is nothing to place and the mode
    // stays off.
    if (items.Prune(doc->m_state) == 0)
        return false;
    m_bPlacing = true;
    return true;
}

int CPlacingMode::DragPlacementFeedback(QPoint point, QSize client)
{
    CStrovanderDoc* doc = GetDocument();
    if (!m_bPlacing || !doc)
        return 0;
    // A repaint is requested on every move, even when the placement ends up unchanged.
    InvalidateViews(kPaneTracksView);
    const CProjectState& state = doc->m_state;
    std::vector<CTrack*> shown;
    state.GetShownTracks(shown);
    int timer = 0;
    // At most one timer, tested in this order: left, right, up, down. A pointer past both the left
    // and top edges scrolls left. The placement is still computed for the point.
    if (point.x() < 0 && state.GetVisibleStart() > 0.0)
        timer = kTimerLeft;
    else if (point.x() > client.width() && state.GetVisibleStop() < doc->m_dProjectSize)
        timer = kTimerRight;
    else if (point.y() < 0 && doc->m_nFirstVisibleTrack > 0)
        timer = kTimerUp;
    else if (point.y() > client.height() && doc->m_nFirstVisibleTrack < int(shown.size()) - 1)
        timer = kTimerDown;
    ComputePlacement(point, client);
    return timer;
}

bool CPlacingMode::ComputePlacement(QPoint point, QSize client)
{
    // Outlines and targets are cleared before any early return, so a refused spot shows nothing
    // and no item keeps an old track.
    m_bValid = false;
    CStrovanderDoc* doc = GetDocument();
    if (!doc)
        return false;
    CDraggedItems& items = CDraggedItems::Instance();
    doc->m_state.ClearClipOutlines();
    items.ClearTargets();
    CSrc* source = GetSource();
    CTrack* hit = LaneAt(*doc, point, client);
    // EnsureItemsFor rebuilds the items when they were made for another source.
    if (!m_bPlacing || !source || !hit || items.EnsureItemsFor(*source, doc->m_state) == 0)
        return false;
    if (!CClipPlacement::Assign(doc->m_state, items.Items(), *source, hit, ClickTime(*doc, point.x(), client))) {
        // Cleared again, so the view shows no outline for a refused spot.
        doc->m_state.ClearClipOutlines();
        return false;
    }
    CClipPlacement::ShowOutlines(items.Items());
    m_bValid = true;
    return true;
}

bool CPlacingMode::PlaceAt(QPoint point, QSize client)
{
    CStrovanderDoc* doc = GetDocument();
    if (!doc) {
        EndMode(nullptr);
        return false;
    }
    doc->m_state.ClearClipOutlines();
    bool placed = false;
    // The placement of the click point itself: after an auto-scroll the last move's may be stale.
    if (m_bPlacing && ComputePlacement(point, client)) {
        // The preview outlines are removed before the real clips are made.
        doc->m_state.ClearClipOutlines();
        if (CSrc* source = GetSource()) {
            // An empty result means CreateClips changed nothing, so placed stays false.
            placed = !CClipPlacement::CreateClips(*doc, CDraggedItems::Instance().Items(), *source,
                                                  ClickTime(*doc, point.x(), client), UndoAction::PlaceClips)
                          .empty();
        }
    }
    // The mode ends, and the clip list and project length are refreshed, whether or not a clip was
    // placed.
    EndMode(doc);
    RefreshClipList();
    CClipPlacement::FinishPlacement(*doc);
    return placed;
}

void CPlacingMode::Cancel()
{
    EndMode(GetDocument());
}

void CPlacingMode::EndMode(CStrovanderDoc* doc)
{
    m_bPlacing = false;
    m_bValid = false;
    m_strSourcePath.clear();
    CDraggedItems& items = CDraggedItems::Instance();
    items.ClearPendingPlacement();
    items.ClearTargets();
    if (doc)
        doc->m_state.ClearClipOutlines();
}

std::vector<QRect> CPlacingMode::GetOutlineRects() const
{
    const CStrovanderDoc* doc = GetDocument();
    // Without a document there are no rectangles.
    return doc ? CClipPlacement::OutlineRects(doc->m_state) : std::vector<QRect>();
}

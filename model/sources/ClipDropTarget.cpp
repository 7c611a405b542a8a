/*
 * Turns the drag events of the tracks view and the clip list into placements of a dragged source's
 * clips. Enter and Over resolve the source from the drag data, find the track under the pointer
 * and test or assign the dragged items through CClipPlacement; Over also auto-scrolls and shows
 * outlines. Drop works the placement out again at the drop point, registers a source made for this
 * drag, then creates the clips. EndDrag resets the per-drag state and runs at Enter, at Leave and
 * on every way out of a drop. The pending source and the item list live in the CDraggedItems
 * singleton, shared across drags.
 */
#include "model/sources/ClipDropTarget.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "model/sources/ClipPlacement.h"
#include "model/sources/DragBlock.h"
#include "model/sources/DraggedItems.h"
#include "model/sources/SourceAdding.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

// Scroll codes of the strip's and the headers' scroll bars: one line back, one line forward.
constexpr int kLineBack = 0;
constexpr int kLineForward = 1;

// The lanes are laid out from the first visible track for the current client height before the hit
// test, so the hit test sees the layout left by any scroll step just sent.
CTrack* TrackUnder(CStrovanderDoc& doc, QPoint point, QSize client)
{
    doc.m_state.LayoutTracks(doc.m_nFirstVisibleTrack, client.height());
    return doc.m_state.TrackFromPoint(doc.m_nFirstVisibleTrack, point, client.width(), 0);
}

} // namespace

CStrovanderDoc* CClipDropTarget::GetDocument() const
{
    return m_pDoc ? m_pDoc : GetActiveDoc();
}

// The path is read from the data only once per drag and kept until EndDrag clears it; Drop
// overwrites it first. The lookup order is the pending placement when it is the same file, else
// the collection's source, else the pending drag source for the path. Whatever is found, even
// nullptr, becomes the new pending placement.
CSrc* CClipDropTarget::ResolveSource(CStrovanderDoc& doc, const QMimeData* data)
{
    if (m_strDraggedPath.isEmpty())
        m_strDraggedPath = CDragBlock::GetDraggedPath(data);
    if (m_strDraggedPath.isEmpty())
        return nullptr;
    CDraggedItems& items = CDraggedItems::Instance();
    CSrc* source = items.ResolvePendingPlacement(doc);
    // A pending source of another drag is not this drag's.
    if (!source || !source->IsSameFile(m_strDraggedPath)) {
        source = doc.FindSource(m_strDraggedPath);
        if (!source)
            source = items.PendingDragSourceFor(m_strDraggedPath);
        items.SetPendingPlacement(source);
    }
    if (!source || !IsSourceFrameSizeCompatible(*source))
        return nullptr;
    return source;
}

// Fails when no track is under the point or no item can be made for the source. Example: if the
// floored time is 960 ms, the visible start is 1000 ms and g_dFrameDelta is 40 ms, the clip starts
// at 1000 ms.
bool CClipDropTarget::ComputeAt(CStrovanderDoc& doc, CSrc& source, QPoint point, QSize client, double& startMs)
{
    CTrack* hit = TrackUnder(doc, point, client);
    if (!hit)
        return false;
    CDraggedItems& items = CDraggedItems::Instance();
    if (items.EnsureItemsFor(source, doc.m_state) == 0)
        return false;
    const TimeLineWindow window = doc.m_state.GetTimeLineWindow(client.width());
    startMs = FloorToFrame(PixelToTime(point.x(), window));
    // A clip never starts before the visible range it was dropped into.
    if (startMs < window.visibleStart)
        startMs += g_dFrameDelta;
    return CClipPlacement::Assign(doc.m_state, items.Items(), source, hit, startMs);
}

// doc may be nullptr; the outlines are then left as they are. Clearing the path makes the next
// ResolveSource read it again from the data.
void CClipDropTarget::EndDrag(CStrovanderDoc* doc)
{
    m_strDraggedPath.clear();
    m_bScrolledHorizontally = false;
    m_bScrolledVertically = false;
    EndNavigationDragScroll();
    CDraggedItems& items = CDraggedItems::Instance();
    items.ClearPendingPlacement();
    items.ClearTargets();
    if (doc)
        doc->m_state.ClearClipOutlines();
}

// Enter only tests whether some item's kind fits the hit track; no track is assigned and no
// outline is shown until Over.
int CClipDropTarget::OnTracksDragEnter(const QMimeData* data, QPoint point, QSize client)
{
    CStrovanderDoc* doc = GetDocument();
    // Whatever an earlier drag left is not this one's.
    EndDrag(doc);
    if (!doc || !CDragBlock::HasBlock(data))
        return kEffectNone;
    CSrc* source = ResolveSource(*doc, data);
    if (!source)
        return kEffectNone;
    CTrack* hit = TrackUnder(*doc, point, client);
    if (!hit)
        return kEffectNone;
    CDraggedItems& items = CDraggedItems::Instance();
    items.EnsureItemsFor(*source, doc->m_state);
    const bool fits = std::any_of(items.Items().begin(), items.Items().end(), [hit](const std::unique_ptr<CLoadInfo>& item) {
        return hit->CanAcceptSourceKind(item->m_nKind);
    });
    return fits ? kEffectCopy : kEffectNone;
}

int CClipDropTarget::OnTracksDragOver(const QMimeData* data, QPoint point, QSize client, qint64 nowMs)
{
    CStrovanderDoc* doc = GetDocument();
    if (!doc)
        return kEffectNone;
    CDraggedItems& items = CDraggedItems::Instance();
    // Outlines and targets are cleared on every move, so a refusal leaves nothing of the last
    // position on screen.
    doc->m_state.ClearClipOutlines();
    items.ClearTargets();
    if (!CDragBlock::HasBlock(data))
        return kEffectNone;
    AutoScroll(point, client, nowMs);
    CSrc* source = ResolveSource(*doc, data);
    double startMs = 0.0;
    // After a scroll step the range and the lanes are the new ones: the placement is worked out on them.
    if (!source || !ComputeAt(*doc, *source, point, client, startMs)) {
        items.ClearTargets();
        return kEffectNone;
    }
    CClipPlacement::ShowOutlines(items.Items());
    return kEffectCopy;
}

void CClipDropTarget::OnTracksDragLeave()
{
    EndDrag(GetDocument());
}

bool CClipDropTarget::OnTracksDrop(const QMimeData* data, QPoint point, QSize client)
{
    CStrovanderDoc* doc = GetDocument();
    if (!doc || !CDragBlock::HasBlock(data)) {
        EndDrag(doc);
        return false;
    }
    // The data of the drop decides, whatever an Over saw before.
    m_strDraggedPath = CDragBlock::GetDraggedPath(data);
    CSrc* source = ResolveSource(*doc, data);
    double startMs = 0.0;
    if (!source || !ComputeAt(*doc, *source, point, client, startMs)) {
        EndDrag(doc);
        return false;
    }
    CDraggedItems& items = CDraggedItems::Instance();
    // Only a source that is the pending drag source for this very path is registered; a collection
    // source is used as it is.
    if (source == items.PendingDragSourceFor(m_strDraggedPath)) {
        // The file made for this drag joins the collection; the document owns it from here on.
        source = RegisterNewSource(*doc, items.TakePendingDragSource());
        if (!source) {
            EndDrag(doc);
            return false;
        }
    }
    // The outlines go before the clips exist; EndDrag below then resets the drag whether or not
    // any clip was made.
    doc->m_state.ClearClipOutlines();
    const std::vector<CFilm*> created =
        CClipPlacement::CreateClips(*doc, items.Items(), *source, startMs, UndoAction::DropOnTracks);
    EndDrag(doc);
    if (created.empty())
        return false;
    // The project size and the views are updated only when at least one clip was made.
    CClipPlacement::FinishPlacement(*doc);
    return true;
}

// The horizontal edges are tested first, so in a corner the step is Left or Right. Example: margin
// 10 and width 500 give Left for x 0 to 10 and Right for x 490 to 500; a point outside the client
// gives None.
CClipDropTarget::ScrollStep CClipDropTarget::AutoScrollStep(QPoint point, QSize client) const
{
    const int m = m_nScrollMargin;
    const int x = point.x();
    const int y = point.y();
    const int right = client.width();
    const int bottom = client.height();
    if (x >= 0 && x <= m)
        return ScrollStep::Left;
    if (x >= right - m && x <= right)
        return ScrollStep::Right;
    if (y >= 0 && y <= m)
        return ScrollStep::Up;
    if (y >= bottom - m && y <= bottom)
        return ScrollStep::Down;
    return ScrollStep::None;
}

// Each direction keeps its own flag and time, so a horizontal step never holds back a vertical
// one. Example: with the last step at 1000 ms, 1150 is refused and 1200 is sent. A time earlier
// than the last one is never refused, and the first step after EndDrag always goes.
bool CClipDropTarget::AutoScroll(QPoint point, QSize client, qint64 nowMs)
{
    const ScrollStep step = AutoScrollStep(point, client);
    if (step == ScrollStep::None)
        return false;
    const bool horizontal = step == ScrollStep::Left || step == ScrollStep::Right;
    bool& scrolled = horizontal ? m_bScrolledHorizontally : m_bScrolledVertically;
    qint64& last = horizontal ? m_lastHorizontalScroll : m_lastVerticalScroll;
    if (scrolled && nowMs - last < kScrollThrottleMs && nowMs >= last)
        return false;
    scrolled = true;
    last = nowMs;
    const int code = (step == ScrollStep::Left || step == ScrollStep::Up) ? kLineBack : kLineForward;
    if (horizontal)
        SendDragHScrollToNavigationView(code, nowMs);
    else
        SendVScrollToTrackHeaders(code);
    return true;
}

// Enter gives the same effect as Over.
int CClipDropTarget::OnListDragEnter(const QMimeData* data, const ListDragNotes& notes, bool insideSavedRect) const
{
    return OnListDragOver(data, notes, insideSavedRect);
}

int CClipDropTarget::OnListDragOver(const QMimeData* data, const ListDragNotes& notes, bool insideSavedRect) const
{
    if (!CDragBlock::HasBlock(data))
        return kEffectNone;
    // Only the list's own drag, before it has dropped, is refused, and only while the pointer
    // stays inside the saved rectangle.
    if (notes.fromList && !notes.droppedOnList && insideSavedRect)
        return kEffectNone;
    return kEffectCopy;
}

CClipDropTarget::ListDropResult CClipDropTarget::OnListDrop(const QMimeData* data, int dropRow,
                                                            const ListDragNotes& notes)
{
    CStrovanderDoc* doc = GetDocument();
    if (!doc || !CDragBlock::HasBlock(data) || dropRow < 0)
        return ListDropResult::Refused;
    // The dragged rows are an inclusive range: with rows 3 to 5, a drop on row 5 is onto itself
    // and one on row 6 is not.
    if (notes.fromList && dropRow >= notes.firstDraggedRow && dropRow <= notes.lastDraggedRow) {
        UiServices().MessageBox(QStringLiteral("An item can't be dropped onto itself"), ApplicationTitle(),
                                MsgIcon::None, MsgButtons::Ok);
        return ListDropResult::DroppedOnItself;
    }
    CDragBlock block;
    if (!CDragBlock::FromMimeData(data, block))
        return ListDropResult::Refused;
    if (block.m_nKind == CDragBlock::kFileViewerBlock) {
        const QString& path = block.m_paths.first();
        AddSourceFile(*doc, path);
        CDraggedItems& items = CDraggedItems::Instance();
        // Only the source made for this very file; one left by another drag is not this drop's.
        if (items.PendingDragSourceFor(path))
            items.DestroyPendingDragSource();
        return ListDropResult::Added;
    }
    UiServices().MessageBox(QStringLiteral("List -- Source control not defined"), ApplicationTitle(), MsgIcon::None,
                            MsgButtons::Ok);
    return ListDropResult::NotDefined;
}

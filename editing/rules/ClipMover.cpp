/*
 * Carries out one move drag of the selected clips. Begin sorts the selected clips into per-track
 * groups and lists the shown tracks of the grabbed sub-kind. Each Step turns the pointer into a
 * time offset and a track shift, narrows both against every group's room, then moves the clips.
 * m_dGrabTime advances by each applied offset, so every step's offset counts only from the last
 * applied one. End snaps the starts to frames; End or Abandon must follow Begin before the clips
 * or the project state go away.
 */
#include "editing/rules/ClipMover.h"

#include "editing/rules/TrackQueries.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Stands for a side that one clip does not bound because the clip next to it on that side is
// dragged too.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

} // namespace

CClipMover::Room CClipMover::GetClipRoom(const CFilm& clip, const CFilm* previous, const CFilm* next,
                                         double projectLength)
{
    Room room;
    // Example: previous ends at 1000, clip spans 1500 to 2600, next starts at 3000: left = -500,
    // right = 400, so any offset in [-500, 400] fits.
    room.left = (previous ? previous->GetEnd() : 0.0) - clip.m_dStart;
    room.right = (next ? next->m_dStart : projectLength) - clip.GetEnd();
    return room;
}

bool CClipMover::ClampDelta(double leftRoom, double rightRoom, double& lowest, double& highest, double& offset)
{
    const double low = std::max(lowest, leftRoom);
    const double high = std::min(highest, rightRoom);
    // Written as a negation so that a NaN bound refuses too. Example: bounds [-100, 200] and room
    // [-500, 400] narrow to [-100, 200], and an offset of 300 becomes 200.
    if (!(low <= high))
        return false;
    lowest = low;
    highest = high;
    offset = std::clamp(offset, low, high);
    return true;
}

int CClipMover::ClampTrackShift(int shift, int lowestIndex, int highestIndex, int count)
{
    // Example with count 5: highest 3 and shift +3 give 6 > 4, so the shift becomes 1; lowest 1
    // and shift -3 give -1. A shift of 0 passes unchanged.
    if (shift > 0) {
        if (shift + highestIndex > count - 1)
            shift = count - 1 - highestIndex;
    } else if (shift + lowestIndex < 0) {
        shift = -lowestIndex;
    }
    return shift;
}

bool CClipMover::Begin(CStrovanderDoc& doc, CTrack* dragTrack, double grabTime)
{
    // Cleared first, so a refused Begin leaves no earlier drag behind.
    Abandon();
    CProjectState& state = doc.m_state;
    if (!dragTrack || state.IndexOfTrack(dragTrack) < 0 || !dragTrack->m_bShown || !std::isfinite(grabTime))
        return false;
    state.GetSelectedClips(m_dragged, &m_bTitle);
    if (m_dragged.empty())
        return false;
    m_draggedSet.insert(m_dragged.begin(), m_dragged.end());
    m_nDragSubKind = dragTrack->GetSubKind();
    for (const auto& track : state.GetTracks()) {
        if (track->m_bShown && track->GetSubKind() == m_nDragSubKind)
            m_sameKind.push_back(track.get());
    }
    // The selected clips come track after track, each track's in clip order.
    for (CFilm* clip : m_dragged) {
        // A new group starts whenever the track changes, so each track gets exactly one group only
        // because of the order stated above.
        if (m_groups.empty() || m_groups.back().track != clip->GetTrack()) {
            Group group;
            group.track = clip->GetTrack();
            // Title drags keep sameKindIndex at -1, as does a group on a track outside m_sameKind;
            // such groups never change track.
            if (!m_bTitle) {
                const auto it = std::find(m_sameKind.begin(), m_sameKind.end(), group.track);
                if (it != m_sameKind.end())
                    group.sameKindIndex = static_cast<int>(it - m_sameKind.begin());
            }
            m_groups.push_back(std::move(group));
        }
        m_groups.back().clips.push_back(clip);
    }
    // Set last: an early return leaves m_pDoc null, so IsActive stays false.
    m_pDoc = &doc;
    m_pDragTrack = dragTrack;
    m_dGrabTime = grabTime;
    m_bMoved = false;
    return true;
}

void CClipMover::Abandon()
{
    m_pDoc = nullptr;
    m_pDragTrack = nullptr;
    m_nDragSubKind = 0;
    m_dGrabTime = 0.0;
    m_bTitle = false;
    m_bMoved = false;
    m_dragged.clear();
    m_draggedSet.clear();
    m_groups.clear();
    m_sameKind.clear();
}

int CClipMover::ComputeShift(int y, int clientBottom) const
{
    if (m_bTitle)
        return 0;
    CProjectState& state = m_pDoc->m_state;
    const int first = m_pDoc->m_nFirstVisibleTrack;
    // The lanes are laid out before TrackFromY reads them, and y is held inside the shown lanes'
    // height.
    state.LayoutTracks(first, clientBottom);
    const int limit = std::min(clientBottom, state.GetShownTracksHeight(first, clientBottom));
    y = std::clamp(y, 0, std::max(limit, 0));
    const CTrack* target = state.TrackFromY(first, y);
    if (!target || target == m_pDragTrack)
        return 0;
    // Counted in shown tracks, applied in the shown tracks of the drag sub-kind: a hidden track is
    // never a destination.
    const int shift = state.GetShownTrackIndex(target) - state.GetShownTrackIndex(m_pDragTrack);
    if (shift == 0)
        return 0;
    // lowest and highest span only the groups that can change track; highest stays -1 when none
    // can.
    int lowest = std::numeric_limits<int>::max();
    int highest = -1;
    for (const Group& group : m_groups) {
        if (group.sameKindIndex < 0)
            continue;
        lowest = std::min(lowest, group.sameKindIndex);
        highest = std::max(highest, group.sameKindIndex);
    }
    if (highest < 0)
        return 0;
    // Keeps each shifting group's sameKindIndex + shift inside m_sameKind, which ApplyShift and
    // Step index without checking.
    return ClampTrackShift(shift, lowest, highest, static_cast<int>(m_sameKind.size()));
}

bool CClipMover::ClampStayingGroup(const Group& group, double& lowest, double& highest, double& offset) const
{
    // A clip that stays on its track is bounded by its neighbours in track order that are not
    // dragged, so it stops at them; dragged neighbours move along and bound nothing.
    const CTrack& track = *group.track;
    const double length = m_pDoc->m_dProjectSize;
    // A clip no longer found on its track refuses the whole step.
    std::vector<int> indices;
    indices.reserve(group.clips.size());
    for (const CFilm* clip : group.clips) {
        const int index = track.FindClipIndex(clip);
        if (index < 0)
            return false;
        indices.push_back(index);
    }
    const TrackQueries::SkipTest dragged = [this](const CFilm& clip) { return IsDragged(clip); };
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const int i = indices[k];
        const CFilm& clip = *group.clips[k];
        // Inside a run of adjacent dragged clips the gap between them stays fixed, so only the
        // run's outer clips are bounded by undragged neighbours.
        const bool runBefore = k > 0 && indices[k - 1] == i - 1;
        const bool runAfter = k + 1 < indices.size() && indices[k + 1] == i + 1;
        double left = -kUnbounded;
        double right = kUnbounded;
        if (!runBefore) {
            const CFilm* previous = TrackQueries::LatestEndingBefore(track, i, dragged, true);
            left = GetClipRoom(clip, previous, nullptr, length).left;
        }
        if (!runAfter) {
            const CFilm* next = TrackQueries::FirstFrom(track, i + 1, dragged);
            right = GetClipRoom(clip, nullptr, next, length).right;
        }
        // Every clip narrows the same shared bounds and offset, so later clips see the limits set
        // by earlier ones; one clip without room refuses the step.
        if (!ClampDelta(left, right, lowest, highest, offset))
            return false;
    }
    return true;
}

bool CClipMover::ClampShiftedGroup(const Group& group, CTrack* destination, double& lowest, double& highest,
                                   double& offset) const
{
    // The dragged clips of the destination leave it in the same step, so only its other clips are in
    // the way.
    std::vector<const CFilm*> obstacles;
    obstacles.reserve(static_cast<std::size_t>(destination->GetClipCount()));
    for (const auto& clip : destination->GetClips()) {
        if (!IsDragged(*clip))
            obstacles.push_back(clip.get());
    }
    const double length = m_pDoc->m_dProjectSize;
    for (const CFilm* clip : group.clips) {
        // The neighbours are looked up where the clip would land with the current offset, and a
        // narrowed offset carries over to the next clip.
        const TrackQueries::Neighbours around = TrackQueries::FindNeighboursIn(obstacles, clip->m_dStart + offset);
        const Room room = GetClipRoom(*clip, around.previous, around.next, length);
        if (!ClampDelta(room.left, room.right, lowest, highest, offset))
            return false;
    }
    return true;
}

bool CClipMover::ApplyShift(int shift, double offset)
{
    struct Moving
    {
        Group* group;
        CTrack* from;
        CTrack* to;
        std::vector<std::unique_ptr<CFilm>> clips;
        std::vector<double> starts;
    };
    std::vector<Moving> moving;
    for (Group& group : m_groups) {
        if (group.sameKindIndex < 0)
            continue;
        // The destination index is valid because ComputeShift clamped the shift.
        Moving m{&group, group.track, m_sameKind[static_cast<std::size_t>(group.sameKindIndex + shift)], {}, {}};
        // The old starts are kept so that a failed insertion can restore them.
        for (const CFilm* clip : group.clips)
            m.starts.push_back(clip->m_dStart);
        moving.push_back(std::move(m));
    }
    // Every moving clip leaves its track first, so that a track that gives and takes clips in the
    // same step meets only the clips that stay.
    for (Moving& m : moving)
        m.clips = m.from->TakeClips(m.group->clips);
    for (Moving& m : moving) {
        for (const auto& clip : m.clips)
            clip->m_dStart += offset;
    }
    for (std::size_t j = 0; j < moving.size(); ++j) {
        // A take that returned fewer clips than the group holds counts as a failure just like a
        // refused insertion.
        if (moving[j].clips.size() == moving[j].group->clips.size() && moving[j].to->InsertClipsSorted(moving[j].clips))
            continue;
        // The room found for the step did not hold: put everything back where it was.
        qWarning("CClipMover: a track shift did not fit; the step is undone");
        // Groups already inserted are taken back out of their destinations, then every clip gets
        // its old start and goes back to its old track, one clip at a time if the batch insert
        // refuses.
        for (std::size_t i = 0; i < j; ++i)
            moving[i].clips = moving[i].to->TakeClips(moving[i].group->clips);
        for (Moving& m : moving) {
            for (std::size_t k = 0; k < m.group->clips.size(); ++k)
                m.group->clips[k]->m_dStart = m.starts[k];
            if (!m.from->InsertClipsSorted(m.clips)) {
                for (auto& clip : m.clips)
                    m.from->InsertClipSorted(std::move(clip));
            }
        }
        return false;
    }
    // Only on success does each group record its new track, so the next step counts from there.
    for (Moving& m : moving) {
        m.group->track = m.to;
        m.group->sameKindIndex += shift;
    }
    return true;
}

bool CClipMover::Step(double pointerTime, int y, bool noSnap, int clientBottom)
{
    if (!IsActive())
        return false;
    // Example: grab at 1000 and pointer at 1250 give 250 before snapping; a non-finite result
    // refuses the step.
    double offset = pointerTime - m_dGrabTime;
    if (!std::isfinite(offset))
        return false;
    if (!noSnap)
        offset = FloorToFrame(offset);
    const int shift = ComputeShift(y, clientBottom);

    const double length = m_pDoc->m_dProjectSize;
    // The offset can never exceed the project length in either direction before the groups narrow
    // it.
    double lowest = -length;
    double highest = length;
    for (const Group& group : m_groups) {
        const bool shifting = shift != 0 && group.sameKindIndex >= 0;
        const bool fits = shifting
            ? ClampShiftedGroup(group, m_sameKind[static_cast<std::size_t>(group.sameKindIndex + shift)], lowest,
                                highest, offset)
            : ClampStayingGroup(group, lowest, highest, offset);
        if (!fits)
            return false;
    }
    // A step that would change nothing returns before any undo entry is pushed.
    if (offset == 0.0 && shift == 0)
        return true;
    for (const Group& group : m_groups) {
        const bool shifting = shift != 0 && group.sameKindIndex >= 0;
        // Groups that stay are checked with their track before anything changes; shifting groups
        // were checked against their destinations above.
        if (!shifting && !group.track->CanOffsetClips(group.clips, offset))
            return false;
    }

    // The undo entry is pushed before any clip changes.
    m_pDoc->PushUndo(UndoAction::MoveDrag);
    if (shift != 0 && !ApplyShift(shift, offset))
        return false;
    for (const Group& group : m_groups) {
        // Shifting groups already got the offset inside ApplyShift; only the others move here.
        if (shift == 0 || group.sameKindIndex < 0)
            group.track->OffsetClips(group.clips, offset);
    }
    if (shift != 0) {
        // The drag track follows the shift, so the next ComputeShift measures from the track the
        // grabbed clip now lies on.
        const auto it = std::find(m_sameKind.begin(), m_sameKind.end(), m_pDragTrack);
        const auto index = (it - m_sameKind.begin()) + shift;
        if (it != m_sameKind.end() && index >= 0 && index < static_cast<std::ptrdiff_t>(m_sameKind.size()))
            m_pDragTrack = m_sameKind[static_cast<std::size_t>(index)];
    }
    // The next step's offset is then measured from where the clips now stand.
    m_dGrabTime += offset;
    m_bMoved = true;
    return true;
}

void CClipMover::End()
{
    if (!IsActive())
        return;
    // Closes the drag's undo entry so the next drag starts its own.
    m_pDoc->ResetLastAction();
    if (m_bMoved) {
        // Left to right, so that a clip landing on the grid makes room for the next one; a start that
        // would overlap its neighbour keeps its place.
        for (const Group& group : m_groups) {
            for (CFilm* clip : group.clips) {
                const double snapped = FloorToFrame(clip->m_dStart);
                if (snapped != clip->m_dStart)
                    group.track->OffsetClips({clip}, snapped - clip->m_dStart);
            }
        }
    }
    Abandon();
}

/*
 * Holds a project's tracks, timeline marks, visible time range and a clipboard of clips, and keeps
 * the clipboard's track pointers pointing only into its own tracks. Copies rebuild tracks, marks
 * and clipboard clip by clip and re-join linked partners by position, since links are pointers
 * that cannot be carried from one state to another. Whatever removes or replaces tracks first
 * unbinds or rebinds the clipboard clips, so none keeps a pointer to a freed track. Layout stacks
 * the shown tracks from a first visible one into lanes, which TrackFromY and the rectangle search
 * then read.
 */
#include "model/project/ProjectState.h"

#include "model/project/Src.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

// Position of a clip in a set of tracks: the track's index and the clip's index on it.
struct ClipPlace
{
    int track = -1;
    int clip = -1;
};

// Linear search by pointer; a null track, or one not in the list, gives -1.
int IndexIn(const std::vector<std::unique_ptr<CTrack>>& tracks, const CTrack* track)
{
    if (!track)
        return -1;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].get() == track)
            return static_cast<int>(i);
    }
    return -1;
}

// Where a clip lies on the tracks: found through its own track pointer and a binary search, so that
// copying a large project costs no table of every clip.
ClipPlace LocateOnTracks(const std::vector<std::unique_ptr<CTrack>>& tracks, const CFilm* clip)
{
    // Both fields end up valid, or the track is -1: a clip whose own track is not in tracks, or is
    // not found on that track, counts as not on the tracks.
    ClipPlace place;
    place.track = IndexIn(tracks, clip->GetTrack());
    if (place.track >= 0)
        place.clip = tracks[static_cast<std::size_t>(place.track)]->FindClipIndex(clip);
    if (place.clip < 0)
        place.track = -1;
    return place;
}

bool operator<(const ClipPlace& a, const ClipPlace& b)
{
    // Orders by track, then by clip: (0,5) comes before (1,0).
    return a.track != b.track ? a.track < b.track : a.clip < b.clip;
}

// Rows of the shown tracks from the first visible one, stacked from y 0.
template <class Visit>
void ForShownFrom(const std::vector<std::unique_ptr<CTrack>>& tracks, int first, Visit visit)
{
    // visit returns false to stop. Hidden tracks are neither counted nor visited, and the shown
    // ones before index first are counted but skipped. Example: shown A, hidden B, shown C with
    // first 1 visits only C.
    int shown = 0;
    for (const auto& track : tracks) {
        if (!track->m_bShown)
            continue;
        if (shown++ < first)
            continue;
        if (!visit(*track))
            return;
    }
}

bool Contains(int left, int top, int right, int bottom, QPoint point)
{
    // Left and top edges are inside; right and bottom edges are outside.
    return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
}

} // namespace

CProjectState::~CProjectState() { DeleteAll(); }

void CProjectState::DeleteAll()
{
    // The clipboard goes before the tracks its clips point to, and the tracks are swapped out so
    // that m_tracks is already empty while they are destroyed.
    DeleteAllMarks();
    ClearClipboard();
    std::vector<std::unique_ptr<CTrack>> tracks;
    tracks.swap(m_tracks);
    tracks.clear();
}

// ---------------------------------------------------------------------------------------------
// Copies

std::unique_ptr<CProjectState> CProjectState::Clone() const
{
    auto copy = std::make_unique<CProjectState>();
    // A fresh state has no tracks, so the offset is 0 and the copy's clipboard binds to the copy's
    // own tracks.
    copy->CopyFrom(*this);
    return copy;
}

void CProjectState::CopyFrom(const CProjectState& other)
{
    // Tracks are appended after this state's own, so other's track n becomes track offset + n
    // here. With 3 tracks here, a clipboard clip on other's track 1 binds to track 4.
    const int offset = GetTrackCount();
    CopyTracksFrom(other);
    CopyMarksFrom(other);
    CopyVisibleRangeFrom(other);
    // The clipboard goes last, since it binds to the tracks just copied and may link to their
    // clips.
    CopyClipboardFrom(other, offset, true);
}

void CProjectState::CopyTracksFrom(const CProjectState& other)
{
    if (&other == this) {
        // Copying a state into itself would walk an array that grows as it is walked.
        const std::unique_ptr<CProjectState> snapshot = Clone();
        CopyTracksFrom(*snapshot);
        return;
    }
    // Copies are collected on their own and appended only at the end, so m_tracks is untouched if
    // a copy fails partway.
    std::vector<std::unique_ptr<CTrack>> copies;
    copies.reserve(other.m_tracks.size());
    for (const auto& track : other.m_tracks) {
        std::unique_ptr<CTrack> copy = track->CloneSettings();
        copy->AppendClipCopiesFrom(*track);
        copies.push_back(std::move(copy));
    }
    // Each copy sits at the same place as its original, so a partner's place gives its copy. Each
    // pair is joined once, from its lower place.
    for (std::size_t t = 0; t < other.m_tracks.size(); ++t) {
        const auto& clips = other.m_tracks[t]->GetClips();
        for (std::size_t c = 0; c < clips.size(); ++c) {
            const std::vector<CFilm*>& links = clips[c]->GetLinks();
            if (links.empty())
                continue;
            const ClipPlace here{static_cast<int>(t), static_cast<int>(c)};
            // Copies keep their originals' clip order, so index c on copies[t] is the copy of
            // clips[c].
            CFilm* copy = copies[t]->m_clips[c].get();
            for (const CFilm* partner : links) {
                const ClipPlace there = LocateOnTracks(other.m_tracks, partner);
                // Partners that are not on other's tracks have no copy to join and are left out.
                if (there.track < 0 || !(here < there))
                    continue;
                copy->LinkWith(copies[static_cast<std::size_t>(there.track)]->m_clips[static_cast<std::size_t>(there.clip)].get());
            }
        }
    }
    m_tracks.reserve(m_tracks.size() + copies.size());
    for (auto& copy : copies)
        m_tracks.push_back(std::move(copy));
}

void CProjectState::CopyMarksFrom(const CProjectState& other)
{
    // Copies are built in their own vector, so m_marks is not grown while other's marks are
    // walked, and it stays as it was if a copy fails.
    std::vector<std::unique_ptr<CUMark>> copies;
    copies.reserve(other.m_marks.size());
    for (const auto& mark : other.m_marks)
        copies.push_back(std::make_unique<CUMark>(*mark));
    for (auto& copy : copies)
        m_marks.push_back(std::move(copy));
}

void CProjectState::CopyVisibleRangeFrom(const CProjectState& other)
{
    m_dVisibleStart = other.m_dVisibleStart;
    m_dVisibleStop = other.m_dVisibleStop;
}

// This form binds the clipboard copies to this state's tracks at the same indexes and joins no
// clip on the tracks.
void CProjectState::CopyClipboardFrom(const CProjectState& other) { CopyClipboardFrom(other, 0, false); }

void CProjectState::CopyClipboardFrom(const CProjectState& other, int trackOffset, bool tracksCopied)
{
    // A snapshot keeps the source from growing while it is copied. Its clipboard clips point at
    // the snapshot's tracks, whose indexes match this state's, hence offset 0.
    if (&other == this) {
        const std::unique_ptr<CProjectState> snapshot = Clone();
        CopyClipboardFrom(*snapshot, 0, false);
        return;
    }
    const auto& source = other.m_clipboard;
    std::vector<std::unique_ptr<CFilm>> copies;
    copies.reserve(source.size());
    bool anyLinks = false;
    for (const auto& clip : source) {
        auto copy = std::make_unique<CFilm>(*clip);
        CTrack* track = nullptr;
        // The copy takes this state's track at the shifted index only when its kind matches the
        // original track's; otherwise the copy has no track.
        const int position = IndexIn(other.m_tracks, clip->GetTrack());
        if (position >= 0) {
            track = GetTrack(trackOffset + position);
            if (track && track->GetKind() != clip->GetTrack()->GetKind())
                track = nullptr;
        }
        copy->SetTrack(track);
        anyLinks = anyLinks || !clip->GetLinks().empty();
        copies.push_back(std::move(copy));
    }
    // The map is built only when some clip has links, so a clipboard without links costs no lookup
    // table.
    if (anyLinks) {
        std::unordered_map<const CFilm*, std::size_t> index;
        index.reserve(source.size());
        for (std::size_t i = 0; i < source.size(); ++i)
            index.emplace(source[i].get(), i);
        for (std::size_t i = 0; i < source.size(); ++i) {
            for (const CFilm* partner : source[i]->GetLinks()) {
                const auto found = index.find(partner);
                // Partners inside the clipboard are joined once, from the lower index.
                if (found != index.end() && found->second > i) {
                    copies[i]->LinkWith(copies[found->second].get());
                    continue;
                }
                if (found != index.end() || !tracksCopied)
                    continue;
                // A clipboard clip linked to a clip on the tracks: join the copy of that clip when
                // the tracks were copied along (inside CopyFrom).
                const ClipPlace there = LocateOnTracks(other.m_tracks, partner);
                if (there.track < 0)
                    continue;
                CTrack* track = GetTrack(trackOffset + there.track);
                // Joins only when the track at the shifted place has the kind of the original
                // track, so a kind mismatch leaves the link out.
                if (track && track->GetKind() == other.m_tracks[static_cast<std::size_t>(there.track)]->GetKind())
                    copies[i]->LinkWith(track->GetClip(there.clip));
            }
        }
    }
    for (auto& copy : copies)
        m_clipboard.push_back(std::move(copy));
}

std::vector<int> CProjectState::ClipboardTrackPositions() const
{
    // One index per clipboard clip, in order; -1 for a clip without a track.
    std::vector<int> positions;
    positions.reserve(m_clipboard.size());
    for (const auto& clip : m_clipboard)
        positions.push_back(IndexOfTrack(clip->GetTrack()));
    return positions;
}

void CProjectState::RebindClipboardTracks(const std::vector<int>& positions, const std::vector<quint32>& kinds)
{
    // kinds must hold an entry for every index the loop reaches. Clip i binds to the track at
    // positions[i] only if that track's kind equals kinds[i]; otherwise it gets no track. Clips
    // past the end of positions are left as they are.
    for (std::size_t i = 0; i < m_clipboard.size() && i < positions.size(); ++i) {
        CTrack* track = GetTrack(positions[i]);
        if (track && track->GetKind() != kinds[i])
            track = nullptr;
        m_clipboard[i]->SetTrack(track);
    }
}

void CProjectState::DropClipboardTrack(const CTrack* track)
{
    for (const auto& clip : m_clipboard) {
        // A null track unbinds every clipboard clip.
        if (!track || clip->GetTrack() == track)
            clip->SetTrack(nullptr);
    }
}

void CProjectState::ReplaceTracksAndMarksFrom(const CProjectState& other)
{
    // The clipboard is kept; only the tracks, marks and visible range are replaced.
    if (&other == this)
        return;
    // Every copy is made before anything is given up, so a failed copy leaves this state as it was.
    CProjectState scratch;
    scratch.CopyTracksFrom(other);
    scratch.CopyMarksFrom(other);
    TakeTracksAndMarks(std::move(scratch.m_tracks), std::move(scratch.m_marks), other.m_dVisibleStart,
                       other.m_dVisibleStop);
}

void CProjectState::TakeTracksAndMarks(std::vector<std::unique_ptr<CTrack>> tracks,
                                       std::vector<std::unique_ptr<CUMark>> marks, double visibleStart,
                                       double visibleStop)
{
    // Positions and kinds are read before the swap, while the clipboard still points into the old
    // tracks. A clip without a track gets position -1 and so stays unbound.
    const std::vector<int> positions = ClipboardTrackPositions();
    std::vector<quint32> kinds;
    kinds.reserve(m_clipboard.size());
    for (const auto& clip : m_clipboard)
        kinds.push_back(clip->GetTrack() ? clip->GetTrack()->GetKind() : 0);

    m_tracks.swap(tracks);
    m_marks.swap(marks);
    RebindClipboardTracks(positions, kinds);
    m_dVisibleStart = visibleStart;
    m_dVisibleStop = visibleStop;
    // tracks and marks now hold the old ones and free them; the clipboard no longer points there.
}

// ---------------------------------------------------------------------------------------------
// Visible range

void CProjectState::SetVisibleRange(double start, double stop)
{
    // Non-finite ends leave the range as it was.
    if (!std::isfinite(start) || !std::isfinite(stop))
        return;
    // Every scale divides by the visible length.
    if (!(stop - start >= kMinVisibleLength))
        stop = start + kMinVisibleLength;
    // Example: start 1000 with stop 990 (or 1000) is stored as 1000 and 1000 + kMinVisibleLength.
    m_dVisibleStart = start;
    m_dVisibleStop = stop;
}

// ---------------------------------------------------------------------------------------------
// Tracks

CTrack* CProjectState::GetTrack(int index) const
{
    if (index < 0 || index >= GetTrackCount())
        return nullptr;
    return m_tracks[static_cast<std::size_t>(index)].get();
}

int CProjectState::IndexOfTrack(const CTrack* track) const { return IndexIn(m_tracks, track); }

int CProjectState::GetTrackHeight(int index) const
{
    const CTrack* track = GetTrack(index);
    return track ? track->GetHeight() : 0;
}

void CProjectState::CreateDefaultTracks()
{
    // Clipboard clips lose their tracks first. Six tracks then follow in table order, with title
    // geometry set only on the two title tracks.
    DeleteAllTracks();
    struct DefaultTrack
    {
        const char* name;
        quint32 kind;
        int height;
    };
    static constexpr DefaultTrack kDefaults[] = {
        {"Video track number 1", CTrack::kVideo, 24},
        {"Video track number 2", CTrack::kVideo, 96},
        {"Audio track number 1", CTrack::kAudio, 96},
        {"Audio track number 2", CTrack::kAudio, 48},
        {"Title track(slide) number 1", CTrack::kSlideTitle, 96},
        {"Title track(movable) number 1", CTrack::kMovingTitle, 48},
    };
    for (const DefaultTrack& entry : kDefaults) {
        auto track = std::make_unique<CTrack>(entry.kind, entry.height);
        track->m_strName = QLatin1String(entry.name);
        if (entry.kind == CTrack::kSlideTitle) {
            track->m_nTitleX = 0;
            track->m_nTitleY = 0;
            track->m_nTitleHeight = 100;
            track->m_nTitleWidth = 200;
        } else if (entry.kind == CTrack::kMovingTitle) {
            track->m_nTitleX = 0;
            track->m_nTitleY = 150;
            track->m_nTitleHeight = 100;
            track->m_nTitleWidth = 500;
            track->m_nDirection = 0;
            track->m_nPrecision = 2;
            track->m_dSpeed = 1.0;
        }
        track->UpdateColors();
        track->LoadKindIcon();
        m_tracks.push_back(std::move(track));
    }
}

CTrack* CProjectState::InsertTrack(std::unique_ptr<CTrack> track)
{
    if (!track)
        return nullptr;
    CTrack* inserted = track.get();
    const quint32 subKind = track->GetSubKind();
    // A new track goes before the first track of greater sub-kind, so after all tracks of its own
    // sub-kind: with sub-kinds 1, 1, 2, a new 1 lands at index 2.
    const auto it = std::find_if(m_tracks.begin(), m_tracks.end(),
                                 [subKind](const std::unique_ptr<CTrack>& t) { return t->GetSubKind() > subKind; });
    m_tracks.insert(it, std::move(track));
    return inserted;
}

CTrack* CProjectState::AppendTrack(std::unique_ptr<CTrack> track)
{
    if (!track)
        return nullptr;
    m_tracks.push_back(std::move(track));
    return m_tracks.back().get();
}

bool CProjectState::DeleteTrack(CTrack* track)
{
    const int index = IndexOfTrack(track);
    if (index < 0)
        return false;
    // Clipboard clips are unbound before the track is freed; removed keeps the track alive until
    // the function returns.
    DropClipboardTrack(track);
    std::unique_ptr<CTrack> removed = std::move(m_tracks[static_cast<std::size_t>(index)]);
    m_tracks.erase(m_tracks.begin() + index);
    return true;
}

bool CProjectState::SwapTracks(int first, int second)
{
    const int count = GetTrackCount();
    if (first < 0 || second < 0 || first >= count || second >= count)
        return false;
    std::swap(m_tracks[static_cast<std::size_t>(first)], m_tracks[static_cast<std::size_t>(second)]);
    return true;
}

bool CProjectState::ArrangeTitleTracks(const std::vector<CTrack*>& order, std::vector<std::unique_ptr<CTrack>>& added)
{
    // Everything is checked before a track moves.
    std::unordered_map<const CTrack*, int> listed;
    // Fails on a null or non-title entry, on one found neither in the tracks nor in added, or on
    // one listed twice. It also fails when an added track is missing from order. On failure
    // nothing has moved and added is untouched.
    for (CTrack* track : order) {
        const bool own = IndexOfTrack(track) >= 0;
        const bool isAdded = std::any_of(added.begin(), added.end(),
                                         [track](const std::unique_ptr<CTrack>& t) { return t.get() == track; });
        if (!track || !track->IsTitleGroup() || (!own && !isAdded) || ++listed[track] > 1)
            return false;
    }
    for (const auto& track : added) {
        if (!track || listed.find(track.get()) == listed.end())
            return false;
    }

    std::vector<std::unique_ptr<CTrack>> others;
    std::unordered_map<const CTrack*, std::unique_ptr<CTrack>> pool;
    // Non-title tracks keep their relative order and come first. The title tracks follow in the
    // given order, so after the call every title track sits after all the others.
    for (auto& track : m_tracks) {
        if (!track->IsTitleGroup())
            others.push_back(std::move(track));
        else if (listed.count(track.get()))
            pool.emplace(track.get(), std::move(track));
        else
            DropClipboardTrack(track.get()); // deleted below with the old array
    }
    for (auto& track : added)
        pool.emplace(track.get(), std::move(track));
    // added is emptied: its tracks now belong to this state.
    added.clear();
    for (CTrack* track : order)
        others.push_back(std::move(pool[track]));
    // others now holds the unlisted title tracks and the emptied slots, and frees them on return.
    m_tracks.swap(others);
    return true;
}

void CProjectState::DeleteAllTracks()
{
    DropClipboardTrack(nullptr);
    std::vector<std::unique_ptr<CTrack>> tracks;
    tracks.swap(m_tracks);
    tracks.clear();
}

void CProjectState::SetAllTrackHeights(int height)
{
    for (const auto& track : m_tracks)
        track->SetHeight(height);
}

void CProjectState::SetTracksWindow(ITracksWindow* window)
{
    for (const auto& track : m_tracks)
        track->SetWindow(window);
}

void CProjectState::RefreshTrackColors()
{
    for (const auto& track : m_tracks)
        track->UpdateColors();
}

void CProjectState::ReloadTrackIcons()
{
    for (const auto& track : m_tracks)
        track->LoadKindIcon();
}

void CProjectState::GetShownTracks(std::vector<CTrack*>& out) const
{
    // Appends without clearing out, unlike GetTracksOfSubKind.
    for (const auto& track : m_tracks) {
        if (track->m_bShown)
            out.push_back(track.get());
    }
}

void CProjectState::GetTracksOfSubKind(std::vector<CTrack*>& out, quint32 subKind) const
{
    out.clear();
    for (const auto& track : m_tracks) {
        if (track->GetSubKind() == subKind)
            out.push_back(track.get());
    }
}

int CProjectState::CountTracksOfGroup(quint32 group) const
{
    return static_cast<int>(std::count_if(m_tracks.begin(), m_tracks.end(),
                                          [group](const std::unique_ptr<CTrack>& t) { return t->GetGroup() == group; }));
}

bool CProjectState::IsGroupHidden(quint32 group) const
{
    // Also true when no track belongs to the group.
    return std::none_of(m_tracks.begin(), m_tracks.end(), [group](const std::unique_ptr<CTrack>& t) {
        return t->m_bShown && t->GetGroup() == group;
    });
}

int CProjectState::GetShownTrackIndex(const CTrack* track) const
{
    // Counts the shown tracks up to and including track: shown A, hidden B, shown C gives 1 for C.
    int count = 0;
    for (const auto& t : m_tracks) {
        if (t->m_bShown)
            ++count;
        if (t.get() == track)
            break;
    }
    return count - 1;
}

int CProjectState::GetTitleTrackIndex(const CTrack* track) const
{
    // The same count, taken over title-group tracks whether they are shown or not.
    int count = 0;
    for (const auto& t : m_tracks) {
        if (t->IsTitleGroup())
            ++count;
        if (t.get() == track)
            break;
    }
    return count - 1;
}

// ---------------------------------------------------------------------------------------------
// Layout and hit tests

void CProjectState::LayoutTracks(int first, int limit)
{
    int y = 0;
    // Laying out stops after the first track whose bottom passes limit; that track still gets its
    // lane, and later ones keep their old lanes. Heights 24, 96, 96 with limit 100 give only the
    // lanes 0-24 and 24-120.
    ForShownFrom(m_tracks, first, [&](CTrack& track) {
        track.m_nLaneTop = y;
        track.m_nLaneBottom = y + track.GetHeight();
        y = track.m_nLaneBottom;
        return track.m_nLaneBottom <= limit;
    });
}

int CProjectState::GetShownTracksHeight(int first, int limit) const
{
    int sum = 0;
    // The sum includes the track that crosses limit: the same heights give 120.
    ForShownFrom(m_tracks, first, [&](const CTrack& track) {
        sum += track.GetHeight();
        return sum <= limit;
    });
    return sum;
}

CTrack* CProjectState::TrackFromY(int first, int y) const
{
    CTrack* found = nullptr;
    // Reads the lanes that LayoutTracks stored, so it needs the same first. Both ends are
    // inclusive, so y 24 matches the upper of two touching lanes.
    ForShownFrom(m_tracks, first, [&](CTrack& track) {
        if (track.m_nLaneTop <= y && y <= track.m_nLaneBottom) {
            found = &track;
            return false;
        }
        return true;
    });
    return found;
}

CTrack* CProjectState::TrackFromPoint(int first, QPoint point, int clientWidth, int scrollBarWidth) const
{
    CTrack* found = nullptr;
    int top = 0;
    const int right = clientWidth - scrollBarWidth;
    // Recomputes the rows from heights rather than from the stored lanes, and stops once a row
    // starts below the point. The scroll bar's strip is left out on the right.
    ForShownFrom(m_tracks, first, [&](CTrack& track) {
        const int bottom = top + track.GetHeight();
        if (Contains(0, top, right, bottom, point)) {
            found = &track;
            return false;
        }
        top = bottom;
        return top <= point.y();
    });
    return found;
}

CTrack* CProjectState::HitTestTrackHeader(int first, QPoint point, int clientWidth, int scrollBarWidth,
                                          QRect* lowerHalf, QRect* upperHalf) const
{
    // The state buttons sit at the right edge, left of the scroll bar, one above the other.
    const int right = clientWidth - scrollBarWidth;
    const int left = right - CTrack::kStateButtonWidth;
    CTrack* found = nullptr;
    int top = 0;
    ForShownFrom(m_tracks, first, [&](CTrack& track) {
        // The buttons take the first 24 pixels of a row whatever the lane's height.
        if (Contains(left, top, right, top + 2 * CTrack::kStateButtonHeight, point)) {
            found = &track;
            // QRect corners are inclusive, hence the -1 on the right and bottom.
            if (upperHalf)
                *upperHalf = QRect(QPoint(left, top), QPoint(right - 1, top + CTrack::kStateButtonHeight - 1));
            if (lowerHalf)
                *lowerHalf = QRect(QPoint(left, top + CTrack::kStateButtonHeight),
                                   QPoint(right - 1, top + 2 * CTrack::kStateButtonHeight - 1));
            return false;
        }
        top += track.GetHeight();
        return top <= point.y();
    });
    return found;
}

void CProjectState::GetClipsInRect(std::vector<CFilm*>& out, const QRect& rect, const TimeLineWindow& window) const
{
    const int left = rect.left();
    const int right = rect.left() + rect.width();
    const int top = rect.top();
    const int bottom = rect.top() + rect.height();
    for (const auto& track : m_tracks) {
        const int boxTop = track->m_nLaneTop;
        // The +1 makes the lane's bottom row part of its box. Boxes and the rectangle are compared
        // half-open, so they must share at least one pixel.
        const int boxBottom = track->m_nLaneBottom + 1;
        if (std::max(top, boxTop) >= std::min(bottom, boxBottom))
            continue;
        const double lead = track->GetLeadTimeOrZero();
        for (const auto& clip : track->GetClips()) {
            // A clip's box begins the track's lead time before the clip's start.
            const int boxLeft = TimeToPixel(clip->m_dStart - lead, window);
            const int boxRight = TimeToPixel(clip->GetEnd(), window);
            if (std::max(left, boxLeft) < std::min(right, boxRight))
                out.push_back(clip.get());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Clips

int CProjectState::GetClipCount() const
{
    int count = 0;
    for (const auto& track : m_tracks)
        count += track->GetClipCount();
    return count;
}

int CProjectState::CountMovieClips() const
{
    int count = 0;
    for (const auto& track : m_tracks) {
        // Audio and title tracks are skipped; a clip counts only when both flag bits are set.
        if (track->GetKind() & (CTrack::kGroupAudio | CTrack::kGroupTitle))
            continue;
        for (const auto& clip : track->GetClips()) {
            if ((clip->m_nFlags & 0x2) && (clip->m_nFlags & 0x10000))
                ++count;
        }
    }
    return count;
}

void CProjectState::GetSelectedClips(std::vector<CFilm*>& out, bool* onTitleTrack) const
{
    out.clear();
    bool title = false;
    for (const auto& track : m_tracks) {
        for (const auto& clip : track->GetClips()) {
            if (!clip->m_bSelected)
                continue;
            out.push_back(clip.get());
            title = title || track->IsTitleGroup();
        }
    }
    // onTitleTrack may be null; it is set when any selected clip lies on a title-group track.
    if (onTitleTrack)
        *onTitleTrack = title;
}

bool CProjectState::IsAnyClipSelected() const
{
    for (const auto& track : m_tracks) {
        for (const auto& clip : track->GetClips()) {
            if (clip->m_bSelected)
                return true;
        }
    }
    return false;
}

void CProjectState::DeselectAllClips()
{
    for (const auto& track : m_tracks) {
        for (const auto& clip : track->GetClips())
            clip->m_bSelected = false;
    }
}

void CProjectState::SelectClipsOfSource(const CSrc* source)
{
    for (const auto& track : m_tracks) {
        for (const auto& clip : track->GetClips()) {
            if (clip->m_pSrc == source)
                clip->m_bSelected = true;
        }
    }
}

void CProjectState::GetMaxClipEnd(double& ms) const
{
    // ms is only raised, never lowered, so the caller seeds it.
    for (const auto& track : m_tracks) {
        const auto& clips = track->GetClips();
        // The latest end is the last clip's, unless clips of no length share the last start.
        for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
            if ((*it)->GetEnd() > ms)
                ms = (*it)->GetEnd();
            if ((*it)->m_dDuration > 0.0)
                break;
        }
    }
}

void CProjectState::ClearClipOutlines()
{
    for (const auto& track : m_tracks) {
        // Invalidates before clearing, while the bounds still cover the old outline.
        track->InvalidateRect(track->GetClipPolygonBounds(), true);
        track->ClearOutline();
    }
}

int CProjectState::DeleteClipsOfSource(const CSrc* source)
{
    int deleted = 0;
    for (const auto& track : m_tracks) {
        // Clips are gathered first so that the track's list is not changed while it is walked.
        std::vector<CFilm*> doomed;
        for (const auto& clip : track->GetClips()) {
            if (clip->m_pSrc == source)
                doomed.push_back(clip.get());
        }
        for (CFilm* clip : doomed)
            deleted += track->DeleteClip(clip) ? 1 : 0;
    }
    // Clipboard clips of the source are destroyed as well, but they are not counted in the result.
    std::erase_if(m_clipboard, [source](const std::unique_ptr<CFilm>& clip) { return clip->m_pSrc == source; });
    return deleted;
}

// ---------------------------------------------------------------------------------------------
// Solo and mute

void CProjectState::ClearOtherSolos(const CTrack* track)
{
    for (const auto& t : m_tracks) {
        if (t.get() != track && t->m_nState == CTrack::kStateSolo)
            t->m_nState = CTrack::kStateNormal;
    }
}

bool CProjectState::AnyTrackNotNormal() const
{
    // Counts hidden tracks too, unlike the solo checks below.
    return std::any_of(m_tracks.begin(), m_tracks.end(), [](const std::unique_ptr<CTrack>& t) {
        return t->m_nState == CTrack::kStateSolo || t->m_nState == CTrack::kStateMute;
    });
}

void CProjectState::EnableAllTracks()
{
    for (const auto& track : m_tracks)
        track->m_nState = CTrack::kStateNormal;
}

bool CProjectState::IsAnyTrackSolo() const
{
    return std::any_of(m_tracks.begin(), m_tracks.end(), [](const std::unique_ptr<CTrack>& t) {
        return t->m_bShown && t->m_nState == CTrack::kStateSolo;
    });
}

bool CProjectState::IsAnyVideoTrackSolo() const
{
    return std::any_of(m_tracks.begin(), m_tracks.end(), [](const std::unique_ptr<CTrack>& t) {
        return t->m_bShown && t->IsVideoGroup() && t->m_nState == CTrack::kStateSolo;
    });
}

// ---------------------------------------------------------------------------------------------
// Free tracks

namespace {

CTrack* SearchCyclic(const std::vector<CTrack*>& candidates, const CTrack* startTrack, const CFilm& clip)
{
    // Tries the candidates after startTrack, wrapping round and skipping startTrack itself: with
    // A, B, C and start B, it tries C, then A. When startTrack is not a candidate, every candidate
    // is tried from the first.
    const auto at = std::find(candidates.begin(), candidates.end(), startTrack);
    const std::size_t n = candidates.size();
    const std::size_t begin = at == candidates.end() ? 0 : static_cast<std::size_t>(at - candidates.begin()) + 1;
    const std::size_t count = at == candidates.end() ? n : n - 1;
    for (std::size_t k = 0; k < count; ++k) {
        CTrack* track = candidates[(begin + k) % n];
        if (!track->OverlapsAnyClip(clip))
            return track;
    }
    return nullptr;
}

} // namespace

CTrack* CProjectState::FindFreeTrack(const CTrack* startTrack, const CFilm& clip, quint32 kindMask) const
{
    std::vector<CTrack*> candidates;
    for (const auto& track : m_tracks) {
        // A track is a candidate when its kind shares any bit with kindMask.
        if (track->GetKind() & kindMask)
            candidates.push_back(track.get());
    }
    return SearchCyclic(candidates, startTrack, clip);
}

CTrack* CProjectState::FindFreeTrackOfSameKind(const CFilm& clip) const
{
    const CTrack* own = clip.GetTrack();
    // A clip without a track has no kind to match.
    if (!own)
        return nullptr;
    std::vector<CTrack*> candidates;
    for (const auto& track : m_tracks) {
        // Exact kind match. The clip's own track is among the candidates only as the start, and it
        // is never returned.
        if (track->GetKind() == own->GetKind())
            candidates.push_back(track.get());
    }
    return SearchCyclic(candidates, own, clip);
}

// ---------------------------------------------------------------------------------------------
// Marks and clipboard

CUMark* CProjectState::AddMark(std::unique_ptr<CUMark> mark)
{
    if (!mark)
        return nullptr;
    m_marks.push_back(std::move(mark));
    return m_marks.back().get();
}

bool CProjectState::DeleteMark(CUMark* mark)
{
    const auto it = std::find_if(m_marks.begin(), m_marks.end(),
                                 [mark](const std::unique_ptr<CUMark>& m) { return m.get() == mark; });
    if (it == m_marks.end())
        return false;
    m_marks.erase(it);
    return true;
}

void CProjectState::DeleteAllMarks() { m_marks.clear(); }

CFilm* CProjectState::AppendToClipboard(std::unique_ptr<CFilm> clip)
{
    if (!clip)
        return nullptr;
    // A track outside this state is dropped, so clipboard clips point only into m_tracks.
    if (IndexOfTrack(clip->GetTrack()) < 0)
        clip->SetTrack(nullptr);
    m_clipboard.push_back(std::move(clip));
    return m_clipboard.back().get();
}

void CProjectState::ClearClipboard()
{
    std::vector<std::unique_ptr<CFilm>> clips;
    // The clipboard is already empty while its clips are destroyed.
    clips.swap(m_clipboard);
    clips.clear();
}

#include "playback/PlayTaskList.h"

#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "playback/PlayMap.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace {

bool IsPlayableOn(const CFilm& clip, const CTrack* track)
{
    if (!track)
        return false;
    const bool still = (clip.m_nFlags & CSrc::kVideo) && !(clip.m_nFlags & CSrc::kMovie);
    return !(track->IsVideoGroup() && still);
}

void AppendUnique(std::vector<CTrack*>& tracks, CTrack* track)
{
    if (std::find(tracks.begin(), tracks.end(), track) == tracks.end())
        tracks.push_back(track);
}

} // namespace

CPlayTaskList::CPlayTaskList() = default;

CPlayTaskList::CPlayTaskList(double startMs, double endMs, double frameDurationMs, const CPlayMap* playMap)
{
    SetPlayWindow(startMs, endMs, frameDurationMs, playMap);
}

CPlayTaskList::~CPlayTaskList() = default;

void CPlayTaskList::SetPlayWindow(double startMs, double endMs, double frameDurationMs, const CPlayMap* playMap)
{
    if (!(frameDurationMs > 0.0) || !std::isfinite(frameDurationMs))
        frameDurationMs = 40.0;
    m_dFrameDuration = frameDurationMs;
    m_dStartTime = startMs;
    m_dEndTime = endMs;
    m_nStartFrame = CPlayTask::TruncateFrames(startMs / frameDurationMs + 0.5);
    m_nEndFrame = CPlayTask::TruncateFrames(endMs / frameDurationMs + 0.5);
    m_pPlayMap = playMap;
}

bool CPlayTaskList::IsPlayableClip(const CFilm& clip)
{
    return IsPlayableOn(clip, clip.GetTrack());
}

std::unique_ptr<CPlayTask> CPlayTaskList::MakeTask(const CFilm& clip, CTrack* track, double level, double fadeIn,
                                                   double fadeOut, double inPointMs, double sourceLengthMs) const
{
    if (!clip.m_pSrc || !m_pPlayMap)
        return nullptr;
    CPlayMapEntry* entry = m_pPlayMap->Find(clip.m_pSrc->m_strPath);
    if (!entry)
        return nullptr;
    return std::make_unique<CPlayTask>(clip.m_dStart, inPointMs, clip.m_dDuration, m_dFrameDuration, track, entry,
                                       sourceLengthMs, level, fadeIn, fadeOut);
}

int CPlayTaskList::CollectTasks(const std::vector<std::unique_ptr<CTrack>>& tracks, bool anyTrackSolo)
{
    int count = 0;
    for (const auto& owned : tracks) {
        CTrack* track = owned.get();
        if (track->GetClipCount() == 0 || !track->m_bShown || !track->IsAudible(anyTrackSolo))
            continue;
        for (const auto& clip : track->GetClips()) {
            if (!(clip->m_dStart < m_dEndTime && clip->GetEnd() > m_dStartTime) || !IsPlayableOn(*clip, track))
                continue;
            const double fadeIn = clip->m_bFadeInFromTrack ? track->m_dFadeIn : clip->m_dFadeIn;
            const double fadeOut = clip->m_bFadeOutFromTrack ? track->m_dFadeOut : clip->m_dFadeOut;
            auto task = MakeTask(*clip, track, track->m_dVolume * clip->m_dLevel, fadeIn, fadeOut, clip->m_dInPoint,
                                 clip->m_dSourceLength);
            // A clip shorter than half a frame, or one that lies beyond its source, plays nothing.
            if (!task || task->m_nLength <= 0)
                continue;
            switch (track->GetGroup()) {
            case CTrack::kGroupVideo: m_videoTasks.push_back(std::move(task)); break;
            case CTrack::kGroupAudio: m_audioTasks.push_back(std::move(task)); break;
            case CTrack::kGroupTitle: m_titleTasks.push_back(std::move(task)); break;
            default: continue;
            }
            ++count;
        }
    }
    return count;
}

bool CPlayTaskList::Build(bool compatibleMode, const std::vector<std::unique_ptr<CTrack>>& tracks,
                          bool anyTrackSolo, std::vector<CTrack*>& outAudioTracks,
                          std::vector<CTrack*>& outTitleTracks)
{
    // The caller hands the audio tracks on to Prepare: none may be left from an earlier build.
    outAudioTracks.clear();
    outTitleTracks.clear();
    if (CollectTasks(tracks, anyTrackSolo) == 0)
        return false;
    if (compatibleMode)
        return false;
    FlattenVideoTasks();
    ClipTasksToWindow(m_audioTasks, outAudioTracks);
    ClipTasksToWindow(m_titleTasks, outTitleTracks);
    return true;
}

bool CPlayTaskList::MakeSingleClipTask(const CFilm& clip, std::vector<CTrack*>& outAudioTracks)
{
    CTrack* track = clip.GetTrack();
    if (!IsPlayableOn(clip, track))
        return false;
    outAudioTracks.clear();
    // A picture is as long as its clip, whatever its clip's in-point and source length say.
    const bool picture = track->IsTitleGroup();
    auto task = MakeTask(clip, track, clip.m_dLevel, clip.m_dFadeIn, clip.m_dFadeOut,
                         picture ? 0.0 : clip.m_dInPoint, picture ? clip.m_dDuration : clip.m_dSourceLength);
    if (!task || task->m_nLength <= 0)
        return false;
    switch (track->GetGroup()) {
    case CTrack::kGroupTitle: m_titleTasks.push_back(std::move(task)); break;
    case CTrack::kGroupAudio:
        m_audioTasks.push_back(std::move(task));
        outAudioTracks.push_back(track);
        break;
    case CTrack::kGroupVideo: m_videoTasks.push_back(std::move(task)); break;
    default: return false;
    }
    return true;
}

void CPlayTaskList::FlattenVideoTasks()
{
    if (m_videoTasks.empty())
        return;
    // The first video track with something to play is the one that plays; the others fill its gaps.
    const CTrack* playing = m_videoTasks.front()->m_pTrack;
    int cursor = m_nStartFrame;
    TaskArray flat;
    for (auto& task : m_videoTasks) {
        if (cursor >= m_nEndFrame || task->m_pTrack != playing || task->m_nStart > m_nEndFrame)
            break;
        if (task->GetEnd() < m_nStartFrame)
            continue;
        CPlayTask cut(*task);
        ClipTask(cut, cursor, m_nEndFrame);
        // Wholly behind the cursor (rounding made it overlap the task before), or only touching the
        // window's end: nothing of it plays.
        if (cut.m_nLength <= 0)
            continue;
        cursor = cut.GetEnd();
        // The task itself becomes the cut one: what it loses lies behind the cursor, where the tasks
        // before it play, or beyond the window, so no gap could take its picture from it.
        task->LimitToSourceLength();
        ClipTask(*task, cut.m_nStart, m_nEndFrame);
        flat.push_back(std::move(task));
    }
    FillGaps(flat, m_videoTasks);
    m_videoTasks = std::move(flat);
}

// A gap of the playing track takes its picture from the first collected task (all video tracks, in
// the order collected) that covers part of it; what is left of the gap on either side is filled the
// same way. So every frame of a gap goes to the earliest collected task that covers it: one pass over
// the collected tasks, each taking the stretches that are still free under it, gives the same pieces
// as filling gap after gap, without starting over after each piece. The collected tasks are used up:
// a task's last piece is the task itself, cut.
void CPlayTaskList::FillGaps(TaskArray& list, TaskArray& collected) const
{
    std::map<int, int> free; // start frame -> end frame of each stretch that nothing covers yet
    int cursor = m_nStartFrame;
    for (const auto& task : list) {
        if (task->m_nStart > cursor)
            free.emplace(cursor, task->m_nStart);
        cursor = task->GetEnd();
    }
    if (cursor < m_nEndFrame)
        free.emplace(cursor, m_nEndFrame);

    TaskArray pieces;
    pieces.reserve(free.size());
    std::vector<std::pair<int, int>> taken; // the stretches one task fills
    for (auto& task : collected) {
        if (free.empty())
            break;
        if (!task)
            continue; // taken by the playing track's list
        const int start = task->m_nStart;
        const int end = task->GetEnd();
        // The first free stretch that ends after the task's start.
        auto it = free.upper_bound(start);
        if (it != free.begin() && std::prev(it)->second > start)
            --it;
        taken.clear();
        while (it != free.end() && it->first < end) {
            const int from = it->first;
            const int to = it->second;
            CPlayTask piece(*task);
            ClipTask(piece, from, to);
            // Only a piece with picture covers part of the gap.
            if (piece.m_nLength <= 0) {
                ++it;
                continue;
            }
            const int pieceStart = piece.m_nStart;
            const int pieceEnd = piece.GetEnd();
            it = free.erase(it);
            if (from < pieceStart)
                free.emplace(from, pieceStart);
            if (pieceEnd < to)
                free.emplace(pieceEnd, to);
            taken.emplace_back(from, to);
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            std::unique_ptr<CPlayTask> piece;
            if (i + 1 < taken.size()) {
                piece = std::make_unique<CPlayTask>(*task);
            } else {
                // What a copy would do: the source-length rule, then the cut.
                task->LimitToSourceLength();
                piece = std::move(task);
            }
            ClipTask(*piece, taken[i].first, taken[i].second);
            pieces.push_back(std::move(piece));
        }
    }
    if (!pieces.empty()) {
        // Pieces and the playing track's tasks never overlap: their starts differ. The playing track's
        // tasks are in time order; the pieces are sorted (they already are when one track fills the
        // gaps), and the two lists are merged rather than sorted together.
        const auto byStart = [](const std::unique_ptr<CPlayTask>& a, const std::unique_ptr<CPlayTask>& b) {
            return a->m_nStart < b->m_nStart;
        };
        if (!std::is_sorted(pieces.begin(), pieces.end(), byStart))
            std::sort(pieces.begin(), pieces.end(), byStart);
        TaskArray merged;
        merged.reserve(list.size() + pieces.size() + 1);
        std::merge(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()),
                   std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()),
                   std::back_inserter(merged), byStart);
        list = std::move(merged);
    }

    if (!list.empty() && list.front()->m_nStart > m_nStartFrame) {
        // The video time line begins with one frame of picture.
        auto copy = std::make_unique<CPlayTask>(*list.front());
        copy->m_nStart = m_nStartFrame;
        copy->m_nLength = 1;
        copy->LimitToSourceLength();
        if (copy->m_nLength > 0)
            list.insert(list.begin(), std::move(copy));
    }
}

void CPlayTaskList::ClipTasksToWindow(TaskArray& list, std::vector<CTrack*>& outTracks) const
{
    outTracks.clear();
    TaskArray kept;
    for (const auto& task : list) {
        if (task->m_nStart > m_nEndFrame || task->GetEnd() < m_nStartFrame)
            continue;
        auto copy = std::make_unique<CPlayTask>(*task);
        ClipTask(*copy, m_nStartFrame, m_nEndFrame);
        if (copy->m_nLength <= 0)
            continue;
        AppendUnique(outTracks, copy->m_pTrack);
        kept.push_back(std::move(copy));
    }
    list = std::move(kept);
}

void CPlayTaskList::ClipTask(CPlayTask& task, int from, int to)
{
    const int head = from - task.m_nStart;
    if (head > 0) {
        task.m_nInPoint += head;
        task.m_nLength -= head;
        task.m_nStart = from;
        task.LimitToSourceLength();
    }
    const int tail = task.GetEnd() - to;
    if (tail > 0) {
        task.m_nLength -= tail;
        task.LimitToSourceLength();
    }
}

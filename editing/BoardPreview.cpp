/*
 * Picks and shows still frames while playback is idle. FindPreviewFrame searches the project
 * state: it snaps the time to the frame grid, keeps shown, audible, non-empty video tracks, then
 * tries the clip under the time, the latest earlier clip, and the earliest later one. Tick first
 * calls PreviewCurrentFrame, which sends that frame to the board and remembers success or failure
 * per time. It then calls PreviewSlideShowTitles, which keeps the last time and path sent to each
 * title task's player and feeds a picture or a blank only when the player's queue is nearly empty.
 */
#include "editing/BoardPreview.h"

#include "components/SlideShowTitle.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "playback/PlayMap.h"
#include "playback/PlayMapEntry.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackController.h"
#include "playback/PlayTask.h"
#include "playback/TitleTask.h"

#include <cmath>

namespace {

// One day in milliseconds; the preview time is kept below it.
constexpr double kDayMs = 86'400'000.0;

// Saturates, so that a clip at any finite time gives a frame number whose sums and differences fit
// an int.
int FrameOf(double ms) { return CPlayTask::TruncateFrames(ms / g_dFrameDelta + 0.5); }

// Video without the movie flag counts as a still picture, and all three searches skip it.
bool IsStillPicture(const CFilm& clip) { return (clip.m_nFlags & CSrc::kVideo) && !(clip.m_nFlags & CSrc::kMovie); }

} // namespace

std::optional<CBoardPreview::Frame> CBoardPreview::FindPreviewFrame(const CProjectState& state, double currentTimeMs)
{
    // A NaN or infinite time gives no frame. So does a frame delta that is zero, negative or NaN;
    // the negated compare also catches NaN.
    if (!std::isfinite(currentTimeMs) || !(g_dFrameDelta > 0.0))
        return std::nullopt;
    double t = RoundToFrame(currentTimeMs);
    if (t < 0.0)
        t = 0.0;
    // Keeps t plus one frame below a day; with 40 ms frames, t is at most 86,399,960 ms.
    if (t + g_dFrameDelta >= kDayMs)
        t = kDayMs - g_dFrameDelta;

    const bool anySolo = state.IsAnyVideoTrackSolo();
    std::vector<const CTrack*> tracks;
    for (const auto& track : state.GetTracks()) {
        // Tracks are kept in the state's order, and each search takes the first match in that
        // order.
        if (track->GetGroup() == CTrack::kGroupVideo && !track->GetClips().empty() && track->m_bShown
            && track->IsAudible(anySolo))
            tracks.push_back(track.get());
    }

    const CFilm* found = nullptr;
    int frame = 0;
    // The clip under t.
    for (const CTrack* track : tracks) {
        for (const auto& clip : track->GetClips()) {
            // A clip is under t when it starts before the end of t's frame and ends after t. For
            // example, with 40 ms frames a clip starting at 1030 is under t = 1000.
            if (!IsStillPicture(*clip) && clip->m_dStart < t + g_dFrameDelta && clip->GetEnd() > t) {
                found = clip.get();
                frame = FrameOf(t);
                break;
            }
        }
        if (found)
            break;
    }
    // The clip before t: its last frame.
    if (!found) {
        for (const CTrack* track : tracks) {
            for (const auto& clip : track->GetClips()) {
                // Each track's scan stops at the first clip that ends after t, so only clips
                // ending at or before t compete.
                if (clip->GetEnd() > t)
                    break;
                if (!IsStillPicture(*clip) && (!found || clip->m_dStart > found->m_dStart))
                    found = clip.get();
            }
        }
        if (found)
            frame = FrameOf(found->GetEnd() - g_dFrameDelta);
    }
    // The clip after t: its first frame.
    if (!found) {
        for (const CTrack* track : tracks) {
            for (const auto& clip : track->GetClips()) {
                // Among clips starting at or after t, the earliest start wins; on a tie, the first
                // one found stays.
                if (!IsStillPicture(*clip) && clip->m_dStart >= t && (!found || clip->m_dStart < found->m_dStart))
                    found = clip.get();
            }
        }
        if (found)
            frame = FrameOf(found->m_dStart);
    }
    if (!found)
        return std::nullopt;
    Frame result;
    result.timeMs = t;
    // Moves from board frames to source frames with the in-point offset. For example, t at frame
    // 100, start at frame 75 and in-point at frame 10 give source frame 35.
    result.frame = frame + FrameOf(found->m_dInPoint) - FrameOf(found->m_dStart);
    // A clip without a source gives an empty path.
    result.path = found->m_pSrc ? found->m_pSrc->m_strPath : QString();
    return result;
}

void CBoardPreview::Tick(CStrovanderDoc& doc, CPlaybackCommands& playback)
{
    PreviewCurrentFrame(doc, playback);
    PreviewSlideShowTitles(doc, playback);
}

void CBoardPreview::Forget()
{
    m_dLastPreviewTime = std::numeric_limits<double>::quiet_NaN();
    m_failedAt.reset();
    m_titles.clear();
    m_tasks.clear();
    m_titleErrors.Reset();
}

void CBoardPreview::PreviewCurrentFrame(CStrovanderDoc& doc, CPlaybackCommands& playback)
{
    const double now = doc.m_dTimeMark;
    // The NaN set by Forget never compares equal, so after Forget the next tick shows the frame
    // again.
    if (now == m_dLastPreviewTime)
        return;
    // A frame that could not be shown at this time is not asked for again until the time moves.
    if (m_failedAt && *m_failedAt == now)
        return;
    m_failedAt.reset();
    // While the board is not ready, no time is recorded, so the next tick asks again.
    if (!playback.CheckPreviewRestTime())
        return;
    const std::optional<Frame> frame = FindPreviewFrame(doc.m_state, now);
    if (!frame)
        return;
    // Success records the time, so an unchanged time is skipped afterwards. Failure sets
    // m_failedAt, which pauses asking (IsPaused) until the time moves.
    if (playback.PreviewSourceFragment(frame->path, frame->timeMs, frame->frame))
        m_dLastPreviewTime = now;
    else
        m_failedAt = now;
}

void CBoardPreview::PreviewSlideShowTitles(CStrovanderDoc& doc, CPlaybackCommands& playback)
{
    const std::vector<std::unique_ptr<CTitleTask>>& tasks = playback.Controller().GetTitleTasks();
    // Tasks are renewed at every prepare and stop: what was kept for the old ones goes.
    std::vector<const CTitleTask*> current;
    current.reserve(tasks.size());
    for (const auto& task : tasks)
        current.push_back(task.get());
    // Any change in the task pointers, whether count, order or identity, drops all per-task state,
    // so a new task at a reused address never inherits stale state.
    if (current != m_tasks) {
        m_tasks = std::move(current);
        m_titles.clear();
    }

    const double now = doc.m_dTimeMark;
    const bool anySolo = doc.m_state.IsAnyTrackSolo();
    for (const auto& task : tasks) {
        // The first time a task is seen, operator[] makes a fresh state with a NaN time and an
        // empty path.
        TitleState& state = m_titles[task.get()];
        const CTrack* track = task->GetTrack();
        const std::shared_ptr<ISlideShowTitle>& player = task->GetSlideShowTitle();
        // Skips tasks already handled at this time, and any task whose track is missing, not
        // audible, not a slide title, or a moving title.
        if (state.lastTime == now || !track || !player || !track->IsAudible(anySolo) || !track->IsSlideTitle()
            || track->IsMovingTitle())
            continue;
        double rest = 0.0;
        // A failed query is reported at most once until a call succeeds. It skips the task without
        // recording the time, so the next tick retries it.
        if (!m_titleErrors.Report(player->GetRestTime(&rest), QStringLiteral("Getting Slide Show Preview Rest Time failed")))
            continue;
        // Feeds the player only when at most two frames remain queued. With 40 ms frames, 0.1 s
        // gives 2.5, truncated to 2, and feeding goes on; 0.12 s gives 3, so it waits.
        if (!std::isfinite(rest) || std::trunc(rest * 1000.0 / g_dFrameDelta) > 2.0)
            continue;
        const QString path = task->GetTitleSourceAt(now);
        // With no picture at this time, one empty frame is sent only on the change away from a
        // picture; later ticks send nothing.
        if (path.isEmpty()) {
            if (!state.lastPath.isEmpty()) {
                state.lastPath.clear();
                if (!m_titleErrors.Report(player->AddEmpty(MsToSeconds(g_dFrameDelta)),
                                          QStringLiteral("Slide Show Add Empty failed")))
                    continue;
            }
            state.lastTime = now;
        } else if (path.compare(state.lastPath, Qt::CaseInsensitive) == 0) {
            state.lastTime = now;
        } else {
            // The path is stored before the lookup. A path with no entry or still image, or a
            // failed show, is therefore not resent until the path changes.
            state.lastPath = path;
            const CPlayMapEntry* entry = playback.PlayMap().Find(path);
            if (!entry || !entry->GetStillImage())
                continue;
            if (!m_titleErrors.Report(player->ShowPicture(entry->GetStillImage(), MsToSeconds(g_dFrameDelta)),
                                      QStringLiteral("Slide Show Add Image failed")))
                continue;
            state.lastTime = now;
        }
    }
}

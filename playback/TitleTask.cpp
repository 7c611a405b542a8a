/*
 * Connects one title track to a board title player and queues that track's play tasks into it. The
 * constructor builds a moving-title or slide-show player from the track's settings. Fill then
 * walks the play window's tasks, adding an empty stretch for each gap and a picture for each task
 * of this track. These are measured in pixels of travel for a moving title and in seconds for a
 * slide show. GetTitleSourceAt reads the track's clips directly and needs no player.
 */
#include "playback/TitleTask.h"

#include "components/BoardControl.h"
#include "components/MovableTitle.h"
#include "components/PlayStillImage.h"
#include "components/SlideShowTitle.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "playback/PlayMapEntry.h"

namespace {

constexpr double kTitleOpacity = 1.0;
constexpr double kTitleSoftness = 0.5;

// Returns a reference, so a task without a play-map entry gets a function-local static empty
// pointer instead of a temporary that would dangle.
const std::shared_ptr<IPlayStillImage>& PictureOf(const CPlayTask& task)
{
    static const std::shared_ptr<IPlayStillImage> none;
    return task.m_pEntry ? task.m_pEntry->GetStillImage() : none;
}

} // namespace

CTitleTask::CTitleTask() = default;

CTitleTask::CTitleTask(std::shared_ptr<IBoardControl> board, CTrack* track, double timeMarkMs)
    : m_dTimeMark(timeMarkMs)
{
    if (!board || !track)
        return;
    m_pTrack = track;
    m_nTrackKind = track->GetKind();
    HRESULT hr = S_OK;
    if (track->IsMovingTitle()) {
        hr = board->CreateMovableTitle(0, TitleSpeedToPixelsPerSecond(track->m_dSpeed), track->m_nDirection,
                                       track->m_nTitleX, track->m_nTitleY, track->m_nTitleWidth,
                                       track->m_nTitleHeight, track->m_nPrecision, kTitleOpacity, kTitleSoftness,
                                       &m_pMovableTitle);
    } else if (track->IsSlideTitle()) {
        hr = board->CreateSlideShowTitle(0, track->m_nTitleX, track->m_nTitleY, track->m_nTitleWidth,
                                         track->m_nTitleHeight, kTitleOpacity, kTitleSoftness, &m_pSlideShowTitle);
    }
    // Any result but S_OK, S_FALSE included, drops the track and any half-made player, so Fill
    // returns 0 and SetState 1. A track of neither title kind keeps its track and has no player.
    if (hr != S_OK) {
        m_pTrack = nullptr;
        m_pMovableTitle.reset();
        m_pSlideShowTitle.reset();
    }
}

CTitleTask::~CTitleTask() = default;

int CTitleTask::ToPixels(double ms, double speed)
{
    return CPlayTask::TruncateFrames(TitleSpeedToPixelsPerSecond(speed) * ms * 0.001);
}

void CTitleTask::GetPixelRange(const CPlayTask& task, double frameDurationMs, double speed, int& inPixels,
                               int& lengthPixels)
{
    const double pixelsPerSecond = TitleSpeedToPixelsPerSecond(speed);
    // Frames times frame duration gives ms, times 0.001 seconds, times pixels per second gives
    // pixels: 25 frames of 40 ms at 50 pixels per second is 50 pixels before truncation.
    inPixels = CPlayTask::TruncateFrames(task.m_nInPoint * pixelsPerSecond * frameDurationMs * 0.001);
    lengthPixels = CPlayTask::TruncateFrames(task.m_nLength * pixelsPerSecond * frameDurationMs * 0.001);
}

void CTitleTask::GetFades(const CPlayTask& task, double frameDurationMs, double& lengthS, double& fadeInS,
                          double& fadeOutS)
{
    const double fd = frameDurationMs;
    const double length = task.m_nLength * fd;
    lengthS = length * 0.001;
    // What the play window cut off the clip's head and tail takes the fades with it.
    double fadeIn = task.m_dFadeIn - task.m_nInPoint * fd;
    double fadeOut = task.m_dFadeOut - (task.m_nSourceLength - task.m_nInPoint - task.m_nLength) * fd;
    // Example with 40 ms frames, a 100-frame task (4000 ms), in-point 10 and source length 120: a
    // 1000 ms fade-in loses 400 ms to 600, and a 1000 ms fade-out loses the 10 cut tail frames to
    // 600. Fades under 0.001 ms, negatives included, become 0. The fade-in is capped at the length
    // first, and the fade-out gets only what is left.
    if (fadeIn < 0.001)
        fadeIn = 0.0;
    else if (fadeIn > length)
        fadeIn = length;
    if (fadeOut < 0.001)
        fadeOut = 0.0;
    else if (fadeIn + fadeOut > length)
        fadeOut = length - fadeIn;
    fadeInS = fadeIn * 0.001;
    fadeOutS = fadeOut * 0.001;
}

int CTitleTask::Fill(double startMs, const CPlayTaskList::TaskArray& tasks, double frameDurationMs)
{
    if (!m_pTrack || (!m_pMovableTitle && !m_pSlideShowTitle))
        return 0;
    const double fd = frameDurationMs;
    const double speed = m_pTrack->m_dSpeed;
    double cursor = startMs;
    // The cursor starts at startMs and then sits at the end of each task of this track, so a
    // touching or overlapping task gives a gap of zero or less and no empty stretch.
    for (const auto& task : tasks) {
        if (task->m_pTrack != m_pTrack)
            continue;
        m_bHasClips = true;
        const double at = task->m_nStart * fd;
        if (m_pMovableTitle) {
            const int gap = ToPixels(at - cursor, speed);
            // Moving-title gaps are truncated to whole pixels; slide-show gaps stay exact seconds.
            // A failure returns at once and leaves what was already queued in the player.
            if (gap > 0 && m_pMovableTitle->AddEmpty(gap) != S_OK)
                return 1;
        } else {
            const double gap = (at - cursor) * 0.001;
            if (gap > 0.0 && m_pSlideShowTitle->AddEmpty(gap) != S_OK)
                return 1;
        }
        cursor = (task->m_nStart + task->m_nLength) * fd;
        if (m_pMovableTitle) {
            int inPixels = 0;
            int lengthPixels = 0;
            GetPixelRange(*task, fd, speed, inPixels, lengthPixels);
            if (m_pMovableTitle->AddPicture(PictureOf(*task), inPixels, lengthPixels) != S_OK)
                return 1;
        } else {
            double lengthS = 0.0;
            double fadeInS = 0.0;
            double fadeOutS = 0.0;
            GetFades(*task, fd, lengthS, fadeInS, fadeOutS);
            if (m_pSlideShowTitle->AddPicture(PictureOf(*task), lengthS, fadeInS, fadeOutS) != S_OK)
                return 1;
        }
    }
    // The last picture leaves the region (moving title) or the show ends on an empty frame.
    const HRESULT hr = m_pMovableTitle ? m_pMovableTitle->AddEmpty(m_pTrack->GetTitleTravelExtent())
                                       : m_pSlideShowTitle->AddEmpty(fd * 0.001);
    return hr == S_OK ? 0 : 1;
}

int CTitleTask::SetState(int state)
{
    if (m_pMovableTitle)
        return m_pMovableTitle->SetState(state);
    if (m_pSlideShowTitle)
        return m_pSlideShowTitle->SetState(state);
    return 1;
}

QString CTitleTask::GetTitleSourceAt(double timeMs) const
{
    if (!m_pTrack || m_pTrack->GetClipCount() == 0)
        return {};
    // Uses the global frame delta, not a frame duration passed in. The time is clamped so that the
    // frame [t, t+fd) lies within 0 and kMaxTimeMs.
    const double fd = g_dFrameDelta;
    double t = RoundToFrame(timeMs);
    if (t < 0.0)
        t = 0.0;
    if (t + fd > kMaxTimeMs)
        t = kMaxTimeMs - fd;
    for (const auto& clip : m_pTrack->GetClips()) {
        // Any overlap with the frame matches: with 40 ms frames and t at 1000, a clip starting at
        // 1030 matches, while one ending at 1000 does not. A matching clip without a source gives
        // an empty path.
        if (clip->m_dStart < t + fd && clip->GetEnd() > t)
            return clip->m_pSrc ? clip->m_pSrc->m_strPath : QString();
    }
    return {};
}

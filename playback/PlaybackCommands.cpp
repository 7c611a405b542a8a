/*
 * Ties the document's time mark, range and tracks to the playback controller. Play and Play Clip
 * work out a window, build a CPlayTaskList, prepare and play it, and then a poll timer follows the
 * controller's position until it reports stopped, paging the work area as the mark runs past it.
 * Idle work (the still-preview timer and the thumbnail worker) is paused before a play and resumed
 * on every path that ends it, whether it played or not. Title tasks are rebuilt when the project
 * state is replaced, but that is deferred while the controller is prepared or playing. Frame
 * stepping, rewind, the enable rules and the still-preview hooks share the same document pointer
 * and play map.
 */
#include "playback/PlaybackCommands.h"

#include "components/PlayTimeLine.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/MovieFrameSize.h"
#include "model/panes/Readouts.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/ZoomHistory.h"
#include "platform/UiServices.h"
#include "playback/BoardPresent.h"
#include "playback/PlayMap.h"
#include "playback/PlayTaskList.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackStartPrompt.h"
#include "playback/StillPreviewControl.h"
#include "playback/ThumbnailWorkerControl.h"

#include <algorithm>

namespace {

// Passed to InvalidateViews by every command that moves the mark.
constexpr int kRepaintRulerOverviewTracks = 14;

// Equal start and stop mean that no range is set.
bool IsRangeSet(const CStrovanderDoc& doc)
{
    return doc.m_dRangeStop != doc.m_dRangeStart;
}

} // namespace

CPlaybackCommands::CPlaybackCommands(CPlaybackController& controller, CPlayMap& playMap, QObject* parent)
    : QObject(parent), m_controller(controller), m_playMap(playMap)
{
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &CPlaybackCommands::OnPollTimer);
}

CPlaybackCommands::~CPlaybackCommands()
{
    // The controller must not keep a pointer into a project state once these commands are gone.
    m_controller.SetLiveTracks(nullptr);
}

void CPlaybackCommands::SetDocument(CStrovanderDoc* doc)
{
    // Returning here also keeps the connections below from being made twice.
    if (m_doc == doc)
        return;
    if (m_doc) {
        // Drops every connection from the old document to this object.
        disconnect(m_doc, nullptr, this, nullptr);
        // The tasks observe the old project's tracks.
        m_controller.DeleteTitleTasks();
    }
    m_doc = doc;
    m_controller.SetLiveTracks(doc ? &doc->m_state : nullptr);
    if (doc) {
        connect(doc, &CStrovanderDoc::stateReplaced, this, &CPlaybackCommands::OnStateReplaced);
        connect(doc, &QObject::destroyed, this, &CPlaybackCommands::OnDocumentDestroyed);
    }
}

void CPlaybackCommands::OnDocumentDestroyed()
{
    // The tasks observe the tracks of the project that went.
    m_controller.SetLiveTracks(nullptr);
    m_controller.DeleteTitleTasks();
}

void CPlaybackCommands::OnStateReplaced()
{
    if (m_doc)
        RebuildTitleTasks(m_doc->m_dTimeMark);
}

void CPlaybackCommands::RebuildTitleTasks(double timeMarkMs)
{
    const int state = m_controller.GetState();
    if (state == CPlaybackController::kStatePrepared || state == CPlaybackController::kStatePlaying) {
        // New players now would cut the titles off the programme; the controller already keeps away
        // from tracks that went.
        m_bTitleRebuildPending = true;
        return;
    }
    RebuildTitleTasksNow(timeMarkMs);
}

void CPlaybackCommands::RebuildTitleTasksNow(double timeMarkMs)
{
    // Cleared first, so the rebuild is never run twice.
    m_bTitleRebuildPending = false;
    if (m_doc)
        m_controller.RebuildTitleTasks(&m_doc->m_state.GetTracks(), timeMarkMs);
    else
        m_controller.DeleteTitleTasks();
}

// ---- idle work

void CPlaybackCommands::PauseIdleWork()
{
    if (m_pPreview)
        m_pPreview->StopPreviewTimer();
    // The flag makes each Resume match one Pause and keeps Pause from being called twice.
    if (m_pWorker && !m_bWorkerPaused) {
        m_pWorker->Pause();
        m_bWorkerPaused = true;
    }
}

void CPlaybackCommands::ResumeIdleWork()
{
    if (m_bTitleRebuildPending && m_doc)
        RebuildTitleTasksNow(m_doc->m_dTimeMark);
    if (m_bWorkerPaused) {
        m_bWorkerPaused = false;
        if (m_pWorker)
            m_pWorker->Resume();
    }
    if (m_pPreview) {
        // Playback emptied the board's video time line.
        m_pPreview->ForgetLastPreview();
        m_pPreview->StartPreviewTimer();
    }
}

void CPlaybackCommands::EndWithoutPlaying()
{
    // Only a prepared controller needs stopping; EndWithoutPlaying runs after Prepare failed,
    // after a refused prompt or after Play failed.
    if (m_controller.GetState() == CPlaybackController::kStatePrepared)
        m_controller.Stop();
    ResumeIdleWork();
}

// ---- the play window

bool CPlaybackCommands::TakesPart(const CTrack& track, bool anyTrackSolo) const
{
    // The same test CPlayTaskList::CollectTasks makes, so the window is worked out from the tracks
    // that will play.
    return track.GetClipCount() > 0 && track.m_bShown && track.IsAudible(anyTrackSolo);
}

// Range stop when a range is set; otherwise the latest clip end on any taking-part track, or -1
// when none ends after the mark. Example: mark 5000, clips ending at 3000 and 8000 give 8000; if
// all end by 5000, -1.
double CPlaybackCommands::GetPlayEnd(bool anyTrackSolo) const
{
    if (!m_doc)
        return -1.0;
    const CStrovanderDoc& doc = *m_doc;
    if (IsRangeSet(doc))
        return doc.m_dRangeStop;
    double candidate = doc.m_dTimeMark;
    for (const auto& track : doc.m_state.GetTracks()) {
        if (!TakesPart(*track, anyTrackSolo))
            continue;
        for (const auto& clip : track->GetClips())
            candidate = std::max(candidate, clip->GetEnd());
    }
    return candidate > doc.m_dTimeMark ? candidate : -1.0;
}

// Inside a set range the mark, outside it the range start. Without a range the mark when a clip
// spans it, else the earliest clip start of any taking-part track (earlier than the mark too),
// capped at the project size and never below 0. Example: mark 2000, clips 500–1000 and 3000–4000
// give 500.
double CPlaybackCommands::GetPlayStart(bool anyTrackSolo) const
{
    if (!m_doc)
        return 0.0;
    const CStrovanderDoc& doc = *m_doc;
    const double mark = doc.m_dTimeMark;
    if (IsRangeSet(doc))
        return doc.m_dRangeStart <= mark && mark <= doc.m_dRangeStop ? mark : doc.m_dRangeStart;
    double candidate = doc.m_dProjectSize;
    for (const auto& track : doc.m_state.GetTracks()) {
        if (!TakesPart(*track, anyTrackSolo))
            continue;
        for (const auto& clip : track->GetClips()) {
            if (clip->m_dStart < mark && mark < clip->GetEnd())
                return mark;
            // A moving title travels in before its clip starts: it can play from the current time.
            const double offer = track->IsMovingTitle() ? mark : clip->m_dStart;
            candidate = std::min(candidate, offer);
        }
    }
    return std::max(candidate, 0.0);
}

bool CPlaybackCommands::HasClipsInInterval(double startMs, double endMs) const
{
    // A window without positive length, as with the -1 end from GetPlayEnd, holds nothing. Only
    // m_bShown is tested here, not audibility.
    if (!m_doc || !(endMs > startMs))
        return false;
    for (const auto& track : m_doc->m_state.GetTracks()) {
        if (!track->m_bShown)
            continue;
        for (const auto& clip : track->GetClips()) {
            if (clip->GetEnd() > startMs && clip->m_dStart < endMs)
                return true;
        }
    }
    return false;
}

void CPlaybackCommands::SetPlayInterval(double startMs, double endMs)
{
    // StartPlaybackTimer moves the mark to the start; OnPollTimer moves it to the end at a natural
    // end.
    m_dPlayStart = startMs;
    m_dPlayEnd = endMs;
}

// ---- commands

void CPlaybackCommands::OnPlay()
{
    // Idle work is paused before StartPlayback, which resumes it on every path where nothing
    // plays.
    if (m_controller.Poll() != CPlaybackController::kStateStopped)
        return;
    PauseIdleWork();
    StartPlayback();
}

void CPlaybackCommands::StartPlayback()
{
    // OnPlay paused the idle work, so it is resumed here.
    if (!m_doc || m_controller.Poll() != CPlaybackController::kStateStopped) {
        ResumeIdleWork();
        return;
    }
    // Reset so that a natural end moves the mark to the window's end.
    m_bStoppedByUser = false;
    const bool anySolo = m_doc->m_state.IsAnyTrackSolo();
    const double end = GetPlayEnd(anySolo);
    const double start = GetPlayStart(anySolo);
    SetPlayInterval(start, end);

    bool playing = false;
    {
        // The list and its tasks live only for this block, and are gone before EndWithoutPlaying
        // runs.
        CPlayTaskList list(start, end, g_dFrameDelta, &m_playMap);
        std::vector<CTrack*> audioTracks;
        std::vector<CTrack*> titleTracks;
        bool prepared = false;
        {
            // The wait cursor covers the build and the prepare, not the prompt.
            CWaitCursor wait;
            // The compatible mode ("Kestrine Compatible Flag") has no playback of its own here and the
            // user cannot switch it off, so a stored flag must not keep every Play from playing.
            prepared = list.Build(false, m_doc->m_state.GetTracks(), anySolo, audioTracks, titleTracks)
                && m_controller.Prepare(start, end, list, g_dFrameDelta, audioTracks);
        }
        if (prepared) {
            // Start type 0 asks for confirmation, and only when a prompt is set.
            const bool ask = m_doc->m_nPlaybackStartType == 0 && m_pPrompt;
            // The dialog runs an event loop: the project may be gone when it returns.
            const bool go = !ask || (m_pPrompt->ConfirmStart() && m_doc);
            if (!go)
                m_controller.Stop();
            else if (m_controller.Play()) {
                StartPlaybackTimer();
                playing = true;
            }
        }
    }
    // Covers a failed build, a failed prepare, a refused prompt and a failed Play.
    if (!playing)
        EndWithoutPlaying();
}

bool CPlaybackCommands::StartPlaybackTimer()
{
    if (!m_doc)
        return false;
    CStrovanderDoc& doc = *m_doc;
    CProjectState& state = doc.m_state;
    const double length = state.GetVisibleLength();
    // The mark jumps to the play start; when that lies outside the work area, the area is moved to
    // begin there with its length kept.
    doc.m_dTimeMark = m_dPlayStart;
    if (doc.m_dTimeMark <= state.GetVisibleStart() || doc.m_dTimeMark >= state.GetVisibleStop()) {
        state.SetVisibleRange(m_dPlayStart, m_dPlayStart + length);
        ShowVisibleRange(doc);
    }
    m_pollTimer.start();
    return m_pollTimer.isActive();
}

void CPlaybackCommands::OnPollTimer()
{
    // The document went while playing: the timer stops and the worker resumes; the preview and a
    // pending title rebuild are left alone.
    if (!m_doc) {
        m_pollTimer.stop();
        if (m_bWorkerPaused) {
            m_bWorkerPaused = false;
            if (m_pWorker)
                m_pWorker->Resume();
        }
        return;
    }
    CStrovanderDoc& doc = *m_doc;
    CProjectState& state = doc.m_state;
    const int controllerState = m_controller.Poll();
    if (controllerState == CPlaybackController::kStatePlaying) {
        // The mark follows the controller on each tick.
        doc.m_dTimeMark = m_controller.GetPosition();
        if (doc.m_dTimeMark > state.GetVisibleStop()) {
            // Page on: the work area keeps its length and never ends past the project.
            const double length = state.GetVisibleLength();
            double start = doc.m_dTimeMark;
            // Example: project 60000, length 10000, mark 55000 gives a work area of 50000–60000.
            if (start + length > doc.m_dProjectSize)
                start = std::max(doc.m_dProjectSize - length, 0.0);
            state.SetVisibleRange(start, start + length);
            ShowVisibleRange(doc);
        }
    } else if (controllerState == CPlaybackController::kStateStopped && m_pollTimer.isActive()) {
        // The natural end (or a stop the controller made itself); a stale tick changes nothing.
        m_pollTimer.stop();
        // After a user stop the mark stays where OnStop put it.
        if (!m_bStoppedByUser)
            doc.m_dTimeMark = m_dPlayEnd;
        ResumeIdleWork();
    }
    // The read-out and views are refreshed on every tick, stopped or not.
    ShowRangeAndTimeMark(doc.m_dRangeStart, doc.m_dRangeStop, doc.m_dTimeMark);
    InvalidateViews(kRepaintRulerOverviewTracks);
}

void CPlaybackCommands::OnStop()
{
    // Set before stopping, so the end of play leaves the mark where it is rather than moving it to
    // the window's end.
    m_bStoppedByUser = true;
    m_controller.Stop();
    m_pollTimer.stop();
    if (m_doc) {
        // Paging has moved the work area.
        m_doc->RebuildZoomHistory();
        m_doc->m_dTimeMark = FloorToFrame(m_doc->m_dTimeMark);
    }
    InvalidateViews(kRepaintRulerOverviewTracks);
    ResumeIdleWork();
}

void CPlaybackCommands::OnRewind()
{
    if (!m_doc)
        return;
    // The same target CanRewind compares the mark with.
    m_doc->m_dTimeMark = IsRangeSet(*m_doc) ? m_doc->m_dRangeStart : m_doc->m_state.GetVisibleStart();
    // The read-out follows the mark, as after a frame step.
    ShowTimeMark(m_doc->m_dTimeMark);
    InvalidateViews(kRepaintRulerOverviewTracks);
}

void CPlaybackCommands::OnPreviousFrame()
{
    // Direction picks the clamp and the paging side; frames times g_dFrameDelta is the step.
    if (m_doc)
        StepCurrentTime(*m_doc, -1, -1);
}

void CPlaybackCommands::OnNextFrame()
{
    if (m_doc)
        StepCurrentTime(*m_doc, 1, 1);
}

void CPlaybackCommands::PlayClip(const CFilm& clip)
{
    // Cleared before the early return, unlike StartPlayback.
    m_bStoppedByUser = false;
    if (!m_doc || m_controller.Poll() != CPlaybackController::kStateStopped)
        return;
    PauseIdleWork();
    SetPlayInterval(clip.m_dStart, clip.GetEnd());
    if (CTrack* track = clip.GetTrack(); track && track->IsMovingTitle())
        m_dPlayStart = std::max(clip.m_dStart - track->GetTitleLeadTime(), 0.0);

    bool playing = false;
    {
        CPlayTaskList list(m_dPlayStart, m_dPlayEnd, g_dFrameDelta, &m_playMap);
        std::vector<CTrack*> audioTracks;
        bool prepared = false;
        {
            CWaitCursor wait;
            // One task not cut to the window; Play Clip never asks for confirmation.
            prepared = list.MakeSingleClipTask(clip, audioTracks)
                && m_controller.Prepare(m_dPlayStart, m_dPlayEnd, list, g_dFrameDelta, audioTracks);
        }
        if (prepared && m_controller.Play()) {
            StartPlaybackTimer();
            playing = true;
        }
    }
    if (!playing)
        EndWithoutPlaying();
}

void CPlaybackCommands::StepCurrentTime(CStrovanderDoc& doc, int direction, int frames)
{
    CProjectState& state = doc.m_state;
    const double length = state.GetVisibleLength();
    double& mark = doc.m_dTimeMark;
    // The mark is held to 0 to project size. When it leaves the work area, the area keeps its
    // length and is placed so the mark sits a quarter of that length inside it. Example: length
    // 8000, mark 20040 forward gives 18040–26040; with a project of 24000, 16000–24000.
    mark += frames * g_dFrameDelta;
    const double lead = length * 0.25;
    if (direction > 0) {
        mark = std::min(mark, doc.m_dProjectSize);
        if (mark <= state.GetVisibleStart() || mark >= state.GetVisibleStop()) {
            double start = std::max(mark - lead, 0.0);
            double stop = start + length;
            if (stop > doc.m_dProjectSize) {
                stop = doc.m_dProjectSize;
                start = stop - length;
            }
            state.SetVisibleRange(start, stop);
            ShowVisibleRange(doc);
        }
    } else if (direction < 0) {
        mark = std::max(mark, 0.0);
        if (mark <= state.GetVisibleStart() || mark >= state.GetVisibleStop()) {
            double stop = std::min(mark + lead, doc.m_dProjectSize);
            double start = stop - length;
            if (start < 0.0) {
                start = 0.0;
                stop = length;
            }
            state.SetVisibleRange(start, stop);
            ShowVisibleRange(doc);
        }
    }
    ShowTimeMark(mark);
    InvalidateViews(kRepaintRulerOverviewTracks);
}

// ---- enable rules

bool CPlaybackCommands::CanPlay()
{
    // Nothing plays without a board.
    if (!g_bBoardPresent || !m_doc)
        return false;
    const bool anySolo = m_doc->m_state.IsAnyTrackSolo();
    return HasClipsInInterval(GetPlayStart(anySolo), GetPlayEnd(anySolo));
}

bool CPlaybackCommands::CanStop()
{
    return g_bBoardPresent && m_controller.Poll() == CPlaybackController::kStatePlaying;
}

bool CPlaybackCommands::CanRewind()
{
    if (!m_doc)
        return false;
    // While prepared or playing, Rewind is always enabled.
    if (m_controller.Poll() != CPlaybackController::kStateStopped)
        return true;
    const double target = IsRangeSet(*m_doc) ? m_doc->m_dRangeStart : m_doc->m_state.GetVisibleStart();
    return m_doc->m_dTimeMark != target;
}

bool CPlaybackCommands::CanPreviousFrame() const
{
    return m_doc && m_doc->m_dTimeMark > 0.0;
}

bool CPlaybackCommands::CanNextFrame() const
{
    return m_doc && m_doc->m_dTimeMark < m_doc->m_dProjectSize;
}

bool CPlaybackCommands::CanPlayClip() const
{
    return g_bBoardPresent;
}

bool CPlaybackCommands::IsPlaying()
{
    return m_controller.Poll() == CPlaybackController::kStatePlaying;
}

// ---- the still picture

bool CPlaybackCommands::CheckPreviewRestTime()
{
    IPlayTimeLine* line = m_controller.GetVideoTimeLine();
    // Only the idle line takes preview frames; a prepared or playing one holds the programme.
    if (!line || m_controller.GetState() != CPlaybackController::kStateStopped)
        return false;
    double rest = 0.0;
    // A call that Report turns down ends the check with false.
    if (!m_previewErrors.Report(line->GetRestTime(&rest), QStringLiteral("Getting Preview Rest Time")))
        return false;
    // Rest is in seconds, g_dFrameDelta in ms. Example: with 40, rest 0.2 gives 5 (enough queued,
    // false); 0.05 gives 1 (true); -0.03 truncates to 0 (true); -0.1 gives -2, so a gap of 0.1 is
    // added.
    const int frames = CPlayTask::TruncateFrames(rest * 1000.0 / g_dFrameDelta);
    if (frames > 2)
        return false;
    if (frames >= 0)
        return true;
    // The line ran dry: a gap of what it is behind makes the next frame show at once.
    return m_previewErrors.Report(line->AddGap(-rest), QStringLiteral("Add Empty Preview"));
}

bool CPlaybackCommands::PreviewSourceFragment(QString path, double positionMs, int frame)
{
    // The path is the play map's key; a source without an entry shows nothing.
    const CPlayMapEntry* entry = m_playMap.Find(path);
    if (!entry)
        return false;
    return m_controller.ShowFrame(*entry, positionMs, frame, g_dFrameDelta);
}

void CPlaybackCommands::ClearPlayMap()
{
    // While something plays the programme holds its players until the stop resets its lines.
    m_controller.ResetIdleVideoLine();
    m_playMap.Clear();
    if (m_pPreview)
        m_pPreview->ForgetLastPreview();
}

void CPlaybackCommands::SetVideoSizeFromClip(const CFilm& clip)
{
    // The frame size comes from a movie clip only while the project has no movie clips.
    if (!clip.m_pSrc || !m_doc || m_doc->m_state.CountMovieClips() != 0)
        return;
    if (!(clip.m_nFlags & CSrc::kVideo) || !(clip.m_nFlags & CSrc::kMovie))
        return;
    g_nMovieFrameWidth = clip.m_pSrc->m_nWidth;
    g_nMovieFrameHeight = clip.m_pSrc->m_nHeight;
    // The globals are set in any case; the line's frame rect only for a positive size.
    if (IPlayTimeLine* line = m_controller.GetVideoTimeLine(); line && g_nMovieFrameWidth > 0 && g_nMovieFrameHeight > 0)
        line->SetFrameRect(0, 0, g_nMovieFrameWidth, g_nMovieFrameHeight);
}

/*
 * Drives the board through a fixed cycle: the constructor sets the board up once, Prepare loads a
 * play window's video, audio and title tasks onto it, Play starts them against the board clock,
 * and Poll or Stop brings everything back to the idle form. The idle form (video line emptied and
 * playing, no audio lines, fresh title players at rest) is rebuilt by ReturnToIdle, so the still
 * preview and the title preview can use the board between runs. Video and audio lines are filled
 * the same way: a frame cursor from the play start, gaps where nothing plays, and heads cut where
 * tasks overlap. Title tasks are checked against the live project state before each use, so no
 * task touches a track that has left it.
 */
#include "playback/PlaybackController.h"

#include "components/BoardControl.h"
#include "components/ComponentFactory.h"
#include "components/MovableTitle.h"
#include "components/PlayTimeLine.h"
#include "components/QelPlayMovie.h"
#include "components/SlideShowTitle.h"
#include "components/SuperClip.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "platform/UiServices.h"
#include "playback/BoardPresent.h"
#include "playback/PlayMapEntry.h"

#include <algorithm>
#include <cmath>

namespace {

// Board set-up values: property 14 is the output mode, whose bit 2 would loop the input through;
// resources 1 and 4 are the video output and the title overlay, 3 the audio output.
constexpr int kOutputModeProperty = 14;
constexpr int kLoopThroughBit = 0x2;
constexpr int kVideoBufferBytes = 16777216;
constexpr int kVideoPrefetchBytes = 8388608;
constexpr int kAudioBufferBytes = 2097152;
constexpr int kAudioPrefetchBytes = 1048576;
constexpr int kSuperClipOptions = 6;
constexpr int kAudioMixMode = 3;

// Title player states: at rest they go 2, 1, 4; for a play window 1, 2, 3, then 4 at Play and 0 at Stop.
constexpr int kTitleStop = 0;
constexpr int kTitleStep1 = 1;
constexpr int kTitleStep2 = 2;
constexpr int kTitlePause = 3;
constexpr int kTitlePlay = 4;

double UsableFrameDuration(double frameDurationMs)
{
    // Any non-positive, NaN or infinite duration falls back to 40 ms, so the frame divisions and
    // FramesToSeconds never divide by zero or spread NaN.
    return frameDurationMs > 0.0 && std::isfinite(frameDurationMs) ? frameDurationMs : 40.0;
}

// A board takes only a level above 0: silence is the quietest level it knows.
double BoardLevel(double level)
{
    return level > 0.0 && std::isfinite(level) ? level : 0.01;
}

// Milliseconds to the board's seconds; a missing, negative or non-finite fade becomes 0 (no fade).
double BoardFade(double fadeMs)
{
    return fadeMs > 0.0 && std::isfinite(fadeMs) ? fadeMs * 0.001 : 0.0;
}

// The static empty pointer gives a task without an entry something to return by reference.
const std::shared_ptr<IQelPlayMovie>& MovieOf(const CPlayTask& task)
{
    static const std::shared_ptr<IQelPlayMovie> none;
    return task.m_pEntry ? task.m_pEntry->GetMovie() : none;
}

// A task that starts before what the line already holds (a frame of rounding between neighbouring
// clips) loses that head rather than the whole clip. False when nothing of it is left.
bool CutHeadTo(CPlayTask& task, int relativeStart, int cursor)
{
    // Example: relativeStart 10 and cursor 12 give an overlap of 2, so in point, start and length
    // each move by 2; a task of length 2 is then empty and false is returned. Callers recompute
    // the relative start afterwards, which then equals the cursor.
    const int overlap = cursor - relativeStart;
    if (overlap <= 0)
        return true;
    task.m_nInPoint += overlap;
    task.m_nLength -= overlap;
    task.m_nStart += overlap;
    return task.m_nLength > 0;
}

// The context names the task's source; it is made only when there is a failure to show.
bool ReportAddMovie(HRESULT result, const QString& path)
{
    // The short-circuit means the context string is only built when the call failed.
    return result == S_OK || ReportHResult(result, QStringLiteral("Add Movie ") + path);
}

void ShowTitleBox(const QString& text, const QString& caption)
{
    UiServices().MessageBox(text, caption, MsgIcon::Exclamation, MsgButtons::Ok);
}

} // namespace

CPlaybackController::CPlaybackController()
{
    const HRESULT created = CoCreateInstance(ClassId::BoardControl, m_pBoard);
    // The state follows only whether an object was created, so without board presence the object
    // is kept but never set up.
    m_nState = m_pBoard ? kStateStopped : kStateNoBoard;
    if (!g_bBoardPresent)
        return;
    // SetUpBoard's result when the object exists, else the creation failure, or E_POINTER when
    // creation reported success but gave no object.
    const int result = m_pBoard ? SetUpBoard() : (created != S_OK ? created : E_POINTER);
    if (!ReportHResult(result, QStringLiteral("Getting Resources"))) {
        m_pVideoTimeLine.reset();
        m_pBoard.reset();
        m_audioLines.clear();
        m_titleTasks.clear();
        g_bBoardPresent = false;
    }
}

CPlaybackController::~CPlaybackController() = default;

// Returns the first failing HRESULT; the caller then drops the video line and the board, so a line
// stored before SetFrameRect fails is still released.
int CPlaybackController::SetUpBoard()
{
    m_pVideoTimeLine.reset();
    int width = 0;
    int height = 0;
    HRESULT hr = m_pBoard->GetVideoFormat(0, &width, &height, nullptr);
    if (hr != S_OK)
        return hr;
    // The video output must be had; the title overlay below is optional, and its options are set
    // only when it was acquired.
    if ((hr = m_pBoard->AcquireResource(0, 1)) != S_OK)
        return hr;
    int mode = 0;
    if ((hr = m_pBoard->GetProperty(0, kOutputModeProperty, &mode)) != S_OK)
        return hr;
    if ((hr = m_pBoard->SetProperty(0, kOutputModeProperty, mode & ~kLoopThroughBit)) != S_OK)
        return hr;
    if (m_pBoard->AcquireResource(0, 4) == S_OK) {
        m_pBoard->SetResourceOption(0, 1, 1);
        m_pBoard->SetResourceOption(0, 3, 1);
    }
    // Called whether or not the overlay was acquired.
    m_pBoard->FinishResourceSetUp(0, 4);
    std::shared_ptr<IPlayTimeLine> line;
    if ((hr = m_pBoard->CreateVideoTimeLine(0, kVideoBufferBytes, kVideoPrefetchBytes, 0, &line)) != S_OK)
        return hr;
    m_pVideoTimeLine = line;
    if ((hr = line->SetFrameRect(0, 0, width, height)) != S_OK)
        return hr;
    // Leaves the new line in the idle form (emptied, prepared, then playing).
    ResetVideoTimeLine();
    return S_OK;
}

void CPlaybackController::ResetVideoTimeLine()
{
    if (!m_pVideoTimeLine)
        return;
    // A failed reset leaves the line's state untouched rather than preparing a line of unknown
    // content.
    if (!ReportHResult(m_pVideoTimeLine->Reset(0), QStringLiteral("Reseting Video TimeLine")))
        return;
    SetVideoState(kTimeLinePrepared, QStringLiteral("Put state for VTimeLine failed - Prepared"));
    SetVideoState(kTimeLinePlaying, QStringLiteral("Put state for VTimeLine failed - Playing"));
}

bool CPlaybackController::SetVideoState(int state, const QString& context)
{
    if (!m_pVideoTimeLine)
        return false;
    return ReportHResult(m_pVideoTimeLine->SetState(state), context);
}

// Lines whose time line was dropped (no clip) are skipped; the first failure stops the loop and is
// the result.
bool CPlaybackController::SetAudioStates(int state, const QString& context)
{
    for (const auto& line : m_audioLines) {
        if (line->m_pTimeLine && !ReportHResult(line->m_pTimeLine->SetState(state), context))
            return false;
    }
    return true;
}

bool CPlaybackController::Prepare(double startMs, double endMs, const CPlayTaskList& list, double frameDurationMs,
                                  const std::vector<CTrack*>& audioTracks)
{
    // Set before the early return, so GetFrameDuration reflects the last call even when nothing
    // was prepared.
    m_dFrameDuration = UsableFrameDuration(frameDurationMs);
    // The negated comparison also rejects a NaN start or end.
    if (!(startMs <= endMs) || !m_pBoard)
        return false;
    // Lines of a Prepare that never reached Play must not play along with this one.
    if (!m_audioLines.empty()) {
        SetAudioStates(kTimeLineStopped, QStringLiteral("Stop AudioTimeLine failed"));
        DeleteAudioTrackLines();
    }
    m_dPlayStart = startMs;
    m_dPlayEnd = endMs;
    // Audio lines are built only when the video line succeeded, and title tasks only after both.
    bool ok = BuildVideoTimeLine(startMs, list.GetVideoTasks())
        && BuildAudioTimeLines(startMs, list.GetAudioTasks(), audioTracks);
    if (ok) {
        // Title players are made fresh before filling, since a player that showed the at-rest
        // preview is not refilled.
        RenewTitleTasks();
        ok = FillTitleTasks(startMs, list.GetTitleTasks());
    }
    if (!ok) {
        // Half a programme on the board would hold the still preview off and play along next time.
        ReturnToIdle();
        return false;
    }
    m_nState = kStatePrepared;
    return true;
}

bool CPlaybackController::BuildVideoTimeLine(double startMs, const CPlayTaskList::TaskArray& tasks)
{
    if (!m_pVideoTimeLine)
        return false;
    // An empty video list leaves the line as it is, including any still frame, and counts as
    // success.
    if (tasks.empty())
        return true;
    if (!ReportHResult(m_pVideoTimeLine->Reset(0), QStringLiteral("Reset Video Time Line")))
        return false;
    const double fd = m_dFrameDuration;
    // The play start rounded to a frame: 1000 ms at 40 ms gives 25.5, truncated to 25.
    const int startFrame = CPlayTask::TruncateFrames(startMs / fd + 0.5);
    int cursor = 0; // frames from the play start
    for (const auto& source : tasks) {
        CPlayTask task(*source);
        // Example: a task at frame 30 with start frame 25 and cursor 0 gives relative 5, so a gap
        // of 5 × 40 × 0.001 = 0.2 s goes in first. A task that starts before the play start has
        // its head cut to the start.
        int relative = task.m_nStart - startFrame;
        if (!CutHeadTo(task, relative, cursor))
            continue;
        relative = task.m_nStart - startFrame;
        if (relative > cursor) {
            m_pVideoTimeLine->AddGap((relative - cursor) * fd * 0.001);
            cursor = relative;
        }
        std::shared_ptr<ISuperClip> clip;
        if (!ReportHResult(m_pBoard->CreateSuperClip(kBoardVideoStreams, kSuperClipOptions, &clip),
                           QStringLiteral("Create 'Super Clip' object")))
            return false;
        if (!ReportHResult(clip->AddFragment(MovieOf(task), FramesToSeconds(task.m_nInPoint),
                                             FramesToSeconds(task.m_nLength)),
                           QStringLiteral("Add Movie Fragment")))
            return false;
        if (!ReportAddMovie(m_pVideoTimeLine->AddSuperClip(clip), task.GetPath()))
            return false;
        // The cursor assumes the tasks come in start order; a later task that starts before it is
        // trimmed by CutHeadTo.
        cursor += task.m_nLength;
    }
    // Prepared then paused, so Play only has to switch the line to playing.
    SetVideoState(kTimeLinePrepared, QStringLiteral("Put state for VTimeLine failed - Prepared"));
    return SetVideoState(kTimeLinePaused, QStringLiteral("Put state for VTimeLine failed - Paused"));
}

bool CPlaybackController::BuildAudioTimeLines(double startMs, const CPlayTaskList::TaskArray& tasks,
                                              const std::vector<CTrack*>& audioTracks)
{
    if (tasks.empty() || audioTracks.empty())
        return true;
    for (CTrack* track : audioTracks) {
        // The line is stored before its creation result is checked, so ReturnToIdle also clears a
        // line whose creation failed.
        auto line = std::make_unique<CAudioTrackLine>(track);
        const HRESULT hr = m_pBoard->CreateAudioTimeLine(0, kAudioBufferBytes, kAudioPrefetchBytes, 0,
                                                         &line->m_pTimeLine);
        m_audioLines.push_back(std::move(line));
        if (!ReportHResult(hr, QStringLiteral("Create AudioTimeline")))
            return false;
    }
    const double fd = m_dFrameDuration;
    const int startFrame = CPlayTask::TruncateFrames(startMs / fd + 0.5);
    // Each line takes only the tasks of its own track, with its own cursor from the play start.
    for (const auto& line : m_audioLines) {
        IPlayTimeLine* timeLine = line->m_pTimeLine.get();
        if (!timeLine)
            continue;
        timeLine->Reset(0);
        int cursor = 0;
        bool anyClip = false;
        for (const auto& source : tasks) {
            if (source->m_pTrack != line->m_pTrack)
                continue;
            CPlayTask task(*source);
            int relative = task.m_nStart - startFrame;
            if (!CutHeadTo(task, relative, cursor))
                continue;
            relative = task.m_nStart - startFrame;
            if (relative > cursor)
                timeLine->AddGap((relative - cursor) * fd * 0.001);
            std::shared_ptr<ISuperClip> clip;
            if (!ReportHResult(m_pBoard->CreateSuperClip(kBoardAudioStream, kSuperClipOptions, &clip),
                               QStringLiteral("Create 'Super Clip' object")))
                return false;
            if (!ReportHResult(clip->AddFragmentWithAudio(MovieOf(task), FramesToSeconds(task.m_nInPoint),
                                                          FramesToSeconds(task.m_nLength), BoardLevel(task.m_dLevel),
                                                          BoardFade(task.m_dFadeIn), BoardFade(task.m_dFadeOut),
                                                          kAudioMixMode),
                               QStringLiteral("Add Movie Fragment With Audio")))
                return false;
            if (!ReportAddMovie(timeLine->AddSuperClip(clip), task.GetPath()))
                return false;
            anyClip = true;
            double seconds = 0.0;
            // The cursor follows the line's real length, since the board may round clip lengths:
            // 2.0 s at 40 ms gives 50.5, so frame 50. Without a length it advances by the task
            // length.
            if (timeLine->GetLength(&seconds) == S_OK)
                cursor = CPlayTask::TruncateFrames(seconds * 1000.0 / fd + 0.5);
            else
                cursor = std::max(relative, cursor) + task.m_nLength;
        }
        // A line with no clip loses its time line, so SetAudioStates and Play skip it while the
        // track entry stays.
        if (!anyClip)
            line->m_pTimeLine.reset();
    }
    SetAudioStates(kTimeLinePrepared, QStringLiteral("Prepare AudioTimeLine failed"));
    return SetAudioStates(kTimeLinePaused, QStringLiteral("Paused AudioTimeLine failed"));
}

bool CPlaybackController::FillTitleTasks(double startMs, const CPlayTaskList::TaskArray& tasks)
{
    // Each title task is filled from the whole title list; one that gets no clips stays at rest
    // and is left out of Play and Stop.
    for (const auto& task : m_titleTasks) {
        if (!ReportHResult(task->Fill(startMs, tasks, m_dFrameDuration),
                           QStringLiteral("Fill title task object failed")))
            return false;
        if (!task->HasClips())
            continue;
        if (!ReportHResult(task->SetState(kTitleStep1), QStringLiteral("Prepare title task object failed"))
            || !ReportHResult(task->SetState(kTitleStep2), QStringLiteral("Fin prepare title task object failed"))
            || !ReportHResult(task->SetState(kTitlePause), QStringLiteral("Pause title task object failed")))
            return false;
    }
    return true;
}

bool CPlaybackController::Play()
{
    if (m_nState != kStatePrepared)
        return false;
    // The clock is read before any line starts; Poll and GetPosition measure the position from
    // this value in seconds.
    bool ok = ReportHResult(m_pBoard->GetTime(0, &m_dClockAtStart), QStringLiteral("Getting Board time failed"))
        && SetVideoState(kTimeLinePlaying, QStringLiteral("Put state for VTimeLine failed - Playing"))
        && SetAudioStates(kTimeLinePlaying, QStringLiteral("Start AudioTimeLine failed"));
    // Only tasks holding clips are started, matching FillTitleTasks, which prepared only those.
    for (std::size_t i = 0; ok && i < m_titleTasks.size(); ++i) {
        if (m_titleTasks[i]->HasClips())
            ok = ReportHResult(m_titleTasks[i]->SetState(kTitlePlay), QStringLiteral("Start title task objects failed"));
    }
    if (!ok) {
        // Left prepared, nothing could start or stop it again.
        Stop();
        return false;
    }
    // A new run reports the first clock failure again.
    m_clockErrors.Reset();
    m_nState = kStatePlaying;
    return true;
}

void CPlaybackController::Stop()
{
    // Without a board object the state stays 0, but the idle form is still restored.
    if (m_nState != kStateNoBoard)
        m_nState = kStateStopped;
    ReturnToIdle();
}

void CPlaybackController::ReturnToIdle()
{
    // Order matters: the video line returns to idle first. Tasks whose tracks are gone are dropped
    // before any title player is touched. Audio lines are stopped before they are deleted.
    SetVideoState(kTimeLineStopped, QStringLiteral("Put state for VTimeLine failed - Stopped"));
    ResetVideoTimeLine();
    DropTitleTasksOfFreedTracks();
    for (const auto& task : m_titleTasks) {
        if (task->HasClips())
            ReportHResult(task->SetState(kTitleStop), QStringLiteral("Stop title task objects failed"));
    }
    // Fresh players for the at-rest preview; a player stopped after a run is not reused.
    RenewTitleTasks();
    PrepareTitlePreview();
    SetAudioStates(kTimeLineStopped, QStringLiteral("Stop AudioTimeLine failed"));
    DeleteAudioTrackLines();
}

int CPlaybackController::Poll()
{
    if (m_nState != kStatePlaying)
        return m_nState;
    double clock = 0.0;
    // The latch reports a clock failure once; either way a failing clock ends the run.
    if (!m_clockErrors.Report(m_pBoard->GetTime(0, &clock), QStringLiteral("Getting Board time failed")))
        Stop();
    else if ((clock - m_dClockAtStart) * 1000.0 + m_dPlayStart > m_dPlayEnd)
        Stop();
    return m_nState;
}

double CPlaybackController::GetPosition()
{
    double clock = 0.0;
    // The state is not checked, so while idle the value comes from the last Play's clock.
    if (!m_pBoard || m_pBoard->GetTime(0, &clock) != S_OK)
        return m_dPlayStart;
    return std::min((clock - m_dClockAtStart) * 1000.0 + m_dPlayStart, m_dPlayEnd);
}

bool CPlaybackController::ShowFrame(const CPlayMapEntry& entry, double timeMs, int frame, double frameDurationMs)
{
    (void)timeMs;
    // A frame appended to a prepared or playing line would play inside the programme.
    if (m_nState != kStateStopped || !m_pBoard || !m_pVideoTimeLine)
        return false;
    const std::shared_ptr<IQelPlayMovie>& movie = entry.GetMovie();
    if (!movie)
        return false;
    // FramesToSeconds below uses this duration: frame 50 at 40 ms starts 2.0 s into the movie and
    // lasts 0.04 s.
    m_dFrameDuration = UsableFrameDuration(frameDurationMs);
    // The frame takes the place of the one shown before: an idle line that gained a clip with each
    // frame would grow for the whole session and keep every movie it ever showed.
    std::shared_ptr<ISuperClip> clip;
    // Each step runs only when the one before succeeded.
    return m_stillErrors.Report(m_pVideoTimeLine->Reset(0), QStringLiteral("Reseting Video TimeLine"))
        && m_stillErrors.Report(m_pBoard->CreateSuperClip(kBoardVideoStreams, kSuperClipOptions, &clip),
                                QStringLiteral("Create 'Super Clip' object"))
        && m_stillErrors.Report(clip->AddFragment(movie, FramesToSeconds(frame), FramesToSeconds(1)),
                                QStringLiteral("Add Movie Fragment"))
        && m_stillErrors.Report(m_pVideoTimeLine->AddSuperClip(clip), QStringLiteral("Add Movie ") + entry.GetPath());
}

void CPlaybackController::ResetIdleVideoLine()
{
    if (m_nState == kStateStopped)
        ResetVideoTimeLine();
}

bool CPlaybackController::RebuildTitleTasks(const std::vector<std::unique_ptr<CTrack>>* tracks, double timeMarkMs)
{
    // Old tasks and the count go first, so a null tracks pointer leaves no title task.
    m_titleTasks.clear();
    m_nTitleTaskCount = 0;
    if (!tracks)
        return false;
    for (const auto& track : *tracks) {
        if (!track->IsMovingTitle() && !track->IsSlideTitle())
            continue;
        auto task = std::make_unique<CTitleTask>(m_pBoard, track.get(), timeMarkMs);
        // A task without its track or its player is not kept and not counted.
        if (task->GetTrack() && task->HasPlayer()) {
            m_titleTasks.push_back(std::move(task));
            ++m_nTitleTaskCount;
        }
    }
    // With no title task there is nothing to prepare, and the result is true.
    return m_nTitleTaskCount == 0 || PrepareTitlePreview();
}

bool CPlaybackController::RenewTitleTasks()
{
    DropTitleTasksOfFreedTracks();
    std::vector<std::unique_ptr<CTitleTask>> renewed;
    // Each task is stopped and replaced by a fresh one for the same track and time mark;
    // replacements without a player are dropped. The count from the last rebuild is not changed.
    for (const auto& task : m_titleTasks) {
        ReportHResult(task->SetState(kTitleStop), QStringLiteral("Stop title task object failed"));
        auto fresh = std::make_unique<CTitleTask>(m_pBoard, task->GetTrack(), task->m_dTimeMark);
        if (fresh->GetTrack() && fresh->HasPlayer())
            renewed.push_back(std::move(fresh));
    }
    m_titleTasks = std::move(renewed);
    return true;
}

bool CPlaybackController::PrepareTitlePreview()
{
    DropTitleTasksOfFreedTracks();
    for (const auto& task : m_titleTasks) {
        // A slide title gets an empty stretch of one frame delta in seconds, a moving title one of
        // its track's travel extent; then the at-rest order 2, 1, 4.
        const HRESULT empty = task->GetSlideShowTitle()
            ? task->GetSlideShowTitle()->AddEmpty(g_dFrameDelta * 0.001)
            : task->GetMovableTitle()->AddEmpty(task->GetTrack()->GetTitleTravelExtent());
        const bool ok = ReportHResult(empty, QStringLiteral("Add empty data to title task object failed"))
            && ReportHResult(task->SetState(kTitleStep2), QStringLiteral("Preparing title task object failed"))
            && ReportHResult(task->SetState(kTitleStep1), QStringLiteral("Fin prepare title task object failed"))
            && ReportHResult(task->SetState(kTitlePlay), QStringLiteral("Start title task objects failed"));
        // One failing task clears all of them, so the preview never runs with only part of the
        // title tracks.
        if (!ok) {
            m_titleTasks.clear();
            ShowTitleBox(QStringLiteral("Prepare title tracks preview failed"), QStringLiteral("PreparePreviewTTL"));
            return false;
        }
    }
    return true;
}

const std::vector<std::unique_ptr<CTitleTask>>& CPlaybackController::GetTitleTasks()
{
    DropTitleTasksOfFreedTracks();
    return m_titleTasks;
}

void CPlaybackController::DropTitleTasksOfFreedTracks()
{
    if (!m_pLiveState)
        return;
    // Compared by address only: a freed track is never read. A track that took a freed one's place
    // counts only when it is of the same kind.
    std::erase_if(m_titleTasks, [this](const std::unique_ptr<CTitleTask>& task) {
        const int index = m_pLiveState->IndexOfTrack(task->GetTrack());
        // An index below 0 means the track left the project; a different kind at that address
        // means another track took its memory.
        return index < 0 || m_pLiveState->GetTrack(index)->GetKind() != task->GetTrackKind();
    });
}

#pragma once
// The one object that drives the board: it owns the board object, the video time line, one audio time
// line per audio track while something plays, and one title task per title track.
//
// It prepares the board from a play-task list, starts and stops playback, reports the play position
// from the board clock, and keeps the board showing something while idle: the video time line stays
// playing, so that a single frame put on it (ShowFrame, the still preview) appears at once, and the
// title players stay prepared at rest for the title preview.
//
// States: 0 no board object, 1 prepared, 2 playing, 4 stopped (idle). Every start that does not reach
// playing, and every stop, brings the board back to its idle form: the video time line emptied and
// playing, no audio time line, fresh title players at rest.
//
// Title tasks observe tracks of the project. Give the controller the live project state
// (SetLiveTracks): a task whose track has left it is dropped before anything touches that track.
#include "model/project/ProjectState.h"
#include "playback/AudioTrackLine.h"
#include "playback/ErrorReportLatch.h"
#include "playback/PlayTaskList.h"
#include "playback/TitleTask.h"

#include <QString>

#include <memory>
#include <vector>

class CPlayMapEntry;
class CTrack;
class IBoardControl;
class IPlayTimeLine;

class CPlaybackController
{
public:
    static constexpr int kStateNoBoard = 0;
    static constexpr int kStatePrepared = 1;
    static constexpr int kStatePlaying = 2;
    static constexpr int kStateStopped = 4;

    // Creates the board object and, while g_bBoardPresent is set, sets the board up ("Getting
    // Resources" on failure, which turns g_bBoardPresent off for the rest of the run).
    CPlaybackController();
    virtual ~CPlaybackController();
    CPlaybackController(const CPlaybackController&) = delete;
    CPlaybackController& operator=(const CPlaybackController&) = delete;

    // Loads the list's video, audio and title tasks onto the board for the window [startMs, endMs];
    // audioTracks are the tracks the list's build found sound on. True: state 1. False: the state
    // stays and the board is back in its idle form (nothing is touched when start > end or without
    // a board).
    bool Prepare(double startMs, double endMs, const CPlayTaskList& list, double frameDurationMs,
                 const std::vector<CTrack*>& audioTracks);
    // Starts what Prepare loaded (state 1 only). True: state 2. A failing call stops everything: the
    // controller is then idle (state 4) and ready for the next start.
    bool Play();
    // Back to idle (state 4) from any state.
    void Stop();
    // The state; while playing it first reads the clock and stops by itself when the clock fails
    // (reported once) or the position has passed the play end.
    int Poll();
    // The play position in ms: play start + board seconds since Play, never beyond the play end; the
    // play start when the clock cannot be read.
    double GetPosition();
    // Shows one frame (frame number of the entry's movie) on the idle video time line, in place of
    // what it showed before (the line is reset, then the frame appended). Only while idle; failures
    // are reported once until the step succeeds again.
    bool ShowFrame(const CPlayMapEntry& entry, double timeMs, int frame, double frameDurationMs);
    // While idle: the video time line empties (and plays on), letting go of the frame it shows.
    void ResetIdleVideoLine();
    // New title tasks for the title tracks among tracks, prepared at rest; false without tracks or
    // when the preview preparation failed (then no title task remains).
    bool RebuildTitleTasks(const std::vector<std::unique_ptr<CTrack>>* tracks, double timeMarkMs);

    // The project state whose tracks are live (not owned); null: no check.
    void SetLiveTracks(const CProjectState* state) { m_pLiveState = state; }
    // Drops every title task (their tracks are about to go).
    void DeleteTitleTasks() { m_titleTasks.clear(); }

    // The state without reading the clock.
    int GetState() const { return m_nState; }
    IBoardControl* GetBoard() const { return m_pBoard.get(); }
    // The video time line (the still preview appends to it while idle); null without a board.
    IPlayTimeLine* GetVideoTimeLine() const { return m_pVideoTimeLine.get(); }
    // The title tasks whose tracks are still in the project (for the title preview).
    const std::vector<std::unique_ptr<CTitleTask>>& GetTitleTasks();
    // Tasks made by the last rebuild.
    int GetTitleTaskCount() const { return m_nTitleTaskCount; }
    const std::vector<std::unique_ptr<CAudioTrackLine>>& GetAudioTrackLines() const { return m_audioLines; }
    double GetPlayStart() const { return m_dPlayStart; }
    double GetPlayEnd() const { return m_dPlayEnd; }
    double GetFrameDuration() const { return m_dFrameDuration; }

private:
    int SetUpBoard();
    bool BuildVideoTimeLine(double startMs, const CPlayTaskList::TaskArray& tasks);
    bool BuildAudioTimeLines(double startMs, const CPlayTaskList::TaskArray& tasks,
                             const std::vector<CTrack*>& audioTracks);
    bool FillTitleTasks(double startMs, const CPlayTaskList::TaskArray& tasks);
    bool RenewTitleTasks();
    bool PrepareTitlePreview();
    void ResetVideoTimeLine();
    bool SetVideoState(int state, const QString& context);
    bool SetAudioStates(int state, const QString& context);
    void DeleteAudioTrackLines() { m_audioLines.clear(); }
    // Steps 2 to 5 of Stop: the board's idle form, whatever the state.
    void ReturnToIdle();
    void DropTitleTasksOfFreedTracks();
    double FramesToSeconds(int frames) const { return frames * m_dFrameDuration * 0.001; }

    int m_nState = kStateNoBoard;
    std::shared_ptr<IBoardControl> m_pBoard;
    std::shared_ptr<IPlayTimeLine> m_pVideoTimeLine;
    std::vector<std::unique_ptr<CAudioTrackLine>> m_audioLines;
    std::vector<std::unique_ptr<CTitleTask>> m_titleTasks;
    int m_nTitleTaskCount = 0;
    double m_dClockAtStart = 0.0; // s
    double m_dPlayStart = 0.0;    // ms
    double m_dPlayEnd = 0.0;      // ms
    double m_dFrameDuration = 0.0;
    const CProjectState* m_pLiveState = nullptr;
    CErrorReportLatch m_clockErrors;
    CErrorReportLatch m_stillErrors;
};

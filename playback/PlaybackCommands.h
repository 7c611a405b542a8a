#pragma once
// The main frame's playback commands: Play, Stop, Rewind, the frame steps and Play Clip, the 100 ms
// poll that moves the current time with the board clock and pages the work area, and the still
// picture of the frame under the current time while nothing plays.
//
// The frame owns this object beside the playback controller and the play map (both must outlive
// it), routes its commands and enable rules here and wires in the document, the thumbnail worker,
// the tracks view's preview timer and the Wait Playback Start dialog (each may be absent).
//
// Idle work (the preview timer and the thumbnail worker) is paused when a start begins and resumed
// exactly once when it ends: at the natural end, by Stop, or at once when the start does not reach
// playing.
#include "model/document/StrovanderDoc.h"
#include "playback/ErrorReportLatch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class CFilm;
class CPlaybackController;
class CPlayMap;
class CTrack;
class IPlaybackStartPrompt;
class IStillPreviewControl;
class IThumbnailWorkerControl;

class CPlaybackCommands : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 100;

    CPlaybackCommands(CPlaybackController& controller, CPlayMap& playMap, QObject* parent = nullptr);
    ~CPlaybackCommands() override;
    CPlaybackCommands(const CPlaybackCommands&) = delete;
    CPlaybackCommands& operator=(const CPlaybackCommands&) = delete;

    // ---- wiring (none owned)
    // The project that plays. Its title tasks are rebuilt whenever its state is replaced (undo, redo,
    // clearing, a default project), or when playback ends if that happened while playing.
    void SetDocument(CStrovanderDoc* doc);
    CStrovanderDoc* GetDocument() const { return m_doc; }
    void SetThumbnailWorker(IThumbnailWorkerControl* worker) { m_pWorker = worker; }
    void SetStillPreview(IStillPreviewControl* preview) { m_pPreview = preview; }
    // Asked when "Playback Start Type" is 0; without one a prepared playback starts at once.
    void SetStartPrompt(IPlaybackStartPrompt* prompt) { m_pPrompt = prompt; }
    CPlaybackController& Controller() { return m_controller; }
    CPlayMap& PlayMap() { return m_playMap; }

    // ---- commands
    void OnPlay();
    void OnStop();
    void OnRewind();
    void OnPreviousFrame();
    void OnNextFrame();
    // Plays one clip from its start (a moving title from where it starts to travel in) to its end,
    // at once. Pauses and resumes the idle work itself.
    void PlayClip(const CFilm& clip);

    // ---- enable rules
    bool CanPlay();
    bool CanStop();
    bool CanRewind();
    bool CanPreviousFrame() const;
    bool CanNextFrame() const;
    bool CanPlayClip() const;
    bool IsPlaying();

    // ---- the play window
    // The selection range when one is set (from the current time when that lies in it); otherwise
    // from the current time when it lies inside an audible clip, else from the earliest audible clip
    // (a moving-title track offers the current time), to the last audible clip end after the current
    // time; -1.0 for the end when nothing ends after it.
    double GetPlayStart(bool anyTrackSolo) const;
    double GetPlayEnd(bool anyTrackSolo) const;
    // A clip of a shown track (audible or not) overlaps the open interval (start, end).
    bool HasClipsInInterval(double startMs, double endMs) const;
    void SetPlayInterval(double startMs, double endMs);
    double GetPlayIntervalStart() const { return m_dPlayStart; }
    double GetPlayIntervalEnd() const { return m_dPlayEnd; }
    bool IsStoppedByUser() const { return m_bStoppedByUser; }

    // ---- the poll
    // The current time to the play start (the work area follows when it lies outside), then the poll
    // timer; true when it runs.
    bool StartPlaybackTimer();
    // One poll step (the timer's tick).
    void OnPollTimer();
    bool IsPollTimerActive() const { return m_pollTimer.isActive(); }

    // ---- the still picture while idle
    // True when the board's idle video time line may take another frame (it holds two frames or
    // less; one that ran dry first gets a gap that brings it level with the clock).
    bool CheckPreviewRestTime();
    // Shows that frame of the source on the board.
    bool PreviewSourceFragment(QString path, double positionMs, int frame);

    // ---- the project is cleared or replaced
    // Every player of the play map goes, and the idle line lets go of the frame it shows, so that no
    // file of the old project stays open through the board; the preview shows the next frame anew.
    void ClearPlayMap();
    // A clip about to enter the project: the first movie clip gives the project's movie frame size.
    void SetVideoSizeFromClip(const CFilm& clip);

    // ---- title tasks
    // The controller's title tasks for the document's tracks at that time (after a project was read,
    // the navigation strip first shown, title tracks applied); held back until playback ends.
    void RebuildTitleTasks(double timeMarkMs);

    // The current time moves frames frame durations; direction > 0 holds it within the project and
    // pages forward when it leaves the work area, direction < 0 holds it at 0 and pages backward, 0
    // neither. Read-out and repaint follow. (Shared with the tracks view's wheel and shuttle.)
    static void StepCurrentTime(CStrovanderDoc& doc, int direction, int frames);

private:
    void StartPlayback();
    // A start that did not reach playing: controller idle, idle work resumed.
    void EndWithoutPlaying();
    void PauseIdleWork();
    void ResumeIdleWork();
    void OnStateReplaced();
    void OnDocumentDestroyed();
    void RebuildTitleTasksNow(double timeMarkMs);
    bool TakesPart(const CTrack& track, bool anyTrackSolo) const;

    CPlaybackController& m_controller;
    CPlayMap& m_playMap;
    QPointer<CStrovanderDoc> m_doc;
    IThumbnailWorkerControl* m_pWorker = nullptr;
    IStillPreviewControl* m_pPreview = nullptr;
    IPlaybackStartPrompt* m_pPrompt = nullptr;
    QTimer m_pollTimer;
    double m_dPlayStart = 0.0;
    double m_dPlayEnd = 0.0;
    bool m_bStoppedByUser = false;
    bool m_bWorkerPaused = false;
    bool m_bTitleRebuildPending = false;
    CErrorReportLatch m_previewErrors;
};

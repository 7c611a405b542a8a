#pragma once
// The link between one title track (moving title or slide show) and the board's title player that
// draws its pictures into the track's title region.
//
// The playback controller owns the tasks: it makes one per title track, feeds it the title play tasks
// of a play window (Fill), changes its player's state, and keeps it prepared at rest while idle. The
// tracks view's slide-show preview asks it which picture lies under the current time.
//
// The track is observed, not owned: the controller drops a task whose track has left the project.
#include "playback/PlayTaskList.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class CTrack;
class IBoardControl;
class IMovableTitle;
class ISlideShowTitle;

class CTitleTask
{
public:
    // An empty task: no track, no player.
    CTitleTask();
    // Makes the player that fits the track (a moving-title player for a moving-title track, a
    // slide-show player for a slide-show track) over the track's title region. Without a board or a
    // track, or when the board refuses the player, the task keeps no track and no player.
    CTitleTask(std::shared_ptr<IBoardControl> board, CTrack* track, double timeMarkMs);
    ~CTitleTask();
    CTitleTask(const CTitleTask&) = delete;
    CTitleTask& operator=(const CTitleTask&) = delete;

    // Queues the title play tasks of this task's track from startMs: empty stretches for the gaps,
    // the pictures, and a closing empty stretch. 0 on success, 1 at the first failing call.
    int Fill(double startMs, const CPlayTaskList::TaskArray& tasks, double frameDurationMs);
    // The player's SetState; 1 for a task without a player of its track's kind.
    int SetState(int state);
    // The path of the picture of the track's first clip that covers the frame at timeMs; "" for none.
    QString GetTitleSourceAt(double timeMs) const;

    // Pixels a moving title travels in ms at speed (pixels per field).
    static int ToPixels(double ms, double speed);
    // The task's in-point and length in pixels of travel.
    static void GetPixelRange(const CPlayTask& task, double frameDurationMs, double speed, int& inPixels,
                              int& lengthPixels);
    // The task's length and its fades in seconds, the fades less what the play window cut off the
    // clip and kept within the length.
    static void GetFades(const CPlayTask& task, double frameDurationMs, double& lengthS, double& fadeInS,
                         double& fadeOutS);

    CTrack* GetTrack() const { return m_pTrack; }
    // The kind the track had when the task was made.
    quint32 GetTrackKind() const { return m_nTrackKind; }
    bool HasPlayer() const { return m_pMovableTitle || m_pSlideShowTitle; }
    bool HasClips() const { return m_bHasClips; }
    const std::shared_ptr<IMovableTitle>& GetMovableTitle() const { return m_pMovableTitle; }
    const std::shared_ptr<ISlideShowTitle>& GetSlideShowTitle() const { return m_pSlideShowTitle; }

    // The current time when the task was made; the slide-show preview moves it on.
    double m_dTimeMark = 0.0;
    // The picture the slide-show preview showed last; empty at first.
    QString m_strLastPreviewPath;

private:
    CTrack* m_pTrack = nullptr;
    quint32 m_nTrackKind = 0;
    std::shared_ptr<IMovableTitle> m_pMovableTitle;
    std::shared_ptr<ISlideShowTitle> m_pSlideShowTitle;
    bool m_bHasClips = false;
};

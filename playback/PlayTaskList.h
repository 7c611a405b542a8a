#pragma once
// The play tasks of one play window: the video tasks flattened into one sequence without overlaps (the
// first playing video track, its gaps filled from the other video tracks), and the audio and title
// tasks cut to the window. Built for one Play or Play Clip command and destroyed when it ends; it owns
// its tasks, and they observe tracks and play-map entries that outlive the command.
//
// No task has a length below one frame: a stretch that rounds to nothing, lies outside its source or
// only touches the window's edge is left out.
#include "playback/PlayTask.h"

#include <memory>
#include <vector>

class CFilm;
class CPlayMap;
class CTrack;

class CPlayTaskList
{
public:
    using TaskArray = std::vector<std::unique_ptr<CPlayTask>>;

    CPlayTaskList();
    CPlayTaskList(double startMs, double endMs, double frameDurationMs, const CPlayMap* playMap);
    ~CPlayTaskList();
    CPlayTaskList(const CPlayTaskList&) = delete;
    CPlayTaskList& operator=(const CPlayTaskList&) = delete;

    // The window in ms and in frames (rounded); a frame duration that is not a positive number counts
    // as 40 ms.
    void SetPlayWindow(double startMs, double endMs, double frameDurationMs, const CPlayMap* playMap);

    // Fills the lists from the shown, audible tracks. outAudioTracks and outTitleTracks receive the
    // tracks that have something to play, in the order of their first task. False when no clip of the
    // window can play, or in the compatible mode (which plays nothing; the lists then hold what was
    // collected).
    bool Build(bool compatibleMode, const std::vector<std::unique_ptr<CTrack>>& tracks, bool anyTrackSolo,
               std::vector<CTrack*>& outAudioTracks, std::vector<CTrack*>& outTitleTracks);
    // One task for one clip, with the clip's own level and fades, not cut to the window (Play Clip).
    // False for a clip that cannot play or whose source has no player.
    bool MakeSingleClipTask(const CFilm& clip, std::vector<CTrack*>& outAudioTracks);

    // A still picture on a video track never plays; everything else does.
    static bool IsPlayableClip(const CFilm& clip);

    const TaskArray& GetVideoTasks() const { return m_videoTasks; }
    const TaskArray& GetAudioTasks() const { return m_audioTasks; }
    const TaskArray& GetTitleTasks() const { return m_titleTasks; }
    int GetStartFrame() const { return m_nStartFrame; }
    int GetEndFrame() const { return m_nEndFrame; }
    double GetFrameDuration() const { return m_dFrameDuration; }
    double GetStartTime() const { return m_dStartTime; }
    double GetEndTime() const { return m_dEndTime; }

private:
    int CollectTasks(const std::vector<std::unique_ptr<CTrack>>& tracks, bool anyTrackSolo);
    // A task for the clip on its track with the given level, fades, in-point and source length, and
    // its play-map entry; null when the clip has no source or its source no entry.
    std::unique_ptr<CPlayTask> MakeTask(const CFilm& clip, CTrack* track, double level, double fadeIn,
                                        double fadeOut, double inPointMs, double sourceLengthMs) const;
    void FlattenVideoTasks();
    // Fills the gaps of the playing track's list from the collected tasks, using them up; O(n log n).
    void FillGaps(TaskArray& list, TaskArray& collected) const;
    void ClipTasksToWindow(TaskArray& list, std::vector<CTrack*>& outTracks) const;
    static void ClipTask(CPlayTask& task, int from, int to);

    TaskArray m_audioTasks;
    TaskArray m_videoTasks;
    TaskArray m_titleTasks;
    int m_nStartFrame = 0;
    int m_nEndFrame = 0;
    double m_dFrameDuration = 40.0;
    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    const CPlayMap* m_pPlayMap = nullptr;
};

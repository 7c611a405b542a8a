// Play tasks and the lists built for a play window: frame rounding, flattening of the video tracks,
// cutting to the window, which clips take part, and that no task ever has a length below one frame.
#include "tests/playback/PlaybackFixture.h"

#include "model/project/UndoManager.h"
#include "playback/PlayTaskList.h"

#include <algorithm>
#include <random>

namespace {

using namespace PlaybackTest;

struct TaskShape
{
    int track;
    int start;
    int length;
    int inPoint;
    bool operator==(const TaskShape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TaskShape& t)
{
    return out << "{track " << t.track << ", start " << t.start << ", length " << t.length << ", in " << t.inPoint
               << "}";
}

// The video list built the plain way, gap by gap: the playing track's tasks cut behind one another,
// then the first gap filled from the first collected task that covers part of it, starting again
// from the head after every piece, and one frame of picture at the start when the window begins in
// a gap. Slow, but plainly right: the list's own build must give exactly its result.
namespace GapByGap {

using TaskArray = CPlayTaskList::TaskArray;

void Cut(CPlayTask& task, int from, int to)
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

bool FillFromOtherTracks(TaskArray& list, size_t index, int from, int to, const TaskArray& collected)
{
    for (const auto& task : collected) {
        if (!(task->m_nStart < to && task->GetEnd() > from))
            continue;
        auto copy = std::make_unique<CPlayTask>(*task);
        Cut(*copy, from, to);
        if (copy->m_nLength <= 0)
            continue;
        list.insert(list.begin() + std::ptrdiff_t(index), std::move(copy));
        return true;
    }
    return false;
}

bool FillNextGap(TaskArray& list, const TaskArray& collected, int startFrame, int endFrame)
{
    int cursor = startFrame;
    for (size_t i = 0; i < list.size(); ++i) {
        const int start = list[i]->m_nStart;
        if (start - cursor > 0 && FillFromOtherTracks(list, i, cursor, start, collected))
            return false;
        cursor = start + list[i]->m_nLength;
    }
    if (cursor < endFrame && FillFromOtherTracks(list, list.size(), cursor, endFrame, collected))
        return false;
    if (!list.empty() && list.front()->m_nStart > startFrame) {
        auto copy = std::make_unique<CPlayTask>(*list.front());
        copy->m_nStart = startFrame;
        copy->m_nLength = 1;
        copy->LimitToSourceLength();
        if (copy->m_nLength > 0)
            list.insert(list.begin(), std::move(copy));
    }
    return true;
}

TaskArray Flatten(const TaskArray& collected, int startFrame, int endFrame)
{
    TaskArray flat;
    if (collected.empty())
        return flat;
    const CTrack* playing = collected.front()->m_pTrack;
    int cursor = startFrame;
    for (const auto& task : collected) {
        if (cursor >= endFrame || task->m_pTrack != playing || task->m_nStart > endFrame)
            break;
        if (task->GetEnd() < startFrame)
            continue;
        auto copy = std::make_unique<CPlayTask>(*task);
        Cut(*copy, cursor, endFrame);
        if (copy->m_nLength <= 0)
            continue;
        cursor = copy->GetEnd();
        flat.push_back(std::move(copy));
    }
    while (!FillNextGap(flat, collected, startFrame, endFrame)) {
    }
    return flat;
}

} // namespace GapByGap

class PlayTaskListTest : public PlaybackFixture
{
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        movie = AddSource(Media().movie, CSrc::kVideo | CSrc::kAudio | CSrc::kMovie, 4000.0);
        sound = AddSource(Media().sound, CSrc::kAudio | CSrc::kMovie, 4000.0);
        slide = AddSource(Media().slide, CSrc::kVideo, 0.0);
    }

    // A movie clip whose source is long enough for any window of these tests.
    CFilm* AddLongClip(int track, double start, double duration, double inPoint = 0.0)
    {
        CFilm* clip = AddClip(track, movie, start, duration, inPoint);
        clip->m_dSourceLength = 100000.0;
        return clip;
    }

    bool Build(CPlayTaskList& list, double startMs, double endMs, bool compatible = false)
    {
        list.SetPlayWindow(startMs, endMs, 40.0, &map);
        return list.Build(compatible, doc->m_state.GetTracks(), doc->m_state.IsAnyTrackSolo(), audioTracks,
                          titleTracks);
    }

    std::vector<TaskShape> Shapes(const CPlayTaskList::TaskArray& tasks) const
    {
        std::vector<TaskShape> shapes;
        for (const auto& task : tasks)
            shapes.push_back({doc->m_state.IndexOfTrack(task->m_pTrack), task->m_nStart, task->m_nLength,
                              task->m_nInPoint});
        return shapes;
    }

    std::vector<CTrack*> audioTracks;
    std::vector<CTrack*> titleTracks;
};

TEST_F(PlayTaskListTest, WindowAndTaskRoundToWholeFrames)
{
    CPlayTaskList list(0.0, 1000.0, 40.0, &map);
    EXPECT_EQ(list.GetStartFrame(), 0);
    EXPECT_EQ(list.GetEndFrame(), 25);

    CPlayTaskList noDuration(1000.0, 2020.0, 0.0, &map);
    EXPECT_EQ(noDuration.GetFrameDuration(), 40.0);
    EXPECT_EQ(noDuration.GetStartFrame(), 25);
    EXPECT_EQ(noDuration.GetEndFrame(), 51);

    // The in-point rounds up to frame 1 (10 ms late); start and length follow that error.
    const CPlayTask task(1000.0, 30.0, 500.0, 40.0, nullptr, nullptr, 10000.0, 1.0, 0.0, 0.0);
    EXPECT_EQ(task.m_nInPoint, 1);
    EXPECT_EQ(task.m_nStart, 25);
    EXPECT_EQ(task.m_nLength, 12);
    EXPECT_EQ(task.m_nSourceLength, 250);

    // The source ends before the stretch does: in-point + length stays within it.
    const CPlayTask cut(0.0, 3000.0, 2000.0, 40.0, nullptr, nullptr, 4010.0, 1.0, 0.0, 0.0);
    EXPECT_EQ(cut.m_nSourceLength, 100);
    EXPECT_EQ(cut.m_nInPoint + cut.m_nLength, 100);

    // Values no frame count can hold stay where sums of them cannot overflow.
    EXPECT_EQ(CPlayTask::TruncateFrames(1e300), 1 << 29);
    EXPECT_EQ(CPlayTask::TruncateFrames(-1e300), -(1 << 29));
    EXPECT_EQ(CPlayTask::TruncateFrames(std::nan("")), 0);
    EXPECT_EQ(CPlayTask::TruncateFrames(-2.7), -2);
}

// A Play holds a task for every clip of its window, each in a block of its own: the task keeps
// numbers and pointers only (seven words), and its path is the one of its play-map entry.
TEST_F(PlayTaskListTest, TaskIsSmallAndTakesItsPathFromItsEntry)
{
    EXPECT_LE(sizeof(CPlayTask), 7 * sizeof(void*)) << "a task holds no string of its own";
    const CPlayTask alone(0.0, 0.0, 400.0, 40.0, nullptr, nullptr, 1000.0, 1.0, 0.0, 0.0);
    EXPECT_TRUE(alone.GetPath().isEmpty()) << "a task without an entry has no path";

    AddLongClip(kVideo1, 0.0, 1000.0);
    CPlayTaskList list;
    ASSERT_TRUE(Build(list, 0.0, 1000.0));
    ASSERT_EQ(list.GetVideoTasks().size(), 1u);
    const CPlayTask& task = *list.GetVideoTasks().front();
    ASSERT_NE(task.m_pEntry, nullptr);
    EXPECT_EQ(task.GetPath(), movie->m_strPath) << "the path the board's messages name";
}

// Video tracks 1 (frames 0-50 and 100-150) and 2 (frames 40-120): the first track plays, the second
// fills its gap, and a window that starts where no track has picture begins with one frame of it.
TEST_F(PlayTaskListTest, VideoTracksFlattenIntoOneSequence)
{
    struct Case
    {
        const char* name;
        bool secondTrack;
        double startMs;
        std::vector<TaskShape> expected;
    };
    const Case cases[] = {
        {"whole window", true, 0.0, {{kVideo1, 0, 50, 0}, {kVideo2, 50, 50, 10}, {kVideo1, 100, 50, 0}}},
        {"window from frame 60", true, 2400.0, {{kVideo2, 60, 40, 20}, {kVideo1, 100, 50, 0}}},
        {"window from frame 45", true, 1800.0, {{kVideo1, 45, 5, 45}, {kVideo2, 50, 50, 10}, {kVideo1, 100, 50, 0}}},
        {"no picture at the start", false, 3200.0, {{kVideo1, 80, 1, 0}, {kVideo1, 100, 50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track(kVideo1)->DeleteAllClips();
        Track(kVideo2)->DeleteAllClips();
        AddLongClip(kVideo1, 0.0, 2000.0);
        AddLongClip(kVideo1, 4000.0, 2000.0);
        if (c.secondTrack)
            AddLongClip(kVideo2, 1600.0, 3200.0);
        CPlayTaskList list;
        ASSERT_TRUE(Build(list, c.startMs, 6000.0));
        EXPECT_EQ(Shapes(list.GetVideoTasks()), c.expected);
        EXPECT_TRUE(list.GetAudioTasks().empty());
    }
}

// Random projects on three video tracks (clips touching, apart and overlapping their neighbours'
// frames after rounding, sources too short for their clips, hidden and muted tracks) and random
// windows: the video list is the one that filling gap by gap builds, task for task.
TEST_F(PlayTaskListTest, GapFillingInOneSweepGivesTheListOfFillingGapByGap)
{
    CTrack* third = doc->m_state.AppendTrack(std::make_unique<CTrack>(CTrack::kBVideo, 48));
    const int tracks[] = {kVideo1, kVideo2, doc->m_state.IndexOfTrack(third)};
    std::mt19937 random(20240517);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    int filledPieces = 0;
    for (int project = 0; project < 300; ++project) {
        SCOPED_TRACE(testing::Message() << "project " << project);
        for (const int index : tracks) {
            CTrack* track = Track(index);
            track->DeleteAllClips();
            track->m_bShown = !chance(0.1);
            track->m_nState = chance(0.1) ? CTrack::kStateMute : CTrack::kStateNormal;
            double at = uniform(0.0, 3000.0);
            const int clips = int(uniform(0.0, 12.0));
            for (int i = 0; i < clips; ++i) {
                const double duration = chance(0.1) ? uniform(1.0, 40.0) : uniform(40.0, 4000.0);
                CFilm* clip = AddClip(index, movie, at, duration, chance(0.3) ? 0.0 : uniform(0.0, 3000.0));
                if (clip)
                    clip->m_dSourceLength = chance(0.2) ? uniform(0.0, 5000.0) : 100000.0;
                at += duration + (chance(0.3) ? 0.0 : uniform(0.0, 3000.0));
            }
        }
        const double frame = chance(0.5) ? 40.0 : 1000.0 / 29.97;
        const double start = chance(0.3) ? 0.0 : uniform(0.0, 20000.0);
        const double end = start + uniform(0.0, 40000.0);

        CPlayTaskList collected;
        collected.SetPlayWindow(start, end, frame, &map);
        collected.Build(true, doc->m_state.GetTracks(), doc->m_state.IsAnyTrackSolo(), audioTracks, titleTracks);
        const CPlayTaskList::TaskArray expected =
            GapByGap::Flatten(collected.GetVideoTasks(), collected.GetStartFrame(), collected.GetEndFrame());

        CPlayTaskList list;
        list.SetPlayWindow(start, end, frame, &map);
        list.Build(false, doc->m_state.GetTracks(), doc->m_state.IsAnyTrackSolo(), audioTracks, titleTracks);
        const CPlayTaskList::TaskArray& built = list.GetVideoTasks();
        ASSERT_EQ(built.size(), expected.size()) << "window " << start << " to " << end;
        for (size_t i = 0; i < built.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "task " << i);
            const CPlayTask& a = *built[i];
            const CPlayTask& b = *expected[i];
            EXPECT_EQ(TaskShape({doc->m_state.IndexOfTrack(a.m_pTrack), a.m_nStart, a.m_nLength, a.m_nInPoint}),
                      TaskShape({doc->m_state.IndexOfTrack(b.m_pTrack), b.m_nStart, b.m_nLength, b.m_nInPoint}));
            EXPECT_EQ(a.m_nSourceLength, b.m_nSourceLength);
            EXPECT_EQ(a.m_pEntry, b.m_pEntry);
            EXPECT_EQ(a.GetPath(), b.GetPath());
            if (i > 0 && a.m_pTrack != built.front()->m_pTrack)
                ++filledPieces;
        }
    }
    EXPECT_GT(filledPieces, 300) << "the projects must have gaps filled from other tracks";
}

TEST_F(PlayTaskListTest, AudioAndTitleTasksAreCutToTheWindow)
{
    AddClip(kAudio1, sound, 0.0, 3000.0);
    AddClip(kAudio2, sound, 5000.0, 1000.0); // wholly outside the window
    AddClip(kSlide, slide, 400.0, 1200.0);
    CPlayTaskList list;
    ASSERT_TRUE(Build(list, 600.0, 2600.0));
    EXPECT_EQ(Shapes(list.GetAudioTasks()), (std::vector<TaskShape>{{kAudio1, 15, 50, 15}}));
    EXPECT_EQ(Shapes(list.GetTitleTasks()), (std::vector<TaskShape>{{kSlide, 15, 25, 5}}));
    EXPECT_EQ(audioTracks, std::vector<CTrack*>{Track(kAudio1)});
    EXPECT_EQ(titleTracks, std::vector<CTrack*>{Track(kSlide)});
    EXPECT_EQ(list.GetTitleTasks().front()->m_pEntry, map.Find(Media().slide));
}

// Which tracks and clips take part: shown and audible tracks, clips that overlap the window (not only
// touch it), anything but a still picture on a video track, sources that have a player.
TEST_F(PlayTaskListTest, OnlyAudibleShownPlayableClipsTakePart)
{
    struct Case
    {
        const char* name;
        std::function<void(PlayTaskListTest&)> arrange;
        int video;
        int audio;
        int title;
    };
    const Case cases[] = {
        {"all", [](PlayTaskListTest&) {}, 1, 2, 1},
        {"muted audio 1", [](PlayTaskListTest& t) { t.Track(kAudio1)->m_nState = CTrack::kStateMute; }, 1, 1, 1},
        {"hidden audio 2", [](PlayTaskListTest& t) { t.Track(kAudio2)->m_bShown = false; }, 1, 1, 1},
        {"audio 1 solo", [](PlayTaskListTest& t) { t.Track(kAudio1)->m_nState = CTrack::kStateSolo; }, 0, 1, 0},
        {"a hidden solo track counts for nothing",
         [](PlayTaskListTest& t) {
             t.Track(kAudio1)->m_nState = CTrack::kStateSolo;
             t.Track(kAudio1)->m_bShown = false;
         },
         1, 1, 1},
        {"still on a video track",
         [](PlayTaskListTest& t) {
             t.Track(kVideo1)->DeleteAllClips();
             t.AddClip(kVideo1, t.slide, 0.0, 1000.0);
         },
         0, 2, 1},
        {"source without a player",
         [](PlayTaskListTest& t) { t.map.Clear(); },
         0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& track : doc->m_state.GetTracks()) {
            track->DeleteAllClips();
            track->m_nState = CTrack::kStateNormal;
            track->m_bShown = true;
        }
        if (!map.Find(Media().movie)) {
            map.AddSourceToPlayMap(*movie);
            map.AddSourceToPlayMap(*sound);
            map.AddSourceToPlayMap(*slide);
        }
        AddLongClip(kVideo1, 0.0, 1000.0);
        AddClip(kAudio1, sound, 0.0, 1000.0);
        AddClip(kAudio2, sound, 200.0, 1000.0);
        AddClip(kSlide, slide, 0.0, 1000.0);
        // Starts exactly at the window's end: not taken.
        AddClip(kAudio2, sound, 3000.0, 500.0);
        c.arrange(*this);
        CPlayTaskList list;
        const bool built = Build(list, 0.0, 3000.0);
        EXPECT_EQ(built, c.video + c.audio + c.title > 0);
        EXPECT_EQ(static_cast<int>(list.GetVideoTasks().size()), c.video);
        EXPECT_EQ(static_cast<int>(audioTracks.size()), c.audio);
        EXPECT_EQ(static_cast<int>(list.GetTitleTasks().size()), c.title);
    }
}

TEST_F(PlayTaskListTest, ClipEndingAtTheWindowStartIsNotTaken)
{
    AddClip(kAudio1, sound, 0.0, 1000.0);
    AddClip(kAudio2, sound, 3000.0, 1000.0);
    CPlayTaskList list;
    EXPECT_FALSE(Build(list, 1000.0, 3000.0));
    EXPECT_TRUE(list.GetAudioTasks().empty());
    EXPECT_TRUE(audioTracks.empty());
}

TEST_F(PlayTaskListTest, CompatibleModeBuildsNothingToPlay)
{
    AddLongClip(kVideo1, 0.0, 1000.0);
    CPlayTaskList compatible;
    EXPECT_FALSE(Build(compatible, 0.0, 1000.0, true));
    EXPECT_EQ(compatible.GetVideoTasks().size(), 1u); // collected, never played
    CPlayTaskList normal;
    EXPECT_TRUE(Build(normal, 0.0, 1000.0, false));
}

// Stretches that round to nothing, lie beyond their source or only touch the window never become
// tasks; across many windows every task has at least one frame, and the video tasks follow each
// other without overlap inside the window.
TEST_F(PlayTaskListTest, NoTaskHasALengthBelowOneFrame)
{
    AddLongClip(kVideo1, 0.0, 1010.0);
    AddLongClip(kVideo1, 1010.0, 990.0, 30.0);
    AddLongClip(kVideo1, 2000.0, 15.0); // less than half a frame
    AddLongClip(kVideo2, 500.0, 3000.0, 10.0);
    CFilm* beyond = AddClip(kVideo2, movie, 3600.0, 400.0, 5000.0); // in-point past the 4 s source
    (void)beyond;
    AddClip(kAudio1, sound, 20.0, 20.0);
    AddClip(kAudio1, sound, 100.0, 2000.0, 3990.0);
    AddClip(kAudio2, sound, 0.0, 3990.0);
    AddClip(kSlide, slide, 0.0, 10.0);
    AddClip(kSlide, slide, 1000.0, 1000.0);

    for (double start = 0.0; start < 4000.0; start += 130.0) {
        for (double end = start; end <= 4200.0; end += 170.0) {
            SCOPED_TRACE(testing::Message() << "window " << start << " to " << end);
            CPlayTaskList list;
            Build(list, start, end);
            for (const auto* tasks : {&list.GetVideoTasks(), &list.GetAudioTasks(), &list.GetTitleTasks()}) {
                for (const auto& task : *tasks) {
                    EXPECT_GE(task->m_nLength, 1);
                    EXPECT_LE(task->m_nInPoint + task->m_nLength, task->m_nSourceLength);
                    EXPECT_GE(task->m_nStart, list.GetStartFrame());
                    EXPECT_LE(task->GetEnd(), list.GetEndFrame());
                }
            }
            int cursor = list.GetStartFrame();
            for (const auto& task : list.GetVideoTasks()) {
                EXPECT_GE(task->m_nStart, cursor);
                cursor = task->GetEnd();
            }
        }
    }
}

TEST_F(PlayTaskListTest, SingleClipTaskUsesTheClipAlone)
{
    Track(kAudio1)->m_dVolume = 0.5;
    Track(kAudio1)->m_dFadeIn = 999.0;
    CFilm* audio = AddClip(kAudio1, sound, 1000.0, 2000.0, 400.0);
    audio->m_dLevel = 0.8;
    audio->m_dFadeIn = 120.0;
    audio->m_bFadeInFromTrack = true;
    CFilm* picture = AddClip(kSlide, slide, 400.0, 1200.0);
    picture->m_dSourceLength = 0.0;
    CFilm* video = AddLongClip(kVideo1, 0.0, 1000.0);
    CFilm* still = AddClip(kVideo2, slide, 0.0, 1000.0);

    {
        CPlayTaskList list(1000.0, 3000.0, 40.0, &map);
        ASSERT_TRUE(list.MakeSingleClipTask(*audio, audioTracks));
        ASSERT_EQ(list.GetAudioTasks().size(), 1u);
        const CPlayTask& task = *list.GetAudioTasks().front();
        EXPECT_EQ((TaskShape{doc->m_state.IndexOfTrack(task.m_pTrack), task.m_nStart, task.m_nLength, task.m_nInPoint}),
                  (TaskShape{kAudio1, 25, 50, 10}));
        EXPECT_DOUBLE_EQ(task.m_dLevel, 0.8); // no track volume
        EXPECT_DOUBLE_EQ(task.m_dFadeIn, 120.0); // no track fade
        EXPECT_EQ(audioTracks, std::vector<CTrack*>{Track(kAudio1)});
    }
    {
        // A picture is as long as its clip, whatever its source length says.
        CPlayTaskList list(400.0, 1600.0, 40.0, &map);
        ASSERT_TRUE(list.MakeSingleClipTask(*picture, audioTracks));
        EXPECT_TRUE(audioTracks.empty());
        ASSERT_EQ(list.GetTitleTasks().size(), 1u);
        EXPECT_EQ(list.GetTitleTasks().front()->m_nInPoint, 0);
        EXPECT_EQ(list.GetTitleTasks().front()->m_nLength, 30);
        EXPECT_EQ(list.GetTitleTasks().front()->m_nSourceLength, 30);
    }
    {
        CPlayTaskList list(0.0, 1000.0, 40.0, &map);
        ASSERT_TRUE(list.MakeSingleClipTask(*video, audioTracks));
        EXPECT_EQ(list.GetVideoTasks().size(), 1u);
    }
    CPlayTaskList list(0.0, 1000.0, 40.0, &map);
    EXPECT_FALSE(list.MakeSingleClipTask(*still, audioTracks));
    map.Clear();
    EXPECT_FALSE(list.MakeSingleClipTask(*video, audioTracks));
    EXPECT_TRUE(list.GetVideoTasks().empty());
}

} // namespace

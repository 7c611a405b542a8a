/*
 * Checks CUndoManager against a live CProjectState whose mark count tags each snapshot. The
 * fixture's Edit pushes before it adds a mark, so after n edits the live state holds n marks and
 * record i holds i. Step saves the live state at the current position before restoring its
 * neighbour, which is why an undo right after a push adds a record. The tests trace counts and
 * positions through edits, undos and redos, then cover which action codes store, the depth limit,
 * the clipboard and clip links after a restore, and clearing.
 */
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/UndoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A live state whose marks count the edits made to it, so each snapshot can be told apart.
class UndoManagerTest : public ::testing::Test
{
protected:
    // The clip tests place clips on tracks 1 and 2 and read track 0, so they rely on these tracks.
    void SetUp() override { live.CreateDefaultTracks(); }

    // An edit: pushes, then changes the state (one more mark).
    void Edit(int code = UndoAction::DeleteClips)
    {
        undo.Push(live, code);
        // Each new mark sits at a new place, 1000 times the new count; the third edit adds one at
        // 3000.
        live.AddMark(std::make_unique<CUMark>(1000.0 * static_cast<double>(live.GetMarks().size() + 1)));
    }
    static int Tag(const CProjectState& state) { return static_cast<int>(state.GetMarks().size()); }
    // Rebuilds the state a record stands for and reads its tag.
    int RecordTag(int index) const { return Tag(*undo.GetRecord(index)->ToState()); }

    // The track takes ownership; the returned pointer is what the test uses to reach the clip.
    CFilm* PlaceClip(int trackIndex, double start, double duration)
    {
        auto clip = std::make_unique<CFilm>(&source);
        clip->m_dStart = start;
        clip->m_dDuration = duration;
        clip->m_nFlags = CSrc::kVideo | CSrc::kMovie;
        return live.GetTrack(trackIndex)->InsertClipSorted(std::move(clip));
    }

    // Declared first, so it is destroyed after the state and history whose clips point at it.
    CSrc source{QStringLiteral("/media/a.avi"), QStringLiteral("a.avi")};
    CProjectState live;
    CUndoManager undo;
};

TEST_F(UndoManagerTest, WorkedSequenceOfEditsUndoAndRedo)
{
    Edit(); // A pushes S0
    EXPECT_EQ(undo.GetRecordCount(), 1);
    EXPECT_EQ(undo.GetPosition(), 1);
    Edit(); // B pushes S1; the live state is L2
    EXPECT_EQ(undo.GetRecordCount(), 2);
    EXPECT_EQ(undo.GetPosition(), 2);
    EXPECT_FALSE(undo.CanRedo());

    // Undo first saves L2 at index 2, so the count grows to 3, then moves to 1 and restores S1.
    ASSERT_TRUE(undo.Step(live, true));
    EXPECT_EQ(Tag(live), 1); // S1 restored
    EXPECT_EQ(undo.GetRecordCount(), 3);
    EXPECT_EQ(undo.GetPosition(), 1);
    EXPECT_EQ(RecordTag(2), 2); // L2 kept as the redo target
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_TRUE(undo.CanRedo());

    // Redo saves the live state at index 1 and moves to 2, restoring L2.
    ASSERT_TRUE(undo.Step(live, false));
    EXPECT_EQ(Tag(live), 2); // L2 restored
    EXPECT_EQ(undo.GetPosition(), 2);
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_TRUE(undo.CanUndo());

    // The push cuts the history at position 2, dropping L2, and appends a snapshot of the live
    // state. That state again holds two marks, so RecordTag(2) stays 2 although the record is new.
    Edit(); // C drops L2 and stores its own snapshot at 2
    EXPECT_EQ(undo.GetRecordCount(), 3);
    EXPECT_EQ(undo.GetPosition(), 3);
    EXPECT_EQ(RecordTag(0), 0);
    EXPECT_EQ(RecordTag(1), 1);
    EXPECT_EQ(RecordTag(2), 2);
    EXPECT_FALSE(undo.CanRedo());
}

TEST_F(UndoManagerTest, CodesDecideWhichPushesStoreASnapshot)
{
    // The value -100 in a case means a call to ResetLastAction instead of a push; no case uses it
    // as a code.
    constexpr int R = -100; // ResetLastAction
    // Traces: in {21, 18, 21} the 18 breaks the run, so the second 21 stores again, giving 3. In
    // {21, R, 21} the reset forgets the last code, giving 2.
    const struct { std::vector<int> codes; int snapshots; const char* what; } cases[] = {
        {{21, 21, 21}, 1, "the steps of one move"},
        {{22, 22}, 1, "the steps of one trim"},
        {{21, 22}, 2, "a move, then a trim"},
        {{21, 18, 21}, 3, "a move, a click on a clip, another move"},
        {{21, R, 21}, 2, "two drags"},
        {{1, 1}, 2, "codes below 20 always store"},
        {{3, 11, 12, 13}, 4, "unused codes below 20"},
        {{0, 20, 23, -1, 1000}, 0, "codes that no edit uses"},
    };
    for (const auto& c : cases) {
        // A fresh manager per case, so no last code carries over from the case before.
        CUndoManager manager;
        for (int code : c.codes) {
            if (code == R)
                manager.ResetLastAction();
            else
                manager.Push(live, code);
        }
        EXPECT_EQ(manager.GetRecordCount(), c.snapshots) << c.what;
        // Pushes alone never leave a redo target.
        EXPECT_FALSE(manager.CanRedo()) << c.what;
    }
}

TEST_F(UndoManagerTest, DepthDropsTheOldestSnapshot)
{
    // With depth 2, the three edits make tags 0, 1 and 2, and the third push drops tag 0.
    undo.SetDepth(2);
    Edit();
    Edit();
    Edit();
    ASSERT_EQ(undo.GetRecordCount(), 2);
    EXPECT_EQ(RecordTag(0), 1); // the second edit's snapshot
    EXPECT_EQ(RecordTag(1), 2); // the third's
    EXPECT_TRUE(undo.CanUndo());
    ASSERT_TRUE(undo.Step(live, true));
    // The first undo restores tag 2 and the second tag 1, reaching position 0, where nothing is
    // left to undo.
    ASSERT_TRUE(undo.Step(live, true));
    EXPECT_EQ(Tag(live), 1);
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(UndoManagerTest, DepthIsKeptBetweenOneAndAHundred)
{
    // Asked depths are clamped to 1..100: 0 and -5 become 1, while 101 and 1 << 30 become 100.
    const struct { int asked; int kept; } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {50, 50}, {100, 100}, {101, 100}, {1 << 30, 100}};
    for (const auto& c : cases) {
        CUndoManager manager;
        manager.SetDepth(c.asked);
        EXPECT_EQ(manager.GetDepth(), c.kept) << c.asked;
        // A stored depth of 0 or less once emptied an empty array at the first push.
        for (int i = 0; i < 3; ++i)
            manager.Push(live, UndoAction::DeleteClips);
        // This code stores on every push, so three pushes leave min(3, depth) records, which is
        // one for depth 1.
        EXPECT_EQ(manager.GetRecordCount(), std::min(3, c.kept)) << c.asked;
    }
}

TEST_F(UndoManagerTest, PushAfterTwoUndosDropsBothRedoTargets)
{
    Edit();
    Edit();
    Edit();
    ASSERT_TRUE(undo.Step(live, true));
    // Two undos take the position from 3 to 1; the saved live state makes four records.
    ASSERT_TRUE(undo.Step(live, true));
    EXPECT_EQ(Tag(live), 1);
    Edit();
    // The push cuts the history to one record and appends, giving two records at position 2.
    EXPECT_EQ(undo.GetPosition(), 2);
    EXPECT_EQ(undo.GetRecordCount(), 2);
    EXPECT_FALSE(undo.CanRedo());
}

TEST_F(UndoManagerTest, StepWithoutATargetChangesNothing)
{
    // An empty history can step neither way.
    EXPECT_FALSE(undo.Step(live, true));
    EXPECT_FALSE(undo.Step(live, false));
    Edit();
    EXPECT_FALSE(undo.Step(live, false)); // nothing to redo right after a push
    EXPECT_EQ(undo.GetRecordCount(), 1);
    EXPECT_EQ(undo.GetPosition(), 1);
    EXPECT_EQ(Tag(live), 1);
}

TEST_F(UndoManagerTest, StepLeavesTheLiveClipboardAloneOnTheNewTracks)
{
    // The clipboard gets a copy of a clip on track 1.
    CFilm* original = PlaceClip(1, 0.0, 1000.0);
    ASSERT_NE(original, nullptr);
    auto copy = std::make_unique<CFilm>(*original);
    live.AppendToClipboard(std::move(copy));
    Edit();
    ASSERT_TRUE(undo.Step(live, true));
    ASSERT_TRUE(undo.Step(live, false));
    ASSERT_TRUE(undo.Step(live, true));

    // Every snapshot carries the clipboard; none of them is added to the live one.
    ASSERT_EQ(live.GetClipboard().size(), 1u);
    const CFilm* kept = live.GetClipboard().front().get();
    // After three steps that replace the tracks, the clipboard clip's track must still be found
    // among the live tracks, at index 1.
    EXPECT_EQ(live.IndexOfTrack(kept->GetTrack()), 1);
}

TEST_F(UndoManagerTest, RestoredClipsAreLinkedWithEachOther)
{
    CFilm* video = PlaceClip(0, 0.0, 1000.0);
    CFilm* audio = PlaceClip(2, 0.0, 1000.0);
    ASSERT_TRUE(video && audio);
    audio->m_nFlags = CSrc::kAudio | CSrc::kMovie;
    // The video clip on track 0 and the audio clip on track 2 are linked both ways before the
    // snapshot.
    video->LinkWith(audio);
    undo.Push(live, UndoAction::DeleteClips);
    live.GetTrack(0)->DeleteClip(video);
    // Deleting the video clip must drop it from its partner's links.
    EXPECT_TRUE(audio->GetLinks().empty());

    ASSERT_TRUE(undo.Step(live, true));
    const CFilm* restoredVideo = live.GetTrack(0)->GetClip(0);
    const CFilm* restoredAudio = live.GetTrack(2)->GetClip(0);
    ASSERT_TRUE(restoredVideo && restoredAudio);
    ASSERT_EQ(restoredVideo->GetLinks().size(), 1u);
    EXPECT_EQ(restoredVideo->GetLinks().front(), restoredAudio);
    ASSERT_EQ(restoredAudio->GetLinks().size(), 1u);
    EXPECT_EQ(restoredAudio->GetLinks().front(), restoredVideo);
    EXPECT_EQ(restoredVideo->GetTrack(), live.GetTrack(0));
}

TEST_F(UndoManagerTest, ClearEmptiesTheHistory)
{
    // Freed at once, or handed over whole for the caller to free later; the history is empty either way.
    for (const bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "handed over" : "freed");
        undo.Clear();
        const int first = Tag(live);
        // Two different codes each store, so the records carry tags first and first + 1.
        Edit(UndoAction::MoveDrag);
        Edit();
        undo.SetBase(live);
        const std::shared_ptr<const CUndoSnapshot> base = undo.ShareBase();
        std::vector<std::unique_ptr<CUndoRecord>> records;
        std::shared_ptr<const CUndoSnapshot> handedBase;
        if (handOver)
            undo.Clear(records, handedBase);
        else
            undo.Clear();
        EXPECT_EQ(undo.GetRecordCount(), 0);
        EXPECT_EQ(undo.GetPosition(), 0);
        // The last code is forgotten too, so the next push of any storing code stores.
        EXPECT_EQ(undo.GetLastAction(), 0);
        EXPECT_FALSE(undo.CanUndo());
        EXPECT_EQ(undo.ShareBase(), nullptr);
        if (handOver) {
            ASSERT_EQ(records.size(), 2u) << "every record is handed over, in order";
            EXPECT_EQ(Tag(*records[0]->ToState()), first);
            EXPECT_EQ(Tag(*records[1]->ToState()), first + 1);
            EXPECT_EQ(handedBase, base) << "the base goes with them";
        }
    }
}

} // namespace

/*
 * Tests of the drag that moves selected clips in time and between tracks. The first two tests
 * drive the static clamping helpers with tables. The fixture tests run a drag through Begin, one
 * or more Step calls with a pointer time and lane row, and then End or Abandon. They check clip
 * starts, track changes, undo entries and that every track stays sorted and free of overlaps.
 * Frames are 40 ms here: the snapping cases round offsets to multiples of 40.
 */
#include "tests/editing/TracksFixture.h"

#include "editing/rules/ClipMover.h"
#include "editing/rules/TrackQueries.h"
#include "model/project/UndoManager.h"

namespace {

constexpr int kClientBottom = 400;

// ClampDelta narrows the running range [lowest, highest] to its intersection with one clip's room
// [left, right] and clamps offset into it. With offset 500, room [-100, 200] and range [-1000,
// 1000], the range becomes [-100, 200] and the offset 200. When left > right or the intersection
// is empty it returns false and leaves all three outputs as they were.
TEST(ClipMoverRules, ClampDelta)
{
    struct Case
    {
        double left, right, lowest, highest, offset;
        bool ok;
        double expectedOffset, expectedLowest, expectedHighest;
    } const cases[] = {
        {-100, 200, -1000, 1000, 50, true, 50, -100, 200},
        {-100, 200, -1000, 1000, 500, true, 200, -100, 200},
        {-100, 200, -1000, 1000, -500, true, -100, -100, 200},
        {-100, 200, -50, 150, 300, true, 150, -50, 150},
        {0, 0, -1000, 1000, 40, true, 0, 0, 0}, // equal bounds allowed
        {300, 200, -1000, 1000, 40, false, 40, -1000, 1000},
        {-100, 200, 250, 1000, 40, false, 40, 250, 1000},
    };
    for (const Case& c : cases) {
        double lowest = c.lowest;
        double highest = c.highest;
        double offset = c.offset;
        EXPECT_EQ(CClipMover::ClampDelta(c.left, c.right, lowest, highest, offset), c.ok);
        EXPECT_DOUBLE_EQ(offset, c.expectedOffset);
        EXPECT_DOUBLE_EQ(lowest, c.expectedLowest);
        EXPECT_DOUBLE_EQ(highest, c.expectedHighest);
    }
}

// ClampTrackShift limits a shift so that lowest + shift stays at or above 0 and highest + shift at
// or below count - 1. For shift 3 with lowest 0, highest 0 and count 3, the highest index may only
// reach 2, so the shift becomes 2. For shift -2 with lowest 1, the lowest may only reach 0, so the
// shift becomes -1.
TEST(ClipMoverRules, ClampTrackShift)
{
    struct Case
    {
        int shift, lowest, highest, count, expected;
    } const cases[] = {
        {1, 0, 0, 3, 1},  {2, 0, 0, 3, 2},  {3, 0, 0, 3, 2},  {2, 0, 1, 3, 1}, {1, 2, 2, 3, 0},
        {-1, 1, 1, 3, -1}, {-2, 1, 2, 3, -1}, {-5, 0, 2, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CClipMover::ClampTrackShift(c.shift, c.lowest, c.highest, c.count), c.expected)
            << c.shift << " from " << c.lowest << "-" << c.highest << " of " << c.count;
}

class ClipMoverTest : public TracksFixture
{
protected:
    // The lane row in the middle of a shown track (48-pixel lanes from y 0).
    static int RowOf(int shownIndex) { return shownIndex * 48 + 20; }
    // The start of each clip of a track in track order, for comparison with the expected starts.
    std::vector<double> Starts(const CTrack* track) const
    {
        std::vector<double> starts;
        for (const auto& clip : track->GetClips())
            starts.push_back(clip->m_dStart);
        return starts;
    }
    // One mover is reused across the table-driven cases, so each case ends with Abandon before the
    // next Begin.
    CClipMover mover;
};

// Each case moves the pointer away from the grab time and expects the clamped starts. In the case
// with two selected clips, the offset is 4500 - 1500 = 3000. The second selected clip ends at 3000
// and the unselected clip starts at 5000, which leaves 2000 of room, so both selected clips move
// by 2000. A 21,000 ms clip has right room 20,000 - 21,000 = -1,000 below its left room, so Step
// returns false.
TEST_F(ClipMoverTest, TimeStepsStopAtNeighboursAndTheProjectEnds)
{
    struct Clip
    {
        double start, duration;
        bool selected;
    };
    struct Case
    {
        const char* name;
        std::vector<Clip> clips;
        double grab, pointer;
        bool noSnap;
        bool result;
        std::vector<double> starts;
    } const cases[] = {
        {"stops at the unselected clip on the right", {{1000, 1000, true}, {3000, 1000, false}}, 1500, 6500, false, true,
         {2000, 3000}},
        {"never jumps over it, however far the pointer goes", {{1000, 1000, true}, {3000, 1000, false}}, 1500, 15500,
         false, true, {2000, 3000}},
        {"stops at the unselected clip on the left", {{1000, 1000, false}, {3000, 1000, true}}, 3500, 0, false, true,
         {1000, 2000}},
        {"never before 0", {{1000, 1000, true}}, 1500, -3500, false, true, {0}},
        {"never after the project length", {{1000, 1000, true}}, 1500, 61500, false, true, {19000}},
        {"a negative offset lands on whole frames toward zero", {{1000, 1000, true}}, 1500, 1445, false, true, {960}},
        {"without snapping the offset is kept", {{1000, 1000, true}}, 1500, 1445, true, true, {945}},
        {"selected neighbours move along, the gap stays",
         {{1000, 1000, true}, {2500, 500, true}, {5000, 1000, false}}, 1500, 4500, false, true, {3000, 4500, 5000}},
        {"a clip beyond the project length cannot take any offset", {{0, 21000, true}}, 500, 1500, false, false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is called again so that each case starts from a fresh document.
        SetUp();
        CTrack* track = AddTrack(CTrack::kVideo);
        for (const Clip& clip : c.clips)
            AddClip(track, clip.start, clip.duration)->m_bSelected = clip.selected;
        // Begin succeeds only when the grabbed track holds a selected clip; every case has one.
        ASSERT_TRUE(mover.Begin(*doc, track, c.grab));
        EXPECT_EQ(mover.Step(c.pointer, RowOf(0), c.noSnap, kClientBottom), c.result);
        EXPECT_EQ(Starts(track), c.starts);
        EXPECT_TRUE(TracksAreSound(doc->m_state));
        mover.Abandon();
    }
}

// The grab time advances only by the offset actually applied: 1500 + 1000 = 2500, not the
// pointer's 6500. Moving back to 2000 gives -500 from 2500. That offset snaps toward zero to -12
// frames, which is -480, so the start becomes 2000 - 480 = 1520.
TEST_F(ClipMoverTest, AClampedClipWaitsUntilThePointerComesBack)
{
    CTrack* track = AddTrack(CTrack::kVideo);
    CFilm* moving = AddClip(track, 1000, 1000);
    AddClip(track, 3000, 1000);
    moving->m_bSelected = true;
    ASSERT_TRUE(mover.Begin(*doc, track, 1500));
    ASSERT_TRUE(mover.Step(6500, RowOf(0), false, kClientBottom));
    EXPECT_DOUBLE_EQ(moving->m_dStart, 2000);
    EXPECT_DOUBLE_EQ(mover.GetGrabTime(), 2500) << "the grab time lags the pointer";
    mover.Step(6000, RowOf(0), false, kClientBottom);
    EXPECT_DOUBLE_EQ(moving->m_dStart, 2000) << "still pushing against the neighbour";
    mover.Step(2000, RowOf(0), false, kClientBottom);
    EXPECT_DOUBLE_EQ(moving->m_dStart, 1520) << "back past the grab time, it follows again (-500 ms: -12 frames)";
}

// The lane row picks a shown track by index, so row 1 is v3 and the hidden track between is passed
// over. Only clips whose track kind matches the grabbed track change track.
TEST_F(ClipMoverTest, ClipsChangeTrackOnlyAmongShownTracksOfTheirSubKind)
{
    CTrack* v1 = AddTrack(CTrack::kVideo);                           // row 0
    CTrack* hidden = AddTrack(CTrack::kVideo, CTrack::kHeightMedium, false);
    CTrack* v3 = AddTrack(CTrack::kVideo);                           // row 1
    CTrack* audio = AddTrack(CTrack::kAudio);                        // row 2
    CFilm* clip = AddClip(v1, 1000, 1000);
    CFilm* sound = AddClip(audio, 1000, 1000);
    clip->m_bSelected = true;
    sound->m_bSelected = true;

    ASSERT_TRUE(mover.Begin(*doc, v1, 1500));
    ASSERT_TRUE(mover.Step(2500, RowOf(1), false, kClientBottom));
    EXPECT_EQ(clip->GetTrack(), v3) << "one shown track down skips the hidden one";
    EXPECT_EQ(hidden->GetClipCount(), 0);
    EXPECT_EQ(mover.GetDragTrack(), v3);
    EXPECT_DOUBLE_EQ(clip->m_dStart, 2000);
    EXPECT_EQ(sound->GetTrack(), audio) << "clips of another sub-kind keep their track";
    EXPECT_DOUBLE_EQ(sound->m_dStart, 2000) << "but take the same offset";

    // Onto the audio lane: clamped to the last video track there is.
    ASSERT_TRUE(mover.Step(2500, RowOf(2), false, kClientBottom));
    EXPECT_EQ(clip->GetTrack(), v3);
    ASSERT_TRUE(mover.Step(2500, RowOf(0), false, kClientBottom));
    EXPECT_EQ(clip->GetTrack(), v1);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

// Both selected clips shift down one track in a single step. The upper clip lands on v2 while the
// lower one leaves it, so placing them must not find v2 occupied by the clip that is moving away.
TEST_F(ClipMoverTest, TracksThatGiveAndTakeClipsInOneStep)
{
    CTrack* v1 = AddTrack(CTrack::kVideo);
    CTrack* v2 = AddTrack(CTrack::kVideo);
    CTrack* v3 = AddTrack(CTrack::kVideo);
    CFilm* upper = AddClip(v1, 1000, 1000);
    CFilm* lower = AddClip(v2, 1000, 1000);
    upper->m_bSelected = lower->m_bSelected = true;
    ASSERT_TRUE(mover.Begin(*doc, v1, 1500));
    ASSERT_TRUE(mover.Step(1500, RowOf(1), false, kClientBottom));
    EXPECT_EQ(upper->GetTrack(), v2);
    EXPECT_EQ(lower->GetTrack(), v3);
    EXPECT_EQ(v1->GetClipCount(), 0);
    // A further step down is clamped: the lower clip is on the last video track.
    ASSERT_TRUE(mover.Step(1500, RowOf(2), false, kClientBottom));
    EXPECT_EQ(upper->GetTrack(), v2);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

// v2 is busy from 0 to 1500 and from 1600 to 4600, and the clip spans 1000 to 2000, so the move
// down is refused as a whole. The clip stays on v1 at 1000 and no undo entry is recorded.
TEST_F(ClipMoverTest, AStepWithoutRoomOnTheDestinationChangesNothing)
{
    CTrack* v1 = AddTrack(CTrack::kVideo);
    CTrack* v2 = AddTrack(CTrack::kVideo);
    CFilm* clip = AddClip(v1, 1000, 1000);
    AddClip(v2, 0, 1500);
    AddClip(v2, 1600, 3000);
    clip->m_bSelected = true;
    ASSERT_TRUE(mover.Begin(*doc, v1, 1500));
    EXPECT_FALSE(mover.Step(1500, RowOf(1), false, kClientBottom));
    EXPECT_EQ(clip->GetTrack(), v1);
    EXPECT_DOUBLE_EQ(clip->m_dStart, 1000);
    EXPECT_EQ(UndoCount(), 0) << "a refused step leaves no undo entry";
    // A destination with room takes it, pushed clear of the clip in the way.
    EXPECT_TRUE(mover.Step(2500, RowOf(0), false, kClientBottom));
    EXPECT_DOUBLE_EQ(clip->m_dStart, 2000);
}

// A title clip in the selection freezes every track change, while the time offset of +1000 still
// reaches both clips.
TEST_F(ClipMoverTest, WithATitleClipInTheSelectionNoClipChangesTrack)
{
    CTrack* v1 = AddTrack(CTrack::kVideo);
    CTrack* v2 = AddTrack(CTrack::kVideo);
    CTrack* titles = AddTrack(CTrack::kSlideTitle);
    CFilm* clip = AddClip(v1, 1000, 1000);
    CFilm* title = AddClip(titles, 1000, 1000);
    clip->m_bSelected = title->m_bSelected = true;
    ASSERT_TRUE(mover.Begin(*doc, v1, 1500));
    EXPECT_TRUE(mover.HasTitleClip());
    ASSERT_TRUE(mover.Step(2500, RowOf(1), false, kClientBottom));
    EXPECT_EQ(clip->GetTrack(), v1);
    EXPECT_EQ(v2->GetClipCount(), 0);
    EXPECT_DOUBLE_EQ(clip->m_dStart, 2000);
    EXPECT_DOUBLE_EQ(title->m_dStart, 2000);
}

// All steps of one drag share a single MoveDrag undo record, and End closes it. A 10 ms step is
// below one frame, so nothing moves and End records nothing.
TEST_F(ClipMoverTest, OneUndoEntryPerDrag)
{
    CTrack* track = AddTrack(CTrack::kVideo);
    CFilm* clip = AddClip(track, 1000, 1000);
    clip->m_bSelected = true;

    ASSERT_TRUE(mover.Begin(*doc, track, 1500));
    EXPECT_TRUE(mover.Step(1510, RowOf(0), false, kClientBottom)) << "less than a frame: nothing to move";
    mover.End();
    EXPECT_EQ(UndoCount(), 0) << "a drag that moved nothing leaves nothing";

    ASSERT_TRUE(mover.Begin(*doc, track, 1500));
    for (double pointer : {1600.0, 1800.0, 2500.0})
        ASSERT_TRUE(mover.Step(pointer, RowOf(0), false, kClientBottom));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), UndoAction::MoveDrag);
    mover.End();
    // End resets the undo manager's last action to 0, so the next drag does not merge into this
    // record.
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), 0) << "the next drag starts a new entry";
    EXPECT_DOUBLE_EQ(clip->m_dStart, 2000);

    ASSERT_TRUE(mover.Begin(*doc, track, 2500));
    ASSERT_TRUE(mover.Step(3500, RowOf(0), false, kClientBottom));
    mover.End();
    EXPECT_EQ(UndoCount(), 2);

    // The clip is read back through the document state rather than the earlier pointer.
    ASSERT_TRUE(doc->Undo());
    EXPECT_DOUBLE_EQ(doc->m_state.GetTrack(0)->GetClip(0)->m_dStart, 2000);
    ASSERT_TRUE(doc->Undo());
    EXPECT_DOUBLE_EQ(doc->m_state.GetTrack(0)->GetClip(0)->m_dStart, 1000);
}

// While dragging without snapping, the offset is clamped to the first clip's end: 1010 - 2000 =
// -990, giving starts of 1010 and 4010. End floors each start to a frame unless flooring would
// overlap a neighbour. So 4010 becomes 4000, while 1010 would floor to 1000, under the first
// clip's end, and stays at 1010.
TEST_F(ClipMoverTest, TheEndLandsStartsOnFramesWhereTheyStayClear)
{
    CTrack* track = AddTrack(CTrack::kVideo);
    AddClip(track, 0, 1010); // ends off the frame grid
    CFilm* against = AddClip(track, 2000, 1000);
    CFilm* free = AddClip(track, 5000, 1000);
    against->m_bSelected = free->m_bSelected = true;
    ASSERT_TRUE(mover.Begin(*doc, track, 2500));
    ASSERT_TRUE(mover.Step(1000, RowOf(0), true, kClientBottom)); // against the first clip's end
    EXPECT_DOUBLE_EQ(against->m_dStart, 1010);
    EXPECT_DOUBLE_EQ(free->m_dStart, 4010);
    mover.End();
    EXPECT_DOUBLE_EQ(against->m_dStart, 1010) << "flooring it would overlap the clip before";
    EXPECT_DOUBLE_EQ(free->m_dStart, 4000);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

// What moves and what blocks is taken from the selection at Begin. The clip selected later still
// stops the moving clip at 2000 against its start of 3000.
TEST_F(ClipMoverTest, ASelectionChangedDuringTheDragChangesNeitherWhatMovesNorWhatBlocks)
{
    CTrack* track = AddTrack(CTrack::kVideo);
    CFilm* moving = AddClip(track, 1000, 1000);
    CFilm* standing = AddClip(track, 3000, 1000);
    moving->m_bSelected = true;
    ASSERT_TRUE(mover.Begin(*doc, track, 1500));
    standing->m_bSelected = true; // Select All while the drag runs
    ASSERT_TRUE(mover.Step(9500, RowOf(0), false, kClientBottom));
    EXPECT_DOUBLE_EQ(moving->m_dStart, 2000);
    EXPECT_DOUBLE_EQ(standing->m_dStart, 3000);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

// With no selected clip, Begin refuses and a later Step does nothing and returns false.
TEST_F(ClipMoverTest, NothingSelectedNoDrag)
{
    CTrack* track = AddTrack(CTrack::kVideo);
    AddClip(track, 1000, 1000);
    EXPECT_FALSE(mover.Begin(*doc, track, 1500));
    EXPECT_FALSE(mover.IsActive());
    EXPECT_FALSE(mover.Step(2500, RowOf(0), false, kClientBottom));
}

// The cases show that previous is the nearest unselected clip starting before t, and next the
// nearest starting at or after t. Selected b is skipped either way, so at 1001 the neighbours are
// a and c. GetClipRoom gives the left room as the previous end minus the clip's start (2000 - 3000
// = -1000) and the right room as the next start minus the clip's end (5000 - 4000 = 1000). Without
// neighbours, 0 and the given length bound it: -3000 and 20000 - 4000 = 16000.
TEST_F(ClipMoverTest, UnselectedNeighboursOfATime)
{
    CTrack* track = AddTrack(CTrack::kVideo);
    CFilm* a = AddClip(track, 1000, 1000);
    CFilm* b = AddClip(track, 3000, 1000);
    CFilm* c = AddClip(track, 5000, 1000);
    b->m_bSelected = true;
    struct Case
    {
        double t;
        const CFilm* previous;
        const CFilm* next;
    } const cases[] = {{500, nullptr, a}, {1000, nullptr, a}, {1001, a, c}, {4000, a, c}, {5000, a, c}, {5500, c, nullptr}};
    for (const Case& k : cases) {
        const TrackQueries::Neighbours n = TrackQueries::FindUnselectedNeighbours(*track, k.t);
        EXPECT_EQ(n.previous, k.previous) << k.t;
        EXPECT_EQ(n.next, k.next) << k.t;
    }
    const CClipMover::Room room = CClipMover::GetClipRoom(*b, a, c, 20000);
    EXPECT_DOUBLE_EQ(room.left, -1000);
    EXPECT_DOUBLE_EQ(room.right, 1000);
    const CClipMover::Room open = CClipMover::GetClipRoom(*b, nullptr, nullptr, 20000);
    EXPECT_DOUBLE_EQ(open.left, -3000);
    EXPECT_DOUBLE_EQ(open.right, 16000);
}

} // namespace

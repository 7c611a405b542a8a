// The room a clip has on its track: its neighbours, the bounds of the audio and video dialogs, the
// free range of the title and single-image dialogs, and the room around a span that the write-back
// holds a change to.
#include "tests/editing/TracksFixture.h"

#include "editing/rules/ClipRoom.h"

#include <vector>

namespace {

// A clip's placement on the test track, with start and duration in the same milliseconds as the
// clip fields.
struct Span
{
    double start, duration;
};

// Each case in the tables below builds its own track through Place, so one fixture serves many
// independent layouts.
class ClipRoomTest : public TracksFixture
{
protected:
    // The clips of one video track; returns the clip at index.
    CFilm* Place(const std::vector<Span>& clips, std::size_t index)
    {
        // Each call adds a fresh video track, and the field keeps only the latest one, so later
        // code reaches the clips just placed.
        track = AddTrack(CTrack::kVideo);
        std::vector<CFilm*> placed;
        for (const Span& s : clips)
            placed.push_back(AddClip(track, s.start, s.duration));
        // at() throws on an index past the placed clips, so a mistyped case fails loudly instead
        // of reading past the vector.
        return placed.at(index);
    }
    CTrack* track = nullptr;
};

TEST_F(ClipRoomTest, NeighboursAndTheirBoundsOnFrames)
{
    struct Case
    {
        const char* name;
        std::vector<Span> clips;
        std::size_t clip;
        // A missing neighbour is mapped to -1.0 before comparison, so -1 here stands for a null
        // pointer.
        double previousStart; // -1: none
        double nextStart;     // -1: none
        // In the off-grid case the earlier clip ends at 1015, which gives 1040 as the lowest
        // start, and the later clip starts at 4030, which gives 4000 as the highest stop; both
        // match a 40 ms frame grid.
        double minStart, maxStop;
    } const cases[] = {
        {"between two clips", {{0, 1000}, {2000, 1000}, {5000, 1000}}, 1, 0, 5000, 1000, 5000},
        {"the first clip starts from 0", {{2000, 1000}, {5000, 1000}}, 0, -1, 5000, 0, 5000},
        {"the last clip may reach 24 hours, floored to a frame", {{0, 1000}, {2000, 1000}}, 1, 0, -1, 1000,
         FloorToFrame(kMaxTimeMs)},
        {"an end off the frame grid gives the frame after it, a start the frame before",
         {{0, 1015}, {2000, 1000}, {4030, 100}}, 1, 0, 4030, 1040, 4000},
        {"a touching clip bounds exactly", {{1000, 1000}, {2000, 1000}, {3000, 1000}}, 1, 1000, 3000, 2000, 3000},
        {"alone on its track", {{3000, 1000}}, 0, -1, -1, 0, FloorToFrame(kMaxTimeMs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This resets the fixture for every case, so tracks and project settings from earlier
        // cases do not leak in.
        SetUp();
        const CFilm* clip = Place(c.clips, c.clip);
        const ClipRoom::NeighbourClips around = ClipRoom::FindNeighbourClips(*clip);
        EXPECT_EQ(around.previous ? around.previous->m_dStart : -1.0, c.previousStart);
        EXPECT_EQ(around.next ? around.next->m_dStart : -1.0, c.nextStart);
        const ClipRoom::NeighbourBounds bounds = ClipRoom::GetNeighbourBounds(*clip);
        EXPECT_DOUBLE_EQ(bounds.minStart, c.minStart);
        EXPECT_DOUBLE_EQ(bounds.maxStop, c.maxStop);
    }
}

TEST_F(ClipRoomTest, FreeRangeKeepsTheClipClearOfItsNeighboursAndInsideTheProject)
{
    struct Case
    {
        const char* name;
        std::vector<Span> clips;
        std::size_t clip;
        double projectLength;
        // The bounds of the clip's start. Between two clips, the clip of 1000 ms may start after
        // the end at 1000 and as late as 5000 - 1000 = 4000. Clips are added out of order in one
        // case, so 6000, not 9000, is the nearest later clip, which gives 5000. Without a later
        // clip the ceiling is 20000 - 1000 = 19000, even when the clip already starts at 19500.
        double lo, hi;
    } const cases[] = {
        {"between two clips", {{0, 1000}, {2000, 1000}, {5000, 1000}}, 1, 20000, 1000, 4000},
        {"the latest end of the clips before counts", {{0, 1500}, {1500, 300}, {3000, 1000}}, 2, 20000, 1800, 19000},
        {"without a later clip the project's end bounds the start", {{0, 1000}, {2000, 1000}}, 1, 20000, 1000, 19000},
        {"the nearest later clip bounds it", {{2000, 1000}, {9000, 500}, {6000, 1000}}, 0, 20000, 0, 5000},
        {"a clip reaching past the project end has a highest start below its own", {{0, 1000}, {19500, 1000}}, 1,
         20000, 1000, 19000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The project length is set on the document as well as passed to the call, so either
        // source gives the same ceiling.
        doc->m_dProjectSize = c.projectLength;
        const CFilm* clip = Place(c.clips, c.clip);
        const ClipRoom::FreeRange range = ClipRoom::GetFreeRangeAroundClip(*clip, c.projectLength);
        EXPECT_DOUBLE_EQ(range.lo, c.lo);
        EXPECT_DOUBLE_EQ(range.hi, c.hi);
    }
}

TEST_F(ClipRoomTest, RoomAroundASpanPassesOverTheClipsThatMove)
{
    // One layout is shared by all cases because the room query only reads the track: a is the clip
    // at 2000 and c the clip at 4000.
    CFilm* a = Place({{0, 1000}, {2000, 1000}, {4000, 500}, {6000, 1000}}, 1);
    const CFilm* c = track->GetClip(2);
    struct Case
    {
        const char* name;
        double start, end;
        std::vector<const CFilm*> passOver;
        // Passing over c lets the limit reach the clip at 6000 instead of stopping at 4000. A
        // zero-length span at 3500 sits between a's end at 3000 and c at 4000. With no later clip
        // the limit is the ceiling of 30000 passed to the call.
        double lo, limit;
    } const cases[] = {
        {"the clip's own span", 2000, 3000, {a}, 1000, 4000},
        {"a moving neighbour is no obstacle", 2000, 3000, {a, c}, 1000, 6000},
        {"a zero-length span between clips", 3500, 3500, {}, 3000, 4000},
        {"no later clip: the ceiling", 7000, 8000, {a}, 7000, 30000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The clips in passOver are left out of the obstacles, since they move together with the
        // span.
        const ClipRoom::Span room = ClipRoom::GetRoomAroundSpan(*track, k.start, k.end, k.passOver, 30000);
        EXPECT_DOUBLE_EQ(room.lo, k.lo);
        EXPECT_DOUBLE_EQ(room.limit, k.limit);
    }
}

// This test runs without the fixture. A clip on no track gets 0 and the frame-floored maximum as
// bounds, and its free range ends at 20000 - 1000.
TEST(ClipRoomRules, AClipWithoutATrackHasTheWholeTimeLine)
{
    CFilm clip;
    clip.m_dStart = 500;
    clip.m_dDuration = 1000;
    const ClipRoom::NeighbourBounds bounds = ClipRoom::GetNeighbourBounds(clip);
    EXPECT_DOUBLE_EQ(bounds.minStart, 0.0);
    EXPECT_DOUBLE_EQ(bounds.maxStop, FloorToFrame(kMaxTimeMs));
    const ClipRoom::FreeRange range = ClipRoom::GetFreeRangeAroundClip(clip, 20000);
    EXPECT_DOUBLE_EQ(range.lo, 0.0);
    EXPECT_DOUBLE_EQ(range.hi, 19000.0);
}

} // namespace

// The batch operations of CTrack that a move drag uses to move many clips in one pass.
#include "tests/editing/TracksFixture.h"

namespace {

// One video track with four clips: a [0, 1000), b [2000, 3000), c [3000, 4000) touching b, and d
// [6000, 7000). This leaves 1000 ms free before b and 2000 ms after c.
class TrackBatchTest : public TracksFixture
{
protected:
    void SetUp() override
    {
        TracksFixture::SetUp();
        track = AddTrack(CTrack::kVideo);
        a = AddClip(track, 0, 1000);
        b = AddClip(track, 2000, 1000);
        c = AddClip(track, 3000, 1000);
        d = AddClip(track, 6000, 1000);
    }
    CTrack* track = nullptr;
    CFilm *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(TrackBatchTest, OffsetsClipsInPlaceOnlyWhereTheyStayClearAndInOrder)
{
    // Each case names its clip set by a small index. Set 0 lists c before b, so the checks cannot
    // depend on the order of the list.
    const auto clips = [&](int which) -> std::vector<CFilm*> {
        switch (which) {
        case 0: return {c, b}; // any order
        case 1: return {c};
        default: return {d};
        }
    };
    const struct
    {
        int which; // 0: b and c together, 1: c alone, 2: d alone
        double offset;
        bool ok;
        const char* why;
    } cases[] = {
        {0, -1000, true, "b and c back to a's end"},
        {0, -1001, false, "one more overlaps a"},
        {0, 2000, true, "c up to d"},
        {0, 2001, false, "c would overlap d"},
        {1, 100, true, "c alone into the gap before d"},
        {1, -100, false, "c alone would overlap b"},
        {2, -3000, false, "d cannot jump back over c"},
        {2, 1.0e9, true, "d has no neighbour on the right"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(track->CanOffsetClips(clips(k.which), k.offset), k.ok) << k.why;
    // A duplicate entry or a clip that belongs to no track is refused even with a zero offset.
    EXPECT_FALSE(track->CanOffsetClips({b, b}, 0)) << "a clip listed twice";
    CFilm stray;
    EXPECT_FALSE(track->CanOffsetClips({&stray}, 0)) << "a clip of no track";

    // A refused batch moves no clip, not even b, which on its own would still fit.
    EXPECT_FALSE(track->OffsetClips({b, c}, -1001));
    EXPECT_DOUBLE_EQ(b->m_dStart, 2000) << "a refused offset changes nothing";
    EXPECT_TRUE(track->OffsetClips({b, c}, -1000));
    EXPECT_DOUBLE_EQ(b->m_dStart, 1000);
    EXPECT_DOUBLE_EQ(c->m_dStart, 2000);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

TEST_F(TrackBatchTest, TakesAndMergesClipsInOnePass)
{
    CTrack* other = AddTrack(CTrack::kVideo);
    AddClip(other, 500, 1000);
    // The duplicate b is dropped, and the two clips come back ordered by start, b before d, while
    // a and c stay on the track.
    std::vector<std::unique_ptr<CFilm>> taken = track->TakeClips({d, b, b});
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].get(), b) << "handed over in track order";
    EXPECT_EQ(track->GetClipCount(), 2);

    // b at 2000 fits; d moved onto the clip at 500 does not: nothing enters.
    d->m_dStart = 800;
    // At 800, d overlaps the other track's clip [500, 1500), so neither clip enters and the vector
    // keeps ownership of both.
    EXPECT_FALSE(other->InsertClipsSorted(taken));
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_EQ(other->GetClipCount(), 1);
    d->m_dStart = 4000;
    // On success the vector is emptied as the clips move over, sorted in after the clip at 500.
    EXPECT_TRUE(other->InsertClipsSorted(taken));
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(other->GetClipCount(), 3);
    EXPECT_EQ(b->GetTrack(), other);
    EXPECT_EQ(other->GetClip(1), b);
    EXPECT_EQ(other->GetClip(2), d);

    // Incoming clips that overlap each other are refused too.
    auto first = std::make_unique<CFilm>();
    first->m_dStart = 10000;
    first->m_dDuration = 1000;
    auto second = std::make_unique<CFilm>();
    second->m_dStart = 10500;
    second->m_dDuration = 1000;
    std::vector<std::unique_ptr<CFilm>> overlapping;
    // They are pushed out of order, and the 500 ms overlap is still caught.
    overlapping.push_back(std::move(second));
    overlapping.push_back(std::move(first));
    EXPECT_FALSE(other->InsertClipsSorted(overlapping));
    EXPECT_EQ(overlapping.size(), 2u);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

} // namespace

// What the track headers' buttons and commands do to the tracks: the state table of the buttons,
// solo, mute and "Enable all tracks", the heights and their cycle, and the order of the tracks
// within their group, laid out again after every move.
#include "editing/rules/TrackHeaderCommands.h"
#include "model/project/ProjectState.h"
#include "model/project/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The same pair of layout bounds, 0 and kLimit, is passed to LayoutTracks and to every MoveTrack
// call in these tests.
constexpr int kLimit = 1000;

// Default tracks: 0 and 1 video, 2 and 3 audio, 4 slide-show title, 5 moving title.
class TrackHeaderCommandsTest : public ::testing::Test
{
protected:
    // Lane tops and bottoms are set only by a layout. TrackFromY and the lane checks read them, so
    // CreateDefaultTracks is followed by LayoutTracks here.
    void SetUp() override
    {
        state.CreateDefaultTracks();
        state.LayoutTracks(0, kLimit);
    }
    CTrack& Track(int index) { return *state.GetTrack(index); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& track : state.GetTracks())
            names.push_back(track->m_strName.toStdString());
        return names;
    }
    CProjectState state;
};

// In the solo half a click sends a solo track back to normal, and a normal or mute track becomes
// solo. In the mute half a click sends a mute track back to normal, and any other track becomes
// mute.
TEST(TrackHeaderCommandRules, TheButtonsStateTable)
{
    struct Case
    {
        int prior;
        bool muteHalf;
        int pending;
    } const cases[] = {
        {CTrack::kStateNormal, false, CTrack::kStateSolo},   {CTrack::kStateNormal, true, CTrack::kStateMute},
        {CTrack::kStateSolo, false, CTrack::kStateNormal},   {CTrack::kStateSolo, true, CTrack::kStateMute},
        {CTrack::kStateMute, false, CTrack::kStateSolo},     {CTrack::kStateMute, true, CTrack::kStateNormal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackHeaderCommands::PendingState(c.prior, c.muteHalf), c.pending)
            << "from " << c.prior << (c.muteHalf ? " in the mute half" : " in the solo half");
}

// NextHeight cycles through 24, 48 and 96 and then back to 24. The six height commands map to
// those heights and their status texts. Any other command, such as TrackSolo, gives 0 and an empty
// text.
TEST(TrackHeaderCommandRules, TheHeightCycleAndTheHeightItems)
{
    EXPECT_EQ(TrackHeaderCommands::NextHeight(24), 48);
    EXPECT_EQ(TrackHeaderCommands::NextHeight(48), 96);
    EXPECT_EQ(TrackHeaderCommands::NextHeight(96), 24) << "a 96-pixel track goes back to 24";
    EXPECT_EQ(TrackHeaderCommands::NextHeight(30), 30) << "any other height is kept";
    struct Case
    {
        Cmd::Id id;
        int height;
        const char* status;
    } const cases[] = {
        {Cmd::TrackHeightLarge, 96, "Set track height to large size"},
        {Cmd::TrackHeightMedium, 48, "Set track height to medium size"},
        {Cmd::TrackHeightSmall, 24, "Set track height to small size"},
        {Cmd::AllTracksHeightLarge, 96, "Set all track height to large size"},
        {Cmd::AllTracksHeightMedium, 48, "Set all track height to medium size"},
        {Cmd::AllTracksHeightSmall, 24, "Set all track height to small size"},
        {Cmd::TrackSolo, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(TrackHeaderCommands::HeightOfCommand(c.id), c.height);
        EXPECT_EQ(TrackHeaderCommands::HeightItemStatusText(c.id), QString::fromLatin1(c.status));
    }
}

// Solo returns true only when the track was not already solo. With exclusive set it also sends
// every other solo track back to normal. Mute returns false in the same way for a track that is
// already muted. EnableAll returns every track to normal and returns false when none needed it.
TEST_F(TrackHeaderCommandsTest, SoloMuteAndEnableAll)
{
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive solo" : "several solos");
        // Each pass restores the default tracks, so the second pass does not start from the first
        // one's solo.
        SetUp();
        Track(2).m_nState = CTrack::kStateSolo;
        EXPECT_TRUE(TrackHeaderCommands::Solo(state, Track(3), exclusive));
        EXPECT_EQ(Track(3).m_nState, CTrack::kStateSolo);
        EXPECT_EQ(Track(2).m_nState, exclusive ? CTrack::kStateNormal : CTrack::kStateSolo)
            << "with the flag on the other solo track returns to normal";
        EXPECT_FALSE(TrackHeaderCommands::Solo(state, Track(3), exclusive)) << "a solo track stays as it is";
    }
    SetUp();
    EXPECT_TRUE(TrackHeaderCommands::Mute(Track(0)));
    EXPECT_FALSE(TrackHeaderCommands::Mute(Track(0)));
    EXPECT_EQ(Track(0).m_nState, CTrack::kStateMute);
    EXPECT_TRUE(TrackHeaderCommands::EnableAll(state));
    EXPECT_FALSE(state.AnyTrackNotNormal());
    EXPECT_FALSE(TrackHeaderCommands::EnableAll(state)) << "nothing to enable";
}

// The default heights differ (24 and 96 among them), so not all tracks are 96 at the start. After
// SetAllTrackHeights(48) every track is 48.
TEST_F(TrackHeaderCommandsTest, AllTracksHaveHeight)
{
    EXPECT_FALSE(TrackHeaderCommands::AllTracksHaveHeight(state, 96));
    state.SetAllTrackHeights(48);
    EXPECT_TRUE(TrackHeaderCommands::AllTracksHaveHeight(state, 48));
    EXPECT_FALSE(TrackHeaderCommands::AllTracksHaveHeight(state, 24));
}

// A group is a run of tracks of related kinds: video, audio, or both title kinds together. Alpha
// video forms a group of its own, so track 6 is appended to stand alone. FindGroupBounds gives the
// group's first index, the track's own index and the last index, with -1 as last for a group of
// one. Down is offered unless the track is last in its group, and up unless it is first.
TEST_F(TrackHeaderCommandsTest, GroupsAndWhichMovesAreOffered)
{
    state.AppendTrack(std::make_unique<CTrack>(CTrack::kAlphaVideo, 24)); // 6: a group of its own
    struct Case
    {
        int track;
        int first, own, last;
        bool down, up;
    } const cases[] = {
        {0, 0, 0, 1, true, false}, {1, 0, 1, 1, false, true},  {2, 2, 2, 3, true, false},
        {3, 2, 3, 3, false, true}, {4, 4, 4, 5, true, false},  {5, 4, 5, 5, false, true},
        {6, 6, 6, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track);
        const TrackHeaderCommands::GroupBounds b = TrackHeaderCommands::FindGroupBounds(state, Track(c.track));
        EXPECT_EQ(b.first, c.first);
        EXPECT_EQ(b.own, c.own);
        EXPECT_EQ(b.last, c.last) << "a group of one track has no last";
        EXPECT_EQ(TrackHeaderCommands::CanMoveDown(state, Track(c.track)), c.down);
        EXPECT_EQ(TrackHeaderCommands::CanMoveUp(state, Track(c.track)), c.up);
    }
    EXPECT_TRUE(TrackHeaderCommands::InSameGroup(Track(4), Track(5))) << "all title tracks are one group";
    EXPECT_FALSE(TrackHeaderCommands::InSameGroup(Track(0), Track(6))) << "plain and alpha video are not";
    CTrack foreign(CTrack::kVideo, 24);
    // A track that is not in the state has an own index of -1, and no move is offered for it.
    EXPECT_EQ(TrackHeaderCommands::FindGroupBounds(state, foreign).own, -1);
    EXPECT_FALSE(TrackHeaderCommands::CanMoveDown(state, foreign));
}

// Moving track 0 down swaps it with track 1 and lays the lanes out again. The 96-pixel track then
// spans 0 to 96 and the moved 24-pixel track starts at 96. TrackFromY sees the new order at once,
// so a click at y 10 finds the track that is now on top.
TEST_F(TrackHeaderCommandsTest, AMoveSwapsWithTheNeighbourOfTheGroupAndLaysTheTracksOutAgain)
{
    CTrack* first = &Track(0);  // 24 pixels, rows 0-24
    CTrack* second = &Track(1); // 96 pixels, rows 24-120
    ASSERT_TRUE(TrackHeaderCommands::MoveTrack(state, *first, true, 0, kLimit));
    EXPECT_EQ(state.GetTrack(0), second);
    EXPECT_EQ(state.GetTrack(1), first) << "exactly one position down";
    EXPECT_EQ(second->m_nLaneTop, 0);
    EXPECT_EQ(second->m_nLaneBottom, 96);
    EXPECT_EQ(first->m_nLaneTop, 96);
    EXPECT_EQ(state.TrackFromY(0, 10), second) << "the next click at the top finds the track now there";
    EXPECT_EQ(state.TrackFromY(0, 100), first);

    ASSERT_TRUE(TrackHeaderCommands::MoveTrack(state, *first, false, 0, kLimit));
    EXPECT_EQ(state.GetTrack(0), first);
    EXPECT_EQ(state.TrackFromY(0, 10), first);

    const std::vector<std::string> before = Names();
    // The first track of a group cannot move up, and the last cannot move down. Both refusals
    // leave the order as it was.
    EXPECT_FALSE(TrackHeaderCommands::MoveTrack(state, *first, false, 0, kLimit)) << "the first of its group";
    EXPECT_FALSE(TrackHeaderCommands::MoveTrack(state, Track(5), true, 0, kLimit)) << "the last of its group";
    EXPECT_EQ(Names(), before) << "a refused move changes nothing";
}

// A hidden track still counts as a member of its group, so track 0 swaps with the hidden track 1.
// When a group is split by another kind, the move swaps a with b, the next video track, and the
// audio track between them keeps position 1.
TEST_F(TrackHeaderCommandsTest, HiddenMembersCountAndAScatteredGroupKeepsTheOthersInPlace)
{
    Track(1).m_bShown = false;
    CTrack* first = &Track(0);
    ASSERT_TRUE(TrackHeaderCommands::MoveTrack(state, *first, true, 0, kLimit));
    EXPECT_EQ(state.GetTrack(1), first) << "it swaps with the hidden member";

    CProjectState scattered;
    CTrack* a = scattered.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 24));
    CTrack* sound = scattered.AppendTrack(std::make_unique<CTrack>(CTrack::kAudio, 24));
    CTrack* b = scattered.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 24));
    ASSERT_TRUE(TrackHeaderCommands::MoveTrack(scattered, *a, true, 0, kLimit));
    EXPECT_EQ(scattered.GetTrack(0), b);
    EXPECT_EQ(scattered.GetTrack(1), sound) << "a track of another group keeps its place";
    EXPECT_EQ(scattered.GetTrack(2), a);
}

} // namespace

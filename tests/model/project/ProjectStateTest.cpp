// The project state: the default track set, track order, layout and hit tests, free-track search,
// and the deep copy that undo snapshots and the clipboard rely on.
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Inserts the new clip through InsertClipSorted so the track keeps its own ordering. A null result
// fails the test, with the start time in the message, but is still returned so the caller can go
// on.
CFilm* Put(CTrack& track, double start, double duration, CSrc* src = nullptr)
{
    auto clip = std::make_unique<CFilm>(src);
    clip->m_dStart = start;
    clip->m_dDuration = duration;
    CFilm* placed = track.InsertClipSorted(std::move(clip));
    EXPECT_NE(placed, nullptr) << start;
    return placed;
}

// The kind and height go to the constructor; the name, empty by default, is set afterwards.
std::unique_ptr<CTrack> MakeTrack(quint32 kind, int height, const char* name = "")
{
    auto track = std::make_unique<CTrack>(kind, height);
    track->m_strName = QLatin1String(name);
    return track;
}

// Every link of every clip of the state points at a clip of the same state, and back.
void ExpectLinksInside(const CProjectState& state)
{
    // Gathers every clip on the tracks, checking that each one's track pointer names the track
    // holding it, then every clipboard clip, so links can be matched against the whole state.
    std::vector<const CFilm*> all;
    for (const auto& track : state.GetTracks()) {
        for (const auto& clip : track->GetClips()) {
            EXPECT_EQ(clip->GetTrack(), track.get());
            all.push_back(clip.get());
        }
    }
    for (const auto& clip : state.GetClipboard())
        all.push_back(clip.get());
    for (const CFilm* clip : all) {
        for (const CFilm* partner : clip->GetLinks()) {
            EXPECT_NE(std::find(all.begin(), all.end(), partner), all.end()) << "link leaves the state";
            EXPECT_TRUE(partner->IsLinkedWith(clip)) << "one-way link";
        }
    }
    // A clipboard clip may have no track, but any track it has must be one of the state's own.
    for (const auto& clip : state.GetClipboard()) {
        if (clip->GetTrack()) {
            EXPECT_GE(state.IndexOfTrack(clip->GetTrack()), 0) << "clipboard clip on a foreign track";
        }
    }
}

// A state of three tracks: a linked video/audio pair, a lone clip, two marks, a clipboard clip.
class ProjectStateTest : public ::testing::Test
{
protected:
    // Tracks get indices 0 (video), 1 (audio) and 2 (title). v1 and a1 both cover 0 to 1000 of
    // movie and are linked, and t1 covers 500 to 2500. The mark sits at 1500, and the clipboard
    // holds a copy of t1 that the tests expect to be bound to the title track.
    void SetUp() override
    {
        SetDefaultVideoStandard();
        state.SetVisibleRange(1000, 5000);
        video = state.AppendTrack(MakeTrack(CTrack::kVideo, 48, "V"));
        audio = state.AppendTrack(MakeTrack(CTrack::kAudio, 48, "A"));
        title = state.AppendTrack(MakeTrack(CTrack::kSlideTitle, 96, "T"));
        movie.m_nKind = 0x10006;
        movie.m_dDuration = 4000;
        v1 = Put(*video, 0, 1000, &movie);
        a1 = Put(*audio, 0, 1000, &movie);
        v1->LinkWith(a1);
        t1 = Put(*title, 500, 2000);
        auto mark = std::make_unique<CUMark>(1500.0);
        mark->m_strName = QStringLiteral("m1");
        state.AddMark(std::move(mark));
        auto copied = std::make_unique<CFilm>(*t1);
        clipboardClip = state.AppendToClipboard(std::move(copied));
    }

    // Declared before state, so it is destroyed after it; the state's clips point at it through
    // m_pSrc.
    CSrc movie;
    CProjectState state;
    CTrack* video = nullptr;
    CTrack* audio = nullptr;
    CTrack* title = nullptr;
    CFilm* v1 = nullptr;
    CFilm* a1 = nullptr;
    CFilm* t1 = nullptr;
    CFilm* clipboardClip = nullptr;
};

} // namespace

TEST(ProjectStateDefaults, DefaultTrackSet)
{
    // The old track shows that CreateDefaultTracks replaces rather than appends: six tracks
    // result, and the first is a fresh video track.
    CProjectState state;
    state.AppendTrack(MakeTrack(CTrack::kBVideo, 24, "old"));
    state.CreateDefaultTracks();
    // Expected in order: two video, two audio, then the slide and the moving title track, each
    // with its kind and height.
    const struct
    {
        const char* name;
        quint32 kind;
        int height;
    } want[] = {
        {"Video track number 1", 0x10001, 24},        {"Video track number 2", 0x10001, 96},
        {"Audio track number 1", 0x20008, 96},        {"Audio track number 2", 0x20008, 48},
        {"Title track(slide) number 1", 0x40020, 96}, {"Title track(movable) number 1", 0x40010, 48},
    };
    // The ASSERT stops the test before the loop could index past a shorter track list.
    ASSERT_EQ(state.GetTrackCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const CTrack& track = *state.GetTrack(i);
        EXPECT_EQ(track.m_strName, QLatin1String(want[i].name));
        EXPECT_EQ(track.GetKind(), want[i].kind);
        EXPECT_EQ(track.GetHeight(), want[i].height);
        EXPECT_EQ(track.m_nState, CTrack::kStateNormal);
        EXPECT_TRUE(track.m_bShown);
        EXPECT_EQ(track.m_dVolume, 1.0);
        EXPECT_EQ(track.GetClipCount(), 0);
    }
    // The slide title rectangle sits at the origin. The moving one sits at y 150 and has direction
    // 0, precision 2 and speed 1.
    const CTrack& slide = *state.GetTrack(4);
    EXPECT_EQ(QRect(slide.m_nTitleX, slide.m_nTitleY, slide.m_nTitleWidth, slide.m_nTitleHeight), QRect(0, 0, 200, 100));
    const CTrack& moving = *state.GetTrack(5);
    EXPECT_EQ(QRect(moving.m_nTitleX, moving.m_nTitleY, moving.m_nTitleWidth, moving.m_nTitleHeight),
              QRect(0, 150, 500, 100));
    EXPECT_EQ(moving.m_nDirection, 0);
    EXPECT_EQ(moving.m_nPrecision, 2);
    EXPECT_EQ(moving.m_dSpeed, 1.0);
}

// Each case starts from the default set V1, V2, A1, A2, slide, moving. Both video kinds land at
// index 2 after the video tracks, audio and the moving title at 4, and the slide title at 6, the
// end of the list.
TEST(ProjectStateDefaults, InsertTrackByKind)
{
    const struct
    {
        quint32 kind;
        int index;
    } cases[] = {{CTrack::kBVideo, 2}, {CTrack::kMovingTitle, 4}, {CTrack::kSlideTitle, 6}, {CTrack::kVideo, 2},
                 {CTrack::kAudio, 4}};
    for (const auto& c : cases) {
        CProjectState state;
        state.CreateDefaultTracks();
        CTrack* added = state.InsertTrack(MakeTrack(c.kind, 24));
        EXPECT_EQ(state.IndexOfTrack(added), c.index) << std::hex << c.kind;
    }
    CProjectState empty;
    // With no tracks at all, the new track goes to index 0.
    EXPECT_EQ(empty.IndexOfTrack(empty.InsertTrack(MakeTrack(CTrack::kSlideTitle, 24))), 0);
}

TEST(ProjectStateDefaults, VisibleRangeNeverHasZeroLength)
{
    CProjectState state;
    // Equal bounds would give length 0; the state raises it to at least kMinVisibleLength.
    state.SetVisibleRange(2000, 2000);
    EXPECT_GE(state.GetVisibleLength(), CProjectState::kMinVisibleLength);
    // A stop before the start keeps the start and still gets the minimum length.
    state.SetVisibleRange(3000, 1000);
    EXPECT_EQ(state.GetVisibleStart(), 3000);
    EXPECT_GE(state.GetVisibleLength(), CProjectState::kMinVisibleLength);
    // A NaN start is not taken: the start stays 3000.
    state.SetVisibleRange(std::numeric_limits<double>::quiet_NaN(), 10);
    EXPECT_EQ(state.GetVisibleStart(), 3000);
    // An ordinary range is kept as given: 14000 - 11000 = 3000.
    state.SetVisibleRange(11000, 14000);
    EXPECT_EQ(state.GetVisibleLength(), 3000);
}

TEST(ProjectStateLayout, LayoutAndHeights)
{
    // Heights are 24, 48 (hidden), 96 and 48. c's lane top is preset to 777 to see whether layout
    // touches it.
    CProjectState state;
    CTrack* a = state.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    CTrack* hidden = state.AppendTrack(MakeTrack(CTrack::kVideo, 48));
    hidden->m_bShown = false;
    CTrack* b = state.AppendTrack(MakeTrack(CTrack::kVideo, 96));
    CTrack* c = state.AppendTrack(MakeTrack(CTrack::kAudio, 48));
    c->m_nLaneTop = 777;
    // Shown tracks stack from y 0: a takes 0 to 24, the hidden track adds nothing, and b takes 24
    // to 120. c would start at 120, beyond the limit of 100, and is left untouched.
    state.LayoutTracks(0, 100);
    EXPECT_EQ(a->m_nLaneTop, 0);
    EXPECT_EQ(a->m_nLaneBottom, 24);
    EXPECT_EQ(b->m_nLaneTop, 24);
    EXPECT_EQ(b->m_nLaneBottom, 120);
    EXPECT_EQ(c->m_nLaneTop, 777); // left as it was
    // From index 0 with limit 100 only a and b count: 24 + 96 = 120. From index 1 with limit 1000,
    // b and c give 96 + 48 = 144, and the hidden track adds nothing.
    EXPECT_EQ(state.GetShownTracksHeight(0, 100), 120);
    EXPECT_EQ(state.GetShownTracksHeight(1, 1000), 144);
    EXPECT_EQ(state.TrackFromY(0, 24), a); // the first whose range holds y
    EXPECT_EQ(state.TrackFromY(0, 25), b);
    EXPECT_EQ(state.TrackFromY(1, 5), nullptr);

    EXPECT_EQ(state.GetShownTrackIndex(hidden), 0);
    // c is the third shown track, so 2; a track the state does not hold gives -1.
    EXPECT_EQ(state.GetShownTrackIndex(c), 2);
    EXPECT_EQ(CProjectState().GetShownTrackIndex(a), -1);
    // Heights are reported for hidden tracks too; an index past the end gives 0.
    EXPECT_EQ(state.GetTrackHeight(1), 48);
    EXPECT_EQ(state.GetTrackHeight(9), 0);

    // With argument 0, track 2, built 96 high, is expected to become 24.
    state.SetAllTrackHeights(0);
    EXPECT_EQ(state.GetTrackHeight(2), 24);
}

TEST(ProjectStateLayout, PointHitTests)
{
    CProjectState state;
    CTrack* tall = state.AppendTrack(MakeTrack(CTrack::kVideo, 96));
    CTrack* small = state.AppendTrack(MakeTrack(CTrack::kAudio, 24));
    // The header buttons span x from width - bar - 30 = 154 to 183.
    const int width = 200;
    const int bar = 16; // the view's scroll bar
    QRect upper;
    QRect lower;
    // The state buttons are the 30 pixels left of the scroll bar, in the first 24 pixels of a row.
    EXPECT_EQ(state.HitTestTrackHeader(0, QPoint(160, 5), width, bar, &lower, &upper), tall);
    // The out parameters come lower first, then upper. The upper button is the top 12 of the row's
    // 24 button pixels.
    EXPECT_EQ(upper, QRect(154, 0, 30, 12));
    EXPECT_EQ(lower, QRect(154, 12, 30, 12));
    // y 30 is inside tall's 96-pixel row but below its 24-pixel button band. x 153 is one pixel
    // left of the buttons.
    EXPECT_EQ(state.HitTestTrackHeader(0, QPoint(160, 30), width, bar, &lower, &upper), nullptr);
    EXPECT_EQ(state.HitTestTrackHeader(0, QPoint(153, 5), width, bar, &lower, &upper), nullptr);
    // small's row starts at 96, so its lower button starts at 96 + 12 = 108.
    EXPECT_EQ(state.HitTestTrackHeader(0, QPoint(160, 100), width, bar, &lower, &upper), small);
    EXPECT_EQ(lower, QRect(154, 108, 30, 12));

    // Rows follow the track heights here: tall covers 0 to 95, and small starts at 96.
    EXPECT_EQ(state.TrackFromPoint(0, QPoint(10, 95), width, bar), tall);
    EXPECT_EQ(state.TrackFromPoint(0, QPoint(10, 96), width, bar), small);
    // x 190 lies in the 16-pixel scroll bar, from 184 onward, so nothing is hit until the bar
    // width is 0.
    EXPECT_EQ(state.TrackFromPoint(0, QPoint(190, 10), width, bar), nullptr);
    EXPECT_EQ(state.TrackFromPoint(0, QPoint(190, 10), width, 0), tall);
    // With 1 as the first argument, small is the top row, so y 10 falls in it.
    EXPECT_EQ(state.TrackFromPoint(1, QPoint(10, 10), width, 0), small);
    // y 120 is just past both rows: 96 + 24.
    EXPECT_EQ(state.TrackFromPoint(0, QPoint(10, 120), width, 0), nullptr);
}

TEST(ProjectStateLayout, GroupsAndSolos)
{
    CProjectState state;
    state.CreateDefaultTracks();
    // Hiding one of the two title tracks does not hide the group; hiding both does. A state with
    // no tracks counts the video group as hidden.
    state.GetTrack(4)->m_bShown = false;
    EXPECT_FALSE(state.IsGroupHidden(CTrack::kGroupTitle));
    state.GetTrack(5)->m_bShown = false;
    EXPECT_TRUE(state.IsGroupHidden(CTrack::kGroupTitle));
    EXPECT_TRUE(CProjectState().IsGroupHidden(CTrack::kGroupVideo));
    EXPECT_EQ(state.CountTracksOfGroup(CTrack::kGroupAudio), 2);
    // Track 5, the moving title, is the second title track, index 1.
    EXPECT_EQ(state.GetTitleTrackIndex(state.GetTrack(5)), 1);
    // The vector starts with a null entry to show what each call does with existing contents. The
    // shown-tracks call adds its four tracks (4 and 5 are hidden) to the two already there, giving
    // 6.
    std::vector<CTrack*> tracks{nullptr};
    state.GetTracksOfSubKind(tracks, CTrack::kSubVideo);
    EXPECT_EQ(tracks.size(), 2u);
    state.GetShownTracks(tracks);
    EXPECT_EQ(tracks.size(), 6u); // appended

    EXPECT_FALSE(state.AnyTrackNotNormal());
    state.GetTrack(2)->m_nState = CTrack::kStateSolo;
    state.GetTrack(3)->m_nState = CTrack::kStateSolo;
    state.GetTrack(5)->m_nState = CTrack::kStateSolo; // hidden: does not count as solo
    EXPECT_TRUE(state.IsAnyTrackSolo());
    // The only shown solo tracks are the two audio ones.
    EXPECT_FALSE(state.IsAnyVideoTrackSolo());
    // Every other solo track returns to normal, hidden track 5 included; the kept one stays solo.
    state.ClearOtherSolos(state.GetTrack(3));
    EXPECT_EQ(state.GetTrack(2)->m_nState, CTrack::kStateNormal);
    EXPECT_EQ(state.GetTrack(3)->m_nState, CTrack::kStateSolo);
    EXPECT_EQ(state.GetTrack(5)->m_nState, CTrack::kStateNormal);
    state.GetTrack(0)->m_nState = CTrack::kStateMute;
    EXPECT_TRUE(state.AnyTrackNotNormal());
    // EnableAllTracks clears the mute as well.
    state.EnableAllTracks();
    EXPECT_FALSE(state.AnyTrackNotNormal());
}

TEST(ProjectStateFreeTracks, CyclicSearchAfterTheStartTrack)
{
    CProjectState state;
    CTrack* a = state.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    state.AppendTrack(MakeTrack(CTrack::kAudio, 24));
    CTrack* b = state.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    CTrack* c = state.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    // The probe covers 100 to 200. From b the search runs through the later tracks and wraps to
    // the earlier ones, passing over the audio track of another group.
    CFilm probe;
    probe.m_dStart = 100;
    probe.m_dDuration = 100;
    EXPECT_EQ(state.FindFreeTrack(b, probe, CTrack::kGroupVideo), c);
    // A clip at 150 to 160 blocks c, so the search wraps round to a.
    Put(*c, 150, 10);
    EXPECT_EQ(state.FindFreeTrack(b, probe, CTrack::kGroupVideo), a);
    // a's clip ends at 101 and overlaps the probe by 1, so no track is free.
    Put(*a, 0, 101);
    EXPECT_EQ(state.FindFreeTrack(b, probe, CTrack::kGroupVideo), nullptr); // b itself is never searched
    EXPECT_EQ(state.FindFreeTrack(nullptr, probe, CTrack::kGroupVideo), b); // array order
    // There are no title tracks, so none can be free.
    EXPECT_EQ(state.FindFreeTrack(nullptr, probe, CTrack::kGroupTitle), nullptr);

    // onB covers 500 to 600. d is appended after c, so c is tried first.
    CFilm* onB = Put(*b, 500, 100);
    CTrack* d = state.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    EXPECT_EQ(state.FindFreeTrackOfSameKind(*onB), c);
    Put(*c, 550, 10);
    // c's 550 to 560 and d's 400 to 550 both overlap 500 to 600, which leaves a, whose clip ends
    // at 101.
    Put(*d, 400, 150);
    EXPECT_EQ(state.FindFreeTrackOfSameKind(*onB), a);
    CFilm loose;
    // A clip on no track gets no track back.
    EXPECT_EQ(state.FindFreeTrackOfSameKind(loose), nullptr);
}

TEST_F(ProjectStateTest, ClipQueries)
{
    // The three clips are v1, a1 and t1; the clipboard clip is not counted.
    EXPECT_EQ(state.GetClipCount(), 3);
    v1->m_nFlags = 0x10002;
    a1->m_nFlags = 0x10002; // on an audio track: not a movie clip of the project
    EXPECT_EQ(state.CountMovieClips(), 1);

    // Seeded with a null entry and a true flag to show that GetSelectedClips clears both when
    // nothing is selected.
    std::vector<CFilm*> selected{nullptr};
    bool onTitle = true;
    state.GetSelectedClips(selected, &onTitle);
    EXPECT_TRUE(selected.empty());
    EXPECT_FALSE(onTitle);
    // Selects v1 and a1, the clips made from movie, which come back in track order.
    state.SelectClipsOfSource(&movie);
    state.GetSelectedClips(selected, &onTitle);
    EXPECT_EQ(selected, (std::vector<CFilm*>{v1, a1}));
    EXPECT_FALSE(onTitle);
    // A selected clip on the title track sets the flag.
    t1->m_bSelected = true;
    state.GetSelectedClips(selected, &onTitle);
    EXPECT_TRUE(onTitle);
    state.DeselectAllClips();
    EXPECT_FALSE(state.IsAnyClipSelected());

    double end = 0;
    // Raises end to the latest clip end, t1's 500 + 2000 = 2500. A larger starting value is kept,
    // never lowered.
    state.GetMaxClipEnd(end);
    EXPECT_EQ(end, 2500);
    end = 9000;
    state.GetMaxClipEnd(end);
    EXPECT_EQ(end, 9000);

    // Lanes are set by hand because this fixture never calls LayoutTracks.
    video->m_nLaneTop = 0;
    video->m_nLaneBottom = 48;
    audio->m_nLaneTop = 48;
    audio->m_nLaneBottom = 96;
    title->m_nLaneTop = 96;
    title->m_nLaneBottom = 192;
    const TimeLineWindow window{1001, 0, 1000};
    std::vector<CFilm*> caught;
    // The rectangle's y span of 40 to 60 crosses the lane border at 48, so both the video and the
    // audio lane yield their clip.
    state.GetClipsInRect(caught, QRect(900, 40, 50, 20), window);
    EXPECT_EQ(caught, (std::vector<CFilm*>{v1, a1}));
    caught.clear();
    state.GetClipsInRect(caught, QRect(0, 150, 400, 10), window);
    EXPECT_TRUE(caught.empty()); // the title clip starts at 500
}

TEST_F(ProjectStateTest, DeleteClipsOfSourceUnlinksAndEmptiesTheClipboard)
{
    // The clipboard clip is made to share the source too.
    clipboardClip->m_pSrc = &movie;
    CFilm* lone = Put(*title, 3000, 100);
    v1->LinkWith(lone);
    // The count of 2 matches v1 and a1 on the tracks. t1 and lone remain, and lone's link to v1
    // goes with v1.
    EXPECT_EQ(state.DeleteClipsOfSource(&movie), 2);
    EXPECT_EQ(state.GetClipCount(), 2);
    EXPECT_TRUE(lone->GetLinks().empty());
    EXPECT_TRUE(state.GetClipboard().empty());
}

TEST_F(ProjectStateTest, DeletingTracksDetachesTheClipboard)
{
    EXPECT_EQ(clipboardClip->GetTrack(), title);
    EXPECT_TRUE(state.DeleteTrack(audio));
    EXPECT_TRUE(v1->GetLinks().empty()); // its partner went with the track
    // The clipboard clip sits on the title track, so deleting audio leaves it bound.
    EXPECT_EQ(clipboardClip->GetTrack(), title);
    EXPECT_TRUE(state.DeleteTrack(title));
    // Deleting the clipboard clip's track leaves it with no track. A second delete of a track no
    // longer in the state returns false.
    EXPECT_EQ(clipboardClip->GetTrack(), nullptr);
    EXPECT_FALSE(state.DeleteTrack(title));

    // A clip whose track is not one of the state's is put on no track.
    CTrack foreign(CTrack::kVideo, 24);
    auto clip = std::make_unique<CFilm>();
    clip->SetTrack(&foreign);
    EXPECT_EQ(state.AppendToClipboard(std::move(clip))->GetTrack(), nullptr);

    auto onVideo = std::make_unique<CFilm>();
    onVideo->SetTrack(video);
    CFilm* kept = state.AppendToClipboard(std::move(onVideo));
    EXPECT_EQ(kept->GetTrack(), video);
    // CreateDefaultTracks replaces every track, so even a clip bound to one of the state's own
    // tracks loses it.
    state.CreateDefaultTracks();
    EXPECT_EQ(kept->GetTrack(), nullptr);
}

TEST_F(ProjectStateTest, SwappingTracksKeepsTheirClipsAndTheClipboard)
{
    // Swapping moves the track objects: their clips, links and the clipboard binding follow the
    // tracks, not the positions.
    EXPECT_TRUE(state.SwapTracks(0, 2));
    EXPECT_EQ(state.GetTrack(0), title);
    EXPECT_EQ(state.GetTrack(1), audio);
    EXPECT_EQ(state.GetTrack(2), video);
    EXPECT_EQ(t1->GetTrack(), title) << "a clip stays on its track wherever the track goes";
    EXPECT_EQ(clipboardClip->GetTrack(), title);
    EXPECT_TRUE(v1->IsLinkedWith(a1));
    EXPECT_TRUE(state.SwapTracks(1, 1)) << "a track swapped with itself stays";
    EXPECT_EQ(state.GetTrack(1), audio);
    // Each index must lie in 0 to 2. Even 3 with itself is refused, so the self-swap case does not
    // bypass the range check.
    for (const auto& [a, b] : {std::pair{-1, 0}, std::pair{0, 3}, std::pair{3, 3}}) {
        SCOPED_TRACE(testing::Message() << a << " and " << b);
        EXPECT_FALSE(state.SwapTracks(a, b));
        EXPECT_EQ(state.GetTrack(0), title) << "a refused swap changes nothing";
        EXPECT_EQ(state.GetTrack(2), video);
    }
}

// ---------------------------------------------------------------------------------------------
// Deep copies

TEST_F(ProjectStateTest, CloneIsIndependentAndKeepsLinksInside)
{
    // The copy holds new tracks, clips, marks and clipboard entries, with the visible range
    // carried over.
    std::unique_ptr<CProjectState> copy = state.Clone();
    ExpectLinksInside(*copy);
    ASSERT_EQ(copy->GetTrackCount(), 3);
    EXPECT_EQ(copy->GetVisibleStart(), 1000);
    EXPECT_EQ(copy->GetVisibleStop(), 5000);
    ASSERT_EQ(copy->GetMarks().size(), 1u);
    EXPECT_NE(copy->GetMarks()[0].get(), state.GetMarks()[0].get());
    ASSERT_EQ(copy->GetClipboard().size(), 1u);
    // The clipboard copy is bound to the copy's title track, not the live one.
    EXPECT_EQ(copy->GetClipboard()[0]->GetTrack(), copy->GetTrack(2));

    CFilm* cv = copy->GetTrack(0)->GetClip(0);
    CFilm* ca = copy->GetTrack(1)->GetClip(0);
    // Each copied clip links only to the other copy, so no link points into the live state.
    EXPECT_EQ(cv->GetLinks(), std::vector<CFilm*>{ca});
    EXPECT_EQ(ca->GetLinks(), std::vector<CFilm*>{cv});
    EXPECT_EQ(cv->m_pSrc, &movie); // sources belong to the document and are shared

    // Edit the live state: the copy does not change.
    ASSERT_TRUE(video->MoveClip(v1, 2000));
    v1->m_strName = QStringLiteral("changed");
    audio->DeleteClip(a1);
    title->m_strName = QStringLiteral("renamed");
    state.GetMarks()[0]->m_dPosition = 99;
    state.ClearClipboard();
    // None of the edits above reach the copy: start, name, clip count, links, track name, mark
    // position and clipboard stay as cloned.
    EXPECT_EQ(cv->m_dStart, 0);
    EXPECT_TRUE(cv->m_strName.isEmpty());
    EXPECT_EQ(copy->GetTrack(1)->GetClipCount(), 1);
    EXPECT_EQ(cv->GetLinks(), std::vector<CFilm*>{ca});
    EXPECT_EQ(copy->GetTrack(2)->m_strName, QStringLiteral("T"));
    EXPECT_EQ(copy->GetMarks()[0]->m_dPosition, 1500);
    EXPECT_EQ(copy->GetClipboard().size(), 1u);

    // Free the live state: the copy stays whole (ASan would see a link into freed clips).
    state.DeleteAll();
    ExpectLinksInside(*copy);
    // Following a link in the copy after the live state is gone must select the copy's audio clip.
    copy->GetTrack(0)->GetClip(0)->SelectLinked();
    EXPECT_TRUE(ca->m_bSelected);
}

TEST_F(ProjectStateTest, FreeingTheCopyLeavesTheLiveLinks)
{
    // Destroying the copy at once must leave the live clips linked to each other.
    state.Clone().reset();
    EXPECT_EQ(v1->GetLinks(), std::vector<CFilm*>{a1});
    EXPECT_EQ(a1->GetLinks(), std::vector<CFilm*>{v1});
    ExpectLinksInside(state);
}

TEST_F(ProjectStateTest, LinksAcrossManyClipsAndClipboardLinks)
{
    // Pairs of linked clips on two tracks, and a pair linked inside the clipboard.
    for (int i = 1; i < 50; ++i) {
        // Makes 49 pairs: video at i * 2000 for 1000, audio 500 later. Every 7th video clip (i =
        // 7, 14, ..., 49) also links a title clip, which gives it two partners.
        CFilm* v = Put(*video, i * 2000.0, 1000);
        CFilm* a = Put(*audio, i * 2000.0 + 500, 1000);
        v->LinkWith(a);
        if (i % 7 == 0)
            v->LinkWith(Put(*title, i * 2000.0 + 600, 100));
    }
    // The clipboard already holds t1's copy, so these become entries 1 and 2, and are then linked
    // to each other.
    auto c1 = std::make_unique<CFilm>(*v1);
    auto c2 = std::make_unique<CFilm>(*a1);
    CFilm* p1 = state.AppendToClipboard(std::move(c1));
    CFilm* p2 = state.AppendToClipboard(std::move(c2));
    p1->LinkWith(p2);
    std::unique_ptr<CProjectState> copy = state.Clone();
    ExpectLinksInside(*copy);
    EXPECT_EQ(copy->GetClipCount(), state.GetClipCount());
    // Link counts are compared clip by clip at equal indices, which relies on the copy keeping
    // each track's clip order.
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < state.GetTrack(t)->GetClipCount(); ++i)
            EXPECT_EQ(copy->GetTrack(t)->GetClip(i)->GetLinks().size(),
                      state.GetTrack(t)->GetClip(i)->GetLinks().size());
    }
    const auto& board = copy->GetClipboard();
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[1]->GetLinks(), std::vector<CFilm*>{board[2].get()});
    // The copy of v1 is bound to the copy's video track, index 0.
    EXPECT_EQ(board[1]->GetTrack(), copy->GetTrack(0));
}

TEST_F(ProjectStateTest, CopyFromAppendsAndBindsTheClipboardToTheAppendedTracks)
{
    CProjectState target;
    // The track already present shows that CopyFrom appends: the source's three tracks go to
    // indices 1 to 3, with the title track at 3.
    target.AppendTrack(MakeTrack(CTrack::kSlideTitle, 24, "first"));
    target.CopyFrom(state);
    ASSERT_EQ(target.GetTrackCount(), 4);
    EXPECT_EQ(target.GetTrack(3)->m_strName, QStringLiteral("T"));
    ASSERT_EQ(target.GetClipboard().size(), 1u);
    // The clipboard clip, on the source's title track, is bound to that track's appended copy.
    EXPECT_EQ(target.GetClipboard()[0]->GetTrack(), target.GetTrack(3));
    ExpectLinksInside(target);

    // Alone, the clipboard copy binds by position, here to a track of another kind: none.
    CProjectState other;
    other.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    other.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    other.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    other.CopyClipboardFrom(state);
    ASSERT_EQ(other.GetClipboard().size(), 1u);
    EXPECT_EQ(other.GetClipboard()[0]->GetTrack(), nullptr);
    // Marks are appended on each call, not replaced, so one mark copied twice gives two.
    other.CopyMarksFrom(state);
    other.CopyMarksFrom(state);
    EXPECT_EQ(other.GetMarks().size(), 2u);

    state.CopyTracksFrom(state); // into itself: a plain append
    // Three tracks copied onto three gives 6, and every link stays inside the state.
    EXPECT_EQ(state.GetTrackCount(), 6);
    ExpectLinksInside(state);
}

TEST_F(ProjectStateTest, ReplaceTracksKeepsTheClipboardOnTracksOfItsState)
{
    // The snapshot's title track is renamed and its range changed, so the replacement can be seen
    // to come from it.
    std::unique_ptr<CProjectState> snapshot = state.Clone();
    snapshot->GetTrack(2)->m_strName = QStringLiteral("from snapshot");
    snapshot->SetVisibleRange(0, 100);
    state.ReplaceTracksAndMarksFrom(*snapshot);
    ASSERT_EQ(state.GetTrackCount(), 3);
    EXPECT_EQ(state.GetTrack(2)->m_strName, QStringLiteral("from snapshot"));
    // The state gets copies of the tracks, not the snapshot's own objects.
    EXPECT_NE(state.GetTrack(2), snapshot->GetTrack(2));
    EXPECT_EQ(state.GetVisibleStop(), 100);
    ASSERT_EQ(state.GetClipboard().size(), 1u); // the live clipboard, not the snapshot's added
    EXPECT_EQ(state.GetClipboard()[0].get(), clipboardClip);
    // The live clipboard clip is rebound to the new track at its old index, 2.
    EXPECT_EQ(clipboardClip->GetTrack(), state.GetTrack(2));
    ExpectLinksInside(state);

    // A snapshot without the clipboard clip's track: the clip keeps no track.
    CProjectState fewer;
    fewer.AppendTrack(MakeTrack(CTrack::kVideo, 24));
    state.ReplaceTracksAndMarksFrom(fewer);
    EXPECT_EQ(clipboardClip->GetTrack(), nullptr);
    // Replacing also replaces the marks: fewer has none, so the mark from SetUp goes.
    EXPECT_TRUE(state.GetMarks().empty());
}

// ---- title tracks put in a new order after the other tracks

namespace {

std::vector<std::string> Names(const CProjectState& state)
{
    // Track names in list order, so arrangements can be compared as plain strings.
    std::vector<std::string> names;
    for (const auto& track : state.GetTracks())
        names.push_back(track->m_strName.toStdString());
    return names;
}

// video V, slide S1, audio A, moving M1, slide S2 (title tracks need not be at the end to begin with).
void FillMixed(CProjectState& state)
{
    state.AppendTrack(MakeTrack(CTrack::kVideo, 24, "V"));
    state.AppendTrack(MakeTrack(CTrack::kSlideTitle, 48, "S1"));
    state.AppendTrack(MakeTrack(CTrack::kAudio, 48, "A"));
    state.AppendTrack(MakeTrack(CTrack::kMovingTitle, 48, "M1"));
    state.AppendTrack(MakeTrack(CTrack::kSlideTitle, 48, "S2"));
}

} // namespace

TEST(ProjectStateTitleTracks, ArrangedAfterEveryOtherTrackInTheOrderGiven)
{
    CProjectState state;
    FillMixed(state);
    CTrack* s1 = state.GetTrack(1);
    CTrack* m1 = state.GetTrack(3);
    CTrack* s2 = state.GetTrack(4);
    Put(*m1, 0, 1000);
    std::vector<std::unique_ptr<CTrack>> added;
    added.push_back(MakeTrack(CTrack::kMovingTitle, 48, "new"));
    CTrack* made = added.back().get();

    // The non-title tracks V and A keep their order at the front. The titles follow exactly as
    // listed, and the added track takes its listed place.
    ASSERT_TRUE(state.ArrangeTitleTracks({s2, made, m1, s1}, added));
    EXPECT_EQ(Names(state), (std::vector<std::string>{"V", "A", "S2", "new", "M1", "S1"}));
    EXPECT_TRUE(added.empty()) << "the added tracks went to the state";
    EXPECT_EQ(state.GetTrack(4), m1) << "kept tracks are the same objects";
    EXPECT_EQ(m1->GetClipCount(), 1);
}

TEST(ProjectStateTitleTracks, TitleTracksLeftOutAreDeletedAndFreeTheClipboard)
{
    CProjectState state;
    FillMixed(state);
    CTrack* s1 = state.GetTrack(1);
    CTrack* s2 = state.GetTrack(4);
    auto copied = std::make_unique<CFilm>();
    // The clipboard clip is bound to S1, which the arrangement leaves out.
    copied->SetTrack(s1);
    CFilm* clipboardClip = state.AppendToClipboard(std::move(copied));
    std::vector<std::unique_ptr<CTrack>> none;

    // S1 and M1 are not listed, so they are deleted, and S2 is the only title track left.
    ASSERT_TRUE(state.ArrangeTitleTracks({s2}, none));
    EXPECT_EQ(Names(state), (std::vector<std::string>{"V", "A", "S2"}));
    EXPECT_EQ(clipboardClip->GetTrack(), nullptr) << "the clipboard must not point at a deleted track";
}

TEST(ProjectStateTitleTracks, ABrokenOrderChangesNothing)
{
    struct Case
    {
        const char* name;
        std::vector<int> order;  // indices into the state; -1 the added track, -2 none, -3 a foreign track
        bool keepAddedOut;       // the added track is not listed
    } const cases[] = {
        {"a track listed twice", {1, 1, 3}, false},
        {"a video track among the titles", {0, 1, -1}, false},
        {"a track of another state", {1, -3, -1}, false},
        {"a null track", {-2, -1}, false},
        {"an added track left out", {1, 3, 4}, true},
    };
    // Each case starts from a fresh state and a fresh added track, so one refused call cannot
    // affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProjectState state;
        FillMixed(state);
        CProjectState foreign;
        // A slide title track of another state, used for the -3 code.
        foreign.AppendTrack(MakeTrack(CTrack::kSlideTitle, 48, "F"));
        std::vector<std::unique_ptr<CTrack>> added;
        added.push_back(MakeTrack(CTrack::kMovingTitle, 48, "new"));
        // Builds the order from the codes; each case breaks a single condition on the listed
        // tracks.
        std::vector<CTrack*> order;
        for (int index : c.order) {
            if (index == -1)
                order.push_back(added.front().get());
            else if (index == -2)
                order.push_back(nullptr);
            else if (index == -3)
                order.push_back(foreign.GetTrack(0));
            else
                order.push_back(state.GetTrack(index));
        }
        EXPECT_FALSE(state.ArrangeTitleTracks(order, added));
        EXPECT_EQ(Names(state), (std::vector<std::string>{"V", "S1", "A", "M1", "S2"}));
        EXPECT_EQ(added.size(), 1u) << "a refused arrangement keeps the added track with the caller";
    }
}

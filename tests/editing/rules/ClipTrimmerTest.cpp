/*
 * Exercises CClipTrimmer's edge drags on a document built by the tracks fixture. Each drag is
 * clamped by neighbours, the project length, a movie's source material and the neighbours of a
 * linked partner. The file also covers how successive drag steps merge into one undo entry that
 * EndTrim closes, and how EndTrim aligns the dragged edge to frames where that stays clear. The
 * fade and level tests cover the pure formulas that turn pointer positions into values. Table
 * cases rebuild the fixture per case and check TracksAreSound after each trim.
 */
#include "tests/editing/TracksFixture.h"

#include "editing/rules/ClipTrimmer.h"
#include "model/project/UndoManager.h"

namespace {

// The flag word the cases use for a movie clip, whose in-point and source length limit how far it
// can be lengthened.
constexpr quint32 kMovie = 0x10000 | 0x2;

class ClipTrimmerTest : public TracksFixture
{
protected:
    // Both helpers pass the fixture's window to the trimmer and return whether the trim changed
    // anything, which is false when it is clamped to no change.
    bool TrimEnd(CFilm* clip, double pointer, bool noSnap = false)
    {
        return CClipTrimmer::TrimClipEnd(*doc, *clip, pointer, noSnap, Window());
    }
    bool TrimStart(CFilm* clip, double pointer, bool noSnap = false)
    {
        return CClipTrimmer::TrimClipStart(*doc, *clip, pointer, noSnap, Window());
    }
};

TEST_F(ClipTrimmerTest, TrimsAndTheirLimits)
{
    // A clip with flags 0 behaves as a picture, which no source material limits, so its in-point
    // can go negative.
    struct Clip
    {
        double start, duration;
        quint32 flags = 0;
        double inPoint = 0;
        double sourceLength = 0;
    };
    enum Edge { End, Start };
    struct Case
    {
        const char* name;
        std::vector<Clip> others; // the track's other clips
        Clip clip;
        Edge edge;
        double pointer;
        // Worked expectations: a pointer at 1010 would leave 10 ms, so one frame of 40 is kept. A
        // pointer at 1555 gives 555, floored to 520. A movie with in-point 500 and 2000 of
        // material can last at most 1500. Dragging the start past the end stops at 2000 - 40 =
        // 1960, and the in-point advances by 960. A movie with in-point 400 can move back only to
        // 2600, or only to 2800 when the previous clip ends there, which leaves in-point 200.
        double start, duration, inPoint;
    } const cases[] = {
        {"shortening from the right keeps one frame", {}, {1000, 1000}, End, 1010, 1000, 40, 0},
        {"the right edge lands on whole frames", {}, {1000, 1000}, End, 1555, 1000, 520, 0},
        {"lengthening to the right stops at the next clip", {{3000, 500}, {5000, 500}}, {1000, 1000}, End, 9000,
         1000, 2000, 0},
        {"lengthening to the right stops at the project length", {}, {18000, 1000}, End, 25000, 18000, 2000, 0},
        {"a movie stops where its material ends, on an empty track too", {}, {1000, 1000, kMovie, 500, 2000}, End,
         9000, 1000, 1500, 500},
        {"shortening from the left stops one frame before the end", {}, {1000, 1000}, Start, 2500, 1960, 40, 960},
        {"a movie extends to the left only to the start of its material", {}, {3000, 1000, kMovie, 400, 5000}, Start,
         0, 2600, 1400, 0},
        {"or to the previous clip's end when that is later", {{0, 2800}}, {3000, 1000, kMovie, 400, 5000}, Start, 0,
         2800, 1200, 200},
        {"a picture's in-point may go below 0", {}, {3000, 1000}, Start, 1000, 1000, 3000, -2000},
        {"a clip shorter than a frame is not lengthened by shortening", {{1020, 500}}, {1000, 20}, End, 1005, 1000,
         20, 0},
        {"nor from the left", {{0, 1000}}, {1000, 20}, Start, 1015, 1000, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins from a fresh document, so clips of earlier cases never bound this
        // trim.
        SetUp();
        CTrack* track = AddTrack(CTrack::kVideo);
        for (const Clip& other : c.others)
            AddClip(track, other.start, other.duration);
        CFilm* clip = AddClip(track, c.clip.start, c.clip.duration, c.clip.flags, c.clip.inPoint, c.clip.sourceLength);
        if (c.edge == End)
            TrimEnd(clip, c.pointer);
        else
            TrimStart(clip, c.pointer);
        EXPECT_DOUBLE_EQ(clip->m_dStart, c.start);
        EXPECT_DOUBLE_EQ(clip->m_dDuration, c.duration);
        EXPECT_DOUBLE_EQ(clip->m_dInPoint, c.inPoint);
        EXPECT_TRUE(TracksAreSound(doc->m_state));
    }
}

// Neither clip's own track bounds the drag in the direction it goes, so each limit comes from the
// partner's track. Lengthening stops at the audio clip at 2500, giving 1500. Dragging the start to
// 0 stops at the video clip ending at 800, which also moves both in-points from 1000 to 800 and
// gives a duration of 1700.
TEST_F(ClipTrimmerTest, ALinkedPairStaysInStepAndBothBoundTheTrim)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CTrack* audio = AddTrack(CTrack::kAudio);
    AddClip(video, 0, 800);
    CFilm* picture = AddClip(video, 1000, 1000, kMovie, 1000, 60000);
    CFilm* sound = AddClip(audio, 1000, 1000, kMovie, 1000, 60000);
    AddClip(audio, 2500, 500);
    // Once linked, a trim of either clip is applied to both.
    picture->LinkWith(sound);

    EXPECT_TRUE(TrimEnd(picture, 9000));
    EXPECT_DOUBLE_EQ(picture->m_dDuration, 1500) << "the partner's next clip bounds the trim";
    EXPECT_DOUBLE_EQ(sound->m_dDuration, 1500);

    EXPECT_TRUE(TrimStart(sound, 0));
    EXPECT_DOUBLE_EQ(sound->m_dStart, 800) << "the partner's previous clip bounds the trim";
    EXPECT_DOUBLE_EQ(picture->m_dStart, 800);
    EXPECT_DOUBLE_EQ(picture->m_dInPoint, 800);
    EXPECT_DOUBLE_EQ(sound->m_dInPoint, 800);
    EXPECT_DOUBLE_EQ(picture->m_dDuration, 1700);
    EXPECT_DOUBLE_EQ(sound->m_dDuration, 1700);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

TEST_F(ClipTrimmerTest, APartnerOutOfStepIsNeverMovedOntoTheClipsOfItsTrack)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CTrack* audio = AddTrack(CTrack::kAudio);
    CFilm* picture = AddClip(video, 1000, 1000);
    CFilm* sound = AddClip(audio, 5000, 1000); // linked, but moved apart
    AddClip(audio, 400, 200);
    AddClip(audio, 6000, 500);
    picture->LinkWith(sound);

    // The picture may go to 480 on its own track, but the partner would have to take [480, 2000],
    // which overlaps its clip at [400, 600], so the partner is left where it is.
    EXPECT_TRUE(TrimStart(picture, 480));
    EXPECT_DOUBLE_EQ(picture->m_dStart, 480);
    EXPECT_DOUBLE_EQ(sound->m_dStart, 5000) << "[480, 2000] would overlap the clip at 400";
    EXPECT_DOUBLE_EQ(sound->m_dDuration, 1000);

    // A lengthening trim is not cut short by a partner that is out of step, and the partner keeps
    // its span where the new length would overlap its neighbour.
    EXPECT_TRUE(TrimEnd(picture, 3000));
    // 3000 - 480 = 2520. The partner at 5000 cannot grow by that much without reaching the clip at
    // 6000, so it keeps 1000.
    EXPECT_DOUBLE_EQ(picture->m_dDuration, 2520);
    EXPECT_DOUBLE_EQ(sound->m_dDuration, 1000);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

TEST_F(ClipTrimmerTest, ALengtheningTrimNeverShortens)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CTrack* audio = AddTrack(CTrack::kAudio);
    CFilm* picture = AddClip(video, 1000, 1000);
    CFilm* sound = AddClip(audio, 1000, 1000);
    AddClip(audio, 2000, 500); // the partner has no room to the right
    picture->LinkWith(sound);
    // The partner's neighbour at 2000 leaves no room, so the picture cannot grow either, and the
    // call reports no change.
    EXPECT_FALSE(TrimEnd(picture, 5000));
    EXPECT_DOUBLE_EQ(picture->m_dDuration, 1000);
    EXPECT_DOUBLE_EQ(sound->m_dDuration, 1000);
    EXPECT_EQ(UndoCount(), 0) << "a step that changes nothing leaves no undo entry";
}

TEST_F(ClipTrimmerTest, OneTrimDragIsOneUndoEntry)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    CTrack* audio = AddTrack(CTrack::kAudio);
    CFilm* picture = AddClip(video, 1000, 1000);
    CFilm* sound = AddClip(audio, 1000, 1000);
    picture->LinkWith(sound);
    // Three steps of one drag move the start three times but are merged into the first step's undo
    // entry.
    for (double pointer : {1800.0, 1500.0, 1200.0})
        EXPECT_TRUE(TrimStart(picture, pointer));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), UndoAction::TrimDrag);
    // EndTrim closes the drag by clearing the last action, so the next drag opens a new undo
    // entry.
    CClipTrimmer::EndTrim(*doc, *picture, true);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), 0);

    ASSERT_TRUE(doc->Undo());
    // After the undo, the clips are read again from the document state by track and index.
    const CFilm* restoredPicture = doc->m_state.GetTrack(0)->GetClip(0);
    const CFilm* restoredSound = doc->m_state.GetTrack(1)->GetClip(0);
    for (const CFilm* clip : {restoredPicture, restoredSound}) {
        EXPECT_DOUBLE_EQ(clip->m_dStart, 1000);
        EXPECT_DOUBLE_EQ(clip->m_dDuration, 1000);
        EXPECT_DOUBLE_EQ(clip->m_dInPoint, 0);
    }
}

TEST_F(ClipTrimmerTest, TheEndOfATrimLandsOnFramesWhereThatStaysClear)
{
    CTrack* video = AddTrack(CTrack::kVideo);
    AddClip(video, 0, 1010);
    CFilm* clip = AddClip(video, 1500, 1000);
    CFilm* other = AddClip(video, 5000, 1000);

    // With snapping off, the start stops exactly at the previous clip's end at 1010.
    EXPECT_TRUE(TrimStart(clip, 1000, true));
    EXPECT_DOUBLE_EQ(clip->m_dStart, 1010);
    CClipTrimmer::EndTrim(*doc, *clip, true);
    // Flooring 1010 to the frame at 1000 would overlap the clip before, so the edge stays off the
    // grid.
    EXPECT_DOUBLE_EQ(clip->m_dStart, 1010) << "flooring would overlap the clip before";

    EXPECT_TRUE(TrimEnd(other, 5995, true));
    EXPECT_DOUBLE_EQ(other->m_dDuration, 995);
    CClipTrimmer::EndTrim(*doc, *other, true);
    // 995 is floored to 960, the last whole frame of 40, since nothing blocks that.
    EXPECT_DOUBLE_EQ(other->m_dDuration, 960);

    other->m_dDuration = 995; // off the grid, but not by this drag
    // The last argument tells EndTrim whether this drag trimmed anything; with false it leaves the
    // length alone.
    CClipTrimmer::EndTrim(*doc, *other, false);
    EXPECT_DOUBLE_EQ(other->m_dDuration, 995) << "a drag that trimmed nothing aligns nothing";
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

TEST_F(ClipTrimmerTest, MovingTitleClipsAreNotTrimmed)
{
    CTrack* titles = AddTrack(CTrack::kMovingTitle);
    CFilm* clip = AddClip(titles, 1000, 1000);
    // On a moving-title track both edges refuse to trim and report no change.
    EXPECT_FALSE(TrimEnd(clip, 5000));
    EXPECT_FALSE(TrimStart(clip, 0));
    EXPECT_DOUBLE_EQ(clip->m_dDuration, 1000);
}

TEST_F(ClipTrimmerTest, FadeFormulas)
{
    CTrack* audio = AddTrack(CTrack::kAudio);
    CFilm* clip = AddClip(audio, 1000, 2000);
    // At the fixture window the expectations work out to 10 ms per pixel, so 20 ms is two pixels
    // and a margin of 3 pixels is 30 ms.
    CFilm* tiny = AddClip(audio, 5000, 20); // two pixels
    struct Case
    {
        const CFilm* clip;
        bool fadeIn;
        double pointer, expected;
        const char* why;
    } const cases[] = {
        {clip, true, 1500, 500, "fade-in to the pointer"},
        {clip, true, 500, 0, "past the left edge: 0"},
        {clip, true, 5000, 1970, "stops 3 pixels before the fade-out handle"},
        {clip, false, 2500, 500, "fade-out to the pointer"},
        {clip, false, 9000, 0, "past the right edge: 0"},
        {clip, false, 0, 1970, "stops 3 pixels after the fade-in handle"},
        {tiny, true, 5010, 0, "a clip too short for both handles: never negative"},
        {tiny, false, 5010, 0, "likewise the fade-out"},
    };
    for (const Case& c : cases) {
        // The clip spans 1000 to 3000. A fade-in is the pointer minus the start, and a fade-out is
        // the end minus the pointer. Each is clamped to 0 past its edge and to 2000 - 30 = 1970
        // near the other handle. For the tiny clip both clamps cross, and the result is held at 0.
        const double value = c.fadeIn ? CClipTrimmer::FadeInForPointer(*c.clip, c.pointer, Window())
                                      : CClipTrimmer::FadeOutForPointer(*c.clip, c.pointer, Window());
        EXPECT_DOUBLE_EQ(value, c.expected) << c.why;
    }
}

TEST(ClipTrimmerLevel, LevelFormula)
{
    struct Case
    {
        int height, y;
        double expected;
    } const cases[] = {
        {48, 96, 0.0},          // at the lane bottom
        {48, 200, 0.0},         // below it
        {48, 0, 34.0 / 36.0},   // at the top: (R - 2) / R, not 1
        {48, 76, 18.0 / 36.0},
        {24, 0, 15.0 / 17.0},
        {96, 0, 72.0 / 74.0},
    };
    // The level is 0 at or below y 96 and reaches (R - 2) / R at y 0. R grows with the lane
    // height: 36 for 48, 17 for 24 and 74 for 96. At height 48 and y 76 the level is 18/36.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CClipTrimmer::LevelForPointer(96, c.height, c.y), c.expected) << c.height << " " << c.y;
}

} // namespace

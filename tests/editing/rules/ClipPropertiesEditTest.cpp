// "Properties..." without the dialogs: which dialog a clip gets, what it opens with, and what its
// OK writes back (positions through the track, partners held to their own room, no undo record).
// Frames are 40 ms; the tracks view's scale is 10 ms a pixel (TracksFixture).
#include "tests/editing/TracksFixture.h"

#include "editing/rules/ClipFieldRules.h"
#include "editing/rules/ClipPropertiesEdit.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tests ClipPropertiesEdit's three entry points: ChooseDialog picks a dialog kind from a clip's
// flags and its track's kind, Fill turns a clip and the document into ClipPropertyValues (field
// texts, list entries and the bounds the fields may take), and Apply writes edited values back
// into the clip and its linked partners. Between Fill and Apply several tests run ClipFieldRules
// handlers on the field texts under those bounds, as the dialog's handlers would. Each case calls
// the fixture's SetUp again, builds its own tracks and clips, and ends with TracksAreSound plus
// checks on the clips' fields, the undo count and the modified flag. Times travel as texts through
// FormatTimeText and ParseTimeText, and g_dFrameDelta sets the frame grid per case.
constexpr quint32 kMovieVideo = 0x10002;
constexpr quint32 kMovieAudio = 0x10004;
constexpr quint32 kStill = 0x2;

// Wraps the static entry points with the fixture's document and window, and holds the clips
// MakePair builds so each test can reach both halves of the pair.
class ClipPropertiesEditTest : public TracksFixture
{
protected:
    // The fixture's window goes into the bounds, which is why bounds.window.clientWidth comes back
    // as kWidth.
    ClipPropertyValues Fill(const CFilm& clip) { return ClipPropertiesEdit::Fill(*doc, clip, Window()); }
    // The result carries applied (false when nothing was written), positionKept (the position
    // could not move) and projectLengthened.
    ClipPropertiesEdit::ApplyResult Apply(CFilm& clip, const ClipPropertyValues& values)
    {
        return ClipPropertiesEdit::Apply(*doc, clip, values, Window());
    }
    // Expectations are written as T(ms) so they compare text for text with what Fill produced,
    // including any rounding the time format does.
    static QString T(double ms) { return FormatTimeText(ms); }

    // A movie on a video track linked with its sound on an audio track, both [1000, 3000) from 0.
    void MakePair()
    {
        video = AddTrack(CTrack::kVideo);
        audio = AddTrack(CTrack::kAudio);
        source = AddSource(QStringLiteral("/media/movie.avi"), 0x10006, 10000.0);
        picture = AddClip(video, 1000, 2000, kMovieVideo, 0, 10000, source);
        sound = AddClip(audio, 1000, 2000, kMovieAudio, 0, 10000, source);
        picture->LinkWith(sound);
    }

    // Stay null in tests that never call MakePair; the linked-fields test assigns them itself.
    CTrack* video = nullptr;
    CTrack* audio = nullptr;
    CSrc* source = nullptr;
    CFilm* picture = nullptr;
    CFilm* sound = nullptr;
};

// The same kStill flags give Image, MovableTitle, SlideShow or None depending only on the track,
// so each case pairs a track kind with flags.
TEST_F(ClipPropertiesEditTest, EachClipGetsTheDialogOfItsKind)
{
    struct Case
    {
        const char* name;
        quint32 trackKind;
        quint32 flags;
        ClipDialogKind kind;
    } const cases[] = {
        {"a live source opens none", CTrack::kVideo, kMovieVideo | 0x20000, ClipDialogKind::None},
        {"the audio stream", CTrack::kAudio, kMovieAudio, ClipDialogKind::Audio},
        {"the alpha stream", CTrack::kAlphaVideo, 0x10001, ClipDialogKind::Video},
        {"a movie's video stream", CTrack::kVideo, kMovieVideo, ClipDialogKind::Video},
        {"a still on a moving-title track", CTrack::kMovingTitle, kStill, ClipDialogKind::MovableTitle},
        {"a still on a slide-show track", CTrack::kSlideTitle, kStill, ClipDialogKind::SlideShow},
        {"a still on a video track", CTrack::kVideo, kStill, ClipDialogKind::Image},
        {"a still on a B-video track", CTrack::kBVideo, kStill, ClipDialogKind::Image},
        {"no stream at all", CTrack::kVideo, 0, ClipDialogKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the fixture so every case starts without the tracks of the cases before it.
        SetUp();
        CTrack* track = AddTrack(c.trackKind);
        // A one-second clip at 1000 ms with no source; only flags and track matter to
        // ChooseDialog.
        const CFilm* clip = AddClip(track, 1000, 1000, c.flags);
        EXPECT_EQ(ClipPropertiesEdit::ChooseDialog(*clip), c.kind);
    }
    // A clip built outside any track: with no track to look at, even a still gets no dialog.
    CFilm loose;
    loose.m_nFlags = kStill;
    EXPECT_EQ(ClipPropertiesEdit::ChooseDialog(loose), ClipDialogKind::None) << "a still without a track";
}

TEST_F(ClipPropertiesEditTest, TheAudioDialogOpensWithTheClipAndItsNeighbours)
{
    MakePair();
    // The previous clip ends at 500 ms and the next starts at 6015 ms, both off the 40 ms grid, so
    // the bounds come out as 13 × 40 = 520 (first frame at or after) and 150 × 40 = 6000
    // (floored).
    AddClip(audio, 0, 500, kMovieAudio);
    AddClip(audio, 6015, 1000, kMovieAudio);
    sound->m_strName = QStringLiteral("voice");
    sound->m_dLevel = 0.75;
    sound->m_dInPoint = 250;
    sound->m_dFadeIn = 120;
    sound->m_dFadeOut = 80;
    sound->m_bFadeOutFromTrack = true;
    sound->m_bSelected = true;
    // Fields are filled from the clip: Out is in + duration (250 + 2000 = 2250), Stop is start +
    // duration (1000 + 2000 = 3000), Source is the source's length.
    const ClipPropertyValues v = Fill(*sound);
    EXPECT_EQ(v.kind, ClipDialogKind::Audio);
    EXPECT_EQ(v.name, QStringLiteral("voice"));
    EXPECT_EQ(v.file, QStringLiteral("/media/movie.avi"));
    EXPECT_EQ(v.selectionNames, QStringList({QStringLiteral("None"), QStringLiteral("Selected")}));
    EXPECT_EQ(v.selection, 1);
    EXPECT_EQ(v.linkNames, QStringList({QStringLiteral("Unlinked"), QStringLiteral("Linked")}));
    EXPECT_EQ(v.link, 1);
    EXPECT_EQ(v.times.in, T(250));
    EXPECT_EQ(v.times.out, T(2250));
    EXPECT_EQ(v.times.start, T(1000));
    EXPECT_EQ(v.times.stop, T(3000));
    EXPECT_EQ(v.times.source, T(10000));
    EXPECT_EQ(v.times.size, T(2000));
    EXPECT_EQ(v.times.fadeIn, T(120));
    EXPECT_EQ(v.times.fadeOut, T(80));
    EXPECT_EQ(v.volume, 75) << "a level of 0.75 opens with volume 75";
    // The volume starts unedited; Apply uses it to tell a volume left alone from one typed, which
    // keeps the level exact.
    EXPECT_FALSE(v.volumeEdited);
    // The two use-track flags mirror m_bFadeInFromTrack (never set here) and m_bFadeOutFromTrack.
    EXPECT_FALSE(v.useTrackFadeIn);
    EXPECT_TRUE(v.useTrackFadeOut);
    EXPECT_DOUBLE_EQ(v.bounds.minStart, 520) << "the first frame at or after the previous clip's end";
    EXPECT_DOUBLE_EQ(v.bounds.maxStop, 6000) << "the next clip's start, floored to a frame";
    EXPECT_DOUBLE_EQ(v.bounds.frame, 40);
    EXPECT_EQ(v.bounds.window.clientWidth, kWidth);

    // With no partner left the link list shrinks to one entry and the index falls to 0.
    picture->Unlink();
    const ClipPropertyValues alone = Fill(*picture);
    EXPECT_EQ(alone.kind, ClipDialogKind::Video);
    EXPECT_EQ(alone.linkNames, QStringList({QStringLiteral("Unlinked")})) << "Linked only for a clip with partners";
    EXPECT_EQ(alone.link, 0);
}

TEST_F(ClipPropertiesEditTest, TheTitleDialogsOpenWithTheFreeRangeAndTheTrackTexts)
{
    // Speed, direction and precision are read from the track, not the clip; the texts below come
    // from these three values.
    CTrack* titles = AddTrack(CTrack::kMovingTitle);
    titles->m_dSpeed = 1.0;
    titles->m_nDirection = 0;
    titles->m_nPrecision = 3;
    // Title clips at [0, 1000), [2000, 4000) and [9000, 10000), so the middle one is free from
    // 1000 to 9000.
    AddClip(titles, 0, 1000, kStill);
    CFilm* clip = AddClip(titles, 2000, 2000, kStill);
    AddClip(titles, 9000, 1000, kStill);
    const ClipPropertyValues v = Fill(*clip);
    EXPECT_EQ(v.kind, ClipDialogKind::MovableTitle);
    EXPECT_EQ(v.speed, QStringLiteral("50.00 pixel / second"));
    EXPECT_EQ(v.direction, QStringLiteral("To Left"));
    EXPECT_EQ(v.precision, QStringLiteral("Highest  Precision")) << "two blanks, as the texts stand";
    // The previous clip's end is taken as it is: 1000 already lies on a frame.
    EXPECT_DOUBLE_EQ(v.bounds.lowestStart, 1000);
    EXPECT_DOUBLE_EQ(v.bounds.endLimit, 9000) << "the highest start (7000) plus the duration";

    // Values 0 to 3 each have a text; anything outside, above or below, gives an empty string.
    struct TextCase
    {
        int value;
        const char* direction;
        const char* precision;
    } const texts[] = {{0, "To Left", "Lowest Precision"},
                       {1, "To Right", "Low Precision"},
                       {2, "To Up", "High Precision"},
                       {3, "To Down", "Highest  Precision"},
                       {4, "", ""},
                       {-1, "", ""}};
    for (const TextCase& t : texts) {
        SCOPED_TRACE(t.value);
        EXPECT_EQ(ClipPropertiesEdit::DirectionText(t.value), QString::fromLatin1(t.direction));
        EXPECT_EQ(ClipPropertiesEdit::PrecisionText(t.value), QString::fromLatin1(t.precision));
    }
}

TEST_F(ClipPropertiesEditTest, DurationModeStopsAtTheNextClip)
{
    CTrack* track = AddTrack(CTrack::kVideo);
    // The still runs [2000, 4000) and the next clip starts at 6000, the limit for its stop.
    CFilm* still = AddClip(track, 2000, 2000, kStill);
    AddClip(track, 6000, 1000, kStill);
    // The project's end is the limit when no clip follows.
    doc->m_dProjectSize = 20000;
    ClipPropertyValues v = Fill(*still);
    ASSERT_EQ(v.kind, ClipDialogKind::Image);
    // A stop typed at 9000 passes the next clip, so TitleStopChanged cuts it to 6000 and
    // recomputes the size as 6000 − 2000 = 4000.
    v.times.stop = T(9000);
    ClipFieldRules::TitleStopChanged(v.times, v.bounds, true);
    EXPECT_EQ(v.times.stop, T(6000)) << "the stop may not pass the later clip, only the project's end";
    EXPECT_EQ(v.times.size, T(4000));
    // OK writes the cut end, and the tracks stay free of overlaps.
    ASSERT_TRUE(Apply(*still, v).applied);
    EXPECT_DOUBLE_EQ(still->GetEnd(), 6000);
    EXPECT_TRUE(TracksAreSound(doc->m_state));

    // The last clip of the track: the project's end.
    SetUp();
    track = AddTrack(CTrack::kVideo);
    still = AddClip(track, 2000, 2000, kStill);
    v = Fill(*still);
    // With no later clip on the track only the project's end is left, so 30000 is cut to 20000.
    v.times.stop = T(30000);
    ClipFieldRules::TitleStopChanged(v.times, v.bounds, true);
    EXPECT_EQ(v.times.stop, T(20000));
}

// What each dialog's OK writes back, and what it leaves.
TEST_F(ClipPropertiesEditTest, EachDialogWritesBackItsFields)
{
    // edit changes the values between Fill and Apply as a user would; check reads the clip after
    // OK.
    struct Case
    {
        const char* name;
        quint32 trackKind;
        quint32 flags;
        std::function<void(ClipPropertyValues&)> edit;
        std::function<void(const CFilm&)> check;
    };
    const Case cases[] = {
        {"audio: times snapped to frames, fades as typed, the level from the volume", CTrack::kAudio, kMovieAudio,
         [](ClipPropertyValues& v) {
             // Floored to 40 ms frames: start 1010 becomes 25 × 40 = 1000, size 1990 becomes 49 ×
             // 40 = 1960, in 130 becomes 3 × 40 = 120; the fades keep 105 and 77.
             v.times.start = T(1010);
             v.times.size = T(1990);
             v.times.in = T(130);
             v.times.fadeIn = T(105);
             v.times.fadeOut = T(77);
             v.useTrackFadeIn = true;
             v.volume = 40;
             v.volumeEdited = true;
             v.selection = 1;
             v.name = QStringLiteral("renamed");
         },
         [](const CFilm& c) {
             EXPECT_DOUBLE_EQ(c.m_dStart, 1000) << "a start of 00:00:01:010 is stored as 1,000";
             EXPECT_DOUBLE_EQ(c.m_dDuration, 1960);
             EXPECT_DOUBLE_EQ(c.m_dInPoint, 120);
             EXPECT_DOUBLE_EQ(c.m_dFadeIn, 105) << "fades are not snapped";
             EXPECT_DOUBLE_EQ(c.m_dFadeOut, 77);
             EXPECT_TRUE(c.m_bFadeInFromTrack);
             EXPECT_FALSE(c.m_bFadeOutFromTrack);
             EXPECT_DOUBLE_EQ(c.m_dLevel, 0.4) << "volume 40 sets the level to 0.4";
             EXPECT_TRUE(c.m_bSelected);
             EXPECT_EQ(c.m_strName, QStringLiteral("renamed"));
         }},
        {"audio: a volume left alone keeps the level exactly", CTrack::kAudio, kMovieAudio,
         [](ClipPropertyValues& v) { v.volume = 55; },
         [](const CFilm& c) { EXPECT_DOUBLE_EQ(c.m_dLevel, 0.555); }},
        {"audio: a level of 0 may be set", CTrack::kAudio, kMovieAudio,
         [](ClipPropertyValues& v) {
             // A typed volume of 0 is written as level 0, not read as nothing typed.
             v.volume = 0;
             v.volumeEdited = true;
         },
         [](const CFilm& c) { EXPECT_DOUBLE_EQ(c.m_dLevel, 0.0); }},
        {"video: times snapped, no level or fades", CTrack::kVideo, kMovieVideo,
         [](ClipPropertyValues& v) {
             // Start 1530 floors to 38 × 40 = 1520 and in 90 to 2 × 40 = 80; the fade and volume
             // typed here are ignored by the video dialog.
             v.times.start = T(1530);
             v.times.size = T(1000);
             v.times.in = T(90);
             v.times.fadeIn = T(500);
             v.volume = 10;
             v.volumeEdited = true;
             v.name = QStringLiteral("picture");
         },
         [](const CFilm& c) {
             EXPECT_DOUBLE_EQ(c.m_dStart, 1520);
             EXPECT_DOUBLE_EQ(c.m_dDuration, 1000);
             EXPECT_DOUBLE_EQ(c.m_dInPoint, 80);
             EXPECT_DOUBLE_EQ(c.m_dFadeIn, 0);
             EXPECT_DOUBLE_EQ(c.m_dLevel, 0.555);
             EXPECT_EQ(c.m_strName, QStringLiteral("picture"));
         }},
        {"single image: start and duration snapped, nothing else", CTrack::kVideo, kStill,
         [](ClipPropertyValues& v) {
             // Start 2075 floors to 51 × 40 = 2040 and size 3010 to 75 × 40 = 3000; the in-point
             // typed is ignored, the selection is written.
             v.times.start = T(2075);
             v.times.size = T(3010);
             v.times.in = T(400);
             v.selection = 1;
         },
         [](const CFilm& c) {
             EXPECT_DOUBLE_EQ(c.m_dStart, 2040);
             EXPECT_DOUBLE_EQ(c.m_dDuration, 3000);
             EXPECT_DOUBLE_EQ(c.m_dInPoint, 0);
             EXPECT_TRUE(c.m_bSelected);
         }},
        {"moving title: the start only", CTrack::kMovingTitle, kStill,
         [](ClipPropertyValues& v) {
             // Start 2075 floors to 2040; the size typed (500) is dropped and the clip keeps 2000.
             v.times.start = T(2075);
             v.times.size = T(500);
         },
         [](const CFilm& c) {
             EXPECT_DOUBLE_EQ(c.m_dStart, 2040);
             EXPECT_DOUBLE_EQ(c.m_dDuration, 2000) << "the duration is fixed";
         }},
        {"slide show: start, duration, fades and their flags", CTrack::kSlideTitle, kStill,
         [](ClipPropertyValues& v) {
             // Size 1500 floors to 37 × 40 = 1480; fades 333 and 222 stay as typed.
             v.times.start = T(1000);
             v.times.size = T(1500);
             v.times.fadeIn = T(333);
             v.times.fadeOut = T(222);
             v.useTrackFadeOut = true;
         },
         [](const CFilm& c) {
             EXPECT_DOUBLE_EQ(c.m_dStart, 1000);
             EXPECT_DOUBLE_EQ(c.m_dDuration, 1480);
             EXPECT_DOUBLE_EQ(c.m_dFadeIn, 333);
             EXPECT_DOUBLE_EQ(c.m_dFadeOut, 222);
             EXPECT_TRUE(c.m_bFadeOutFromTrack);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CTrack* track = AddTrack(c.trackKind);
        // Every case starts from [1000, 3000) with in 0 on a 10000 ms source; no other clip is on
        // the track, so positionKept stays false.
        CFilm* clip = AddClip(track, 1000, 2000, c.flags, 0, 10000);
        // A marker level: the dialogs that should not touch the level must leave 0.555.
        clip->m_dLevel = 0.555;
        ClipPropertyValues v = Fill(*clip);
        c.edit(v);
        const ClipPropertiesEdit::ApplyResult result = Apply(*clip, v);
        EXPECT_TRUE(result.applied);
        EXPECT_FALSE(result.positionKept);
        c.check(*clip);
        EXPECT_EQ(clip->GetTrack(), track);
        EXPECT_TRUE(TracksAreSound(doc->m_state));
        EXPECT_EQ(UndoCount(), 0) << "property edits push no undo record";
        // The document is marked modified though no undo record is pushed.
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(ClipPropertiesEditTest, OnlyTheAudioAndVideoDialogsLengthenTheProject)
{
    struct Case
    {
        const char* name;
        quint32 trackKind;
        quint32 flags;
        bool lengthens;
    } const cases[] = {
        {"audio", CTrack::kAudio, kMovieAudio, true},
        {"video", CTrack::kVideo, kMovieVideo, true},
        {"single image", CTrack::kVideo, kStill, false},
        {"slide show", CTrack::kSlideTitle, kStill, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Every case moves its clip to [4000, 7000), past the 5000 ms project: the audio and video
        // dialogs raise the project to 7000, the other two leave it at 5000.
        doc->m_dProjectSize = 5000;
        CTrack* track = AddTrack(c.trackKind);
        // A 20000 ms source so that the 3000 ms size fits.
        CFilm* clip = AddClip(track, 1000, 2000, c.flags, 0, 20000);
        ClipPropertyValues v = Fill(*clip);
        v.times.start = T(4000);
        v.times.size = T(3000);
        const ClipPropertiesEdit::ApplyResult result = Apply(*clip, v);
        EXPECT_EQ(result.projectLengthened, c.lengthens);
        EXPECT_DOUBLE_EQ(doc->m_dProjectSize, c.lengthens ? 7000.0 : 5000.0);
    }
}

TEST_F(ClipPropertiesEditTest, LinkedPartnersFollowAndUnlinkedOnesStay)
{
    for (const bool keepLink : {true, false}) {
        SCOPED_TRACE(keepLink ? "Linked" : "Unlinked");
        SetUp();
        MakePair();
        // 4000, 1000 and 200 lie on the 40 ms grid, so nothing is snapped: with link 1 the sound
        // takes the picture's start, duration, in-point and selection; with link 0 both sides are
        // unlinked and the sound keeps [1000, 3000), in 0, unselected.
        ClipPropertyValues v = Fill(*picture);
        v.times.start = T(4000);
        v.times.size = T(1000);
        v.times.in = T(200);
        v.selection = 1;
        v.link = keepLink ? 1 : 0;
        ASSERT_TRUE(Apply(*picture, v).applied);
        EXPECT_DOUBLE_EQ(picture->m_dStart, 4000);
        EXPECT_EQ(picture->IsLinkedWith(sound), keepLink);
        EXPECT_EQ(sound->IsLinkedWith(picture), keepLink) << "links stay two-way";
        EXPECT_DOUBLE_EQ(sound->m_dStart, keepLink ? 4000 : 1000);
        EXPECT_DOUBLE_EQ(sound->m_dDuration, keepLink ? 1000 : 2000);
        EXPECT_DOUBLE_EQ(sound->m_dInPoint, keepLink ? 200 : 0);
        EXPECT_EQ(sound->m_bSelected, keepLink);
        EXPECT_TRUE(TracksAreSound(doc->m_state));
    }
}

TEST_F(ClipPropertiesEditTest, TheVideoDialogLimitsThePartnersFades)
{
    MakePair();
    // Fades of 800 + 900 = 1700 ms will not fit the 1000 ms the sound is cut to.
    sound->m_dFadeIn = 800;
    sound->m_dFadeOut = 900;
    ClipPropertyValues v = Fill(*picture);
    v.times.size = T(1000);
    // The fade-out is cut to what is left after the fade-in: 1000 − 800 = 200.
    ASSERT_TRUE(Apply(*picture, v).applied);
    EXPECT_DOUBLE_EQ(sound->m_dDuration, 1000);
    EXPECT_LE(sound->m_dFadeIn + sound->m_dFadeOut, sound->m_dDuration) << "the sound's fades fit its new length";
    EXPECT_DOUBLE_EQ(sound->m_dFadeIn, 800);
    EXPECT_DOUBLE_EQ(sound->m_dFadeOut, 200) << "the fade-out is limited first";
}

TEST_F(ClipPropertiesEditTest, PartnersAreHeldToTheRoomOnTheirOwnTracks)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> audioNeighbours; // clips on the sound's track
        double start, size, in;
        bool kept;
        double wantStart, wantDuration, wantIn;
    } const cases[] = {
        {"an end past the sound's neighbour is cut there", {{4500, 1000}}, 3000, 2000, 0, false, 3000, 1500, 0},
        {"a start before the sound's neighbour moves up to its end, the frames stay in place", {{0, 800}}, 600, 2400,
         120, false, 800, 2200, 320},
        {"no room at all: the positions stay", {{3000, 4000}}, 3500, 1000, 0, true, 1000, 2000, 0},
    };
    // Traces: a neighbour at [4500, 5500) cuts the end 5000 to 4500, size 1500; a neighbour [0,
    // 800) moves start 600 up to 800, taking 200 off the size (2200) and adding it to the in-point
    // (320); a neighbour [3000, 7000) covers all of [3500, 4500), so both stay at [1000, 3000) and
    // positionKept is reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MakePair();
        for (const auto& [start, duration] : c.audioNeighbours)
            AddClip(audio, start, duration, kMovieAudio);
        ClipPropertyValues v = Fill(*picture);
        v.times.start = T(c.start);
        v.times.size = T(c.size);
        v.times.in = T(c.in);
        v.name = QStringLiteral("still renamed");
        const ClipPropertiesEdit::ApplyResult result = Apply(*picture, v);
        EXPECT_TRUE(result.applied);
        EXPECT_EQ(result.positionKept, c.kept);
        // The picture's own track is empty, yet it ends where the sound's room allowed, so the
        // pair stays aligned.
        for (const CFilm* clip : {picture, sound}) {
            EXPECT_DOUBLE_EQ(clip->m_dStart, c.wantStart);
            EXPECT_DOUBLE_EQ(clip->m_dDuration, c.wantDuration);
            EXPECT_DOUBLE_EQ(clip->m_dInPoint, c.wantIn);
        }
        EXPECT_EQ(picture->m_strName, QStringLiteral("still renamed")) << "the other fields are written anyway";
        EXPECT_TRUE(TracksAreSound(doc->m_state)) << "no partner lands on a clip of its own track";
    }
}

// A linked clip's fields are held to the room its partners leave on their own tracks too, so that OK
// puts the clip and every partner exactly where the fields showed them (snapped to frames).
TEST_F(ClipPropertiesEditTest, OkPutsLinkedClipsWhereTheFieldsShowedThem)
{
    // Which handler a step runs; Link sets the link index and runs LinkStateChanged instead of
    // editing a time.
    enum class Field { In, Out, Start, Link };
    struct Step
    {
        Field field;
        double value; // a time, or the link index
    };
    using Clips = std::vector<std::pair<double, double>>; // start, duration
    // One dialog session on a linked pair: neighbours on each track, the steps typed, and what the
    // fields and clips must show afterwards.
    struct Case
    {
        const char* name;
        bool soundsDialog;           // else the picture's
        double start, size, in;      // the linked pair, both alike
        Clips videoNeighbours, audioNeighbours;
        bool secondSoundPartner;     // the picture is also linked to a clip on the sound's track
        std::vector<Step> steps;
        double fieldStart, fieldSize, fieldIn; // what the fields show at OK
        bool partnersFollow;
        // The frame length for the case; the 29.97 frames/s cases pass kNtsc.
        double frame = 40.0;
    };
    constexpr double kNtsc = 1'000'000.0 / 29970.0; // 33.3667 ms
    // Traces: a still at 6000 on the partner's track holds start 5500 to 6000 − 1000 = 5000; one
    // at 5000 holds it to 4000; in the picture's dialog the sound's neighbour at 4500 allows 4500
    // − 2000 = 2500, floored to 62 × 40 = 2480; with neighbours at 4000 and 7000 the nearer gives
    // 4000 − 2000 = 2000; an Out of 8000 is cut at the neighbour at 4000, size 3000; In 0 from 520
    // would start at 480, held to 600, so in 120 and size 2400.
    const Case cases[] = {
        {"a still at 6 s on the picture's track holds the sound's Start", true, 1000, 1000, 0, {{6000, 1000}}, {},
         false, {{Field::Start, 5500}}, 5000, 1000, 0, true},
        {"a still at 5 s right after it: no farther", true, 1000, 1000, 0, {{5000, 1000}}, {}, false,
         {{Field::Start, 5500}}, 4000, 1000, 0, true},
        {"the picture's dialog, held by the sound's neighbour (off the frame grid)", false, 1000, 2000, 0, {},
         {{4500, 1000}}, false, {{Field::Start, 3000}}, 2480, 2000, 0, true},
        {"the nearer of the two tracks' neighbours counts", true, 1000, 2000, 0, {{4000, 500}}, {{7000, 500}},
         false, {{Field::Start, 9000}}, 2000, 2000, 0, true},
        {"an Out past the partner's neighbour is cut there", true, 1000, 2000, 0, {{4000, 1000}}, {}, false,
         {{Field::Out, 8000}}, 1000, 3000, 0, true},
        {"an In before the partner's previous clip stops the start at its end", false, 1000, 2000, 520, {},
         {{0, 600}}, false, {{Field::In, 0}}, 600, 2400, 120, true},
        {"unlinked, only the clip's own track bounds it and the partner stays", true, 1000, 1000, 0,
         {{5000, 1000}}, {}, false, {{Field::Link, 0}, {Field::Start, 5500}}, 5500, 1000, 0, false},
        {"linked again, the fields come back into the partners' room", true, 1000, 1000, 0, {{5000, 1000}}, {},
         false, {{Field::Link, 0}, {Field::Start, 5520}, {Field::Out, 6000}, {Field::Link, 1}}, 0, 5000, 0, true},
        {"two partners on one track cannot move: the position stays as it opened", false, 1000, 2000, 0, {}, {},
         true, {{Field::Start, 3000}, {Field::Out, 1000}, {Field::In, 400}}, 1000, 2000, 0, false},
        // Neighbours that end off the frame grid: the lowest Start is the first frame after them.
        {"a neighbour of the clip's own track ending at 1010 ms", true, 2000, 1000, 0, {}, {{0, 1010}}, false,
         {{Field::Start, 1000}}, 1040, 1000, 0, true},
        {"a neighbour of the partner's track ending at 1010 ms", true, 2000, 1000, 0, {{0, 1010}}, {}, false,
         {{Field::Start, 1000}}, 1040, 1000, 0, true},
        {"an In before a neighbour ending at 1010 ms", false, 2000, 1000, 1000, {}, {{0, 1010}}, false,
         {{Field::In, 0}}, 1040, 1960, 40, true},
        {"at 29.97 frames/s, a neighbour of the partner's track ending at 1000 ms", true, 60 * kNtsc, 30 * kNtsc,
         0, {{0, 1000}}, {}, false, {{Field::Start, 1000}}, 1001, 1001, 0, true, kNtsc},
        {"at 29.97 frames/s, a neighbour of the clip's own track ending at 1000 ms", false, 60 * kNtsc, 30 * kNtsc,
         0, {{0, 1000}}, {}, false, {{Field::Start, 1000}}, 1001, 1001, 0, true, kNtsc},
        {"at 29.97 frames/s, OK without a change leaves the clips on their frames", true, 60 * kNtsc, 30 * kNtsc,
         90 * kNtsc, {}, {}, false, {}, 2002, 1001, 3003, true, kNtsc},
    };
    // More traces: neighbours ending at 1010 give the first frame after, 26 × 40 = 1040, and an In
    // typed 0 from 1000 there leaves in 40 and size 1960; at 29.97 frames/s, 30 frames is 1001.001
    // ms, which the fields read as 1001, so 60 and 90 frames read as 2002 and 3003.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Set after SetUp so the grid for this case's clips and bounds is the case's frame.
        g_dFrameDelta = c.frame;
        video = AddTrack(CTrack::kVideo);
        audio = AddTrack(CTrack::kAudio);
        source = AddSource(QStringLiteral("/media/movie.avi"), 0x10006, 10000.0);
        picture = AddClip(video, c.start, c.size, kMovieVideo, c.in, 10000, source);
        sound = AddClip(audio, c.start, c.size, kMovieAudio, c.in, 10000, source);
        picture->LinkWith(sound);
        for (const auto& [start, duration] : c.videoNeighbours)
            AddClip(video, start, duration, kStill);
        for (const auto& [start, duration] : c.audioNeighbours)
            AddClip(audio, start, duration, kMovieAudio);
        // The partners whose positions are checked; an extra partner at [6000, 7000) on the
        // sound's track gives the picture two partners on one track, and then nothing can move.
        std::vector<CFilm*> others;
        if (c.secondSoundPartner) {
            CFilm* second = AddClip(audio, 6000, 1000, kMovieAudio, 0, 10000, source);
            picture->LinkWith(second);
            others.push_back(second);
        }
        // The dialog's clip; the other half of the pair is always a partner to check.
        CFilm& clip = c.soundsDialog ? *sound : *picture;
        others.push_back(c.soundsDialog ? picture : sound);
        // Partner positions before OK, for the cases where the partners must not follow.
        std::vector<std::pair<double, double>> before;
        for (const CFilm* other : others)
            before.push_back({other->m_dStart, other->m_dDuration});

        // As the dialog's handlers do: the typed field's rule under the bounds of the link state.
        ClipPropertyValues v = Fill(clip);
        // The In, Out and Link rules are told to keep fades only for the audio dialog.
        const bool withFades = v.kind == ClipDialogKind::Audio;
        for (const Step& step : c.steps) {
            // A Link step uses the bounds of the state it switches to, any other step those of the
            // current link index; unlinked bounds leave out the partners' tracks.
            const ClipFieldBounds b = v.bounds.ForLinkState(step.field == Field::Link ? step.value != 0 : v.link != 0);
            switch (step.field) {
            case Field::In: v.times.in = T(step.value); ClipFieldRules::InPointChanged(v.times, b, withFades); break;
            case Field::Out: v.times.out = T(step.value); ClipFieldRules::OutPointChanged(v.times, b, withFades); break;
            case Field::Start: v.times.start = T(step.value); ClipFieldRules::StartChanged(v.times, b); break;
            case Field::Link:
                v.link = int(step.value);
                ClipFieldRules::LinkStateChanged(v.times, b, withFades);
                break;
            }
        }
        // The field texts at OK, parsed back, must match the case; Stop must equal Start plus
        // Size.
        EXPECT_DOUBLE_EQ(ParseTimeText(v.times.start), c.fieldStart) << "Start at OK";
        EXPECT_DOUBLE_EQ(ParseTimeText(v.times.size), c.fieldSize) << "Size at OK";
        EXPECT_DOUBLE_EQ(ParseTimeText(v.times.in), c.fieldIn) << "In at OK";
        EXPECT_DOUBLE_EQ(ParseTimeText(v.times.stop), c.fieldStart + c.fieldSize) << "Stop at OK";

        ASSERT_TRUE(Apply(clip, v).applied);
        std::vector<const CFilm*> atFields{&clip};
        // Partners are checked against the fields only when they are expected to follow.
        if (c.partnersFollow)
            atFields.insert(atFields.end(), others.begin(), others.end());
        for (const CFilm* moved : atFields) {
            SCOPED_TRACE(moved == picture ? "picture" : "sound");
            // On the frame each field's text names, so that the dialog opened again shows what it
            // showed at OK: nothing cut off the front, nothing moved by a frame.
            EXPECT_DOUBLE_EQ(moved->m_dStart, FrameOfTimeText(ParseTimeText(v.times.start))) << "the clip starts at Start";
            EXPECT_DOUBLE_EQ(moved->m_dDuration, FrameOfTimeText(ParseTimeText(v.times.size))) << "and runs for Size";
            EXPECT_DOUBLE_EQ(moved->m_dInPoint, FrameOfTimeText(ParseTimeText(v.times.in))) << "from In";
            // A field that shows a frame (not a time typed between two) shows the clip's own value.
            const auto showsFrame = [](const QString& text) { return T(FrameOfTimeText(ParseTimeText(text))) == text; };
            if (showsFrame(v.times.start) && showsFrame(v.times.size)) {
                EXPECT_EQ(T(moved->m_dStart), v.times.start) << "Start shows the clip's start";
                EXPECT_EQ(T(moved->m_dDuration), v.times.size) << "Size shows its duration";
                EXPECT_EQ(T(moved->GetEnd()), v.times.stop) << "Stop shows its end";
            }
            if (showsFrame(v.times.in)) {
                EXPECT_EQ(T(moved->m_dInPoint), v.times.in) << "In shows its in-point";
            }
        }
        // Otherwise every partner must be where it was before the dialog opened.
        if (!c.partnersFollow) {
            for (std::size_t i = 0; i < others.size(); ++i) {
                EXPECT_DOUBLE_EQ(others[i]->m_dStart, before[i].first) << "a partner that does not follow stays";
                EXPECT_DOUBLE_EQ(others[i]->m_dDuration, before[i].second);
            }
        }
        EXPECT_TRUE(TracksAreSound(doc->m_state));
    }
}

// The lowest Start a dialog offers is the first frame at or after the previous clip's end, so that
// a Start held there is what OK writes: no start floored onto the neighbour and then cut back to
// its end, with the frames cut off the front (the in-point moved).
TEST_F(ClipPropertiesEditTest, TheLowestStartIsTheFirstFrameAfterTheNeighbour)
{
    constexpr double kNtsc = 1'000'000.0 / 29970.0;
    struct Case
    {
        const char* name;
        double frame;
        double neighbourEnd;
        bool onPartnersTrack; // else on the clip's own track
        double start, size;   // the clip (and its partner)
        double lowest;        // the lowest Start the dialog offers
    };
    // 1015 and 1010 each round up to 26 × 40 = 1040, 1000 is already 25 frames; at 29.97 frames/s
    // the first frame at or after 1000 ms is frame 30, 1001.001 ms.
    const Case cases[] = {
        {"PAL, a neighbour ending at 1015 ms", 40.0, 1015, false, 2000, 1000, 1040},
        {"PAL, a neighbour ending at 1010 ms", 40.0, 1010, false, 2000, 1000, 1040},
        {"PAL, a neighbour ending on a frame", 40.0, 1000, false, 2000, 1000, 1000},
        {"PAL, the partner's neighbour ending at 1010 ms", 40.0, 1010, true, 2000, 1000, 1040},
        {"29.97 frames/s, a project made at PAL", kNtsc, 1000, true, 2000, 1000, 30 * kNtsc},
        {"29.97 frames/s, the clip's own neighbour", kNtsc, 1000, false, 2000, 1000, 30 * kNtsc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_dFrameDelta = c.frame;
        MakePair();
        // The pair is moved to start 2000 for 1000 ms, which is off the grid at 29.97 frames/s, so
        // the duration is compared through FrameOfTimeText.
        picture->m_dStart = sound->m_dStart = c.start;
        picture->m_dDuration = sound->m_dDuration = c.size;
        // The neighbour [0, end) sits either on the picture's track as a still or on the sound's
        // own track.
        AddClip(c.onPartnersTrack ? video : audio, 0, c.neighbourEnd, c.onPartnersTrack ? kStill : kMovieAudio);
        ClipPropertyValues v = Fill(*sound);
        // Linked bounds, so a neighbour on the picture's track counts for the sound's dialog too.
        const ClipFieldBounds b = v.bounds.ForLinkState(true);
        EXPECT_DOUBLE_EQ(b.minStart, c.lowest) << "the first frame at or after the neighbour's end";
        // 1000 is below the lowest Start in every case but the one ending on a frame, where it
        // equals it.
        v.times.start = T(1000);
        ClipFieldRules::StartChanged(v.times, b);
        EXPECT_EQ(v.times.start, T(c.lowest)) << "a Start typed before it is held there";
        ASSERT_TRUE(Apply(*sound, v).applied);
        for (const CFilm* clip : {sound, picture}) {
            SCOPED_TRACE(clip == picture ? "picture" : "sound");
            EXPECT_DOUBLE_EQ(clip->m_dStart, c.lowest) << "the clip starts where Start showed";
            EXPECT_GE(clip->m_dStart, c.neighbourEnd) << "clear of the neighbour";
            EXPECT_DOUBLE_EQ(clip->m_dInPoint, 0) << "nothing cut off its front";
            EXPECT_DOUBLE_EQ(clip->m_dDuration, FrameOfTimeText(c.size)) << "the Size, on frames";
        }
        EXPECT_TRUE(TracksAreSound(doc->m_state));
    }
}

TEST_F(ClipPropertiesEditTest, ClipsThatAreNotThereOrHaveChangedKindAreLeftAlone)
{
    MakePair();
    ClipPropertyValues v = Fill(*picture);
    v.name = QStringLiteral("never");
    // A copy of the picture that no track holds: Apply finds no such clip and writes nothing.
    CFilm stray(*picture);
    EXPECT_FALSE(Apply(stray, v).applied) << "a clip that is not in the project";
    // Values filled for the video dialog but marked as the audio one: Apply refuses them.
    ClipPropertyValues wrong = v;
    wrong.kind = ClipDialogKind::Audio;
    EXPECT_FALSE(Apply(*picture, wrong).applied) << "values of another dialog";
    // Neither refused Apply wrote the name or marked the document modified.
    EXPECT_NE(picture->m_strName, QStringLiteral("never"));
    EXPECT_FALSE(doc->IsModified());
}

} // namespace

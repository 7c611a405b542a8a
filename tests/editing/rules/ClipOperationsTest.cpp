// The clip operations on a small project: each one's result, its undo entry and what undo brings
// back, the refusals with their messages (shown only once the project is back as it was), use counts
// and the clipboard across undo.
#include "tests/editing/rules/ClipOperationsFixture.h"

#include "editing/rules/ClipOperations.h"
#include "model/project/UndoManager.h"

#include <functional>

using namespace ClipOperations;

namespace {

using Kind = CRecordingUiServices::Call::Kind;

// The refusal messages ExpectRefused compares with the single box shown; insert and paste have
// their own text and caption.
const QString kInsertText = QStringLiteral("Can't insert clip(s) in this location");
const QString kInsertCaption = QStringLiteral("Clip inserting");
const QString kPasteText = QStringLiteral("The target range is occupied by another clip(s)");
const QString kPasteCaption = QStringLiteral("Can't paste the clipboard contents");

} // namespace

// Adds helpers that check the two outcomes every clip operation must have: a complete edit that
// undo and redo reverse, or a refusal that leaves no trace.
class ClipOperationsTest : public ClipOperationsFixture
{
protected:
    // Runs an edit that must change the project, then checks that undo gives back the project as it
    // was and redo the edited one.
    void ExpectUndoRestores(const std::function<bool()>& edit, int code)
    {
        // The picture includes the clipboard and use counts; only the track part is compared after
        // undo and redo.
        const std::string before = Picture();
        const int records = UndoCount();
        ASSERT_TRUE(edit());
        EXPECT_EQ(UndoCount(), records + 1);
        EXPECT_EQ(LastUndoCode(), code);
        EXPECT_TRUE(TracksAreSound());
        const std::string after = Picture();
        // Undo and Redo here are the fixture's versions, which take the track pointers again
        // afterwards.
        ASSERT_TRUE(Undo());
        EXPECT_EQ(TracksPart(Picture()), TracksPart(before));
        ASSERT_TRUE(Redo());
        EXPECT_EQ(TracksPart(Picture()), TracksPart(after));
    }

    // The picture without the clipboard, which undo leaves alone.
    static std::string TracksPart(const std::string& picture)
    {
        // Cuts out the text from "clipboard:" up to "uses:", which relies on Picture writing the
        // clipboard line before the use counts.
        const auto at = picture.find("clipboard:");
        const auto uses = picture.find("uses:");
        return picture.substr(0, at) + picture.substr(uses);
    }

    // A refused edit: false, no undo entry, nothing changed, and the message (if any) shown over the
    // unchanged project.
    void ExpectRefused(const std::function<bool()>& edit, const QString& text = {}, const QString& caption = {})
    {
        // The snapshot is taken before the edit and compared with the picture taken when the
        // message box appeared. This shows that any partial change was rolled back before the
        // message was shown.
        const std::string before = Picture();
        const int records = UndoCount();
        const bool modified = doc->IsModified();
        // The recorded calls and pictures are cleared so that only this edit's messages are
        // counted.
        ui.Clear();
        ui.pictures.clear();
        EXPECT_FALSE(edit());
        EXPECT_EQ(UndoCount(), records);
        EXPECT_EQ(doc->IsModified(), modified);
        EXPECT_EQ(Picture(), before);
        const auto messages = ui.Messages();
        if (text.isEmpty()) {
            EXPECT_TRUE(messages.empty());
            return;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].caption, caption);
        EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
        ASSERT_EQ(ui.pictures.size(), 1u);
        EXPECT_EQ(ui.pictures[0], before);
    }
};

// ---- delete, cut and copy

TEST_F(ClipOperationsTest, CopyOfASelectionListsEachTrackLastToFirst)
{
    // Three clips are selected on two tracks, and V1@4000 stays unselected and is not copied.
    AddClip(v1, 0, 1000)->m_bSelected = true;
    AddClip(v1, 2000, 1000)->m_bSelected = true;
    AddClip(v1, 4000, 1000);
    AddClip(a1, 500, 1000)->m_bSelected = true;
    const std::string before = Picture();

    // Copy fills the clipboard track by track, with each track's clips from last to first. It
    // leaves no undo entry, and the copies keep their track pointer and selected flag.
    EXPECT_EQ(CopySelectedClips(*doc), 3);
    EXPECT_EQ(ClipboardNames(), " V1@2000 V1@0 A1@500");
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(TracksPart(Picture()), TracksPart(before));
    const auto& board = doc->m_state.GetClipboard();
    EXPECT_EQ(board[0]->GetTrack(), v1);
    EXPECT_EQ(board[2]->GetTrack(), a1);
    EXPECT_TRUE(board[0]->m_bSelected); // the copy keeps the flag
}

// Delete and cut both remove the three selected clips and record an undo entry, and only cut
// replaces the clipboard. The table gives each command, its undo code and the clipboard expected
// afterwards, where " old" is the clipboard left untouched.
TEST_F(ClipOperationsTest, SelectionEditsRemoveTheirClips)
{
    struct Case
    {
        const char* name;
        std::function<int(CStrovanderDoc&)> run;
        int code;
        const char* clipboard;
    };
    const Case cases[] = {
        {"delete", DeleteSelectedClips, UndoAction::DeleteClips, " old"},
        {"cut", CutSelectedClips, UndoAction::CutSelectedClips, " V1@3000 V1@0 A1@0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto old = std::make_unique<CFilm>();
        old->m_strName = QStringLiteral("old");
        doc->m_state.AppendToClipboard(std::move(old));
        CFilm* video = AddClip(v1, 0, 2000);
        AddClip(v1, 3000, 1000)->m_bSelected = true;
        CFilm* audio = AddClip(a1, 0, 2000);
        CFilm* partner = AddClip(a2, 0, 2000);
        audio->LinkWith(partner);
        video->m_bSelected = true;
        audio->m_bSelected = true;
        AddClip(v2, 0, 1000, still); // not selected
        // Four movie clips are on tracks and the still clip is the fifth; clipboard clips are not
        // counted, as the later count of 1 shows.
        ASSERT_EQ(movie->m_nUseCount, 4);

        ExpectUndoRestores([&] { return c.run(*doc) == 3; }, c.code);
        // After the undo and redo check, one more undo brings the project back so that the command
        // can be run directly and its results inspected.
        ASSERT_TRUE(Undo());
        ASSERT_EQ(c.run(*doc), 3);
        EXPECT_EQ(ClipboardNames(), c.clipboard);
        EXPECT_EQ(Spans(v1), "");
        EXPECT_EQ(Spans(a1), "");
        ASSERT_EQ(Spans(a2), "0+2000");
        EXPECT_TRUE(a2->GetClip(0)->GetLinks().empty()); // the partner stays, unlinked
        EXPECT_EQ(Spans(v2), "0+1000");
        EXPECT_EQ(movie->m_nUseCount, 1);
        EXPECT_EQ(still->m_nUseCount, 1);
    }
}

// Even with nothing to remove, delete returns 0, records a DeleteClips entry and leaves the
// picture unchanged.
TEST_F(ClipOperationsTest, DeleteWithNothingSelectedStillRecordsAnUndoEntry)
{
    AddClip(v1, 0, 1000);
    const std::string before = Picture();
    EXPECT_EQ(DeleteSelectedClips(*doc), 0);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(LastUndoCode(), UndoAction::DeleteClips);
    EXPECT_EQ(Picture(), before);
}

// Only the clip passed in is acted on: the selected V1@4000 is never touched, and the linked audio
// partner stays in place. A code of 0 marks copy, which records no undo entry and is therefore run
// only once, directly.
TEST_F(ClipOperationsTest, SingleClipEditsActOnThatClipAlone)
{
    struct Case
    {
        const char* name;
        std::function<bool(CStrovanderDoc&, CFilm*)> run;
        int code; // 0: no undo entry
        bool removes;
        const char* clipboard;
    };
    const Case cases[] = {
        {"delete", DeleteClip, UndoAction::DeleteClips, true, " old"},
        {"cut", CutClip, UndoAction::CutClip, true, " V1@1000"},
        {"copy", [](CStrovanderDoc& d, CFilm* c) { return CopyClip(d, c); }, 0, false, " V1@1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto old = std::make_unique<CFilm>();
        old->m_strName = QStringLiteral("old");
        doc->m_state.AppendToClipboard(std::move(old));
        CFilm* video = AddClip(v1, 1000, 2000);
        CFilm* audio = AddClip(a1, 1000, 2000);
        video->LinkWith(audio);
        AddClip(v1, 4000, 1000)->m_bSelected = true;

        if (c.code) {
            ExpectUndoRestores([&] { return c.run(*doc, video); }, c.code);
            ASSERT_TRUE(Undo());
            // Undo gives the project back with new clips, so the pointer is taken again from v1.
            video = v1->GetClip(0);
        }
        ASSERT_TRUE(c.run(*doc, video));
        EXPECT_EQ(ClipboardNames(), c.clipboard);
        EXPECT_EQ(Spans(v1), c.removes ? "4000+1000" : "1000+2000 4000+1000");
        EXPECT_EQ(Spans(a1), "1000+2000");
        // Removing the video clip drops the partner's link to it, and the movie's use count falls
        // from 3 to 2.
        EXPECT_EQ(a1->GetClip(0)->GetLinks().size(), c.removes ? 0u : 1u);
        EXPECT_EQ(movie->m_nUseCount, c.removes ? 2 : 3);
        if (!c.code) {
            EXPECT_EQ(UndoCount(), 0);
        }
    }
}

// Each single-clip command refuses a clip that lies on no track of the project, and DeleteClip
// also refuses null. None of them shows a message, and the picture, including the clipboard's "
// old", must stay the same.
TEST_F(ClipOperationsTest, SingleClipEditsRefuseAClipThatIsNotInTheProject)
{
    AddClip(v1, 0, 1000);
    auto old = std::make_unique<CFilm>();
    old->m_strName = QStringLiteral("old");
    doc->m_state.AppendToClipboard(std::move(old));
    CFilm stray;
    const std::function<bool()> edits[] = {
        [&] { return DeleteClip(*doc, &stray); },
        [&] { return CutClip(*doc, &stray); },
        [&] { return CopyClip(*doc, &stray); },
        [&] { return DeleteClip(*doc, nullptr); },
        [&] { return SplitClipAtMenuPoint(*doc, &stray, 500); },
        [&] { return SplitClipAt(*doc, &stray, 500); },
        [&] { return RepeatClip(*doc, &stray, 1, 0); },
        [&] { return ZoomToClip(*doc, &stray); },
        [&] { return SetRangeToClip(*doc, &stray); },
    };
    for (const auto& edit : edits)
        ExpectRefused(edit);
}

// ---- split

TEST_F(ClipOperationsTest, SplitGivesTwoPiecesByTheClipsKind)
{
    // A split at t cuts a clip into [start, t) and [t, end). For a movie, the second piece's
    // in-point moves on by the first piece's length: 500 + 2000 = 2500. For a still, each piece's
    // source length becomes its own duration.
    struct Case
    {
        const char* name;
        bool still;
        double start, duration, inPoint, fadeIn, fadeOut, t;
        const char* pieces; // the track afterwards
    };
    const Case cases[] = {
        {"movie", false, 1000, 4000, 500, 0, 0, 3000,
         " [1000+2000 in500 len60000 f0/0 links0] [3000+2000 in2500 len60000 f0/0 links0]"},
        {"still", true, 1000, 5000, 0, 0, 0, 3000,
         " [1000+2000 in0 len2000 f0/0 links0] [3000+3000 in0 len3000 f0/0 links0]"},
        {"fades", false, 0, 6000, 0, 2500, 2000, 2000,
         " [0+2000 in0 len60000 f0/2000 links0] [2000+4000 in2000 len60000 f2500/2000 links0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CFilm* clip = c.still ? AddStill(v1, c.start, c.duration) : AddClip(v1, c.start, c.duration, movie, c.inPoint);
        clip->m_dFadeIn = c.fadeIn;
        clip->m_dFadeOut = c.fadeOut;
        clip->m_bSelected = true;
        CFilm* partner = AddClip(a1, c.start, c.duration);
        clip->LinkWith(partner);
        CSrc* source = clip->m_pSrc;
        const int uses = source->m_nUseCount;

        ExpectUndoRestores([&] { return SplitClipAtMenuPoint(*doc, v1->GetClip(0), c.t); }, UndoAction::SplitClips);
        const std::string picture = Picture();
        // The picture's first line is "V1:" followed by that track's clips; skipping those three
        // characters leaves the clips for comparison.
        EXPECT_EQ(picture.substr(3, picture.find('\n') - 3), c.pieces);
        // The added piece counts as one more use of its source.
        EXPECT_EQ(source->m_nUseCount, uses + 1);
        EXPECT_EQ(a1->GetClipCount(), 1); // the partner is whole...
        EXPECT_TRUE(a1->GetClip(0)->GetLinks().empty()); // ...and unlinked
        // The wait cursor must be balanced again once the split returns.
        EXPECT_EQ(ui.WaitCursorDepth(), 0);
    }
}

// Moving titles are never offered a split. The menu rule also needs at least one frame on each
// side, so a 40 ms clip cannot split at 1020, while 1040 on a 4000 ms clip is allowed. Splitting
// exactly at a clip's start or end is refused with no message.
TEST_F(ClipOperationsTest, SplitRefusals)
{
    CFilm* clip = AddClip(v1, 1000, 4000);
    CFilm* oneFrame = AddClip(v2, 1000, 40);
    CFilm* title = AddClip(titles, 3000, 4000);
    EXPECT_FALSE(IsSplitOffered(*title));
    EXPECT_TRUE(IsSplitOffered(*clip));
    EXPECT_FALSE(CanSplitAtMenuTime(*oneFrame, 1020));
    EXPECT_TRUE(CanSplitAtMenuTime(*clip, 1040));
    ExpectRefused([&] { return SplitClipAtMenuPoint(*doc, clip, 1000); }); // at the start
    ExpectRefused([&] { return SplitClipAtMenuPoint(*doc, clip, 5000); }); // at the end
    ExpectRefused([&] { return SplitClipAtMenuPoint(*doc, oneFrame, 1020); });
    ExpectRefused([&] { return SplitClipAtMenuPoint(*doc, title, 5000); });
    ExpectRefused([&] { return SplitClipAt(*doc, title, 5000); });
    // Without the menu's one-frame rule a clip of two frames splits in the middle.
    CFilm* twoFrames = AddClip(a1, 0, 80);
    // SplitClipAt, without the menu rule, cuts an 80 ms clip into two 40 ms pieces and records no
    // undo entry of its own.
    EXPECT_TRUE(SplitClipAt(*doc, twoFrames, 40));
    EXPECT_EQ(Spans(a1), "0+40 40+40");
    EXPECT_EQ(UndoCount(), 0);
}

// At 2000 the clips on v1, a1 and hidden a2 each span the time and split, which makes 3. The clip
// on v2 starts exactly at 2000 and stays whole, and the moving title is never split. At 9000 no
// clip spans the time, so the command returns 0 and records nothing.
TEST_F(ClipOperationsTest, SplitAtTheCurrentTimeSplitsEveryClipAcrossIt)
{
    AddClip(v1, 0, 4000);
    AddClip(v2, 2000, 1000); // starts at the time: stays
    AddClip(a1, 1000, 2000);
    a2->m_bShown = false;
    AddClip(a2, 1500, 1000); // hidden tracks too
    AddClip(titles, 1000, 3000); // never a moving title
    ExpectUndoRestores([&] { return SplitClipsAtTime(*doc, 2000) == 3; }, UndoAction::SplitClips);
    EXPECT_EQ(Spans(v1), "0+2000 2000+2000");
    EXPECT_EQ(Spans(v2), "2000+1000");
    EXPECT_EQ(Spans(a1), "1000+1000 2000+1000");
    EXPECT_EQ(Spans(a2), "1500+500 2000+500");
    EXPECT_EQ(Spans(titles), "1000+3000");
    ExpectRefused([&] { return SplitClipsAtTime(*doc, 9000) != 0; });
}

TEST_F(ClipOperationsTest, MenuAndPointerTimesSnapToFrames)
{
    // 1,001 pixels over [0, 10,000]: 10 ms a pixel, so pixel 102 is 1,020 ms.
    const TimeLineWindow window{1001, 0.0, 10000.0};
    // Menu and paste times round 1020 to the nearest frame, with the half-way point going up to
    // 1040, and 1010 goes down to 1000. Insert floors instead: 1030 gives 1000.
    EXPECT_EQ(MenuTimeAt(102, window), 1040.0);
    EXPECT_EQ(PasteTimeAt(101, window), 1000.0);
    EXPECT_EQ(PasteTimeAt(102, window), 1040.0);
    EXPECT_EQ(InsertTimeAt(103, window), 1000.0);
}

// ---- insert

TEST_F(ClipOperationsTest, InsertOpensAGapOnEveryTrack)
{
    // The clipboard holds one 3000 ms copy of this clip, whose selection is dropped afterwards.
    CFilm* source = AddClip(v1, 2000, 3000);
    source->m_bSelected = true;
    ASSERT_TRUE(CopyClip(*doc, source));
    source->m_bSelected = false;
    AddClip(v1, 15000, 1000);
    AddClip(a1, 8000, 4000, movie, 100)->m_bSelected = true;
    AddClip(v2, 10000, 1000);
    a2->m_bShown = false;
    AddClip(a2, 9000, 2000); // hidden tracks ripple as well
    AddClip(slides, 3000, 1000);

    // Inserting at 10000 shifts every clip at or after 10000 by the clipboard's 3000 on every
    // track, hidden ones included. Clips that span 10000 are split there. So a1's 8000+4000
    // becomes 8000+2000 plus a piece at 13000 with in-point 100 + 2000 = 2100. The slide clip ends
    // before 10000 and stays put.
    ExpectUndoRestores([&] { return InsertClipboard(*doc, 10000); }, UndoAction::InsertClipboard);
    EXPECT_EQ(Spans(v1), "2000+3000 10000+3000 18000+1000");
    EXPECT_TRUE(v1->GetClip(1)->m_bSelected);
    EXPECT_EQ(Spans(a1), "8000+2000 13000+2000");
    EXPECT_EQ(a1->GetClip(1)->m_dInPoint, 2100.0);
    EXPECT_FALSE(a1->GetClip(0)->m_bSelected);
    EXPECT_EQ(Spans(v2), "13000+1000");
    EXPECT_EQ(Spans(a2), "9000+1000 13000+1000");
    EXPECT_EQ(Spans(slides), "3000+1000");
    // The last end is 18000 + 1000 = 19000, within 20000, so the project keeps its length.
    EXPECT_EQ(doc->m_dProjectSize, 20000.0);
    EXPECT_EQ(movie->m_nUseCount, 9); // 6 clips, 2 more pieces and the copy
}

TEST_F(ClipOperationsTest, InsertGrowsTheProjectAndMovesMovingTitlesWhole)
{
    // A 5000 ms copy is inserted at 3000. v1's clip splits into 0+3000 and a piece at 8000, clips
    // at 17000 move to 22000, and the project grows to their end, 24000.
    ASSERT_TRUE(CopyClip(*doc, AddClip(v1, 0, 5000)));
    CFilm* video = AddClip(v2, 17000, 2000);
    CFilm* audio = AddClip(a1, 17000, 2000);
    video->LinkWith(audio); // partners each move once, by their own track's ripple
    AddClip(titles, 4000, 1000); // lead from 2,000: starts after the insert time, moves whole
    ASSERT_TRUE(InsertClipboard(*doc, 3000));
    EXPECT_EQ(Spans(v1), "0+3000 3000+5000 8000+2000");
    EXPECT_EQ(Spans(titles), "9000+1000");
    EXPECT_EQ(Spans(v2), "22000+2000");
    EXPECT_EQ(Spans(a1), "22000+2000");
    EXPECT_TRUE(video->IsLinkedWith(audio));
    EXPECT_EQ(doc->m_dProjectSize, 24000.0);
}

TEST_F(ClipOperationsTest, InsertRefusals)
{
    // Moving titles are never cut: on the clipboard's own track the lead counts, elsewhere the clip.
    AddClip(titles, 6000, 2000); // shows from 4,000
    {
        // The clipboard holds a copy of the moving title on the title track, moved to start 0.
        auto copy = std::make_unique<CFilm>(*titles->GetClip(0));
        copy->m_dStart = 0;
        copy->m_strName = QStringLiteral("title");
        doc->m_state.AppendToClipboard(std::move(copy));
    }
    // 5000 falls in the title's lead, which runs from 4000 to 6000, and 7000 falls inside the
    // clip. Both would cut it, while 4000, at the lead's start, is allowed.
    ExpectRefused([&] { return InsertClipboard(*doc, 5000); }, kInsertText, kInsertCaption);
    ExpectRefused([&] { return InsertClipboard(*doc, 7000); }, kInsertText, kInsertCaption);
    EXPECT_TRUE(InsertClipboard(*doc, 4000));
    ASSERT_TRUE(Undo());

    doc->m_state.ClearClipboard();
    ASSERT_TRUE(CopyClip(*doc, AddClip(v1, 0, 1000)));
    // With a V1 clipboard clip, only the title clip itself counts, and 7000 lies inside 6000 to
    // 8000. A negative insert time is refused as well.
    ExpectRefused([&] { return InsertClipboard(*doc, 7000); }, kInsertText, kInsertCaption);
    ExpectRefused([&] { return InsertClipboard(*doc, -40); }, kInsertText, kInsertCaption);
}

TEST_F(ClipOperationsTest, InsertStopsAtTwentyFourHours)
{
    ASSERT_TRUE(CopyClip(*doc, AddClip(v1, 0, 1000)));
    // Shifted by the 1000 ms copy, this clip ends exactly at kMaxTimeMs, which is allowed; a 1001
    // ms copy would pass the limit and is refused.
    AddClip(a1, 80'000'000, kMaxTimeMs - 1000 - 80'000'000); // ends 1,000 before the limit
    EXPECT_TRUE(InsertClipboard(*doc, 2000));
    EXPECT_EQ(a1->GetClip(0)->GetEnd(), kMaxTimeMs);
    ASSERT_TRUE(Undo());
    doc->m_state.GetClipboard()[0]->m_dDuration = 1001;
    ExpectRefused([&] { return InsertClipboard(*doc, 2000); }, kInsertText, kInsertCaption);
}

TEST_F(ClipOperationsTest, InsertRefusesClipboardClipsThatWouldLieOverEachOther)
{
    // Clips of one track overlap in the clipboard only when put there from outside, as an import does.
    for (double start : {0.0, 500.0}) {
        // Both clips are put straight onto the clipboard with v1 as their track, which Copy would
        // not produce since they overlap at 500 to 1000.
        auto clip = std::make_unique<CFilm>();
        clip->m_pSrc = movie;
        clip->m_dStart = start;
        clip->m_dDuration = 1000;
        clip->SetTrack(v1);
        doc->m_state.AppendToClipboard(std::move(clip));
    }
    AddClip(v1, 0, 4000);
    // Insert keeps each copy on its clipboard track, so overlapping copies on one track refuse the
    // insert. Paste tries other tracks, so the copy at 500 goes to v2 at 6500.
    ExpectRefused([&] { return InsertClipboard(*doc, 2000); }, kInsertText, kInsertCaption);
    // Paste puts the second one on the other video track instead.
    EXPECT_TRUE(PasteClipboard(*doc, 6000));
    EXPECT_EQ(Spans(v1), "0+4000 6000+1000");
    EXPECT_EQ(Spans(v2), "6500+1000");
}

// An empty clipboard, a clipboard clip on a hidden track, and a clipboard clip whose track was
// deleted each refuse insert and paste with no message.
TEST_F(ClipOperationsTest, InsertAndPasteNeedAClipboardClipOnAShownTrack)
{
    AddClip(v1, 0, 1000);
    ExpectRefused([&] { return InsertClipboard(*doc, 2000); });
    ExpectRefused([&] { return PasteClipboard(*doc, 2000); });
    ASSERT_TRUE(CopyClip(*doc, v1->GetClip(0)));
    v1->m_bShown = false;
    ExpectRefused([&] { return InsertClipboard(*doc, 2000); });
    ExpectRefused([&] { return PasteClipboard(*doc, 2000); });
    // A clipboard clip whose track went is skipped.
    v1->m_bShown = true;
    ASSERT_TRUE(doc->m_state.DeleteTrack(v1));
    ExpectRefused([&] { return InsertClipboard(*doc, 2000); });
    ExpectRefused([&] { return PasteClipboard(*doc, 2000); });
}

// ---- paste

TEST_F(ClipOperationsTest, PasteKeepsDistancesAndFindsFreeTracks)
{
    CFilm* video = AddClip(v1, 0, 4000);
    CFilm* audio = AddClip(a1, 1000, 4000);
    video->LinkWith(audio);
    video->m_bSelected = true;
    audio->m_bSelected = true;
    ASSERT_EQ(CopySelectedClips(*doc), 2);
    // Paste places the earliest clipboard clip at the paste time and keeps the others' distances,
    // so audio copied from 1000 lands at 7000. The copies become the selection and the originals
    // are deselected. The use count of 4 is the two originals plus the two copies.
    ExpectUndoRestores([&] { return PasteClipboard(*doc, 6000); }, UndoAction::PasteClipboard);
    EXPECT_EQ(Spans(v1), "0+4000 6000+4000");
    EXPECT_EQ(Spans(a1), "1000+4000 7000+4000");
    EXPECT_FALSE(v1->GetClip(0)->m_bSelected);
    EXPECT_TRUE(v1->GetClip(1)->m_bSelected);
    EXPECT_TRUE(v1->GetClip(1)->GetLinks().empty());
    EXPECT_EQ(movie->m_nUseCount, 4);

    // Occupied there: the copies move to the next free track of their kind.
    ASSERT_TRUE(PasteClipboard(*doc, 6000));
    EXPECT_EQ(Spans(v2), "6000+4000");
    EXPECT_EQ(Spans(a2), "7000+4000");
    EXPECT_EQ(doc->m_dProjectSize, 20000.0);
    // Pasting at 19000 puts the audio copy at 20000 + 4000, which grows the project to 24000.
    ASSERT_TRUE(PasteClipboard(*doc, 19000));
    EXPECT_EQ(doc->m_dProjectSize, 24000.0);
}

// Each copy is checked against copies already placed in this paste as well as existing clips. In
// "interleaved", 0 and 2000 take V1 at 10000 and 12000, and 500 and 1500 would overlap them, so
// they go to V2, where 11500 touches 10500's end without overlapping. A zero-length copy at a
// placed copy's end fits, but one inside a placed copy does not.
TEST_F(ClipOperationsTest, PasteTestsEachCopyAgainstTheCopiesPlacedBeforeIt)
{
    // Clipboard clips of V1 (start+duration, in clipboard order) pasted at 10,000: each copy goes
    // to V1 unless it meets a copy already placed there, then to V2, whatever order they come in.
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, double>> clips;
        std::string v1, v2; // empty v1 and v2: refused
    };
    std::vector<Case> cases = {
        {"in the order Copy gives, latest first", {{2000, 1000}, {1000, 1000}, {0, 1000}},
         "10000+1000 11000+1000 12000+1000", ""},
        {"overlapping, latest first", {{500, 1000}, {0, 1000}}, "10500+1000", "10000+1000"},
        {"interleaved into the gaps", {{0, 1000}, {2000, 1000}, {500, 1000}, {1500, 1000}},
         "10000+1000 12000+1000", "10500+1000 11500+1000"},
        {"a copy of no length where a placed copy ends", {{0, 1000}, {1000, 0}}, "10000+1000 11000+0", ""},
        {"a copy of no length inside a placed copy", {{0, 1000}, {500, 0}}, "10000+1000", "10500+0"},
        {"no room on either video track", {{0, 1000}, {0, 1000}, {0, 1000}}, "", ""},
    };
    Case many{"many, latest first, then the ones half-way between", {}, "", ""};
    // The loops run from latest to first, so expected spans are prepended to keep the string in
    // ascending order.
    for (int i = 8; i >= 0; --i) {
        many.clips.emplace_back(1000.0 * i, 1000.0);
        many.v1 = Num(10000.0 + 1000.0 * i) + "+1000" + (many.v1.empty() ? "" : " ") + many.v1;
    }
    for (int i = 7; i >= 0; --i) {
        many.clips.emplace_back(1000.0 * i + 500.0, 1000.0);
        many.v2 = Num(10500.0 + 1000.0 * i) + "+1000" + (many.v2.empty() ? "" : " ") + many.v2;
    }
    cases.push_back(many);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CTrack* track : {v1, v2})
            track->DeleteAllClips();
        doc->m_state.ClearClipboard();
        ui.Clear();
        for (const auto& [start, duration] : c.clips) {
            auto clip = std::make_unique<CFilm>(movie);
            clip->m_dStart = start;
            clip->m_dDuration = duration;
            clip->SetTrack(v1);
            doc->m_state.AppendToClipboard(std::move(clip));
        }
        // Cases with no expected spans are refusals that must show the paste message over an
        // unchanged project.
        if (c.v1.empty() && c.v2.empty()) {
            ExpectRefused([&] { return PasteClipboard(*doc, 10000); }, kPasteText, kPasteCaption);
            continue;
        }
        ASSERT_TRUE(PasteClipboard(*doc, 10000));
        EXPECT_EQ(Spans(v1), c.v1);
        EXPECT_EQ(Spans(v2), c.v2);
    }
}

// Paste and insert both link the copies of linked clipboard clips to each other and to nothing
// else, and the clipboard's own links stay as they were. Undo after each edit empties the tracks
// again for the next case.
TEST_F(ClipOperationsTest, LinkedClipboardClipsGiveLinkedCopies)
{
    // The clipboard as an imported project leaves it: a clip's video and audio linked to each
    // other, and a clip of its own.
    const auto clipboardClip = [&](CTrack* track, double start, quint32 flags) {
        auto clip = std::make_unique<CFilm>(movie);
        clip->m_dStart = start;
        clip->m_dDuration = 1000.0;
        clip->m_nFlags = flags;
        clip->SetTrack(track);
        return doc->m_state.AppendToClipboard(std::move(clip));
    };
    CFilm* video = clipboardClip(v1, 0, CSrc::kMovie | CSrc::kVideo);
    CFilm* audio = clipboardClip(a1, 0, CSrc::kMovie | CSrc::kAudio);
    clipboardClip(a2, 2000, CSrc::kMovie | CSrc::kAudio);
    video->LinkWith(audio);

    const struct
    {
        const char* name;
        std::function<bool()> edit;
    } cases[] = {
        {"paste", [&] { return PasteClipboard(*doc, 4000); }},
        {"insert", [&] { return InsertClipboard(*doc, 4000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.edit());
        ASSERT_EQ(v1->GetClipCount(), 1);
        ASSERT_EQ(a1->GetClipCount(), 1);
        ASSERT_EQ(a2->GetClipCount(), 1);
        const CFilm* placedVideo = v1->GetClip(0);
        const CFilm* placedAudio = a1->GetClip(0);
        EXPECT_EQ(placedVideo->m_dStart, 4000.0);
        EXPECT_TRUE(placedVideo->IsLinkedWith(placedAudio) && placedAudio->IsLinkedWith(placedVideo));
        EXPECT_EQ(placedVideo->GetLinks().size(), 1u) << "linked to its partner's copy only";
        EXPECT_TRUE(a2->GetClip(0)->GetLinks().empty());
        EXPECT_EQ(video->GetLinks(), std::vector<CFilm*>{audio}) << "the clipboard keeps its own links";
        ASSERT_TRUE(Undo());
        EXPECT_EQ(doc->m_state.GetClipCount(), 0);
    }
}

// The audio copy at 6000 fits on a1, but the video copy over 6000 to 10000 meets v1's clip at 6000
// and v2's at 9000. The whole paste is refused, and the message appears only after the audio copy
// is gone. Paste near kMaxTimeMs and paste at a negative time are refused the same way.
TEST_F(ClipOperationsTest, APasteConflictRollsBackBeforeItsMessage)
{
    // The audio copy fits and comes first, so a paste placing copies one by one would be half done
    // when the video copy finds no track.
    ASSERT_TRUE(CopyClip(*doc, AddClip(a1, 0, 1000)));
    doc->m_state.AppendToClipboard(std::make_unique<CFilm>(*AddClip(v1, 0, 4000)));
    AddClip(v1, 6000, 100);
    AddClip(v2, 9000, 100);
    ExpectRefused([&] { return PasteClipboard(*doc, 6000); }, kPasteText, kPasteCaption);
    ExpectRefused([&] { return PasteClipboard(*doc, kMaxTimeMs - 3000); }, kPasteText, kPasteCaption);
    ExpectRefused([&] { return PasteClipboard(*doc, -1000); }, kPasteText, kPasteCaption);
}

// A slide copy is tried on its own track only. At 4000 it would overlap the clip at 5000, so the
// paste is refused rather than moved to another track.
TEST_F(ClipOperationsTest, TitleCopiesStayOnTheirTrack)
{
    CFilm* slide = AddStill(slides, 0, 2000);
    AddStill(slides, 5000, 2000);
    ASSERT_TRUE(CopyClip(*doc, slide));
    EXPECT_TRUE(PasteClipboard(*doc, 2000));
    EXPECT_EQ(Spans(slides), "0+2000 2000+2000 5000+2000");
    ExpectRefused([&] { return PasteClipboard(*doc, 4000); }, kPasteText, kPasteCaption);
}

TEST_F(ClipOperationsTest, ClipboardSurvivesUndoOnTheNewTracks)
{
    // Copy, an edit, undo: the clipboard's clip must point at the restored track, never the freed
    // one (the sanitizer run checks the second half).
    CFilm* clip = AddClip(v1, 0, 1000);
    AddClip(v1, 2000, 1000);
    ASSERT_TRUE(CopyClip(*doc, clip));
    ASSERT_TRUE(DeleteClip(*doc, v1->GetClip(1)));
    ASSERT_TRUE(Undo());
    // After undo, the clipboard clip must point at the track now at index 0.
    CTrack* restored = doc->m_state.GetTrack(0);
    ASSERT_EQ(doc->m_state.GetClipboard()[0]->GetTrack(), restored);
    ASSERT_TRUE(PasteClipboard(*doc, 4000));
    EXPECT_EQ(Spans(restored), "0+1000 2000+1000 4000+1000");
    ASSERT_TRUE(InsertClipboard(*doc, 6000));
    EXPECT_EQ(Spans(restored), "0+1000 2000+1000 4000+1000 6000+1000");
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    ASSERT_TRUE(PasteClipboard(*doc, 8000));
    EXPECT_EQ(Spans(doc->m_state.GetTrack(0)), "0+1000 2000+1000 4000+1000 6000+1000 8000+1000");
    // The two original clips and three placed copies make 5 uses; the clipboard clip is not
    // counted.
    EXPECT_EQ(movie->m_nUseCount, 5);
}

// ---- repeat

TEST_F(ClipOperationsTest, RepeatFillsTheGapBeforeTheNextClip)
{
    // The clip ends at 10000 and the next starts at 17000, leaving 7000 of room, which holds 7000
    // / 2000 = 3 whole copies. Each copy starts after the previous end plus the pause, so two
    // copies with a 500 pause start at 10500 and 13000.
    struct Case
    {
        int count;
        double pause;
        const char* track;
    };
    const Case cases[] = {
        {3, 0, "8000+2000 10000+2000 12000+2000 14000+2000 17000+1000"},
        {2, 500, "8000+2000 10500+2000 13000+2000 17000+1000"},
        {1, 5000, "8000+2000 15000+2000 17000+1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        SetUp();
        CFilm* clip = AddClip(v1, 8000, 2000);
        AddClip(v1, 17000, 1000);
        const RepeatLimit limit = ComputeRepeatLimit(*doc, clip);
        EXPECT_EQ(limit.mostCopies, 3);
        EXPECT_EQ(limit.room, 7000.0);
        EXPECT_FALSE(limit.openEnd);
        EXPECT_EQ(InitialRepeatCount(*doc, limit), 3);
        ExpectUndoRestores([&] { return RepeatClip(*doc, v1->GetClip(0), c.count, c.pause); }, UndoAction::RepeatClip);
        EXPECT_EQ(Spans(v1), c.track);
        // The count requested is stored as the next default in m_nRepeatClipValue.
        EXPECT_EQ(movie->m_nUseCount, 2 + c.count);
        EXPECT_EQ(doc->m_nRepeatClipValue, c.count);
        EXPECT_EQ(doc->m_dProjectSize, 20000.0);
        EXPECT_EQ(ui.WaitCursorDepth(), 0);
    }
}

TEST_F(ClipOperationsTest, RepeatLimits)
{
    // A clip with no gap before the next, and a clip of zero length, both allow 0 copies; the zero
    // case must not divide by its duration.
    CFilm* blocked = AddClip(v1, 0, 2000);
    AddClip(v1, 2000, 1000);
    EXPECT_EQ(ComputeRepeatLimit(*doc, blocked).mostCopies, 0);
    CFilm* empty = AddClip(v2, 1000, 0);
    EXPECT_EQ(ComputeRepeatLimit(*doc, empty).mostCopies, 0); // no division by zero
    ExpectRefused([&] { return RepeatClip(*doc, empty, 1, 0); });
    // A next clip beyond the project's length still bounds the copies.
    CFilm* early = AddClip(a1, 0, 1000);
    AddClip(a1, 30000, 1000);
    // The next clip at 30000 lies beyond the 20000 project length but still closes the end: room
    // 29000 gives 29 copies of 1000.
    const RepeatLimit limit = ComputeRepeatLimit(*doc, early);
    EXPECT_FALSE(limit.openEnd);
    EXPECT_EQ(limit.mostCopies, 29);
    ExpectRefused([&] { return RepeatClip(*doc, early, 30, 0); });
    ExpectRefused([&] { return RepeatClip(*doc, early, 0, 0); });
    // A pause of 13501 makes two copies need 2 x 14501 = 29002, more than 29000. A pause of 13500
    // fills the room exactly, putting copies at 14500 and 29000.
    ExpectRefused([&] { return RepeatClip(*doc, early, 2, -10); });
    ExpectRefused([&] { return RepeatClip(*doc, early, 2, 13501); }); // 2 x 14,501 passes the next clip
    EXPECT_TRUE(RepeatClip(*doc, early, 2, 13500));
    EXPECT_EQ(Spans(a1), "0+1000 14500+1000 29000+1000 30000+1000");
}

TEST_F(ClipOperationsTest, RepeatOfTheLastClipRunsToTwentyFourHours)
{
    CFilm* clip = AddClip(v1, 0, 1000);
    doc->m_nRepeatClipValue = 70000; // more than 16 bits hold
    // Without a later clip the room runs to kMaxTimeMs, which holds 86399 copies of 1000 after the
    // first ends at 1000.
    const RepeatLimit limit = ComputeRepeatLimit(*doc, clip);
    EXPECT_TRUE(limit.openEnd);
    EXPECT_EQ(limit.room, kMaxTimeMs - 1000);
    EXPECT_EQ(limit.mostCopies, 86399);
    EXPECT_EQ(InitialRepeatCount(*doc, limit), 70000);
    // The last of 70000 copies starts at 70000 x 1000, and the project grows to its end at
    // 70,001,000.
    ASSERT_TRUE(RepeatClip(*doc, clip, 70000, 0));
    ASSERT_EQ(v1->GetClipCount(), 70001);
    EXPECT_EQ(v1->GetClip(70000)->m_dStart, 70'000'000.0);
    EXPECT_EQ(doc->m_dProjectSize, 70'001'000.0);
    EXPECT_EQ(doc->m_nRepeatClipValue, 70000);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(doc->m_state.GetTrack(0)->GetClipCount(), 1);
    // The stored count is held to what fits.
    doc->m_nRepeatClipValue = 0;
    EXPECT_EQ(InitialRepeatCount(*doc, limit), 1);
    doc->m_nRepeatClipValue = 100000;
    EXPECT_EQ(InitialRepeatCount(*doc, limit), 86399);
}

// ---- selection and range commands

TEST_F(ClipOperationsTest, SelectClipsOfTheSameSource)
{
    // All clips of the movie source become selected, the still clip's selection is removed, and no
    // undo entry is recorded.
    CFilm* clip = AddClip(v1, 0, 1000);
    AddClip(a1, 0, 1000);
    AddStill(v2, 0, 1000)->m_bSelected = true;
    EXPECT_TRUE(SelectClipsOfSameSource(*doc, clip));
    EXPECT_TRUE(v1->GetClip(0)->m_bSelected);
    EXPECT_TRUE(a1->GetClip(0)->m_bSelected);
    EXPECT_FALSE(v2->GetClip(0)->m_bSelected);
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(ClipOperationsTest, RangeCommands)
{
    struct Case
    {
        double rangeStart, rangeStop;
        bool expand;
        double wantStart, wantStop;
    };
    // Expand widens the range to cover the clip: 1000..5000 becomes 1000..8000, and a range inside
    // the clip becomes the clip's own 6000..8000. Set replaces the range with the clip's.
    const Case cases[] = {
        {0, 5000, true, 6000, 8000}, // a start of 0 counts as unset
        {1000, 5000, true, 1000, 8000},
        {7000, 7500, true, 6000, 8000},
        {6500, 9000, true, 6000, 9000},
        {1000, 5000, false, 6000, 8000},
    };
    CFilm* clip = AddClip(v1, 6000, 2000);
    for (const Case& c : cases) {
        doc->SetRange(c.rangeStart, c.rangeStop);
        // The flag is cleared before each command so that the check shows the command sets it.
        doc->m_bRangeSet = false;
        EXPECT_TRUE(c.expand ? ExpandRangeToClip(*doc, clip) : SetRangeToClip(*doc, clip));
        EXPECT_EQ(doc->m_dRangeStart, c.wantStart);
        EXPECT_EQ(doc->m_dRangeStop, c.wantStop);
        EXPECT_TRUE(doc->m_bRangeSet);
    }
    EXPECT_EQ(UndoCount(), 0);
}

// Zooming shows exactly the clip, 4000 to 8000. The current zoom history entry starts at 4000, and
// the last entry ends at 20000, the project length.
TEST_F(ClipOperationsTest, ZoomToClipRebuildsTheHistoryAroundIt)
{
    CFilm* clip = AddClip(v1, 4000, 4000);
    ASSERT_TRUE(ZoomToClip(*doc, clip));
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 4000.0);
    EXPECT_EQ(doc->m_state.GetVisibleStop(), 8000.0);
    ASSERT_LT(doc->m_nZoomIndex, static_cast<int>(doc->m_zoomHistory.size()));
    EXPECT_EQ(doc->m_zoomHistory[doc->m_nZoomIndex].start, 4000.0);
    EXPECT_EQ(doc->m_zoomHistory.back().end, 20000.0);
}

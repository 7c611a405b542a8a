// What the time ruler's hit tests find and what its presses, dialogs and mark commands do to the
// document.
#include "tests/editing/TracksFixture.h"

#include "editing/rules/RulerEdits.h"
#include "editing/rules/RulerHitTests.h"
#include "model/project/DrawingResources.h"
#include "model/project/UMark.h"
#include "model/project/UndoManager.h"

#include <cmath>

namespace {

// The band covers rows 25..34 and x from -1 to the width. The inner band drops one row at the top
// and one at the bottom.
TEST(RulerHitTests, TheRangeBandReachesOnePixelPastEitherSide)
{
    struct Case
    {
        int x, y;
        bool inside;
    } const cases[] = {
        {-1, 25, true},  {800, 34, true}, {400, 30, true},  {-2, 30, false},
        {801, 30, false}, {400, 24, false}, {400, 35, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(RulerHitTests::InRangeBand(QPoint(c.x, c.y), 800), c.inside);
    }
    EXPECT_EQ(RulerHitTests::RangeBandRect(800), QRect(-1, 25, 802, 10));
    EXPECT_EQ(RulerHitTests::InnerBandRect(800), QRect(-1, 26, 802, 8));
}

class RulerEditsTest : public TracksFixture
{
protected:
    // Adds a named mark straight to the state, bypassing RulerEdits, so no undo step is recorded.
    CUMark* Mark(double position)
    {
        auto mark = std::make_unique<CUMark>(position);
        mark->m_strName = QStringLiteral("at %1").arg(position);
        return doc->m_state.AddMark(std::move(mark));
    }
};

// A flag covers x in [x - 3, x + 3) and rows 19..24. The first mark's flag spans 197..202 and the
// second's spans 199..204. Where they overlap (202) the first mark wins, and 203..204 belong to
// the second.
TEST_F(RulerEditsTest, AMarksFlagIsHitThreePixelsEitherSideAboveTheBaseline)
{
    // 10 ms per pixel: a mark at 2000 ms stands at x 200.
    CUMark* first = Mark(2000);
    CUMark* second = Mark(2020); // x 202: its flag overlaps the first one's
    // Held at the int limit, this mark lies far beyond any tested x and never hits.
    Mark(1e300);                 // far outside: its x is held at the int limit
    struct Case
    {
        int x, y;
        CUMark* hit;
    } const cases[] = {
        {197, 20, first}, {202, 24, first}, {203, 20, second}, {204, 19, second},
        {205, 20, nullptr}, {196, 20, nullptr}, {200, 18, nullptr}, {200, 25, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(RulerHitTests::HitTestMark(doc->m_state.GetMarks(), QPoint(c.x, c.y), Window()), c.hit)
            << "the first mark in list order wins";
    }
}

// Frames are 40 ms. 1059 floors to 1040. 1010 would floor to 1000, which is before the visible
// start 1010, so the next frame, 1040, is taken.
TEST_F(RulerEditsTest, APressPutsTheCurrentTimeOnAFrameInsideTheVisibleRange)
{
    EXPECT_EQ(RulerEdits::PressedTimeMark(1059.0, 0.0), 1040.0);
    EXPECT_EQ(RulerEdits::PressedTimeMark(1010.0, 1010.0), 1040.0) << "never before a visible start between frames";
    EXPECT_EQ(RulerEdits::PressedTimeMark(1040.0, 1040.0), 1040.0);
}

// Each end rounds to its nearest 40 ms frame: 1020 gives 1040 and 1019 gives 1000. A stop rounded
// past the project is capped at the project size (20030 would round to 20040). A range is set only
// when the ends differ and the project has a size.
TEST_F(RulerEditsTest, TheSetRangeDialogsEndsGoToFramesWithinTheProject)
{
    struct Case
    {
        const char* name;
        double left, right, project;
        double start, stop;
        bool set;
    } const cases[] = {
        {"each end to its nearest frame", 1000, 1020, 20000, 1000, 1040, true},
        {"1:019 .. 2:000", 1019, 2000, 20000, 1000, 2000, true},
        {"equal ends after rounding", 1000, 1010, 20000, 1000, 1000, false},
        {"a stop rounded past the project size stays at it", 19000, 20030, 20030, 19000, 20030, true},
        {"both ends past the project", 20030, 20030, 20030, 20030, 20030, false},
        {"a project of no size", 1000, 2000, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RulerEdits::Range range = RulerEdits::RangeFromDialog(c.left, c.right, c.project);
        EXPECT_EQ(range.start, c.start);
        EXPECT_EQ(range.stop, c.stop);
        EXPECT_EQ(range.set, c.set);
    }
}

// The start is always 0, even though the first clip starts at 1000. The stop is the latest clip
// end, 4000 + 3500 = 7500.
TEST_F(RulerEditsTest, TheDoubleClicksRangeIsTheWholeExtentOfTheClips)
{
    RulerEdits::Range empty = RulerEdits::WholeClipRange(doc->m_state);
    EXPECT_EQ(empty.start, 0.0);
    EXPECT_EQ(empty.stop, 0.0);
    EXPECT_FALSE(empty.set) << "a project without clips sets no range";
    CTrack* video = AddTrack(CTrack::kVideo);
    CTrack* audio = AddTrack(CTrack::kAudio);
    AddClip(video, 1000, 2000);
    AddClip(audio, 4000, 3500);
    const RulerEdits::Range whole = RulerEdits::WholeClipRange(doc->m_state);
    EXPECT_EQ(whole.start, 0.0);
    EXPECT_EQ(whole.stop, 7500.0);
    EXPECT_TRUE(whole.set);
}

// A time outside the window recentres it: the new start is t - 2000 for this 4000 ms window. The
// result is clamped into [0, 20000 - 4000], so 19500 gives 16000..20000 and 1000 gives 0..4000. A
// time inside returns nothing.
TEST_F(RulerEditsTest, SetCurrentTimeScrollsByHalfAWindowWhenTheTimeIsOutsideIt)
{
    struct Case
    {
        const char* name;
        double t, start, stop;
        bool scrolls;
        double newStart, newStop;
    } const cases[] = {
        {"inside", 5000, 4000, 8000, false, 0, 0},
        {"after", 10000, 4000, 8000, true, 8000, 12000},
        {"after, near the project end", 19500, 4000, 8000, true, 16000, 20000},
        {"before", 3000, 4000, 8000, true, 1000, 5000},
        {"before, near the start", 1000, 4000, 8000, true, 0, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = RulerEdits::ScrollToShow(c.t, c.start, c.stop, 20000);
        ASSERT_EQ(shown.has_value(), c.scrolls);
        if (!shown)
            continue;
        EXPECT_EQ(shown->start, c.newStart);
        EXPECT_EQ(shown->stop, c.newStop);
    }
}

// Three adds and two deletes leave one mark and five undo records. The next add is named from the
// count, 1 + 1 = 2, and makes the sixth record.
TEST_F(RulerEditsTest, AddedMarksAreNumberedByTheCountAndUndone)
{
    for (double at : {1000.0, 2000.0, 3000.0})
        ASSERT_NE(RulerEdits::AddMark(*doc, at), nullptr);
    ASSERT_TRUE(RulerEdits::DeleteMark(*doc, doc->m_state.GetMarks()[2].get()));
    ASSERT_TRUE(RulerEdits::DeleteMark(*doc, doc->m_state.GetMarks()[0].get()));
    CUMark* added = RulerEdits::AddMark(*doc, 1234.5);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_strName, QStringLiteral("Time Line Mark 2")) << "numbered by the count, not by the names";
    EXPECT_EQ(added->m_strDescription, added->m_strName);
    EXPECT_EQ(added->m_dPosition, 1234.5) << "not snapped to a frame";
    EXPECT_EQ(added->m_nKind, CUMark::kKindActive);
    EXPECT_EQ(added->m_pBrush, &SharedGdiResources().MarkBrush(CUMark::kKindActive));
    EXPECT_EQ(doc->GetUndoManager().GetRecordCount(), 6);

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->m_state.GetMarks().size(), 1u) << "the add is one undo step";
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->m_state.GetMarks().size(), 2u) << "so is a delete";
}

// A mark not held by the document, or a null pointer, is refused by delete, move and set-info
// alike, and no undo step is kept. A move of a live mark records one step, which undo reverses.
TEST_F(RulerEditsTest, MarkEditsRefuseAMarkThatIsNotLive)
{
    CUMark* live = Mark(1000);
    CUMark stray(500.0);
    EXPECT_FALSE(RulerEdits::DeleteMark(*doc, &stray));
    EXPECT_FALSE(RulerEdits::DeleteMark(*doc, nullptr));
    EXPECT_FALSE(RulerEdits::MoveMark(*doc, &stray, 100.0));
    EXPECT_FALSE(RulerEdits::SetMarkInfo(*doc, &stray, QStringLiteral("x"), QString(), 12));
    EXPECT_EQ(UndoCount(), 0) << "a refused edit leaves no undo step";
    EXPECT_TRUE(RulerEdits::MoveMark(*doc, live, 1234.5));
    EXPECT_EQ(live->m_dPosition, 1234.5);
    EXPECT_EQ(UndoCount(), 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->m_state.GetMarks()[0]->m_dPosition, 1000.0);
}

// Kinds 12 and 13 each get their own colour. Kinds 0 and 5 share one. The brush is the shared one
// for the kind.
TEST_F(RulerEditsTest, MarkInfoSetsTheColourAndBrushOfTheKind)
{
    struct Case
    {
        int kind;
        unsigned int colour;
    } const cases[] = {{12, 0x800080}, {13, 0x0000FF}, {0, 0x808000}, {5, 0x808000}};
    CUMark* mark = Mark(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(RulerEdits::SetMarkInfo(*doc, mark, QStringLiteral("name"), QStringLiteral("comments"), c.kind));
        EXPECT_EQ(mark->m_nKind, c.kind);
        EXPECT_EQ(mark->m_color, CDrawingResources::ColorFromRef(c.colour));
        EXPECT_EQ(mark->m_pBrush, &SharedGdiResources().MarkBrush(c.kind));
    }
    EXPECT_EQ(mark->m_strName, QStringLiteral("name"));
    EXPECT_EQ(mark->m_strDescription, QStringLiteral("comments"));
    EXPECT_EQ(UndoCount(), 0) << "mark info keeps no undo step";
}

} // namespace

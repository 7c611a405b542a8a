// What the Title Track Settings dialog does to its records on a 720 x 576 screen: the six region
// values with the limits of their spins, typing, the kind and motion, adding, changing, deleting and
// moving tracks, and the overlap check of OK.
#include "editing/rules/TitleTrackSettings.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Field = CTitleTrackSettings::RegionField;

// The record gets direction 1, precision 2, speed 1.5, fade in 100 and fade out 200. ValuesOf and
// ChangeRecord read these values back, so those tests depend on them.
std::unique_ptr<CTitleTrackInfo> Record(const char* name, quint32 kind, const QRect& region)
{
    return std::make_unique<CTitleTrackInfo>(kind, nullptr, QString::fromLatin1(name), 1, 2, region.x(), region.y(),
                                             region.width(), region.height(), 1.5, 100.0, 200.0);
}

// Every test starts from the same three records. Tests that need a fresh start inside a loop call
// SetUp again.
class TitleTrackSettingsTest : public ::testing::Test
{
protected:
    // Three records: a moving title M, slide shows S1 and S2, M selected.
    void SetUp() override
    {
        TitleTrackRecords records;
        records.push_back(Record("M", CTitleTrackInfo::kMovingTitle, {100, 100, 200, 100}));
        records.push_back(Record("S1", CTitleTrackInfo::kSlideShow, {0, 300, 100, 100}));
        records.push_back(Record("S2", CTitleTrackInfo::kSlideShow, {400, 400, 100, 100}));
        // Range, TypeValue and SpinClick all measure the region against this 720 x 576 screen.
        // That is where maximums such as 520 = 720 - 200 come from.
        settings.SetScreenSize(720, 576);
        // The records move into the settings, and index 0 (M) becomes the selected record. The
        // setters that take no record, such as TypeValue, SetDirection and SetSpeedPosition, act
        // on that selection.
        settings.SetRecords(std::move(records), 0);
    }
    // Names lists the names in the settings' current order, which is how moves and deletes are
    // compared.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& record : settings.Records())
            names.push_back(record->m_strName.toStdString());
        return names;
    }
    // M returns whatever record sits at index 0. It stays M only until a move or a delete reorders
    // the list.
    CTitleTrackInfo& M() const { return *settings.Record(0); }

    CTitleTrackSettings settings;
};

} // namespace

// The ranges for M at (100, 100, 200, 100) work out as follows. Left runs to 720 - 200 = 520 and
// Top to 576 - 100 = 476. Width runs from 16 to 720 - 100 = 620, and Height to 476. Right runs
// from 100 + 16 = 116 to 720, and Bottom from 116 to 576. FieldValue reports Right as 100 + 200 =
// 300 and Bottom as 200.
TEST_F(TitleTrackSettingsTest, SpinRangesKeepTheRegionOnTheScreen)
{
    struct Case
    {
        Field field;
        int minimum, maximum, value;
    } const cases[] = {
        {Field::FieldLeft, 0, 520, 100},   {Field::FieldTop, 0, 476, 100},     {Field::FieldWidth, 16, 620, 200},
        {Field::FieldHeight, 16, 476, 100}, {Field::FieldRight, 116, 720, 300}, {Field::FieldBottom, 116, 576, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const CTitleTrackSettings::SpinRange range = settings.Range(&M(), c.field);
        EXPECT_EQ(range.minimum, c.minimum);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_EQ(CTitleTrackSettings::FieldValue(M(), c.field), c.value);
    }
    // With no record there is no range, and its maximum is 0.
    EXPECT_EQ(settings.Range(nullptr, Field::FieldLeft).maximum, 0) << "no record, no range";
    // Left steps by 4 and Bottom by 2. The typed-value cases round to these steps.
    EXPECT_EQ(CTitleTrackSettings::Step(Field::FieldLeft), 4);
    EXPECT_EQ(CTitleTrackSettings::Step(Field::FieldBottom), 2);

    // A region wider than the screen (that could not be brought onto it) still shows its values.
    M().SetRegion(QRect(0, 0, 800, 50));
    const CTitleTrackSettings::SpinRange width = settings.Range(&M(), Field::FieldWidth);
    EXPECT_LE(width.minimum, 800);
    EXPECT_GE(width.maximum, 800);
    EXPECT_LE(settings.Range(&M(), Field::FieldLeft).minimum, settings.Range(&M(), Field::FieldLeft).maximum);
}

// Typed values are rounded down to the step rather than to the nearest one: 103 into Left gives
// 100, not 104. A value below the minimum is raised to it, and one past the screen is lowered to
// the largest fitting value. Typing Right or Bottom changes only the width or height.
TEST_F(TitleTrackSettingsTest, TypedValuesAreRoundedToTheStepAndBroughtIntoRange)
{
    struct Case
    {
        const char* name;
        Field field;
        int typed;
        QRect region;
    } const cases[] = {
        {"101 into Left gives 100", Field::FieldLeft, 101, {100, 100, 200, 100}},
        {"103 into Left gives 100", Field::FieldLeft, 103, {100, 100, 200, 100}},
        {"7 into Top gives 6", Field::FieldTop, 7, {100, 6, 200, 100}},
        {"999 into Left stops at the screen", Field::FieldLeft, 999, {520, 100, 200, 100}},
        {"9 into Width gives the minimum", Field::FieldWidth, 9, {100, 100, 16, 100}},
        {"999 into Width stops at the screen", Field::FieldWidth, 999, {100, 100, 620, 100}},
        {"Right sets the width", Field::FieldRight, 402, {100, 100, 300, 100}},
        {"Right below Left + 16 gives the minimum", Field::FieldRight, 3, {100, 100, 16, 100}},
        {"Bottom sets the height", Field::FieldBottom, 301, {100, 100, 200, 200}},
        {"Bottom past the screen", Field::FieldBottom, 999, {100, 100, 200, 476}},
        {"Height odd", Field::FieldHeight, 51, {100, 100, 200, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores M's region first, so no case depends on the one before it.
        M().SetRegion(QRect(100, 100, 200, 100));
        settings.TypeValue(c.field, c.typed);
        EXPECT_EQ(M().GetRegion(), c.region);
    }
}

// A spin click goes into range as well, but not in the same way as typing. Left below 0 and Width
// past the screen are pulled back and count as a change. A width or height below 16, or a Right
// within 16 of Left, is refused outright with false. A click that gives the current value also
// returns false.
TEST_F(TitleTrackSettingsTest, SpinStepsKeepTheRegionOnTheScreen)
{
    struct Case
    {
        const char* name;
        Field field;
        int value;
        bool changed;
        QRect region;
    } const cases[] = {
        {"Left up", Field::FieldLeft, 104, true, {104, 100, 200, 100}},
        {"Left below 0", Field::FieldLeft, -4, true, {0, 100, 200, 100}},
        {"Left beyond the screen", Field::FieldLeft, 600, true, {520, 100, 200, 100}},
        {"Top down", Field::FieldTop, 98, true, {100, 98, 200, 100}},
        {"Width below the minimum is ignored", Field::FieldWidth, 12, false, {100, 100, 200, 100}},
        {"Width past the screen", Field::FieldWidth, 700, true, {100, 100, 620, 100}},
        {"Height below the minimum is ignored", Field::FieldHeight, 14, false, {100, 100, 200, 100}},
        {"Right sets the width", Field::FieldRight, 304, true, {100, 100, 204, 100}},
        {"Right within 16 of Left is ignored", Field::FieldRight, 110, false, {100, 100, 200, 100}},
        {"Bottom sets the height", Field::FieldBottom, 202, true, {100, 100, 200, 102}},
        {"the same value", Field::FieldLeft, 100, false, {100, 100, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M().SetRegion(QRect(100, 100, 200, 100));
        EXPECT_EQ(settings.SpinClick(c.field, c.value), c.changed);
        EXPECT_EQ(M().GetRegion(), c.region);
    }
}

TEST_F(TitleTrackSettingsTest, ChangingTheTypeResetsTheMotion)
{
    // The setters act on the selected record, so S1 is selected first.
    ASSERT_TRUE(settings.Select(1)); // S1
    CTitleTrackInfo& s1 = *settings.Selected();
    // Turning a slide show into a moving title resets speed to 1.0 and both direction and
    // precision to 0. S1 had been built with 1.5, 1 and 2.
    EXPECT_TRUE(settings.SetType(CTitleTrackSettings::kTypeMoving));
    EXPECT_EQ(s1.m_nKind, CTitleTrackInfo::kMovingTitle);
    EXPECT_DOUBLE_EQ(s1.m_dSpeed, 1.0);
    EXPECT_EQ(s1.m_nDirection, 0);
    EXPECT_EQ(s1.m_nPrecision, 0);
    EXPECT_FALSE(settings.SetType(CTitleTrackSettings::kTypeMoving)) << "already a moving title";
    EXPECT_TRUE(settings.SetType(CTitleTrackSettings::kTypeSlide));
    EXPECT_EQ(s1.m_nKind, CTitleTrackInfo::kSlideShow);

    // The flag is set on the record directly. SetType then refuses any change of kind for it.
    s1.m_bHasClips = true;
    EXPECT_FALSE(settings.SetType(CTitleTrackSettings::kTypeMoving)) << "a track with clips keeps its kind";
    EXPECT_EQ(s1.m_nKind, CTitleTrackInfo::kSlideShow);
}

// SetDirection accepts only 0 to 3, and SetPrecision refuses 7. A refused value leaves the field
// as it was. The speed slider position counts hundredths, so 257 gives 2.57, and position 0 is
// raised to 0.01. A NaN fade out is ignored, so the 200 from Record stays. Track height indexes 0,
// 1 and 2 stand for 24, 48 and 96, and TrackHeightIndex maps back.
TEST_F(TitleTrackSettingsTest, MotionFadesAndLaneHeightGoToTheSelectedRecord)
{
    EXPECT_TRUE(settings.SetDirection(3));
    EXPECT_FALSE(settings.SetDirection(4)) << "no such direction";
    EXPECT_FALSE(settings.SetDirection(-1));
    EXPECT_EQ(M().m_nDirection, 3);
    EXPECT_TRUE(settings.SetPrecision(0));
    EXPECT_FALSE(settings.SetPrecision(7));
    EXPECT_EQ(M().m_nPrecision, 0);
    EXPECT_TRUE(settings.SetSpeedPosition(257));
    EXPECT_DOUBLE_EQ(M().m_dSpeed, 2.57);
    EXPECT_TRUE(settings.SetSpeedPosition(0));
    EXPECT_DOUBLE_EQ(M().m_dSpeed, 0.01) << "never a speed of 0";
    settings.SetFadeIn(1500.0);
    settings.SetFadeOut(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(M().m_dFadeIn, 1500.0);
    EXPECT_DOUBLE_EQ(M().m_dFadeOut, 200.0);
    EXPECT_TRUE(settings.SetTrackHeightIndex(2));
    EXPECT_EQ(M().m_nTrackHeight, 96);
    EXPECT_FALSE(settings.SetTrackHeightIndex(3));
    EXPECT_EQ(CTitleTrackSettings::TrackHeightIndex(24), 0);
    EXPECT_EQ(CTitleTrackSettings::TrackHeightIndex(48), 1);
    EXPECT_EQ(CTitleTrackSettings::TrackHeightIndex(96), 2);
}

// NewTrackValues names a track "Region N" with N one past the count: "Region 4" after three
// records and "Region 1" on an empty list. AddRecord puts the new record at (0, 0, 80, 80) with a
// lane height of 48 and no track, and it leaves the selection alone.
TEST_F(TitleTrackSettingsTest, TracksAreAddedUpToEight)
{
    const CTitleTrackSettings::TrackValues start = settings.NewTrackValues();
    EXPECT_EQ(start.name, QStringLiteral("Region 4"));
    EXPECT_EQ(start.type, CTitleTrackSettings::kTypeSlide);
    EXPECT_EQ(start.direction, 0);
    EXPECT_EQ(start.precision, 0);
    EXPECT_DOUBLE_EQ(start.speed, 1.0);
    EXPECT_DOUBLE_EQ(start.fadeIn, 0.0);

    CTitleTrackInfo* added = settings.AddRecord(start);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_nKind, CTitleTrackInfo::kSlideShow);
    EXPECT_EQ(added->GetRegion(), QRect(0, 0, 80, 80));
    EXPECT_EQ(added->m_nTrackHeight, 48);
    EXPECT_EQ(added->m_pTrack, nullptr);
    EXPECT_EQ(settings.Selected(), &M()) << "the selection stays where it was";
    // Starting from four records, the loop adds until CanAdd says no, which happens at eight.
    while (settings.CanAdd())
        ASSERT_NE(settings.AddRecord(settings.NewTrackValues()), nullptr);
    EXPECT_EQ(settings.Count(), 8);
    EXPECT_EQ(settings.AddRecord(settings.NewTrackValues()), nullptr) << "never a ninth title track";
    EXPECT_EQ(settings.Count(), 8);

    // A list emptied by SetRecords has no selection. The first record added then becomes the
    // selected one.
    CTitleTrackSettings empty;
    empty.SetRecords({}, 0);
    EXPECT_EQ(empty.Selected(), nullptr);
    CTitleTrackInfo* first = empty.AddRecord(empty.NewTrackValues());
    EXPECT_EQ(empty.Selected(), first) << "the first record becomes the selected one";
    EXPECT_EQ(first->m_strName, QStringLiteral("Region 1"));
}

// The Add New Title Track dialog hands back the combos' selections; a slide show has none (-1).
TEST_F(TitleTrackSettingsTest, ChangedValuesNeverTakeADirectionOrSpeedOutsideTheirRange)
{
    // TrackValues is filled in the order name, type, direction, precision, speed, fade in, fade
    // out. In these cases type 0 asks for a moving title and 1 for a slide show. A direction or
    // precision of -1 keeps the record's own value (1 and 2 from Record), and so does a precision
    // of 9. Speed is held between 0.01 and 100. A record with clips keeps its kind, but its speed
    // still changes.
    struct Case
    {
        const char* name;
        quint32 kind;
        bool hasClips;
        CTitleTrackSettings::TrackValues values;
        quint32 expectedKind;
        int direction, precision;
        double speed;
    } const cases[] = {
        {"a moving title changed", CTitleTrackInfo::kMovingTitle, false, {"n", 0, 3, 2, 4.0, 0, 0},
         CTitleTrackInfo::kMovingTitle, 3, 2, 4.0},
        {"a slide show keeps direction and precision", CTitleTrackInfo::kSlideShow, false,
         {"n", 1, -1, -1, 0.0, 0, 0}, CTitleTrackInfo::kSlideShow, 1, 2, 1.5},
        {"a direction of -1 on a moving title", CTitleTrackInfo::kMovingTitle, false, {"n", 0, -1, 9, 1.0, 0, 0},
         CTitleTrackInfo::kMovingTitle, 1, 2, 1.0},
        {"a speed of 0", CTitleTrackInfo::kMovingTitle, false, {"n", 0, 0, 0, 0.0, 0, 0},
         CTitleTrackInfo::kMovingTitle, 0, 0, 0.01},
        {"a huge speed", CTitleTrackInfo::kMovingTitle, false, {"n", 0, 0, 0, 1e12, 0, 0},
         CTitleTrackInfo::kMovingTitle, 0, 0, 100.0},
        {"a track with clips keeps its kind", CTitleTrackInfo::kMovingTitle, true, {"n", 1, -1, -1, 1.0, 0, 0},
         CTitleTrackInfo::kMovingTitle, 1, 2, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own record rather than using the fixture's. ChangeRecord is static
        // and does not need the record to be in the settings' list.
        std::unique_ptr<CTitleTrackInfo> record = Record("old", c.kind, {0, 0, 80, 80});
        record->m_bHasClips = c.hasClips;
        // The case is const, so a copy takes the name and fades that every case shares.
        CTitleTrackSettings::TrackValues values = c.values;
        values.name = QStringLiteral("new");
        values.fadeIn = 700.0;
        values.fadeOut = 800.0;
        CTitleTrackSettings::ChangeRecord(*record, values);
        EXPECT_EQ(record->m_strName, QStringLiteral("new"));
        EXPECT_EQ(record->m_nKind, c.expectedKind);
        EXPECT_EQ(record->m_nDirection, c.direction);
        EXPECT_EQ(record->m_nPrecision, c.precision);
        EXPECT_DOUBLE_EQ(record->m_dSpeed, c.speed);
        EXPECT_DOUBLE_EQ(record->m_dFadeIn, 700.0) << "the fades are kept too";
        EXPECT_DOUBLE_EQ(record->m_dFadeOut, 800.0);
    }
}

// ValuesOf reads back exactly what Record passed for M. The type becomes kTypeMoving for a moving
// title and kTypeSlide for a slide show.
TEST_F(TitleTrackSettingsTest, ValuesOfARecordFillTheChangeDialog)
{
    const CTitleTrackSettings::TrackValues values = CTitleTrackSettings::ValuesOf(M());
    EXPECT_EQ(values.name, QStringLiteral("M"));
    EXPECT_EQ(values.type, CTitleTrackSettings::kTypeMoving);
    EXPECT_EQ(values.direction, 1);
    EXPECT_EQ(values.precision, 2);
    EXPECT_DOUBLE_EQ(values.speed, 1.5);
    EXPECT_DOUBLE_EQ(values.fadeIn, 100.0);
    EXPECT_EQ(CTitleTrackSettings::ValuesOf(*settings.Record(1)).type, CTitleTrackSettings::kTypeSlide);
}

// A track with clips is refused with HasClips and the count stays 3. Deleting the selected S2
// moves the selection to row 0. Once only one track is left it is refused with LastTrack. A record
// that the settings do not hold gives NotFound.
TEST_F(TitleTrackSettingsTest, DeletingKeepsTheLastTrackAndTracksWithClips)
{
    settings.Record(1)->m_bHasClips = true;
    EXPECT_EQ(settings.DeleteRecord(settings.Record(1)), CTitleTrackSettings::DeleteResult::HasClips);
    EXPECT_EQ(settings.Count(), 3);
    // S2 is selected first so that the test shows what a delete does to the selection.
    ASSERT_TRUE(settings.Select(2));
    EXPECT_EQ(settings.DeleteRecord(settings.Record(2)), CTitleTrackSettings::DeleteResult::Deleted);
    EXPECT_EQ(Names(), (std::vector<std::string>{"M", "S1"}));
    EXPECT_EQ(settings.Selected(), &M()) << "the first row is selected after a delete";
    EXPECT_EQ(settings.DeleteRecord(&M()), CTitleTrackSettings::DeleteResult::Deleted);
    EXPECT_EQ(settings.DeleteRecord(settings.Record(0)), CTitleTrackSettings::DeleteResult::LastTrack)
        << "the last title track stays, with clips or without";
    EXPECT_EQ(settings.Count(), 1);
    const CTitleTrackInfo stranger(CTitleTrackInfo::kSlideShow, nullptr, QString(), 0, 0, 0, 0, 16, 16, 1, 0, 0);
    EXPECT_EQ(settings.DeleteRecord(&stranger), CTitleTrackSettings::DeleteResult::NotFound);
}

// MoveRecord follows the same rule as IsMove in the list rules. The record goes before the drop
// row, so 0 to 2 gives S1, M, S2. A drop onto itself or the row below is refused, as is a drop row
// of -1 or a source row past the end.
TEST_F(TitleTrackSettingsTest, MovingARecordInsertsItBeforeTheDropRow)
{
    struct Case
    {
        int from, to;
        bool moved;
        std::vector<std::string> names;
    } const cases[] = {
        {0, 2, true, {"S1", "M", "S2"}},  {0, 3, true, {"S1", "S2", "M"}}, {2, 0, true, {"S2", "M", "S1"}},
        {1, 1, false, {"M", "S1", "S2"}}, {1, 2, false, {"M", "S1", "S2"}}, {0, -1, false, {"M", "S1", "S2"}},
        {5, 0, false, {"M", "S1", "S2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        // SetUp runs again so that every case starts from M, S1, S2 with M selected.
        SetUp();
        EXPECT_EQ(settings.MoveRecord(c.from, c.to), c.moved);
        EXPECT_EQ(Names(), c.names);
        // The selection stays on M wherever M ends up, in moved and refused cases alike.
        EXPECT_EQ(settings.Selected()->m_strName, QStringLiteral("M")) << "the selection follows its record";
    }
}

// FindOverlap returns (-1, -1) when no regions overlap. M covers x 100 to 299, so a region
// starting at 300 only touches it. A region starting at 299 shares one column and is reported as
// the index pair (0, 1).
TEST_F(TitleTrackSettingsTest, OkFindsRegionsThatOverlapButNotOnesThatTouch)
{
    EXPECT_EQ(settings.FindOverlap(), std::make_pair(-1, -1));
    settings.Record(1)->SetRegion(QRect(300, 100, 100, 100)); // sharing M's right edge
    EXPECT_EQ(settings.FindOverlap(), std::make_pair(-1, -1));
    settings.Record(1)->SetRegion(QRect(299, 100, 100, 100)); // one pixel across
    EXPECT_EQ(settings.FindOverlap(), std::make_pair(0, 1));
}

// A start index within the list is selected, while 5 with a single record selects row 0.
// TakeRecords hands back every record and leaves the settings empty with nothing selected.
TEST_F(TitleTrackSettingsTest, TheStartIndexIsSelectedWhenItIsOne)
{
    TitleTrackRecords records;
    records.push_back(Record("a", CTitleTrackInfo::kSlideShow, {0, 0, 16, 16}));
    records.push_back(Record("b", CTitleTrackInfo::kSlideShow, {20, 0, 16, 16}));
    settings.SetRecords(std::move(records), 1);
    EXPECT_EQ(settings.SelectedIndex(), 1);
    TitleTrackRecords more;
    more.push_back(Record("c", CTitleTrackInfo::kSlideShow, {0, 0, 16, 16}));
    settings.SetRecords(std::move(more), 5);
    EXPECT_EQ(settings.SelectedIndex(), 0) << "an index out of range selects the first";
    TitleTrackRecords taken = settings.TakeRecords();
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(settings.Count(), 0);
    EXPECT_EQ(settings.Selected(), nullptr);
}

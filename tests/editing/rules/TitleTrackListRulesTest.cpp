// The title-track list's rules: the line about each track, the row keys and clicks select, the move
// a dragged row makes, and renaming in place.
#include "editing/rules/TitleTrackListRules.h"

#include <Qt>

#include <gtest/gtest.h>

namespace {

// Direction names in index order, so 0 reads "To Left" and 3 reads "To Down". The cases at -1 and
// 9 fall outside these four entries.
const QStringList kDirections{QStringLiteral("To Left"), QStringLiteral("To Right"), QStringLiteral("To Up"),
                              QStringLiteral("To Down")};

// The record takes its arguments in this order: kind, no track, name, direction, precision, left,
// top, width, height, speed, fade in, fade out. Here only the kind, direction, speed and size
// vary; precision, position and both fades are 0.
CTitleTrackInfo Record(quint32 kind, int direction, double speed, int width, int height)
{
    return CTitleTrackInfo(kind, nullptr, QStringLiteral("t"), direction, 0, 0, 0, width, height, speed, 0.0, 0.0);
}

} // namespace

// The expected lines show that a moving title prints its speed with two decimals in a
// five-character field, so 1.0 reads " 1.00" and 12.5 reads "12.50". A slide show prints only its
// size, and a kind that is neither gives an empty string.
TEST(TitleTrackListRulesTest, TheInfoLineDescribesMotionAndRegion)
{
    struct Case
    {
        const char* name;
        CTitleTrackInfo record;
        const char* text;
    } const cases[] = {
        {"moving left", Record(CTitleTrackInfo::kMovingTitle, 0, 1.0, 500, 100),
         "Move: 'To Left' with max speed =  1.00, width: 500, height: 100"},
        {"moving down fast", Record(CTitleTrackInfo::kMovingTitle, 3, 12.5, 720, 40),
         "Move: 'To Down' with max speed = 12.50, width: 720, height: 40"},
        {"a slide show", Record(CTitleTrackInfo::kSlideShow, 0, 1.0, 200, 100), "Width: 200, height: 100"},
        // A direction without a name (a damaged project) never reads past the names.
        {"direction -1", Record(CTitleTrackInfo::kMovingTitle, -1, 1.0, 80, 80),
         "Move: '' with max speed =  1.00, width: 80, height: 80"},
        {"direction 9", Record(CTitleTrackInfo::kMovingTitle, 9, 1.0, 80, 80),
         "Move: '' with max speed =  1.00, width: 80, height: 80"},
        {"a kind that is no title", Record(0x20008, 0, 1.0, 80, 80), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same direction list is passed for every case, so a direction of -1 or 9 can only be
        // told apart from a valid one by its index.
        EXPECT_EQ(TitleTrackListRules::FormatTitleTrackInfo(c.record, kDirections), QString::fromLatin1(c.text));
    }
}

// Page Up and Page Down jump to row 0 and row count - 1. Up and Down move one row and stop at
// either end, and Down with no selection (-1) takes row 0. Any other key gives -1, and so does any
// key on an empty list.
TEST(TitleTrackListRulesTest, KeysSelectWithinTheRows)
{
    struct Case
    {
        const char* name;
        int key, selected, count, row;
    } const cases[] = {
        {"page up goes to the first row", Qt::Key_PageUp, 2, 4, 0},
        {"page down goes to the last row", Qt::Key_PageDown, 0, 4, 3},
        {"up moves one row", Qt::Key_Up, 2, 4, 1},
        {"up on the first row stays", Qt::Key_Up, 0, 4, 0},
        {"down moves one row", Qt::Key_Down, 1, 4, 2},
        {"down on the last row keeps it", Qt::Key_Down, 3, 4, 3},
        {"down without a selection takes the first", Qt::Key_Down, -1, 4, 0},
        {"another key selects nothing", Qt::Key_A, 1, 4, -1},
        {"an empty list", Qt::Key_Down, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitleTrackListRules::RowForKey(c.key, c.selected, c.count), c.row);
    }
}

// A selection inside 0..count-1 is kept. Both -1 and an index past the end become the last row, so
// with 3 rows each gives 2. With no rows the result stays -1.
TEST(TitleTrackListRulesTest, AListThatIsNotEmptyKeepsARowSelected)
{
    EXPECT_EQ(TitleTrackListRules::EnsureSelection(1, 3), 1);
    EXPECT_EQ(TitleTrackListRules::EnsureSelection(-1, 3), 2) << "a click beside every row takes the last";
    EXPECT_EQ(TitleTrackListRules::EnsureSelection(7, 3), 2);
    EXPECT_EQ(TitleTrackListRules::EnsureSelection(-1, 0), -1);
}

// IsMove refuses a drop onto the dragged row or the row just below it, since both leave the order
// unchanged. It also refuses a drop row outside 0..count and a dragged row of -1. RowAfterMove
// gives drop - 1 when the row moves down (0 onto 2 ends at 1, 0 onto 3 ends at 2) and gives drop
// when it moves up (2 onto 0 ends at 0).
TEST(TitleTrackListRulesTest, ADraggedRowMovesOnlyWhenItLandsElsewhereOnTheList)
{
    struct Case
    {
        const char* name;
        int dragged, drop, count;
        bool move;
        int endsAt;
    } const cases[] = {
        {"the first row onto the third goes between second and third", 0, 2, 3, true, 1},
        {"the first row below the last", 0, 3, 3, true, 2},
        {"the last row onto the first", 2, 0, 3, true, 0},
        {"onto itself", 1, 1, 3, false, 1},
        {"just below itself", 1, 2, 3, false, 1},
        // Released outside the list the drop row was never found: nothing moves.
        {"dropped outside the list", 0, -1, 3, false, 0},
        {"a drop row past the end", 0, 4, 3, false, 0},
        {"no dragged row", -1, 1, 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitleTrackListRules::IsMove(c.dragged, c.drop, c.count), c.move);
        // endsAt is checked only where IsMove allows the move; in the refused cases it is a
        // placeholder.
        if (c.move) {
            EXPECT_EQ(TitleTrackListRules::RowAfterMove(c.dragged, c.drop), c.endsAt);
        }
    }
}

// Rename returns true when it sets a non-empty name. An empty QString is refused with false, and
// the earlier name stays.
TEST(TitleTrackListRulesTest, RenamingToAnEmptyTextKeepsTheName)
{
    CTitleTrackInfo record = Record(CTitleTrackInfo::kSlideShow, 0, 1.0, 80, 80);
    EXPECT_TRUE(TitleTrackListRules::Rename(record, QStringLiteral("Lower third")));
    EXPECT_EQ(record.m_strName, QStringLiteral("Lower third"));
    EXPECT_FALSE(TitleTrackListRules::Rename(record, QString()));
    EXPECT_EQ(record.m_strName, QStringLiteral("Lower third"));
}

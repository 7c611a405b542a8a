/*
 * Checks the command catalogue held by CShortCutManager and the texts built from it. The tests
 * cover the number of rows, unique ids, the exact texts of every row, the order of categories, and
 * menu, tooltip and status strings formed from a command's texts plus the first key bound to it. A
 * command whose category starts with "(Local) " belongs to one pane and has no short name, so its
 * tooltip has nothing before the key. The last test covers how a description splits at line breaks
 * into at least three lines.
 */
#include "model/commands/ShortCutManager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(CommandCatalogue, HoldsSixtySixCommandsWithUniqueIds)
{
    const CShortCutManager manager;
    const CommandCatalogue& catalogue = manager.Catalogue();
    // ASSERT stops the test here, so a catalogue of the wrong size does not go on to row-by-row
    // failures.
    ASSERT_EQ(catalogue.size(), 66u);
    std::set<Cmd::Id> ids;
    for (const auto& row : catalogue) {
        // insert returns false in .second for an id already seen, so a duplicate fails with its id
        // printed.
        EXPECT_TRUE(ids.insert(row->commandId).second) << row->commandId;
        // Three facts must agree for every row: a "(Local) " category, a scope other than global,
        // and an empty short name; row 38 has all three and row 1 none.
        const bool local = row->category.startsWith(QStringLiteral("(Local) "));
        EXPECT_EQ(local, row->scope != ScopeGlobal) << row->commandId;
        EXPECT_EQ(local, row->shortName.isEmpty()) << row->commandId;
    }
    // Every default key has a command to show it with, in the scope it is bound in.
    for (const auto& shortCut : manager.DefaultTable()) {
        // FindCommand returns null for an id with no row, and ASSERT stops before that null would
        // be dereferenced.
        const CCommandDescriptor* row = manager.FindCommand(shortCut->commandId);
        ASSERT_NE(row, nullptr) << shortCut->commandId;
        EXPECT_EQ(row->scope, shortCut->scope) << shortCut->commandId;
    }
}

TEST(CommandCatalogue, RowsCarryTheirTexts)
{
    const CShortCutManager manager;
    // Every row of the catalogue, in its order.
    const struct { size_t row; Cmd::Id id; int scope; const char* category; const char* list; const char* shortName;
                   // Columns are the 1-based row, command id, scope, category, list name, short
                   // name and description. Scope 1 is global, since every row outside a "(Local) "
                   // category has it. Descriptions keep their embedded \n breaks.
                   const char* description; } rows[] = {
        {1, 57600, 1, "File", "New project", "New", "Create a new project"},
        {2, 57601, 1, "File", "Open project...", "Open", "Open an existing project"},
        {3, 57603, 1, "File", "Save project", "Save", "Save the active project"},
        {4, 57604, 1, "File", "Save project As...", "Save As", "Save the active document \nwith a new name"},
        {5, 32929, 1, "File", "Add source file...", "Add", "Add source file"},
        {6, 32928, 1, "File", "Import Zorbel project...", "Import project", "Import Zorbel project(*.tml file)"},
        {7, 57665, 1, "File", "Exit", "Exit", "Quit the application"},
        {8, 32930, 1, "Edit", "Undo", "Undo", "Reverses last action"},
        {9, 32931, 1, "Edit", "Redo", "Redo", "Unreverses last action"},
        {10, 32911, 1, "Edit", "Delete", "Delete", "Delete selected clip(s)"},
        {11, 32913, 1, "Edit", "Cut", "Cut", "Delete selected clip(s) \nand put it on the Clipboard"},
        {12, 32912, 1, "Edit", "Copy", "Copy", "Copy the selection and put \nit on the Clipboard"},
        {13, 32914, 1, "Edit", "Paste", "Paste", "Paste clipboard content at \nthe current time mark position"},
        {14, 32919, 1, "Edit", "Split clip", "Split clip", "Split selected clip(s) into two at \nthe current time mark position"},
        {15, 32915, 1, "Edit", "Insert", "Insert", "Insert clipboard content at \nthe current time mark position"},
        {16, 32916, 1, "Edit", "Select all", "Select all", "Select all clips"},
        {17, 32917, 1, "Edit", "Deselect all", "Deselect all", "Deselect all clips"},
        {18, 32918, 1, "Edit", "Invert selection", "Invert selection", "Invert selection of all clips"},
        {19, 109, 1, "View", "Show Project Viewer", "Show/hide Project Viewer", "Show/hide Project Viewer"},
        {20, 1454, 1, "View", "Show Clip Collection Bar", "Show/hide Clip Collection bar", "Show/hide Clip Collection bar"},
        {21, 32936, 1, "View", "Time in miliseconds", "Time in miliseconds", "Show time - hour : minute : \nsecond : millisecond"},
        {22, 32937, 1, "View", "Time in frames", "Time in frames", "Show time as frame counter"},
        {23, 32938, 1, "View", "Time in SMPTE", "Time in SMPTE", "Show time in SMPTE format- \nhour : minute : frame"},
        {24, 32932, 1, "View", "Zoom in", "Zoom in", "Zoom in working area"},
        {25, 32933, 1, "View", "Zoom out", "Zoom out", "Zoom out working area"},
        {26, 32934, 1, "View", "Zoom to project", "Zoom to project", "Zoom working area to \nproject size"},
        {27, 32935, 1, "View", "Zoom to range", "Zoom to range", "Zoom working area to \nrange size"},
        {28, 32920, 1, "Command", "Play", "Play", "Playback active audio, video, \ntitle track"},
        {29, 32922, 1, "Command", "Stop", "Stop", "Stop playback"},
        {30, 32921, 1, "Command", "Rewind", "Rewind", "Move cursor to playback \nstart position"},
        {31, 32924, 1, "Command", "Next frame", "Next frame", "Show next frame"},
        {32, 32923, 1, "Command", "Previous frame", "Previous frame", "Show previous frame"},
        {33, 32926, 1, "Command", "Title track settings...", "Title track settings", "Change title track settings"},
        {34, 32925, 1, "Command", "Settings...", "Settings", "Change settings of the project"},
        {35, 32927, 1, "Command", "Screen size settings...", "Set screen size", "Initial set of the frame \nwidth/height"},
        {36, 32939, 1, "Tools", "Customize keyboard...", "Set shortcuts", "Customize keyboard shortcuts"},
        {37, 57664, 1, "Help", "About Strovander...", "About", "Display program information, \nversion number and copyright"},
        {38, 32860, 3, "(Local) Tracks Status View", "Name...", "", "Set track name"},
        {39, 32861, 3, "(Local) Tracks Status View", "Move up", "", "Move up track"},
        {40, 32862, 3, "(Local) Tracks Status View", "Move down", "", "Move down track"},
        {41, 32857, 3, "(Local) Tracks Status View", "Solo", "", "Set track solo state"},
        {42, 32858, 3, "(Local) Tracks Status View", "Mute", "", "Set track mute state"},
        {43, 32859, 3, "(Local) Tracks Status View", "Enable all tracks", "", "Enable all tracks"},
        {44, 32869, 3, "(Local) Tracks Status View", "Properties...", "", "Set current track properties"},
        {45, 32958, 2, "(Local) Tracks View", "Delete clip", "", "Delete single clip"},
        {46, 32959, 2, "(Local) Tracks View", "Cut clip", "", "Delete single clip and put \nit on the Clipboard"},
        {47, 32960, 2, "(Local) Tracks View", "Copy clip", "", "Copy single clip on the \nClipboard"},
        {48, 32961, 2, "(Local) Tracks View", "Repeat clip...", "", "Repeat current clip"},
        {49, 32962, 2, "(Local) Tracks View", "Split clip", "", "Split clip"},
        {50, 32963, 2, "(Local) Tracks View", "Select source file in project", "", "Select all clips with current \nclip's source file"},
        {51, 32964, 2, "(Local) Tracks View", "Zoom to clip", "", "Zoom working area to \nclip size"},
        {52, 32965, 2, "(Local) Tracks View", "Set range to clip", "", "Zoom range to clip size"},
        {53, 32966, 2, "(Local) Tracks View", "Expand range to clip", "", "Expand bounds of the range to \nthe clip limits"},
        {54, 32967, 2, "(Local) Tracks View", "Play", "", "Playback current clip"},
        {55, 32968, 2, "(Local) Tracks View", "Properties...", "", "Set properties of the current \nclip"},
        {56, 32956, 2, "(Local) Tracks View", "Paste", "", "Paste clipboard content at the \ncurrent mouse position"},
        {57, 32957, 2, "(Local) Tracks View", "Insert", "", "Insert clipboard content at the \ncurrent mouse position"},
        {58, 32855, 4, "(Local) Clip Collection", "Add source file...", "", "Add source file to the \nClip Collection"},
        {59, 32789, 4, "(Local) Clip Collection", "Delete", "", "Delete selected source file \nfrom Clip Collection"},
        {60, 32803, 4, "(Local) Clip Collection", "Select source file in project", "", "Select all clips with current \nsource file"},
        {61, 32802, 4, "(Local) Clip Collection", "Properties...", "", "Show current source fle properties"},
        {62, 32775, 5, "(Local) Time Line", "Set current time...", "", "Set current time mark "},
        {63, 1458, 5, "(Local) Time Line", "Set range...", "", "Set range's left/right value"},
        {64, 1161, 6, "(Local) Favourite Directory List", "Delete", "", "Delete selected favourite \ndirectory"},
        {65, 1162, 6, "(Local) Favourite Directory List", "Duplicate", "", "Duplicate selected favourite \ndirectory"},
        {66, 1163, 6, "(Local) Favourite Directory List", "Properties...", "", "Set properties of the selected \nfavourite directory"},
    };
    ASSERT_EQ(std::size(rows), manager.Catalogue().size()) << "the table above lists every row";
    for (const auto& r : rows) {
        // Rows are numbered from 1 in the table, so row 1 reads Catalogue()[0].
        const CCommandDescriptor& row = *manager.Catalogue()[r.row - 1];
        SCOPED_TRACE(r.row);
        EXPECT_EQ(row.commandId, r.id) << "the row differs from the catalogue";
        EXPECT_EQ(row.scope, r.scope) << r.row;
        // fromLatin1 is enough because every expected text here is plain ASCII.
        EXPECT_EQ(row.category, QString::fromLatin1(r.category)) << r.row;
        EXPECT_EQ(row.listName, QString::fromLatin1(r.list)) << r.row;
        EXPECT_EQ(row.shortName, QString::fromLatin1(r.shortName)) << r.row;
        EXPECT_EQ(row.description, QString::fromLatin1(r.description)) << r.row;
        // Compared by address: FindCommand must return the catalogue's own row, not an equal copy.
        EXPECT_EQ(manager.FindCommand(r.id), &row) << r.row;
    }
    // Neither 0 nor 32892 has a row in the catalogue, so both must give null.
    EXPECT_EQ(manager.FindCommand(0), nullptr);
    EXPECT_EQ(manager.FindCommand(32892), nullptr);
}

TEST(CommandCatalogue, CategoriesInOrderOfFirstUseThenAllCommands)
{
    const CShortCutManager manager;
    // Categories come in the order in which their first row appears, and "All Commands" is added
    // last even though no row carries it.
    EXPECT_EQ(manager.GetCategories(),
              QStringList({"File", "Edit", "View", "Command", "Tools", "Help", "(Local) Tracks Status View",
                           "(Local) Tracks View", "(Local) Clip Collection", "(Local) Time Line",
                           "(Local) Favourite Directory List", "All Commands"}));
}

TEST(CommandTexts, MenuToolTipAndStatusTextsWithTheDefaultTable)
{
    const CShortCutManager manager;
    // Menu text is the list name, a tab and the key. Tooltip is the short name, " - " and the key.
    // Status is the description with its \n removed, then " - " and the key. With no key, each is
    // the bare text. For example, "Copy the selection and put \nit on the Clipboard" becomes "Copy
    // the selection and put it on the Clipboard - Ctrl + Ins".
    const struct { Cmd::Id id; const char* menu; const char* toolTip; const char* status; } cases[] = {
        // Two keys: only the first in table order shows.
        {Cmd::EditCopy, "Copy\tCtrl + Ins", "Copy - Ctrl + Ins",
         "Copy the selection and put it on the Clipboard - Ctrl + Ins"},
        {Cmd::EditPaste, "Paste\tShift + Ins", "Paste - Shift + Ins",
         "Paste clipboard content at the current time mark position - Shift + Ins"},
        {Cmd::FileNew, "New project\tCtrl + N", "New - Ctrl + N", "Create a new project - Ctrl + N"},
        {Cmd::ZoomIn, "Zoom in\tNum (+)", "Zoom in - Num (+)", "Zoom in working area - Num (+)"},
        // No key: the plain names.
        {Cmd::FileSaveAs, "Save project As...", "Save As", "Save the active document with a new name"},
        {Cmd::InvertSelection, "Invert selection", "Invert selection", "Invert selection of all clips"},
        // Local commands: no short name, so no tooltip text without a key.
        {Cmd::ClipDelete, "Delete clip", "", "Delete single clip"},
        {Cmd::SetCurrentTime, "Set current time...", "", "Set current time mark "},
        {Cmd::SourceDelete, "Delete\tDel", " - Del", "Delete selected source file from Clip Collection - Del"},
    };
    // SourceDelete shows a local command with a key: the empty short name leaves the tooltip as
    // just " - Del".
    for (const auto& c : cases) {
        EXPECT_EQ(manager.GetMenuText(c.id), QString::fromLatin1(c.menu)) << c.id;
        // Pre-filled, so a call that reported success without writing would show up as
        // "untouched".
        QString toolTip = QStringLiteral("untouched");
        ASSERT_TRUE(manager.GetToolTipText(c.id, toolTip)) << c.id;
        EXPECT_EQ(toolTip, QString::fromLatin1(c.toolTip)) << c.id;
        QString status;
        ASSERT_TRUE(manager.GetStatusText(c.id, status)) << c.id;
        EXPECT_EQ(status, QString::fromLatin1(c.status)) << c.id;
    }
}

TEST(CommandTexts, UnknownCommandsHaveNoText)
{
    const CShortCutManager manager;
    // Ids absent from the catalogue: 0, two named commands that have no row, and a number beyond
    // every id.
    for (Cmd::Id id : {Cmd::Id(0), Cmd::ContextDeleteSelected, Cmd::ShowVideoTracks, Cmd::Id(99999)}) {
        EXPECT_TRUE(manager.GetMenuText(id).isEmpty()) << id;
        QString text = QStringLiteral("standard");
        EXPECT_FALSE(manager.GetToolTipText(id, text)) << id;
        EXPECT_FALSE(manager.GetStatusText(id, text)) << id;
        // Both calls returned false, so the out string must still hold what it held before.
        EXPECT_EQ(text, QStringLiteral("standard")) << id;
    }
}

TEST(CommandTexts, FollowTheCurrentTable)
{
    CShortCutManager manager;
    ShortCutArray table;
    table.push_back(std::make_unique<CShortCut>(Cmd::ClipDelete, ScopeTracksView, 1, 1, 'D'));
    table.push_back(std::make_unique<CShortCut>(Cmd::EditCopy, ScopeGlobal, 0, 1, 'C'));
    table.push_back(std::make_unique<CShortCut>(Cmd::EditCopy, ScopeGlobal, 0, 1, 'K'));
    // SetCurrentTable replaces the keys that every text is built from; the default table no longer
    // counts.
    manager.SetCurrentTable(table);

    // Copy is bound twice, and only the first key in table order, C, appears.
    EXPECT_EQ(manager.GetMenuText(Cmd::EditCopy), QStringLiteral("Copy\tCtrl + C"));
    // Ctrl is named before Shift, whatever order the record stores them in.
    EXPECT_EQ(manager.GetMenuText(Cmd::ClipDelete), QStringLiteral("Delete clip\tCtrl + Shift + D"));
    QString text;
    ASSERT_TRUE(manager.GetToolTipText(Cmd::ClipDelete, text));
    EXPECT_EQ(text, QStringLiteral(" - Ctrl + Shift + D"));
    // FileNew has no key in this table, so its default Ctrl + N no longer shows.
    EXPECT_EQ(manager.GetMenuText(Cmd::FileNew), QStringLiteral("New project"));
}

TEST(CommandDescriptor, SplitDescriptionGivesAtLeastThreeLines)
{
    // The text splits at every \n, and short results are padded with empty strings to three lines
    // while longer ones stay whole: "a\n\nb\nc" gives four. A final empty piece after a trailing
    // \n is dropped, so "\n\n\n\n" gives four empty lines, not five.
    const struct { const char* description; QStringList lines; } cases[] = {
        {"Save the active document \nwith a new name", {"Save the active document ", "with a new name", ""}},
        {"Create a new project", {"Create a new project", "", ""}},
        {"Set current time mark ", {"Set current time mark ", "", ""}},
        {"", {"", "", ""}},
        {"one\n", {"one", "", ""}},
        {"\nsecond", {"", "second", ""}},
        {"a\n\nb\nc", {"a", "", "b", "c"}},
        {"\n\n\n\n", {"", "", "", ""}},
        {"a\nb\n", {"a", "b", ""}},
    };
    for (const auto& c : cases) {
        const CCommandDescriptor descriptor("name", 1, ScopeGlobal, "File", QString::fromLatin1(c.description), "");
        EXPECT_EQ(descriptor.SplitDescription(), c.lines) << c.description;
    }
}

} // namespace

#include "model/commands/ShortCutManager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(CommandCatalogue, HoldsSixtySixCommandsWithUniqueIds)
{
    const CShortCutManager manager;
    const CommandCatalogue& catalogue = manager.Catalogue();
    ASSERT_EQ(catalogue.size(), 66u);
    std::set<Cmd::Id> ids;
    for (const auto& row : catalogue) {
        EXPECT_TRUE(ids.insert(row->commandId).second) << row->commandId;
        const bool local = row->category.startsWith(QStringLiteral("(Local) "));
        EXPECT_EQ(local, row->scope != ScopeGlobal) << row->commandId;
        EXPECT_EQ(local, row->shortName.isEmpty()) << row->commandId;
    }
    // Every default key has a command to show it with, in the scope it is bound in.
    for (const auto& shortCut : manager.DefaultTable()) {
        const CCommandDescriptor* row = manager.FindCommand(shortCut->commandId);
        ASSERT_NE(row, nullptr) << shortCut->commandId;
        EXPECT_EQ(row->scope, shortCut->scope) << shortCut->commandId;
    }
}

TEST(CommandCatalogue, RowsCarryTheirTexts)
{
    const CShortCutManager manager;
    const struct { size_t row; Cmd::Id id; int scope; const char* category; const char* list; const char* shortName;
                   const char* description; } rows[] = {
        {1, 57600, 1, "File", "New project", "New", "Create a new project"},
        {4, 57604, 1, "File", "Save project As...", "Save As", "Save the active document \nwith a new name"},
        {6, 32928, 1, "File", "Import Zorbel project...", "Import project", "Import Zorbel project(*.tml file)"},
        {9, 32931, 1, "Edit", "Redo", "Redo", "Unreverses last action"},
        {20, 1454, 1, "View", "Show Clip Collection Bar", "Show/hide Clip Collection bar", "Show/hide Clip Collection bar"},
        {21, 32936, 1, "View", "Time in miliseconds", "Time in miliseconds",
         "Show time - hour : minute : \nsecond : millisecond"},
        {23, 32938, 1, "View", "Time in SMPTE", "Time in SMPTE", "Show time in SMPTE format- \nhour : minute : frame"},
        {35, 32927, 1, "Command", "Screen size settings...", "Set screen size", "Initial set of the frame \nwidth/height"},
        {36, 32939, 1, "Tools", "Customize keyboard...", "Set shortcuts", "Customize keyboard shortcuts"},
        {37, 57664, 1, "Help", "About Strovander...", "About", "Display program information, \nversion number and copyright"},
        {38, 32860, 3, "(Local) Tracks Status View", "Name...", "", "Set track name"},
        {50, 32963, 2, "(Local) Tracks View", "Select source file in project", "",
         "Select all clips with current \nclip's source file"},
        {57, 32957, 2, "(Local) Tracks View", "Insert", "", "Insert clipboard content at the \ncurrent mouse position"},
        {61, 32802, 4, "(Local) Clip Collection", "Properties...", "", "Show current source fle properties"},
        {62, 32775, 5, "(Local) Time Line", "Set current time...", "", "Set current time mark "},
        {63, 1458, 5, "(Local) Time Line", "Set range...", "", "Set range's left/right value"},
        {66, 1163, 6, "(Local) Favourite Directory List", "Properties...", "",
         "Set properties of the selected \nfavourite directory"},
    };
    for (const auto& r : rows) {
        const CCommandDescriptor& row = *manager.Catalogue()[r.row - 1];
        EXPECT_EQ(row.commandId, r.id) << r.row;
        EXPECT_EQ(row.scope, r.scope) << r.row;
        EXPECT_EQ(row.category, QString::fromLatin1(r.category)) << r.row;
        EXPECT_EQ(row.listName, QString::fromLatin1(r.list)) << r.row;
        EXPECT_EQ(row.shortName, QString::fromLatin1(r.shortName)) << r.row;
        EXPECT_EQ(row.description, QString::fromLatin1(r.description)) << r.row;
        EXPECT_EQ(manager.FindCommand(r.id), &row) << r.row;
    }
    EXPECT_EQ(manager.FindCommand(0), nullptr);
    EXPECT_EQ(manager.FindCommand(32892), nullptr);
}

TEST(CommandCatalogue, CategoriesInOrderOfFirstUseThenAllCommands)
{
    const CShortCutManager manager;
    EXPECT_EQ(manager.GetCategories(),
              QStringList({"File", "Edit", "View", "Command", "Tools", "Help", "(Local) Tracks Status View",
                           "(Local) Tracks View", "(Local) Clip Collection", "(Local) Time Line",
                           "(Local) Favourite Directory List", "All Commands"}));
}

TEST(CommandTexts, MenuToolTipAndStatusTextsWithTheDefaultTable)
{
    const CShortCutManager manager;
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
    for (const auto& c : cases) {
        EXPECT_EQ(manager.GetMenuText(c.id), QString::fromLatin1(c.menu)) << c.id;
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
    for (Cmd::Id id : {Cmd::Id(0), Cmd::ContextDeleteSelected, Cmd::ShowVideoTracks, Cmd::Id(99999)}) {
        EXPECT_TRUE(manager.GetMenuText(id).isEmpty()) << id;
        QString text = QStringLiteral("standard");
        EXPECT_FALSE(manager.GetToolTipText(id, text)) << id;
        EXPECT_FALSE(manager.GetStatusText(id, text)) << id;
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
    manager.SetCurrentTable(table);

    EXPECT_EQ(manager.GetMenuText(Cmd::EditCopy), QStringLiteral("Copy\tCtrl + C"));
    EXPECT_EQ(manager.GetMenuText(Cmd::ClipDelete), QStringLiteral("Delete clip\tCtrl + Shift + D"));
    QString text;
    ASSERT_TRUE(manager.GetToolTipText(Cmd::ClipDelete, text));
    EXPECT_EQ(text, QStringLiteral(" - Ctrl + Shift + D"));
    EXPECT_EQ(manager.GetMenuText(Cmd::FileNew), QStringLiteral("New project"));
}

TEST(CommandDescriptor, SplitDescriptionGivesAtLeastThreeLines)
{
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

// The Customize Keyboard dialog's working copy: commands by category, keys bound and the keys they
// push out, removal, defaults, and the table view's rows, all without touching the table in force.
#include "model/commands/CommandDescriptor.h"
#include "model/commands/ShortCutManager.h"
#include "model/commands/ShortCutWorkingCopy.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace VirtualKey;

// Copies each entry out of a table of owned pointers, so two tables compare by the shortcuts they
// hold rather than by which objects hold them; an empty table gives an empty vector.
std::vector<CShortCut> Values(const ShortCutArray& table)
{
    std::vector<CShortCut> values;
    for (const auto& s : table)
        values.push_back(*s);
    return values;
}

class ShortCutWorkingCopyTest : public ::testing::Test
{
protected:
    // Looks the id up in the fixture's manager; the streamed id names the missing command in the
    // failure message.
    const CCommandDescriptor& Command(Cmd::Id id) const
    {
        const CCommandDescriptor* command = manager.FindCommand(id);
        EXPECT_NE(command, nullptr) << id;
        return *command;
    }
    // The key texts of a command in table order.
    QStringList KeysOf(const CShortCutWorkingCopy& copy, Cmd::Id id) const
    {
        QStringList keys;
        for (const CShortCut* s : copy.ShortCutsOf(id))
            keys.append(s->GetKeyText());
        return keys;
    }
    // Builds an owned table from the given values and makes it the manager's current table, so a
    // working copy created afterwards starts from these entries instead of the defaults.
    void UseTable(std::initializer_list<CShortCut> shortCuts)
    {
        ShortCutArray table;
        for (const CShortCut& s : shortCuts)
            table.push_back(std::make_unique<CShortCut>(s));
        manager.SetCurrentTable(table);
    }

    CShortCutManager manager;
};

TEST_F(ShortCutWorkingCopyTest, ListsTheCatalogueByCategory)
{
    const CShortCutWorkingCopy copy(manager);
    const struct
    {
        const char* category;
        size_t rows;
        Cmd::Id first;
    } cases[] = {
        {"All Commands", 66, Cmd::FileNew},
        {"File", 7, Cmd::FileNew},
        {"Edit", 11, Cmd::Undo},
        {"(Local) Tracks View", 13, Cmd::ClipDelete},
        {"(Local) Favourite Directory List", 3, Cmd::FavouriteDelete},
        {"edit", 0, 0}, // the category is matched with its letter case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        const auto rows = copy.CommandsOf(QString::fromLatin1(c.category));
        ASSERT_EQ(rows.size(), c.rows);
        // front() on an empty result is undefined, so the first command is checked only for
        // categories that have rows.
        if (c.rows)
            EXPECT_EQ(rows.front()->commandId, c.first);
    }
    // "All Commands" keeps the catalogue order.
    const auto all = copy.CommandsOf(QString::fromLatin1(kAllCommandsCategory));
    // Pointers are compared, so the rows must be the catalogue's own descriptors, in the same
    // order, not copies of them.
    EXPECT_TRUE(std::equal(all.begin(), all.end(), manager.Catalogue().begin(),
                           [](const CCommandDescriptor* a, const auto& b) { return a == b.get(); }));
}

TEST_F(ShortCutWorkingCopyTest, AKeyPushesOutWhatHoldsItInTheSameScopeOnly)
{
    // sizeChange is the table's growth over the default: 0 when the new entry replaces one it
    // pushed out, 1 when nothing held the key in that scope. For Ctrl + C to Cut, Copy loses Ctrl
    // + C and keeps Ctrl + Ins, Cut gains it after its Ctrl + X, and the size stays the same.
    const struct
    {
        const char* name;
        Cmd::Id command;
        bool shift, ctrl;
        quint32 key;
        Cmd::Id other;           // a command whose keys are checked afterwards
        QStringList otherKeys;   // its keys then, in table order
        QStringList commandKeys; // the command's own keys then
        int sizeChange;
    } cases[] = {
        {"Ctrl + C to Cut takes it from Copy", Cmd::EditCut, false, true, 'C', Cmd::EditCopy, {"Ctrl + Ins"},
         {"Ctrl + X", "Ctrl + C"}, 0},
        {"Del to the tracks view's Delete clip leaves the global Del", Cmd::ClipDelete, false, false, VK_DELETE,
         Cmd::EditDelete, {"Del"}, {"Del"}, 1},
        {"Del there leaves the clip list's Del too", Cmd::ClipDelete, false, false, VK_DELETE, Cmd::SourceDelete,
         {"Del"}, {"Del"}, 1},
        {"Shift and Ctrl are part of the key: Ins to Copy takes only Insert's Ins", Cmd::EditCopy, false, false,
         VK_INSERT, Cmd::EditPaste, {"Shift + Ins", "Ctrl + V"}, {"Ctrl + Ins", "Ctrl + C", "Ins"}, 0},
        {"a key the command has already moves to the end", Cmd::EditCopy, false, true, VK_INSERT, Cmd::EditCopy,
         {"Ctrl + C", "Ctrl + Ins"}, {"Ctrl + C", "Ctrl + Ins"}, 0},
        {"Ctrl + Shift + F5 is a key of its own", Cmd::Settings, true, true, VK_F1 + 4, Cmd::Settings,
         {"F5", "Ctrl + Shift + F5"}, {"F5", "Ctrl + Shift + F5"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps one case's edits from reaching the next; only the manager is
        // shared, and it is checked after the loop.
        CShortCutWorkingCopy copy(manager);
        // AssignKey returns the entry it appended; re-binding Ctrl + Ins to Copy removes Copy's
        // old entry and appends a new one, which is why that key moves to the end.
        const CShortCut* added = copy.AssignKey(Command(c.command), c.shift, c.ctrl, c.key);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added, copy.Table().back().get()) << "the new key goes at the end";
        // The new entry takes its scope from the command's descriptor, so the Del bound to the
        // tracks view's ClipDelete leaves the global and clip-list Del entries alone.
        EXPECT_EQ(*added, CShortCut(c.command, Command(c.command).scope, c.shift, c.ctrl, c.key));
        EXPECT_EQ(KeysOf(copy, c.other), c.otherKeys);
        EXPECT_EQ(KeysOf(copy, c.command), c.commandKeys);
        EXPECT_EQ(int(copy.Table().size()), int(manager.DefaultTable().size()) + c.sizeChange);
    }
    // Every case edited only its own copy, so the manager's current table still equals its
    // default.
    EXPECT_EQ(Values(manager.CurrentTable()), Values(manager.DefaultTable())) << "the table in force is untouched";
}

TEST_F(ShortCutWorkingCopyTest, AKeyPushesOutEveryDuplicateOfALoadedTable)
{
    // Only a file or edited settings can hold one key twice in a scope.
    UseTable({{Cmd::Undo, ScopeGlobal, 0, 1, 'K'},
              {Cmd::Redo, ScopeGlobal, 0, 1, 'K'},
              {Cmd::ClipDelete, ScopeTracksView, 0, 1, 'K'},
              {Cmd::Undo, ScopeGlobal, 0, 1, 'Z'}});
    CShortCutWorkingCopy copy(manager);
    // Ctrl + K goes to a global command, so both global Ctrl + K entries, Undo's and Redo's, are
    // removed, while the tracks-view Ctrl + K and Undo's Ctrl + Z stay in order and Play's entry
    // is appended.
    copy.AssignKey(Command(Cmd::Play), false, true, 'K');
    EXPECT_EQ(Values(copy.Table()), std::vector<CShortCut>({{Cmd::ClipDelete, ScopeTracksView, 0, 1, 'K'},
                                                            {Cmd::Undo, ScopeGlobal, 0, 1, 'Z'},
                                                            {Cmd::Play, ScopeGlobal, 0, 1, 'K'}}));
}

TEST_F(ShortCutWorkingCopyTest, NoKeyBindsNothing)
{
    CShortCutWorkingCopy copy(manager);
    // A key code of 0 binds nothing: AssignKey returns null and leaves the copy equal to the
    // default table.
    EXPECT_EQ(copy.AssignKey(Command(Cmd::Play), false, false, 0), nullptr);
    EXPECT_EQ(Values(copy.Table()), Values(manager.DefaultTable()));
}

TEST_F(ShortCutWorkingCopyTest, RemoveTakesOutExactlyThatEntry)
{
    CShortCutWorkingCopy copy(manager);
    // Copy's two default entries come in table order, Ctrl + Ins then Ctrl + C, so index 1 is Ctrl
    // + C and removing it takes the table from 28 to 27 entries.
    const std::vector<const CShortCut*> copyKeys = copy.ShortCutsOf(Cmd::EditCopy);
    ASSERT_EQ(copyKeys.size(), 2u);
    EXPECT_TRUE(copy.Remove(copyKeys[1]));
    EXPECT_EQ(KeysOf(copy, Cmd::EditCopy), QStringList{"Ctrl + Ins"});
    EXPECT_EQ(copy.Table().size(), 27u);

    // An entry of another table, or none, is not this table's.
    const CShortCut foreign(Cmd::EditCopy, ScopeGlobal, 0, 1, VK_INSERT);
    // foreign equals the remaining Ctrl + Ins entry in value but is another object; Remove matches
    // by address, so it and null both return false and nothing is removed.
    EXPECT_FALSE(copy.Remove(&foreign));
    EXPECT_FALSE(copy.Remove(nullptr));
    EXPECT_EQ(copy.Table().size(), 27u);
    EXPECT_EQ(manager.CurrentTable().size(), 28u);
}

TEST_F(ShortCutWorkingCopyTest, DefaultAndReplaceTakeTheWholeTable)
{
    UseTable({{Cmd::Play, ScopeGlobal, 0, 0, 'P'}});
    CShortCutWorkingCopy copy(manager);
    EXPECT_EQ(Values(copy.Table()), std::vector<CShortCut>({{Cmd::Play, ScopeGlobal, 0, 0, 'P'}}));
    // ResetToDefault fills only the copy from the default table; the table in force still holds
    // its one Play entry.
    copy.ResetToDefault();
    EXPECT_EQ(Values(copy.Table()), Values(manager.DefaultTable()));
    EXPECT_EQ(manager.CurrentTable().size(), 1u);

    ShortCutArray loaded;
    loaded.push_back(std::make_unique<CShortCut>(Cmd::Stop, ScopeGlobal, 0, 0, 'T'));
    // Replace takes ownership of the loaded table and puts it in place of the whole table; Clear
    // then leaves the copy empty.
    copy.Replace(std::move(loaded));
    EXPECT_EQ(Values(copy.Table()), std::vector<CShortCut>({{Cmd::Stop, ScopeGlobal, 0, 0, 'T'}}));
    copy.Clear();
    EXPECT_TRUE(copy.Table().empty());
}

TEST_F(ShortCutWorkingCopyTest, TableRowsNameCategoryAndCommand)
{
    UseTable({{Cmd::FileNew, ScopeGlobal, 0, 1, 'N'},
              {33000, ScopeTimeRuler, 1, 0, 'M'}, // not in the catalogue: kept, but no row
              {Cmd::SourceDelete, ScopeClipList, 0, 0, VK_DELETE}});
    const CShortCutWorkingCopy copy(manager);
    // Rows follow table order and skip the entry whose command 33000 is not catalogued, though
    // Table keeps all three entries; a row's command text is the category, " == " and the command
    // name.
    const auto rows = copy.TableRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].command, QStringLiteral("File == New project"));
    EXPECT_EQ(rows[0].keyText, QStringLiteral("Ctrl + N"));
    EXPECT_EQ(rows[1].command, QStringLiteral("(Local) Clip Collection == Delete"));
    EXPECT_EQ(rows[1].keyText, QStringLiteral("Del"));
    EXPECT_EQ(copy.Table().size(), 3u);

    CShortCutWorkingCopy defaults(manager);
    defaults.ResetToDefault();
    // Each of the 28 default entries gives a row, so every default binding names a catalogued
    // command.
    EXPECT_EQ(defaults.TableRows().size(), 28u);
}

} // namespace

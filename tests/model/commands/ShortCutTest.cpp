/*
 * Checks shortcut records and the tables that CShortCutManager keeps. It covers the 28-row default
 * table, the current table as an independent copy, key names, lookup of a key press for a pane
 * with a fallback to global keys, and the stored form. A stored table is a uint32 count followed
 * by five uint32 per record; Records builds such bytes with the archive writer, apart from the
 * manager's own Serialize. A table that cannot be read whole leaves the defaults in place. Records
 * that cannot fire are dropped on reading, while unknown commands are kept.
 */
#include "model/commands/ShortCutManager.h"

#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <array>
#include <set>
#include <tuple>

namespace {

// The count is written as given, so a test can claim more records than follow; each record is
// written as its five numbers in field order.
QByteArray Records(std::initializer_list<std::array<quint32, 5>> records, quint32 count)
{
    CArchiveWriter writer;
    writer.WriteUInt32(count);
    for (const auto& r : records)
        for (quint32 v : r)
            writer.WriteUInt32(v);
    return writer.TakeBuffer();
}

QByteArray Records(std::initializer_list<std::array<quint32, 5>> records)
{
    // The truthful count: one per record given.
    return Records(records, quint32(records.size()));
}

ShortCutArray TableOf(std::initializer_list<CShortCut> shortCuts)
{
    ShortCutArray table;
    // Copies each record into its own heap object, since a table owns its records through
    // unique_ptr.
    for (const CShortCut& s : shortCuts)
        table.push_back(std::make_unique<CShortCut>(s));
    return table;
}

// Compares records by value and in order; tables of different lengths never match.
bool SameTable(const ShortCutArray& a, const ShortCutArray& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(*a[i] == *b[i]))
            return false;
    return true;
}

TEST(ShortCutDefaults, HoldsTheTwentyEightShortcutsInOrder)
{
    const CShortCutManager manager;
    const ShortCutArray& table = manager.DefaultTable();
    ASSERT_EQ(table.size(), 28u);

    // Every row of the default table, in its order (command id, scope, shift, ctrl, key).
    const struct { size_t row; CShortCut expected; } rows[] = {
        {1, {57600, 1, 0, 1, 78}},   // Ctrl + N, New project
        {2, {57601, 1, 0, 1, 79}},   // Ctrl + O, Open project
        {3, {57603, 1, 0, 1, 83}},   // Ctrl + S, Save project
        {4, {32929, 1, 0, 0, 115}},  // F4, Add source file
        {5, {57665, 1, 0, 1, 81}},   // Ctrl + Q, Exit
        {6, {32930, 1, 0, 1, 90}},   // Ctrl + Z, Undo
        {7, {32931, 1, 0, 1, 89}},   // Ctrl + Y, Redo
        {8, {32911, 1, 0, 0, 46}},   // Del, Delete
        {9, {32913, 1, 0, 1, 88}},   // Ctrl + X, Cut
        {10, {32912, 1, 0, 1, 45}},  // Ctrl + Ins, Copy
        {11, {32912, 1, 0, 1, 67}},  // Ctrl + C, Copy again
        {12, {32914, 1, 1, 0, 45}},  // Shift + Ins, Paste
        {13, {32914, 1, 0, 1, 86}},  // Ctrl + V, Paste again
        {14, {32915, 1, 0, 0, 45}},  // Ins, Insert
        {15, {32916, 1, 0, 1, 65}},  // Ctrl + A, Select all
        {16, {32917, 1, 0, 1, 68}},  // Ctrl + D, Deselect all
        {17, {32919, 1, 1, 0, 83}},  // Shift + S, Split clip
        {18, {32932, 1, 0, 0, 107}}, // Num (+), Zoom in
        {19, {32933, 1, 0, 0, 109}}, // Num (-), Zoom out
        {20, {32934, 1, 0, 0, 111}}, // Num (/), Zoom to project
        {21, {32935, 1, 0, 0, 106}}, // Num (*), Zoom to range
        {22, {32920, 1, 0, 0, 32}},  // Space, Play
        {23, {32922, 1, 0, 0, 13}},  // Enter, Stop
        {24, {32921, 1, 0, 0, 36}},  // Home, Rewind
        {25, {32924, 1, 0, 0, 39}},  // Right Arrow, Next frame
        {26, {32923, 1, 0, 0, 37}},  // Left Arrow, Previous frame
        {27, {32925, 1, 0, 0, 116}}, // F5, Settings
        {28, {32789, 4, 0, 0, 46}},  // Del over the clip collection
    };
    ASSERT_EQ(std::size(rows), table.size()) << "the table above lists every row";
    for (const auto& r : rows)
        EXPECT_EQ(*table[r.row - 1], r.expected) << "row " << r.row << " differs from the default table";

    // One command per key combination and scope, and every row can fire.
    std::set<std::tuple<int, quint32, quint32, quint32>> seen;
    for (const auto& s : table) {
        EXPECT_TRUE(s->IsValid());
        // Key, shift and ctrl must be unique within a scope; Del may appear twice only because row
        // 28 is in a different scope from row 8.
        EXPECT_TRUE(seen.insert({s->scope, s->key, s->shift, s->ctrl}).second) << s->GetKeyText().toStdString();
    }
}

TEST(ShortCutDefaults, CurrentTableStartsAsOwnCopyOfTheDefaults)
{
    CShortCutManager manager;
    ASSERT_TRUE(SameTable(manager.CurrentTable(), manager.DefaultTable()));
    // Equal values at different addresses: the current table owns its own records, so editing it
    // cannot change the defaults.
    for (size_t i = 0; i < manager.CurrentTable().size(); ++i)
        EXPECT_NE(manager.CurrentTable()[i].get(), manager.DefaultTable()[i].get());

    // Emptying the current table leaves the 28 defaults in place for ResetToDefault to copy back.
    manager.SetCurrentTable(ShortCutArray());
    EXPECT_TRUE(manager.CurrentTable().empty());
    EXPECT_EQ(manager.DefaultTable().size(), 28u);
    manager.ResetToDefault();
    EXPECT_TRUE(SameTable(manager.CurrentTable(), manager.DefaultTable()));
}

TEST(ShortCutTable, SetCurrentTableCopiesAndCopyArrayAppends)
{
    CShortCutManager manager;
    ShortCutArray working = TableOf({{32912, 1, 0, 1, 'C'}});
    manager.SetCurrentTable(working);
    // Changing the caller's table after the call must not reach the manager's copy.
    working[0]->key = 'K';
    ASSERT_EQ(manager.CurrentTable().size(), 1u);
    EXPECT_EQ(manager.CurrentTable()[0]->key, quint32('C'));

    ShortCutArray target = TableOf({{1, 1, 0, 0, 1}});
    // CopyShortCutArray appends copies after what the target already holds, rather than replacing
    // it.
    CopyShortCutArray(manager.CurrentTable(), target);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[0]->commandId, 1u);
    EXPECT_EQ(*target[1], *manager.CurrentTable()[0]);
    EXPECT_NE(target[1].get(), manager.CurrentTable()[0].get());
}

// A table read from the settings is taken as it is, without a copy of each record; an empty entry
// is left out, as a copy leaves it out.
TEST(ShortCutTable, SetCurrentTableTakesAMovedTableWithoutItsEmptyEntries)
{
    CShortCutManager manager;
    ShortCutArray read = TableOf({{32912, 1, 0, 1, 'C'}, {32913, 1, 0, 1, 'D'}});
    // A null entry between two records; the move overload must skip it, leaving two records.
    read.insert(read.begin() + 1, nullptr);
    const CShortCut* first = read[0].get();
    const CShortCut* last = read[2].get();
    manager.SetCurrentTable(std::move(read));
    ASSERT_EQ(manager.CurrentTable().size(), 2u) << "the empty entry is left out";
    EXPECT_EQ(manager.CurrentTable()[0].get(), first) << "the records are taken, not copied";
    EXPECT_EQ(manager.CurrentTable()[1].get(), last);
    // The record after the gap is still found by its command, so the key text is built from the
    // taken record.
    EXPECT_EQ(manager.GetKeyText(32913), QStringLiteral("Ctrl + D"));
}

TEST(ShortCutKeyText, NamesKeysAndModifiers)
{
    // Columns are key code, shift, ctrl and expected text. A code without a name prints as its
    // decimal value and " key", even 0 and the largest uint32. Numpad codes 96 to 105 print as
    // "Num " plus the code minus 96, so 101 gives "Num 5".
    const struct { quint32 key; quint32 shift; quint32 ctrl; const char* text; } cases[] = {
        {0, 0, 0, "0 key"},
        {65, 1, 1, "Ctrl + Shift + A"},
        {78, 0, 1, "Ctrl + N"},
        {45, 1, 0, "Shift + Ins"},
        {90, 0, 0, "Z"},
        {48, 0, 0, "0"},
        {53, 0, 0, "5"},
        {101, 0, 0, "Num 5"},
        {96, 0, 0, "Num 0"},
        {105, 0, 1, "Ctrl + Num 9"},
        {106, 0, 0, "Num (*)"},
        {107, 0, 0, "Num (+)"},
        {108, 0, 0, "Num Separator Key"},
        {109, 0, 0, "Num (-)"},
        {110, 0, 0, "Num (.)"},
        {111, 0, 0, "Num (/)"},
        {112, 0, 0, "F1"},
        {123, 1, 0, "Shift + F12"},
        {124, 0, 0, "124 key"},   // F13 has no name of its own
        {37, 0, 0, "Left Arrow"},
        {38, 0, 0, "Up Arrow"},
        {39, 0, 0, "Right Arrow"},
        {40, 0, 0, "Down Arrow"},
        {46, 0, 0, "Del"},
        {32, 0, 0, "Space"},
        {35, 0, 0, "End"},
        {36, 0, 0, "Home"},
        {13, 0, 0, "Enter"},
        {27, 0, 0, "Escape"},
        {33, 0, 1, "Ctrl + 33 key"}, // Page Up
        {64, 0, 0, "64 key"},        // between the digits and the letters
        {91, 0, 0, "91 key"},
        {0xFFFFFFFFu, 0, 0, "4294967295 key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CShortCut(32912, 1, c.shift, c.ctrl, c.key).GetKeyText(), QString::fromLatin1(c.text)) << c.key;
}

TEST(ShortCutLookup, PaneKeysFallBackToGlobalOnes)
{
    const CShortCutManager manager;
    using namespace VirtualKey;
    // Each case gives the pane asked from, the key and modifiers, and the command and scope
    // expected. A key bound in the pane's own scope wins; otherwise a global key is used, as with
    // Del from the tracks view.
    const struct { int pane; quint32 key; bool shift; bool ctrl; Cmd::Id command; int scope; } cases[] = {
        {ScopeClipList, VK_DELETE, false, false, Cmd::SourceDelete, ScopeClipList},
        {ScopeTracksView, VK_DELETE, false, false, Cmd::EditDelete, ScopeGlobal},
        {ScopeGlobal, VK_DELETE, false, false, Cmd::EditDelete, ScopeGlobal},
        {ScopeTimeRuler, VK_SPACE, false, false, Cmd::Play, ScopeGlobal},
        {ScopeFavourites, 'N', false, true, Cmd::FileNew, ScopeGlobal},
        {ScopeTrackHeaders, VK_INSERT, false, false, Cmd::EditInsert, ScopeGlobal},
        {ScopeGlobal, VK_INSERT, false, true, Cmd::EditCopy, ScopeGlobal},
        {ScopeGlobal, VK_INSERT, true, false, Cmd::EditPaste, ScopeGlobal},
        {ScopeGlobal, 'S', false, true, Cmd::FileSave, ScopeGlobal},
        {ScopeGlobal, 'S', true, false, Cmd::SplitClip, ScopeGlobal},
        {ScopeGlobal, VK_ADD, false, false, Cmd::ZoomIn, ScopeGlobal},
    };
    for (const auto& c : cases) {
        // The match is checked for truth before its command and scope are read.
        const auto match = manager.FindForPane(c.pane, c.key, c.shift, c.ctrl);
        ASSERT_TRUE(match) << c.pane << " " << c.key;
        EXPECT_EQ(match->commandId, c.command) << c.pane << " " << c.key;
        EXPECT_EQ(match->scope, c.scope) << c.pane << " " << c.key;
    }

    // Modifiers must match exactly: an extra Shift or a missing Ctrl is a miss, not a looser
    // match.
    const struct { int pane; quint32 key; bool shift; bool ctrl; } misses[] = {
        {ScopeGlobal, 'N', true, true},        // Ctrl + N needs Shift up
        {ScopeGlobal, 'N', false, false},
        {ScopeGlobal, 'S', true, true},
        {ScopeClipList, VK_DELETE, true, false},
        {ScopeGlobal, VK_NUMPAD0 + 5, false, false},
        {ScopeGlobal, 0, false, false},
    };
    for (const auto& m : misses)
        EXPECT_FALSE(manager.FindForPane(m.pane, m.key, m.shift, m.ctrl)) << m.pane << " " << m.key;
}

TEST(ShortCutLookup, FirstInTableOrderWinsAndLocalKeysStayLocal)
{
    CShortCutManager manager;
    manager.SetCurrentTable(TableOf({
        {Cmd::ClipDelete, ScopeTracksView, 0, 0, 'K'},
        {Cmd::ClipCut, ScopeTracksView, 0, 0, 'K'},  // same key twice in one scope
        {Cmd::Play, ScopeGlobal, 0, 0, 'K'},
        {Cmd::Stop, ScopeGlobal, 0, 0, 'J'},
    }));

    // Both K rows are in the tracks view scope; the one earlier in the table wins.
    auto match = manager.FindForPane(ScopeTracksView, 'K', false, false);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->commandId, Cmd::ClipDelete);
    EXPECT_EQ(match->scope, ScopeTracksView);

    // From the global scope, the global row is found even though the local K rows come before it.
    match = manager.FindForPane(ScopeGlobal, 'K', false, false);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->commandId, Cmd::Play);

    // A local key is not seen from another pane.
    match = manager.FindForPane(ScopeTrackHeaders, 'K', false, false);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->commandId, Cmd::Play);
    EXPECT_EQ(match->scope, ScopeGlobal);

    // With an empty table nothing matches, not even by falling back to global keys.
    manager.SetCurrentTable(ShortCutArray());
    EXPECT_FALSE(manager.FindForPane(ScopeTracksView, 'K', false, false));
}

TEST(ShortCutLookup, QtKeyPresses)
{
    const CShortCutManager manager;
    // Qt key codes and modifier flags are mapped to stored key codes first: Key_Return reaches
    // Enter, and the keypad flag turns Key_Plus into Num (+).
    const struct { int pane; int qtKey; Qt::KeyboardModifiers modifiers; Cmd::Id command; } cases[] = {
        {ScopeClipList, Qt::Key_Delete, Qt::NoModifier, Cmd::SourceDelete},
        {ScopeGlobal, Qt::Key_N, Qt::ControlModifier, Cmd::FileNew},
        {ScopeGlobal, Qt::Key_Insert, Qt::ShiftModifier, Cmd::EditPaste},
        {ScopeGlobal, Qt::Key_Plus, Qt::KeypadModifier, Cmd::ZoomIn},
        {ScopeGlobal, Qt::Key_Return, Qt::NoModifier, Cmd::Stop},
        {ScopeGlobal, Qt::Key_F5, Qt::NoModifier, Cmd::Settings},
    };
    for (const auto& c : cases) {
        const auto match = manager.FindForKeyPress(c.pane, c.qtKey, c.modifiers);
        ASSERT_TRUE(match) << c.qtKey;
        EXPECT_EQ(match->commandId, c.command) << c.qtKey;
    }
    // Holding Alt as well turns Ctrl + N into a miss.
    EXPECT_FALSE(manager.FindForKeyPress(ScopeGlobal, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(manager.FindForKeyPress(ScopeGlobal, Qt::Key_Plus, Qt::NoModifier)); // the main keyboard's '+'
    // A key that Qt cannot name finds nothing.
    EXPECT_FALSE(manager.FindForKeyPress(ScopeGlobal, Qt::Key_unknown, Qt::NoModifier));
}

TEST(ShortCutStoredForm, RecordIsFiveNumbersInFieldOrder)
{
    CArchiveWriter writer;
    CShortCut(57600, 1, 0, 1, 78).Serialize(writer);
    const QByteArray bytes = writer.TakeBuffer();
    // kRecordSize is 20 bytes: five uint32 of four bytes each, read back below at offsets 0, 4, 8,
    // 12 and 16.
    ASSERT_EQ(bytes.size(), CShortCut::kRecordSize);
    const quint32 expected[] = {57600, 1, 0, 1, 78};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4 * i), expected[i]);

    CShortCut read(1, 2, 1, 1, 3);
    const CShortCut before = read;
    // 19 bytes is one short of a record; the read throws, and every field of the target must stay
    // as it was.
    CArchiveReader shortReader(bytes.left(19));
    EXPECT_THROW(read.Deserialize(shortReader), CArchiveException);
    EXPECT_EQ(read, before);

    CArchiveReader reader(bytes);
    read.Deserialize(reader);
    EXPECT_EQ(read, CShortCut(57600, 1, 0, 1, 78));
}

TEST(ShortCutStoredForm, TableRoundTrip)
{
    CShortCutManager manager;
    CArchiveWriter writer;
    manager.Serialize(writer);
    const QByteArray defaults = writer.TakeBuffer();
    // 4 bytes of count plus 28 records of 20 bytes gives 564.
    ASSERT_EQ(defaults.size(), 4 + 28 * 20);
    EXPECT_EQ(qFromLittleEndian<quint32>(defaults.constData()), 28u);
    // The first stored record must equal the hand-built bytes for row 1, with their 4-byte count
    // cut off.
    EXPECT_EQ(defaults.mid(4, 20), Records({{57600, 1, 0, 1, 78}}).mid(4));

    // A table of the user's own, with a command this editor does not know: kept as it was.
    manager.SetCurrentTable(TableOf({{Cmd::ClipSplit, ScopeTracksView, 1, 1, 'Q'}, {40000, ScopeGlobal, 0, 0, 'W'}}));
    manager.Serialize(writer);
    const QByteArray custom = writer.TakeBuffer();

    CShortCutManager other;
    CArchiveReader reader(custom);
    // Reading into a different manager shows that the stored bytes alone carry the table,
    // including the unknown command 40000.
    ASSERT_TRUE(other.Deserialize(reader));
    EXPECT_TRUE(SameTable(other.CurrentTable(), manager.CurrentTable()));

    // The count 0 is an empty table, not a damaged one.
    CArchiveReader empty(Records({}));
    ASSERT_TRUE(other.Deserialize(empty));
    EXPECT_TRUE(other.CurrentTable().empty());
}

TEST(ShortCutStoredForm, DamagedTableKeepsTheDefaults)
{
    CShortCutManager source;
    source.SetCurrentTable(TableOf({{Cmd::Play, 1, 0, 0, 'P'}, {Cmd::Stop, 1, 0, 0, 'T'}, {Cmd::Undo, 1, 0, 1, 'U'}}));
    CArchiveWriter writer;
    source.Serialize(writer);
    const QByteArray whole = writer.TakeBuffer();

    // Every prefix from 0 bytes up to one short of the whole 64 bytes must fail and keep the
    // defaults, so the cut falls in the count and at each byte of each record.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        CShortCutManager manager;
        CArchiveReader reader(whole.left(length));
        EXPECT_FALSE(manager.Deserialize(reader)) << length;
        EXPECT_TRUE(SameTable(manager.CurrentTable(), manager.DefaultTable())) << length;
    }

    // Each count is larger than the single record that follows: 2 falls one record short, and the
    // others are far larger.
    const QByteArray absurd[] = {
        Records({{Cmd::Play, 1, 0, 0, 'P'}}, 0xFFFFFFFFu),
        Records({{Cmd::Play, 1, 0, 0, 'P'}}, 0x80000000u),
        Records({{Cmd::Play, 1, 0, 0, 'P'}}, 2),
    };
    for (const QByteArray& bytes : absurd) {
        CShortCutManager manager;
        CArchiveReader reader(bytes);
        EXPECT_FALSE(manager.Deserialize(reader));
        EXPECT_TRUE(SameTable(manager.CurrentTable(), manager.DefaultTable()));
    }
}

TEST(ShortCutStoredForm, RecordsThatCannotFireAreDropped)
{
    CShortCutManager manager;
    QByteArray bytes = Records({
        {Cmd::Play, 1, 0, 0, 'P'},
        {Cmd::Stop, 0, 0, 0, 'T'},     // no such scope
        {Cmd::Stop, 7, 0, 0, 'T'},
        {Cmd::Stop, 0xFFFFFFFFu, 0, 0, 'T'},
        {Cmd::Undo, 1, 2, 0, 'U'},     // a flag that is neither up nor down
        {Cmd::Undo, 1, 0, 0xFFFFFFFFu, 'U'},
        {12345, 6, 1, 1, 0},           // unknown command, odd key: harmless, kept
    });
    // Bytes after the last counted record are ignored, not treated as damage.
    bytes.append("trailing bytes");
    CArchiveReader reader(bytes);
    ASSERT_TRUE(manager.Deserialize(reader));
    // Only records with a scope from 1 to 6 and flags of 0 or 1 remain, in their original order.
    EXPECT_TRUE(SameTable(manager.CurrentTable(), TableOf({{Cmd::Play, 1, 0, 0, 'P'}, {12345, 6, 1, 1, 0}})));
}

} // namespace

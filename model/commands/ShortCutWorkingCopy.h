#pragma once
// The shortcut table that the Customize Keyboard dialog edits: a copy of the table in force,
// changed key by key, which its caller puts in force only when the dialog ends with Close.
//
// It owns its shortcuts; the manager (observed, it must outlive the copy) gives the catalogue and
// the default table and is never changed here. Entries handed out (ShortCutsOf, TableRows,
// AssignKey) stay valid until that entry is removed or the whole table is replaced (Clear,
// ResetToDefault, Replace).
//
// Within one scope a key combination belongs to one command: AssignKey removes every shortcut the
// new key collides with, whichever command holds it, since a loaded or stored table may hold the
// same key more than once. Shortcuts of commands the catalogue does not know are kept as they are
// (a table file is the only way to bind them); they are listed under no category and get no row.
#include "model/commands/ShortCut.h"

#include <QString>

#include <vector>

class CCommandDescriptor;
class CShortCutManager;

class CShortCutWorkingCopy
{
public:
    // One row of the dialog's table view: "Category == list name" and the key text.
    struct TableRow
    {
        QString command;
        QString keyText;
        const CShortCut* shortCut = nullptr;
    };

    // A copy of the manager's current table.
    explicit CShortCutWorkingCopy(const CShortCutManager& manager);
    CShortCutWorkingCopy(const CShortCutWorkingCopy&) = delete;
    CShortCutWorkingCopy& operator=(const CShortCutWorkingCopy&) = delete;

    const CShortCutManager& Manager() const { return m_manager; }
    const ShortCutArray& Table() const { return m_table; }

    // The catalogue rows listed under a category, in catalogue order: every row for
    // kAllCommandsCategory, else the rows whose category is exactly that text.
    std::vector<const CCommandDescriptor*> CommandsOf(const QString& category) const;
    // The command's shortcuts in table order, whatever their scope.
    std::vector<const CShortCut*> ShortCutsOf(Cmd::Id commandId) const;
    // Every shortcut of a catalogue command, in table order.
    std::vector<TableRow> TableRows() const;

    // Binds the key to the command in the command's own scope: every shortcut of that scope with
    // the same key, Ctrl and Shift is removed first, and the new one goes at the end of the table.
    // A key code of 0 (no key) binds nothing: nullptr, and the table stays as it was.
    const CShortCut* AssignKey(const CCommandDescriptor& command, bool shift, bool ctrl, quint32 key);
    // Takes the entry out of the table; false when it is not one of this table's.
    bool Remove(const CShortCut* shortCut);

    void Clear();
    // A copy of the default table.
    void ResetToDefault();
    // The table becomes these shortcuts, in their order.
    void Replace(ShortCutArray table);

private:
    const CShortCutManager& m_manager;
    ShortCutArray m_table;
};

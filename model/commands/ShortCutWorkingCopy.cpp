/*
 * Edits a private copy of the shortcut table for the Customize Keyboard dialog, reading the
 * catalogue and defaults from the manager it observes. Queries list commands by category, a
 * command's shortcuts, or rows for the table view, each scanning the owned table in order.
 * AssignKey, Remove, Clear, ResetToDefault and Replace change only this copy.
 */
#include "model/commands/ShortCutWorkingCopy.h"

#include "model/commands/CommandDescriptor.h"
#include "model/commands/ShortCutManager.h"

#include <algorithm>

CShortCutWorkingCopy::CShortCutWorkingCopy(const CShortCutManager& manager) : m_manager(manager)
{
    // The copy owns new entries, so edits here never touch the manager's current table.
    CopyShortCutArray(manager.CurrentTable(), m_table);
}

std::vector<const CCommandDescriptor*> CShortCutWorkingCopy::CommandsOf(const QString& category) const
{
    // Category matching here is exact and case-sensitive, unlike the case-blind de-duplication in
    // GetCategories.
    const bool all = category == QLatin1String(kAllCommandsCategory);
    std::vector<const CCommandDescriptor*> rows;
    for (const auto& descriptor : m_manager.Catalogue())
        if (all || descriptor->category == category)
            rows.push_back(descriptor.get());
    return rows;
}

std::vector<const CShortCut*> CShortCutWorkingCopy::ShortCutsOf(Cmd::Id commandId) const
{
    std::vector<const CShortCut*> shortCuts;
    for (const auto& shortCut : m_table)
        if (shortCut->commandId == commandId)
            shortCuts.push_back(shortCut.get());
    return shortCuts;
}

std::vector<CShortCutWorkingCopy::TableRow> CShortCutWorkingCopy::TableRows() const
{
    std::vector<TableRow> rows;
    rows.reserve(m_table.size());
    for (const auto& shortCut : m_table) {
        const CCommandDescriptor* command = m_manager.FindCommand(shortCut->commandId);
        // Shortcuts of commands outside the catalogue stay in the table but get no row.
        if (!command)
            continue;
        rows.push_back({command->category + QStringLiteral(" == ") + command->listName, shortCut->GetKeyText(),
                        shortCut.get()});
    }
    return rows;
}

const CShortCut* CShortCutWorkingCopy::AssignKey(const CCommandDescriptor& command, bool shift, bool ctrl,
                                                 quint32 key)
{
    // Key 0 never matches a key press: such a binding would only show as "0 key".
    if (key == 0)
        return nullptr;
    // The scope comes from the descriptor, so a command is always bound in its own pane's scope.
    auto shortCut = std::make_unique<CShortCut>(command.commandId, command.scope, shift ? 1u : 0u, ctrl ? 1u : 0u, key);
    // Collisions are removed before the push, whatever command holds them: giving EditCut Ctrl + C
    // removes EditCopy's Ctrl + C.
    std::erase_if(m_table, [&](const std::unique_ptr<CShortCut>& existing) {
        return existing->Matches(shortCut->scope, shortCut->key, shift, ctrl);
    });
    m_table.push_back(std::move(shortCut));
    return m_table.back().get();
}

bool CShortCutWorkingCopy::Remove(const CShortCut* shortCut)
{
    // Entries are found by pointer identity, so only a pointer handed out by this copy can match.
    const auto found = std::find_if(m_table.begin(), m_table.end(),
                                    [shortCut](const std::unique_ptr<CShortCut>& entry) { return entry.get() == shortCut; });
    if (!shortCut || found == m_table.end())
        return false;
    m_table.erase(found);
    return true;
}

void CShortCutWorkingCopy::Clear()
{
    m_table.clear();
}

void CShortCutWorkingCopy::ResetToDefault()
{
    ShortCutArray table;
    // Built in a local table and moved in, so the old table stays intact until the copy is
    // complete.
    CopyShortCutArray(m_manager.DefaultTable(), table);
    m_table = std::move(table);
}

void CShortCutWorkingCopy::Replace(ShortCutArray table)
{
    m_table = std::move(table);
}

#pragma once
// The document's keyboard shortcuts: the built-in default table, the table in force and the
// catalogue of commands that can take keys, with the menu, tooltip and status texts made from them.
#include "model/commands/CommandDescriptor.h"
#include "model/commands/ShortCut.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <memory>
#include <optional>
#include <vector>

class CArchiveReader;
class CArchiveWriter;

using CommandCatalogue = std::vector<std::unique_ptr<CCommandDescriptor>>;

// The last entry of GetCategories: every command of the catalogue.
inline constexpr char kAllCommandsCategory[] = "All Commands";

// A key that matched: the command and the scope it was found in (the pane's own, or ScopeGlobal
// when the pane has no binding for the key and the global table had one).
struct ShortCutMatch
{
    Cmd::Id commandId = 0;
    int scope = ScopeGlobal;
};

class CShortCutManager
{
public:
    // Builds the default table and the catalogue; the current table starts as the defaults.
    CShortCutManager();
    CShortCutManager(const CShortCutManager&) = delete;
    CShortCutManager& operator=(const CShortCutManager&) = delete;

    const ShortCutArray& DefaultTable() const { return m_defaultTable; }
    // Table order is lookup order and decides which key a command shows.
    const ShortCutArray& CurrentTable() const { return m_currentTable; }
    // The current table becomes a copy of `table` (the Customize Keyboard dialog's working copy).
    void SetCurrentTable(const ShortCutArray& table);
    // The current table becomes `table` itself (a table read from the settings): no copy is made.
    void SetCurrentTable(ShortCutArray&& table);
    void ResetToDefault();

    // The first shortcut of the current table, in table order, that the key fires in scope.
    const CShortCut* FindShortCut(int scope, quint32 key, bool shiftDown, bool ctrlDown) const;
    // The pane's own binding of the key, else the global one.
    std::optional<ShortCutMatch> FindForPane(int paneScope, quint32 key, bool shiftDown, bool ctrlDown) const;
    // The same for a Qt key press. Keys pressed with Alt match nothing.
    std::optional<ShortCutMatch> FindForKeyPress(int paneScope, int qtKey, Qt::KeyboardModifiers modifiers) const;
    // The first shortcut of the current table for the command, whatever its scope.
    const CShortCut* FindFirstShortCut(Cmd::Id commandId) const;
    // That shortcut's key text; empty when the command has none.
    QString GetKeyText(Cmd::Id commandId) const;

    const CommandCatalogue& Catalogue() const { return m_catalogue; }
    const CCommandDescriptor* FindCommand(Cmd::Id commandId) const;
    // Every category once, in catalogue order (letter case ignored), then "All Commands".
    QStringList GetCategories() const;
    // The list name, then a tab and the key text when the command has a key; empty for an unknown id.
    QString GetMenuText(Cmd::Id commandId) const;
    // The short name, then " - " and the key text when the command has a key. False for an unknown
    // id, and `text` is left as it was.
    bool GetToolTipText(Cmd::Id commandId, QString& text) const;
    // The description's first two lines joined, then " - " and the key text when the command has a
    // key. False for an unknown id, and `text` is left as it was.
    bool GetStatusText(Cmd::Id commandId, QString& text) const;

    // The current table as stored: an unsigned 32-bit count, then each shortcut's 20-byte record.
    void Serialize(CArchiveWriter& archive) const;
    // Replaces the current table by a stored one. A table that ends early or whose count cannot fit
    // in the bytes that remain is refused as a whole: false, and the current table stays as it was.
    // Records that could never fire (scope outside 1 to 6, a flag other than 0 or 1) are dropped;
    // records of commands the editor does not know are kept. Bytes after the last record are ignored.
    bool Deserialize(CArchiveReader& archive);

private:
    void BuildDefaultTable();
    void BuildCatalogue();
    void AddDefault(Cmd::Id commandId, int scope, quint32 shift, quint32 ctrl, quint32 key);
    void AddCommand(const QString& listName, Cmd::Id commandId, int scope, const QString& category,
                    const QString& description, const QString& shortName = QString());

    ShortCutArray m_defaultTable;
    ShortCutArray m_currentTable;
    CommandCatalogue m_catalogue;
};

/*
 * Keeps the shortcut tables and the command catalogue for the editor and answers key and text
 * queries from them. The constructor fills the fixed default table and the catalogue, then copies
 * the defaults into the current table. Key presses from a pane go through FindForKeyPress to
 * FindForPane to FindShortCut, which scan the current table in order, first the pane's scope and
 * then the global one. Menu, tooltip and status texts join a catalogue entry with the first key
 * the current table holds for the same command. Serialize and Deserialize store and replace only
 * the current table; the defaults and catalogue are rebuilt in code on each construction.
 */
#include "model/commands/ShortCutManager.h"

#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"
#include "platform/KeyCodes.h"

#include <utility>
#include <vector>

CShortCutManager::CShortCutManager()
{
    // Order matters: ResetToDefault copies m_defaultTable, so the defaults must exist first, and
    // the catalogue must exist before any text query.
    BuildDefaultTable();
    BuildCatalogue();
    ResetToDefault();
}

void CShortCutManager::AddDefault(Cmd::Id commandId, int scope, quint32 shift, quint32 ctrl, quint32 key)
{
    m_defaultTable.push_back(std::make_unique<CShortCut>(commandId, scope, shift, ctrl, key));
}

// Entry order is lookup order and decides the key a command shows: EditCopy's Ctrl + Ins comes
// before Ctrl + C, so menus show "Ctrl + Ins".
void CShortCutManager::BuildDefaultTable()
{
    using namespace VirtualKey;
    AddDefault(Cmd::FileNew, ScopeGlobal, 0, 1, 'N');
    AddDefault(Cmd::FileOpen, ScopeGlobal, 0, 1, 'O');
    AddDefault(Cmd::FileSave, ScopeGlobal, 0, 1, 'S');
    AddDefault(Cmd::AddSourceFile, ScopeGlobal, 0, 0, VK_F1 + 3); // F4
    AddDefault(Cmd::AppExit, ScopeGlobal, 0, 1, 'Q');
    AddDefault(Cmd::Undo, ScopeGlobal, 0, 1, 'Z');
    AddDefault(Cmd::Redo, ScopeGlobal, 0, 1, 'Y');
    AddDefault(Cmd::EditDelete, ScopeGlobal, 0, 0, VK_DELETE);
    AddDefault(Cmd::EditCut, ScopeGlobal, 0, 1, 'X');
    AddDefault(Cmd::EditCopy, ScopeGlobal, 0, 1, VK_INSERT);
    AddDefault(Cmd::EditCopy, ScopeGlobal, 0, 1, 'C');
    // Shift = 1 and ctrl = 0: Shift + Ins pastes, shown ahead of Ctrl + V for the same reason as
    // Copy above.
    AddDefault(Cmd::EditPaste, ScopeGlobal, 1, 0, VK_INSERT);
    AddDefault(Cmd::EditPaste, ScopeGlobal, 0, 1, 'V');
    // Plain Ins stays distinct from Ctrl + Ins and Shift + Ins because Matches needs both modifier
    // states to be equal, not just set.
    AddDefault(Cmd::EditInsert, ScopeGlobal, 0, 0, VK_INSERT);
    AddDefault(Cmd::SelectAll, ScopeGlobal, 0, 1, 'A');
    AddDefault(Cmd::DeselectAll, ScopeGlobal, 0, 1, 'D');
    // Shift + S splits while Ctrl + S saves; the same letter serves two commands through its
    // modifiers.
    AddDefault(Cmd::SplitClip, ScopeGlobal, 1, 0, 'S');
    AddDefault(Cmd::ZoomIn, ScopeGlobal, 0, 0, VK_ADD);
    AddDefault(Cmd::ZoomOut, ScopeGlobal, 0, 0, VK_SUBTRACT);
    AddDefault(Cmd::ZoomToProject, ScopeGlobal, 0, 0, VK_DIVIDE);
    AddDefault(Cmd::ZoomToRange, ScopeGlobal, 0, 0, VK_MULTIPLY);
    AddDefault(Cmd::Play, ScopeGlobal, 0, 0, VK_SPACE);
    AddDefault(Cmd::Stop, ScopeGlobal, 0, 0, VK_RETURN);
    AddDefault(Cmd::Rewind, ScopeGlobal, 0, 0, VK_HOME);
    AddDefault(Cmd::NextFrame, ScopeGlobal, 0, 0, VK_RIGHT);
    AddDefault(Cmd::PreviousFrame, ScopeGlobal, 0, 0, VK_LEFT);
    AddDefault(Cmd::Settings, ScopeGlobal, 0, 0, VK_F1 + 4); // F5
    // In the clip list, Delete finds this entry first; every other pane falls back to the global
    // EditDelete above.
    AddDefault(Cmd::SourceDelete, ScopeClipList, 0, 0, VK_DELETE);
}

void CShortCutManager::AddCommand(const QString& listName, Cmd::Id commandId, int scope, const QString& category,
                                  const QString& description, const QString& shortName)
{
    m_catalogue.push_back(
        std::make_unique<CCommandDescriptor>(listName, commandId, scope, category, description, shortName));
}

// Catalogue order sets the order of GetCategories and of the dialog's command rows; each group
// shares one category string for its entries.
void CShortCutManager::BuildCatalogue()
{
    const QString file = QStringLiteral("File");
    // Commands listed here without a default key, such as Save As below, get menu and tooltip
    // texts without a key part until one is assigned.
    AddCommand("New project", Cmd::FileNew, ScopeGlobal, file, "Create a new project", "New");
    AddCommand("Open project...", Cmd::FileOpen, ScopeGlobal, file, "Open an existing project", "Open");
    AddCommand("Save project", Cmd::FileSave, ScopeGlobal, file, "Save the active project", "Save");
    AddCommand("Save project As...", Cmd::FileSaveAs, ScopeGlobal, file, "Save the active document \nwith a new name",
               "Save As");
    AddCommand("Add source file...", Cmd::AddSourceFile, ScopeGlobal, file, "Add source file", "Add");
    // The description keeps its embedded newline; GetStatusText joins the first two parts of the
    // split description into one status line.
    AddCommand("Import Zorbel project...", Cmd::ImportProject, ScopeGlobal, file, "Import Zorbel project(*.tml file)",
               "Import project");
    AddCommand("Exit", Cmd::AppExit, ScopeGlobal, file, "Quit the application", "Exit");

    const QString edit = QStringLiteral("Edit");
    AddCommand("Undo", Cmd::Undo, ScopeGlobal, edit, "Reverses last action", "Undo");
    AddCommand("Redo", Cmd::Redo, ScopeGlobal, edit, "Unreverses last action", "Redo");
    AddCommand("Delete", Cmd::EditDelete, ScopeGlobal, edit, "Delete selected clip(s)", "Delete");
    AddCommand("Cut", Cmd::EditCut, ScopeGlobal, edit, "Delete selected clip(s) \nand put it on the Clipboard", "Cut");
    AddCommand("Copy", Cmd::EditCopy, ScopeGlobal, edit, "Copy the selection and put \nit on the Clipboard", "Copy");
    AddCommand("Paste", Cmd::EditPaste, ScopeGlobal, edit, "Paste clipboard content at \nthe current time mark position",
               "Paste");
    AddCommand("Split clip", Cmd::SplitClip, ScopeGlobal, edit,
               "Split selected clip(s) into two at \nthe current time mark position", "Split clip");
    AddCommand("Insert", Cmd::EditInsert, ScopeGlobal, edit,
               "Insert clipboard content at \nthe current time mark position", "Insert");
    AddCommand("Select all", Cmd::SelectAll, ScopeGlobal, edit, "Select all clips", "Select all");
    AddCommand("Deselect all", Cmd::DeselectAll, ScopeGlobal, edit, "Deselect all clips", "Deselect all");
    AddCommand("Invert selection", Cmd::InvertSelection, ScopeGlobal, edit, "Invert selection of all clips",
               "Invert selection");

    const QString view = QStringLiteral("View");
    AddCommand("Show Project Viewer", Cmd::ViewProjectViewer, ScopeGlobal, view, "Show/hide Project Viewer",
               "Show/hide Project Viewer");
    AddCommand("Show Clip Collection Bar", Cmd::ViewClipCollectionBar, ScopeGlobal, view,
               "Show/hide Clip Collection bar", "Show/hide Clip Collection bar");
    AddCommand("Time in miliseconds", Cmd::TimeInMilliseconds, ScopeGlobal, view,
               "Show time - hour : minute : \nsecond : millisecond", "Time in miliseconds");
    AddCommand("Time in frames", Cmd::TimeInFrames, ScopeGlobal, view, "Show time as frame counter", "Time in frames");
    AddCommand("Time in SMPTE", Cmd::TimeInSmpte, ScopeGlobal, view,
               "Show time in SMPTE format- \nhour : minute : frame", "Time in SMPTE");
    AddCommand("Zoom in", Cmd::ZoomIn, ScopeGlobal, view, "Zoom in working area", "Zoom in");
    AddCommand("Zoom out", Cmd::ZoomOut, ScopeGlobal, view, "Zoom out working area", "Zoom out");
    AddCommand("Zoom to project", Cmd::ZoomToProject, ScopeGlobal, view, "Zoom working area to \nproject size",
               "Zoom to project");
    AddCommand("Zoom to range", Cmd::ZoomToRange, ScopeGlobal, view, "Zoom working area to \nrange size",
               "Zoom to range");

    const QString command = QStringLiteral("Command");
    AddCommand("Play", Cmd::Play, ScopeGlobal, command, "Playback active audio, video, \ntitle track", "Play");
    AddCommand("Stop", Cmd::Stop, ScopeGlobal, command, "Stop playback", "Stop");
    AddCommand("Rewind", Cmd::Rewind, ScopeGlobal, command, "Move cursor to playback \nstart position", "Rewind");
    AddCommand("Next frame", Cmd::NextFrame, ScopeGlobal, command, "Show next frame", "Next frame");
    AddCommand("Previous frame", Cmd::PreviousFrame, ScopeGlobal, command, "Show previous frame", "Previous frame");
    AddCommand("Title track settings...", Cmd::TitleTrackSettings, ScopeGlobal, command, "Change title track settings",
               "Title track settings");
    AddCommand("Settings...", Cmd::Settings, ScopeGlobal, command, "Change settings of the project", "Settings");
    AddCommand("Screen size settings...", Cmd::ScreenSize, ScopeGlobal, command,
               "Initial set of the frame \nwidth/height", "Set screen size");

    // These two categories are passed as plain literals, which convert to QString at the call.
    AddCommand("Customize keyboard...", Cmd::CustomizeKeyboard, ScopeGlobal, "Tools", "Customize keyboard shortcuts",
               "Set shortcuts");
    AddCommand("About Strovander...", Cmd::AppAbout, ScopeGlobal, "Help",
               "Display program information, \nversion number and copyright", "About");

    const QString headers = QStringLiteral("(Local) Tracks Status View");
    // Local commands give no short name, so AddCommand's default leaves it empty: their tooltip is
    // empty, or just " - " and the key when one is bound.
    AddCommand("Name...", Cmd::TrackName, ScopeTrackHeaders, headers, "Set track name");
    AddCommand("Move up", Cmd::TrackMoveUp, ScopeTrackHeaders, headers, "Move up track");
    AddCommand("Move down", Cmd::TrackMoveDown, ScopeTrackHeaders, headers, "Move down track");
    AddCommand("Solo", Cmd::TrackSolo, ScopeTrackHeaders, headers, "Set track solo state");
    AddCommand("Mute", Cmd::TrackMute, ScopeTrackHeaders, headers, "Set track mute state");
    AddCommand("Enable all tracks", Cmd::TrackEnableAll, ScopeTrackHeaders, headers, "Enable all tracks");
    AddCommand("Properties...", Cmd::TrackProperties, ScopeTrackHeaders, headers, "Set current track properties");

    const QString tracks = QStringLiteral("(Local) Tracks View");
    AddCommand("Delete clip", Cmd::ClipDelete, ScopeTracksView, tracks, "Delete single clip");
    AddCommand("Cut clip", Cmd::ClipCut, ScopeTracksView, tracks, "Delete single clip and put \nit on the Clipboard");
    AddCommand("Copy clip", Cmd::ClipCopy, ScopeTracksView, tracks, "Copy single clip on the \nClipboard");
    AddCommand("Repeat clip...", Cmd::ClipRepeat, ScopeTracksView, tracks, "Repeat current clip");
    AddCommand("Split clip", Cmd::ClipSplit, ScopeTracksView, tracks, "Split clip");
    AddCommand("Select source file in project", Cmd::ClipSelectSameSource, ScopeTracksView, tracks,
               "Select all clips with current \nclip's source file");
    AddCommand("Zoom to clip", Cmd::ClipZoomTo, ScopeTracksView, tracks, "Zoom working area to \nclip size");
    AddCommand("Set range to clip", Cmd::ClipSetRange, ScopeTracksView, tracks, "Zoom range to clip size");
    AddCommand("Expand range to clip", Cmd::ClipExpandRange, ScopeTracksView, tracks,
               "Expand bounds of the range to \nthe clip limits");
    AddCommand("Play", Cmd::ClipPlay, ScopeTracksView, tracks, "Playback current clip");
    AddCommand("Properties...", Cmd::ClipProperties, ScopeTracksView, tracks, "Set properties of the current \nclip");
    AddCommand("Paste", Cmd::ContextPaste, ScopeTracksView, tracks,
               "Paste clipboard content at the \ncurrent mouse position");
    AddCommand("Insert", Cmd::ContextInsert, ScopeTracksView, tracks,
               "Insert clipboard content at the \ncurrent mouse position");

    const QString clipList = QStringLiteral("(Local) Clip Collection");
    AddCommand("Add source file...", Cmd::ClipListAddSourceFile, ScopeClipList, clipList,
               "Add source file to the \nClip Collection");
    AddCommand("Delete", Cmd::SourceDelete, ScopeClipList, clipList, "Delete selected source file \nfrom Clip Collection");
    AddCommand("Select source file in project", Cmd::SourceSelectInProject, ScopeClipList, clipList,
               "Select all clips with current \nsource file");
    AddCommand("Properties...", Cmd::SourceProperties, ScopeClipList, clipList, "Show current source fle properties");

    const QString ruler = QStringLiteral("(Local) Time Line");
    AddCommand("Set current time...", Cmd::SetCurrentTime, ScopeTimeRuler, ruler, "Set current time mark ");
    AddCommand("Set range...", Cmd::SetRange, ScopeTimeRuler, ruler, "Set range's left/right value");

    // The favourites commands use ScopeFavourites, the scope tied to the source tree pane.
    const QString favourites = QStringLiteral("(Local) Favourite Directory List");
    AddCommand("Delete", Cmd::FavouriteDelete, ScopeFavourites, favourites, "Delete selected favourite \ndirectory");
    AddCommand("Duplicate", Cmd::FavouriteDuplicate, ScopeFavourites, favourites,
               "Duplicate selected favourite \ndirectory");
    AddCommand("Properties...", Cmd::FavouriteProperties, ScopeFavourites, favourites,
               "Set properties of the selected \nfavourite directory");
}

void CShortCutManager::SetCurrentTable(const ShortCutArray& table)
{
    // The copy is built in a local table and moved in last, so the current table is only replaced
    // once the whole copy has been made, even when `table` is the current table itself.
    ShortCutArray copy;
    CopyShortCutArray(table, copy);
    m_currentTable = std::move(copy);
}

void CShortCutManager::SetCurrentTable(ShortCutArray&& table)
{
    // Removing nulls keeps the rule FindShortCut relies on: it calls Matches on every entry
    // without a null check.
    std::erase(table, nullptr); // as a copy leaves them out
    m_currentTable = std::move(table);
}

void CShortCutManager::ResetToDefault()
{
    SetCurrentTable(m_defaultTable);
}

const CShortCut* CShortCutManager::FindShortCut(int scope, quint32 key, bool shiftDown, bool ctrlDown) const
{
    // The first match in table order wins, so a later duplicate of the same key in the same scope
    // is never reached.
    for (const auto& shortCut : m_currentTable)
        if (shortCut->Matches(scope, key, shiftDown, ctrlDown))
            return shortCut.get();
    return nullptr;
}

std::optional<ShortCutMatch> CShortCutManager::FindForPane(int paneScope, quint32 key, bool shiftDown,
                                                           bool ctrlDown) const
{
    const CShortCut* found = FindShortCut(paneScope, key, shiftDown, ctrlDown);
    // When the pane's scope is already global there is nothing to fall back to; example: Delete in
    // the tracks view has no ScopeTracksView binding, so the global EditDelete is returned with
    // scope 1.
    if (!found && paneScope != ScopeGlobal)
        found = FindShortCut(ScopeGlobal, key, shiftDown, ctrlDown);
    if (!found)
        return std::nullopt;
    // Only the id and scope leave the manager, so callers hold no pointer into a table that
    // SetCurrentTable or Deserialize could replace.
    return ShortCutMatch{found->commandId, found->scope};
}

std::optional<ShortCutMatch> CShortCutManager::FindForKeyPress(int paneScope, int qtKey,
                                                               Qt::KeyboardModifiers modifiers) const
{
    if (modifiers.testFlag(Qt::AltModifier))
        return std::nullopt;
    // The modifiers are passed along so the mapping can read the key in context; a result of 0
    // means the Qt key has no virtual-key code here.
    const quint32 key = VirtualKeyFromQtKey(qtKey, modifiers);
    if (key == 0)
        return std::nullopt;
    // Shift and Ctrl become plain flags, which Matches then compares exactly: Ctrl + Shift + N
    // does not fire a Ctrl + N binding.
    return FindForPane(paneScope, key, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier));
}

const CShortCut* CShortCutManager::FindFirstShortCut(Cmd::Id commandId) const
{
    // Scope is ignored, so a command bound in several panes shows whichever binding comes first in
    // the table.
    for (const auto& shortCut : m_currentTable)
        if (shortCut->commandId == commandId)
            return shortCut.get();
    return nullptr;
}

QString CShortCutManager::GetKeyText(Cmd::Id commandId) const
{
    const CShortCut* shortCut = FindFirstShortCut(commandId);
    return shortCut ? shortCut->GetKeyText() : QString();
}

const CCommandDescriptor* CShortCutManager::FindCommand(Cmd::Id commandId) const
{
    for (const auto& descriptor : m_catalogue)
        if (descriptor->commandId == commandId)
            return descriptor.get();
    return nullptr;
}

QStringList CShortCutManager::GetCategories() const
{
    QStringList categories;
    // Comparing without letter case means "Edit" and "edit" give one entry, spelt as first met in
    // the catalogue.
    for (const auto& descriptor : m_catalogue)
        if (!categories.contains(descriptor->category, Qt::CaseInsensitive))
            categories.append(descriptor->category);
    // "All Commands" is appended every time, even with an empty catalogue, so the list always has
    // at least one entry.
    categories.append(QString::fromLatin1(kAllCommandsCategory));
    return categories;
}

QString CShortCutManager::GetMenuText(Cmd::Id commandId) const
{
    const CCommandDescriptor* descriptor = FindCommand(commandId);
    if (!descriptor)
        return QString();
    const QString key = GetKeyText(commandId);
    // A Qt menu shows text after a tab as the shortcut column: "New project\tCtrl + N" with the
    // default table.
    return key.isEmpty() ? descriptor->listName : descriptor->listName + QLatin1Char('\t') + key;
}

bool CShortCutManager::GetToolTipText(Cmd::Id commandId, QString& text) const
{
    const CCommandDescriptor* descriptor = FindCommand(commandId);
    if (!descriptor)
        return false;
    const QString key = GetKeyText(commandId);
    // With the default table Copy gives "Copy - Ctrl + Ins"; a local command with no key gives an
    // empty tooltip, yet the result is still true.
    text = key.isEmpty() ? descriptor->shortName : descriptor->shortName + QStringLiteral(" - ") + key;
    return true;
}

bool CShortCutManager::GetStatusText(Cmd::Id commandId, QString& text) const
{
    const CCommandDescriptor* descriptor = FindCommand(commandId);
    if (!descriptor)
        return false;
    const QStringList lines = descriptor->SplitDescription();
    // The two lines are joined with no separator, so any spacing between them comes from the
    // description text itself.
    const QString prompt = lines.at(0) + lines.at(1);
    const QString key = GetKeyText(commandId);
    text = key.isEmpty() ? prompt : prompt + QStringLiteral(" - ") + key;
    return true;
}

void CShortCutManager::Serialize(CArchiveWriter& archive) const
{
    // The count is written as 32 bits first; Deserialize reads it back to know how many 20-byte
    // records follow.
    archive.WriteUInt32(static_cast<quint32>(m_currentTable.size()));
    for (const auto& shortCut : m_currentTable)
        shortCut->Serialize(archive);
}

bool CShortCutManager::Deserialize(CArchiveReader& archive)
{
    // Records are gathered into a local table, so an exception part way leaves the current table
    // untouched.
    ShortCutArray table;
    try {
        const quint32 count = archive.ReadUInt32();
        // The count is checked against the remaining bytes before reserve uses it, so a corrupt
        // count cannot ask for more memory than the data could fill.
        archive.CheckCount(count, CShortCut::kRecordSize);
        table.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            auto shortCut = std::make_unique<CShortCut>();
            // Each record is read in full even when it is dropped below, so the next record starts
            // at the right byte.
            shortCut->Deserialize(archive);
            // Invalid records are dropped without stopping the load: three stored records with one
            // scope of 9 give a table of two.
            if (shortCut->IsValid())
                table.push_back(std::move(shortCut));
        }
    } catch (const CArchiveException&) {
        return false;
    }
    // The move happens only after every record was read, so success is all or nothing.
    m_currentTable = std::move(table);
    return true;
}

/*
 * Keeps a table of command handlers keyed by target and command id, and builds the menu bar and
 * toolbar whose actions run them. Each action carries its command id, target and own text as
 * properties. Triggering it resolves a handler for that target, falling back to the frame's, and
 * runs it only when enabled. Menus recompute text, prompts, check marks and enabling each time
 * they open. Toolbar actions are refreshed by the idle timer once StartIdleUpdates runs.
 * Recent-file items sit before the first separator after the File menu's marker, so they appear
 * only after BuildMenuBar.
 */
#include "shell/CommandRouter.h"

#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "shell/CommandRules.h"
#include "shell/CommandState.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <array>

namespace {

// Property names stored on each command QAction. An action without the id property, such as a
// separator or a submenu entry, is not a command.
const char* const kIdProperty = "strovanderCommandId";
const char* const kTargetProperty = "strovanderCommandTarget";
const char* const kTextProperty = "strovanderCommandText";
const char* const kToolBarProperty = "strovanderToolBarButton";

// The recent-file section of the File menu sits where this marker is.
constexpr Cmd::Id kRecentFilesMarker = 0xFFFFFFFF;
// Id 0 in a layout or button list means a separator, so 0 cannot be placed there as a command.
constexpr Cmd::Id kSeparator = 0;

struct MenuItemEntry
{
    Cmd::Id id;
    const char* text; // the item's own text, used while the catalogue has none for it
};

struct MenuEntry
{
    const char* title;
    std::vector<MenuItemEntry> items;
};

// Built once, on first use. The array has MenuCount entries, so a position here is the same index
// Menu() and BuildMenuBar use, for example MenuFile and MenuView.
const std::array<MenuEntry, CCommandRouter::MenuCount>& MenuLayout()
{
    using namespace Cmd;
    static const std::array<MenuEntry, CCommandRouter::MenuCount> layout = {{
        {"&File",
         {{FileNew, "New project"},
          {FileOpen, "Open project..."},
          {FileSave, "Save project"},
          {FileSaveAs, "Save project As..."},
          {kSeparator, nullptr},
          {AddSourceFile, "Add source file..."},
          {ImportProject, "Import Zorbel project..."},
          {kSeparator, nullptr},
          {kRecentFilesMarker, nullptr},
          {kSeparator, nullptr},
          {AppExit, "Exit"}}},
        {"&Edit",
         {{Undo, "Undo"},
          {Redo, "Redo"},
          {kSeparator, nullptr},
          {EditDelete, "Delete"},
          {EditCut, "Cut"},
          {EditCopy, "Copy"},
          {EditPaste, "Paste"},
          {SplitClip, "Split clip"},
          {EditInsert, "Insert"},
          {kSeparator, nullptr},
          {SelectAll, "Select all"},
          {DeselectAll, "Deselect all"},
          {InvertSelection, "Invert selection"}}},
        {"&View",
         {{ViewProjectViewer, "Show Project Viewer"},
          {ViewClipCollectionBar, "Show Clip Collection Bar"},
          {kSeparator, nullptr},
          {TimeInMilliseconds, "Time in miliseconds"},
          {TimeInFrames, "Time in frames"},
          {TimeInSmpte, "Time in SMPTE"},
          {kSeparator, nullptr},
          {ZoomIn, "Zoom in"},
          {ZoomOut, "Zoom out"},
          {ZoomToProject, "Zoom to project"},
          {ZoomToRange, "Zoom to range"}}},
        {"&Command",
         {{Play, "Play"},
          {Stop, "Stop"},
          {Rewind, "Rewind"},
          {NextFrame, "Next frame"},
          {PreviousFrame, "Previous frame"},
          {kSeparator, nullptr},
          {TitleTrackSettings, "Title track settings..."},
          {Settings, "Settings..."},
          {ScreenSize, "Screen size settings..."}}},
        {"&Tools", {{CustomizeKeyboard, "Customize keyboard..."}}},
        {"&Help", {{AppAbout, "About Strovander..."}}},
    }};
    return layout;
}

// Toolbar button names, the tooltip when the catalogue has none.
QString ToolBarButtonText(Cmd::Id id)
{
    using namespace Cmd;
    // Ids not listed get an empty name; the tooltip then comes only from the catalogue, when it
    // has one.
    switch (id) {
    case FileNew: return QStringLiteral("New project");
    case FileOpen: return QStringLiteral("Open project");
    case FileSave: return QStringLiteral("Save project");
    case FileSaveAs: return QStringLiteral("Save project As");
    case AddSourceFile: return QStringLiteral("Add source file");
    case EditDelete: return QStringLiteral("Delete");
    case EditCopy: return QStringLiteral("Copy");
    case EditCut: return QStringLiteral("Cut");
    case EditPaste: return QStringLiteral("Paste");
    case EditInsert: return QStringLiteral("Insert");
    case SplitClip: return QStringLiteral("Split");
    case Undo: return QStringLiteral("Undo");
    case Redo: return QStringLiteral("Redo");
    case Rewind: return QStringLiteral("Rewind");
    case Play: return QStringLiteral("Play");
    case Stop: return QStringLiteral("Stop");
    case PreviousFrame: return QStringLiteral("Previous frame");
    case NextFrame: return QStringLiteral("Next frame");
    case Settings: return QStringLiteral("Settings");
    case AppAbout: return QStringLiteral("About");
    default: return QString();
    }
}

bool IsRecentFileId(Cmd::Id id)
{
    // Both ends are included, so FileMruLast is still a recent-file id.
    return id >= Cmd::FileMruFirst && id <= Cmd::FileMruLast;
}

// The prompts of commands outside the catalogue.
QString StandardPrompt(Cmd::Id id)
{
    // Only recent-file items have a standard prompt; any other id starts from an empty prompt.
    if (IsRecentFileId(id))
        return QStringLiteral("Open this document");
    return QString();
}

// A QVariant without the property converts to 0, so callers must check isCommand rather than the
// id alone.
Cmd::Id ActionId(const QAction* action, bool* isCommand)
{
    const QVariant value = action->property(kIdProperty);
    *isCommand = value.isValid();
    return value.toUInt();
}

} // namespace

// Separator entries become toolbar separators in FillToolBar, and no action is made for them.
const std::vector<Cmd::Id>& CCommandRouter::ToolBarButtons()
{
    using namespace Cmd;
    static const std::vector<Cmd::Id> buttons = {
        FileNew, FileOpen, FileSave, FileSaveAs, AddSourceFile, kSeparator,
        EditDelete, EditCopy, EditCut, EditPaste, EditInsert, SplitClip, kSeparator,
        Undo, Redo, kSeparator,
        Rewind, Play, Stop, PreviousFrame, NextFrame, kSeparator,
        Settings, AppAbout,
    };
    return buttons;
}

// The idle timer is only connected here; toolbar refreshing starts with StartIdleUpdates. The
// state object is held by reference and must outlive the router.
CCommandRouter::CCommandRouter(ICommandState& state, QObject* parent) : QObject(parent), m_state(state)
{
    connect(&m_idleTimer, &QTimer::timeout, this, &CCommandRouter::RefreshToolBarActions);
}

CCommandRouter::~CCommandRouter() = default;

// Null when no document is open; callers then use the actions' own texts and standard prompts.
const CShortCutManager* CCommandRouter::ShortCuts() const
{
    const CStrovanderDoc* doc = m_state.Document();
    return doc ? doc->GetShortCutManager() : nullptr;
}

// ---- registration

void CCommandRouter::SetHandler(int target, Cmd::Id id, Handler handler, Predicate enable, Predicate check,
                                QObject* owner)
{
    // One id is registered as a range that starts and ends at that id.
    SetRangeHandler(target, id, id, std::move(handler), std::move(enable), std::move(check), owner);
}

// A null handler or a reversed range registers nothing. A registration replaces any entry with the
// same target and id.
void CCommandRouter::SetRangeHandler(int target, Cmd::Id first, Cmd::Id last, Handler handler, Predicate enable,
                                     Predicate check, QObject* owner)
{
    if (!handler || first > last)
        return;
    // The loop stops on id == last before incrementing, so a range ending at the largest id never
    // wraps. Example: 5..7 fills 5, 6 and 7.
    for (Cmd::Id id = first;; ++id) {
        Entry& entry = m_entries[{target, id}];
        entry.handler = handler;
        entry.enable = enable;
        entry.check = check;
        entry.owner = owner;
        // The guard becomes null when the owner dies; the raw copy stays so RemoveOwned can still
        // find the owner's entries.
        entry.ownerRaw = owner;
        if (id == last)
            break;
    }
    // Each registration with an owner adds another destroyed connection. Until the entries are
    // removed, Resolve skips entries whose guarded owner is gone.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this, owner] { RemoveOwned(owner); });
}

void CCommandRouter::RemoveHandler(int target, Cmd::Id id)
{
    // Erasing a key that is not registered does nothing.
    m_entries.erase({target, id});
}

void CCommandRouter::RemoveTarget(int target)
{
    // erase returns the next iterator, so the walk goes on after each removal.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->first.first == target ? m_entries.erase(it) : std::next(it);
}

void CCommandRouter::RemoveOwned(QObject* owner)
{
    // Matched by the raw pointer, since the guarded pointer of a destroyed owner reads null.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.ownerRaw == owner ? m_entries.erase(it) : std::next(it);
}

// ---- state and execution

const CCommandRouter::Entry* CCommandRouter::Resolve(Cmd::Id id, int target, int* resolvedTarget) const
{
    // An entry without an owner is always usable; an entry with an owner is usable only while that
    // owner lives.
    const auto usable = [](const Entry& entry) { return !entry.ownerRaw || !entry.owner.isNull(); };
    // The exact target is tried first, then the frame's entry. Example: an id registered only for
    // TargetFrame and asked for with another target resolves to TargetFrame.
    auto it = m_entries.find({target, id});
    if (it != m_entries.end() && usable(it->second)) {
        if (resolvedTarget)
            *resolvedTarget = target;
        return &it->second;
    }
    // The frame has no further fallback.
    if (target == TargetFrame)
        return nullptr;
    it = m_entries.find({TargetFrame, id});
    if (it != m_entries.end() && usable(it->second)) {
        if (resolvedTarget)
            *resolvedTarget = TargetFrame;
        return &it->second;
    }
    return nullptr;
}

bool CCommandRouter::IsEnabledEntry(const Entry& entry, Cmd::Id id, int target) const
{
    // The command rules and the recent-file count apply only to entries resolved to the frame. A
    // rule that gives no value leaves the decision to the handler.
    if (target == TargetFrame) {
        const std::optional<bool> rule = CommandRules::IsEnabled(id, m_state);
        if (rule && !*rule)
            return false;
        // Example: with two recent files, FileMruFirst and the next id are enabled and the third
        // is not. With none, the placeholder item is disabled.
        if (IsRecentFileId(id) && qsizetype(id - Cmd::FileMruFirst) >= m_recentFiles.size())
            return false;
    }
    // No enable predicate means enabled.
    return !entry.enable || entry.enable(id);
}

bool CCommandRouter::IsKnown(Cmd::Id id, int target) const
{
    // Known means some usable entry exists, directly or through the frame.
    return Resolve(id, target) != nullptr;
}

bool CCommandRouter::IsEnabled(Cmd::Id id, int target) const
{
    int resolved = target;
    const Entry* entry = Resolve(id, target, &resolved);
    // An unknown command is always disabled.
    return entry && IsEnabledEntry(*entry, id, resolved);
}

bool CCommandRouter::IsCheckable(Cmd::Id id, int target) const
{
    int resolved = target;
    const Entry* entry = Resolve(id, target, &resolved);
    if (entry && entry->check)
        return true;
    // The frame's check marks show even before their handlers exist.
    return (!entry || resolved == TargetFrame) && CommandRules::IsChecked(id, m_state).has_value();
}

bool CCommandRouter::IsChecked(Cmd::Id id, int target) const
{
    int resolved = target;
    const Entry* entry = Resolve(id, target, &resolved);
    // A check predicate decides first; otherwise a non-frame entry is unchecked, and frame
    // commands follow the rule or default to unchecked.
    if (entry && entry->check)
        return entry->check(id);
    if (entry && resolved != TargetFrame)
        return false;
    return CommandRules::IsChecked(id, m_state).value_or(false);
}

bool CCommandRouter::Execute(Cmd::Id id, int target)
{
    int resolved = target;
    const Entry* entry = Resolve(id, target, &resolved);
    // Unknown or disabled commands return false without running anything.
    if (!entry || !IsEnabledEntry(*entry, id, resolved))
        return false;
    // The handler may change the registrations (a pane closing), so it runs from a copy.
    const Handler handler = entry->handler;
    handler(id);
    // Emitted after the handler, with the target that actually handled the command.
    emit commandExecuted(id, resolved);
    return true;
}

// ---- actions

QAction* CCommandRouter::NewAction(Cmd::Id id, int target, const QString& text, QObject* parent)
{
    // The own text is stored so later refreshes can fall back to it when the catalogue has no
    // text. The action is owned by parent.
    auto* action = new QAction(text, parent);
    action->setProperty(kIdProperty, QVariant::fromValue(uint(id)));
    action->setProperty(kTargetProperty, target);
    action->setProperty(kTextProperty, text);
    // The connection's context is the router, so triggering ends with the router; the slot runs
    // only while the action still exists.
    QPointer<QAction> guard(action);
    connect(action, &QAction::triggered, this, [this, guard] {
        if (guard)
            OnActionTriggered(guard);
    });
    return action;
}

void CCommandRouter::OnActionTriggered(QAction* action)
{
    bool isCommand = false;
    const Cmd::Id id = ActionId(action, &isCommand);
    // Actions made elsewhere without the id property are ignored.
    if (!isCommand)
        return;
    const int target = action->property(kTargetProperty).toInt();
    // Guarded because a handler may delete the action, for example by closing the pane that owns
    // it.
    QPointer<QAction> guard(action);
    Execute(id, target);
    // A checkable action toggled itself when triggered; its mark follows the rule, not the click.
    if (guard)
        RefreshAction(guard, !guard->property(kToolBarProperty).toBool());
}

void CCommandRouter::RefreshAction(QAction* action, bool menuText)
{
    bool isCommand = false;
    const Cmd::Id id = ActionId(action, &isCommand);
    if (!isCommand)
        return;
    const int target = action->property(kTargetProperty).toInt();
    const QString ownText = action->property(kTextProperty).toString();
    const CShortCutManager* shortCuts = ShortCuts();

    // Menu items take the catalogue's text when it has one, otherwise their own. Toolbar actions
    // keep their text and set only a tooltip.
    if (menuText) {
        const QString catalogueText = shortCuts ? shortCuts->GetMenuText(id) : QString();
        action->setText(catalogueText.isEmpty() ? ownText : catalogueText);
    } else {
        // The tooltip starts from the own text and is then handed to the catalogue.
        QString tip = ownText;
        if (shortCuts)
            shortCuts->GetToolTipText(id, tip);
        action->setToolTip(tip);
    }
    // The status prompt starts from the standard prompt, which is empty except for recent-file
    // items.
    QString prompt = StandardPrompt(id);
    if (shortCuts)
        shortCuts->GetStatusText(id, prompt);
    action->setStatusTip(prompt);

    // Checkability, check mark and enabling are recomputed on every refresh; the mark is set only
    // on checkable actions.
    const bool checkable = IsCheckable(id, target);
    action->setCheckable(checkable);
    if (checkable)
        action->setChecked(IsChecked(id, target));
    action->setEnabled(IsEnabled(id, target));
}

QAction* CCommandRouter::AddMenuItem(QMenu* menu, Cmd::Id id, int target, const QString& text)
{
    QString ownText = text;
    // With no text given, the catalogue's text becomes the own text that later refreshes fall back
    // to.
    if (ownText.isEmpty()) {
        if (const CShortCutManager* shortCuts = ShortCuts())
            ownText = shortCuts->GetMenuText(id);
    }
    QAction* action = NewAction(id, target, ownText, menu);
    menu->addAction(action);
    RefreshAction(action, true);
    return action;
}

void CCommandRouter::RefreshMenu(QMenu* menu)
{
    // A menu may arrive through a guard that has already gone null.
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        // Submenus are refreshed recursively, so every nested command is updated when the top menu
        // opens.
        if (action->menu())
            RefreshMenu(action->menu());
        else
            RefreshAction(action, true);
    }
}

void CCommandRouter::ConnectMenuRefresh(QMenu* menu)
{
    QPointer<QMenu> guard(menu);
    // The guard hands RefreshMenu null once the menu is gone.
    connect(menu, &QMenu::aboutToShow, this, [this, guard] { RefreshMenu(guard); });
}

// ---- menu bar

void CCommandRouter::BuildMenuBar(QMenuBar* bar)
{
    // Forgets earlier menus and recent-file state before building again.
    m_menus.clear();
    m_recentFileActions.clear();
    m_recentFileSeparator = nullptr;
    for (int position = 0; position < MenuCount; ++position) {
        const MenuEntry& entry = MenuLayout()[position];
        QMenu* menu = bar->addMenu(QString::fromLatin1(entry.title));
        m_menus.emplace_back(menu);
        // The marker adds no item. The first separator after it becomes the anchor the recent-file
        // items are inserted before; in File that is the separator above Exit.
        bool recentFilesHere = false;
        for (const MenuItemEntry& item : entry.items) {
            if (item.id == kRecentFilesMarker) {
                recentFilesHere = true;
            } else if (item.id == kSeparator) {
                QAction* separator = menu->addSeparator();
                if (recentFilesHere && !m_recentFileSeparator)
                    m_recentFileSeparator = separator;
            } else {
                QAction* action = NewAction(item.id, TargetFrame, QString::fromLatin1(item.text), menu);
                menu->addAction(action);
            }
        }
        // The View menu adds its track-group items when it opens. This connection comes before the
        // refresh connection below, so Qt runs it first and the new items are refreshed on the
        // same opening.
        if (position == MenuView) {
            QPointer<QMenu> guard(menu);
            connect(menu, &QMenu::aboutToShow, this, [this, guard] {
                if (guard)
                    AddTrackGroupItems(guard);
            });
        }
        ConnectMenuRefresh(menu);
    }
    // Recent files are placed only now that the anchor separator exists; then every menu gets its
    // first refresh.
    RebuildRecentFileItems();
    for (const QPointer<QMenu>& menu : m_menus)
        RefreshMenu(menu);
}

QMenu* CCommandRouter::Menu(int position) const
{
    // Out-of-range positions give null, and so does a menu that has been deleted, through its
    // guard.
    if (position < 0 || position >= int(m_menus.size()))
        return nullptr;
    return m_menus[std::size_t(position)];
}

QAction* CCommandRouter::FindMenuAction(Cmd::Id id) const
{
    // A std::function so the lambda can call itself for submenus. The search is depth-first and
    // returns the first match in menu order.
    std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                if (QAction* found = find(action->menu()))
                    return found;
                continue;
            }
            bool isCommand = false;
            if (ActionId(action, &isCommand) == id && isCommand)
                return action;
        }
        return nullptr;
    };
    for (const QPointer<QMenu>& menu : m_menus) {
        if (menu) {
            if (QAction* found = find(menu))
                return found;
        }
    }
    return nullptr;
}

void CCommandRouter::AddTrackGroupItems(QMenu* viewMenu)
{
    // The items are detected by any action whose id lies in the track-kind range.
    for (QAction* action : viewMenu->actions()) {
        bool isCommand = false;
        const Cmd::Id id = ActionId(action, &isCommand);
        if (isCommand && id >= Cmd::TrackKindFirst && id <= Cmd::TrackKindLast)
            return; // once made, the items stay for the life of the window
    }
    const CStrovanderDoc* doc = m_state.Document();
    if (!doc)
        return;

    // The first track of each kind bit gives the item its group name.
    std::array<const CTrack*, 32> firstTrack{};
    // For each bit, the first track in project order with that bit set. A track with several bits
    // can be first for several of them.
    for (int bit = 16; bit <= 31; ++bit) {
        for (const auto& track : doc->m_state.GetTracks()) {
            if ((track->GetKind() & (quint32(1) << bit)) != 0) {
                firstTrack[std::size_t(bit)] = track.get();
                break;
            }
        }
    }
    bool any = false;
    for (int bit = 16; bit <= 31; ++bit)
        any = any || firstTrack[std::size_t(bit)];
    // No track yet: nothing to add, and no lone separator; the next opening tries again.
    if (!any)
        return;

    // The items go right after the Clip Collection Bar item. Without it, position stays 0 and they
    // go at the top; before is null at the end, and insertAction then appends.
    const QList<QAction*> actions = viewMenu->actions();
    qsizetype position = 0;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        bool isCommand = false;
        if (ActionId(actions[i], &isCommand) == Cmd::ViewClipCollectionBar && isCommand) {
            position = i + 1;
            break;
        }
    }
    QAction* before = position < actions.size() ? actions[position] : nullptr;
    auto* separator = new QAction(viewMenu);
    separator->setSeparator(true);
    viewMenu->insertAction(before, separator);
    // Title group, audio group, video group: descending bit number.
    for (int bit = 31; bit >= 16; --bit) {
        const CTrack* track = firstTrack[std::size_t(bit)];
        if (!track)
            continue;
        // Example: bit 20 gives the id TrackKindBase + 20.
        const Cmd::Id id = Cmd::TrackKindBase + Cmd::Id(bit);
        QAction* action = NewAction(id, TargetFrame, QStringLiteral("Show ") + track->GetGroupName(), viewMenu);
        viewMenu->insertAction(before, action);
    }
}

void CCommandRouter::SetRecentFiles(const QStringList& paths)
{
    // Paths beyond the id range are dropped. Example: a range of 4 ids keeps the first 4 of 6
    // paths.
    const qsizetype capacity = qsizetype(Cmd::FileMruLast - Cmd::FileMruFirst + 1);
    m_recentFiles = paths.mid(0, capacity);
    RebuildRecentFileItems();
}

void CCommandRouter::RebuildRecentFileItems()
{
    QMenu* fileMenu = Menu(MenuFile);
    // Nothing is done before BuildMenuBar has set the anchor separator.
    if (!fileMenu || !m_recentFileSeparator)
        return;
    for (const QPointer<QAction>& action : m_recentFileActions) {
        if (action) {
            fileMenu->removeAction(action);
            // Later: the item may be the one whose handler is running now.
            action->deleteLater();
        }
    }
    m_recentFileActions.clear();
    if (m_recentFiles.isEmpty()) {
        // An empty list shows one placeholder on FileMruFirst, which IsEnabledEntry disables
        // because index 0 is not below the count 0.
        QAction* placeholder = NewAction(Cmd::FileMruFirst, TargetFrame, QStringLiteral("Recent File"), fileMenu);
        fileMenu->insertAction(m_recentFileSeparator, placeholder);
        m_recentFileActions.emplace_back(placeholder);
    }
    for (qsizetype i = 0; i < m_recentFiles.size(); ++i) {
        QString shown = m_recentFiles[i];
        // Ampersands are doubled so they show literally. Example: index 0 and C&D.prj give "&1
        // C&&D.prj", with the digit as the mnemonic.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(shown);
        QAction* action = NewAction(Cmd::FileMruFirst + Cmd::Id(i), TargetFrame, text, fileMenu);
        fileMenu->insertAction(m_recentFileSeparator, action);
        m_recentFileActions.emplace_back(action);
    }
    // The new items are refreshed at once rather than waiting for the menu to open.
    RefreshMenu(fileMenu);
}

// ---- toolbar

QAction* CCommandRouter::CreateToolBarAction(Cmd::Id id, QObject* parent, int target)
{
    // The toolbar property makes refreshes set a tooltip instead of the text. The action is also
    // kept for the idle refresh.
    QAction* action = NewAction(id, target, ToolBarButtonText(id), parent);
    action->setProperty(kToolBarProperty, true);
    m_toolBarActions.emplace_back(action);
    RefreshAction(action, false);
    return action;
}

// Returns the buttons in toolbar order, without the separators.
std::vector<QAction*> CCommandRouter::FillToolBar(QToolBar* toolBar)
{
    std::vector<QAction*> buttons;
    for (Cmd::Id id : ToolBarButtons()) {
        if (id == kSeparator) {
            toolBar->addSeparator();
            continue;
        }
        QAction* action = CreateToolBarAction(id, toolBar);
        toolBar->addAction(action);
        buttons.push_back(action);
    }
    return buttons;
}

void CCommandRouter::RefreshToolBarActions()
{
    // Drop the actions that are gone, then refresh the rest.
    std::erase_if(m_toolBarActions, [](const QPointer<QAction>& action) { return action.isNull(); });
    // The refresh loop walks a copy, so it does not depend on the member list staying unchanged
    // while actions refresh.
    const std::vector<QPointer<QAction>> actions = m_toolBarActions;
    for (const QPointer<QAction>& action : actions) {
        if (action)
            RefreshAction(action, false);
    }
}

void CCommandRouter::StartIdleUpdates(int intervalMs)
{
    // QTimer repeats; calling this while running restarts it with the new interval.
    m_idleTimer.start(intervalMs);
}

void CCommandRouter::StopIdleUpdates()
{
    // Toolbar actions then keep their last state until the next menu-driven or explicit refresh.
    m_idleTimer.stop();
}

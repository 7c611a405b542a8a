#pragma once
// The one place where a command identifier meets its handler and its enable rule.
//
// Menus, toolbar buttons, pane context menus and the keyboard-shortcut dispatch never call a
// handler themselves: they call Execute(id, target), which refuses an id that is unknown or whose
// enable rule says no (returns false), whatever the source. There is no QAction::setShortcut
// anywhere; keys reach Execute through CShortCutDispatcher only.
//
// Targets. A handler is registered for a target: the main frame (TargetFrame, which also stands
// for the application and the document controller), or a pane, named by its shortcut scope
// (ScopeTracksView, ScopeTrackHeaders, ScopeClipList, ScopeTimeRuler, ScopeFavourites). Execute
// looks in the target's table first and then in the frame's, so a pane's key or context command
// reaches the pane and a global one the frame.
//
// Enable rules. Every frame command of the menu bar and toolbar has its rule built in
// (CommandRules, over the ICommandState given at construction). A command is enabled when it has a
// handler AND its built-in rule (if any) AND the rule given with its registration (if any) hold;
// so a command whose handler comes later stays disabled until it is registered. Recent-file ids are
// enabled for the entries SetRecentFiles gave. Check marks: the registration's check rule, else the
// built-in one (time display modes, track groups, the two bars).
//
// How the frame uses it:
//     m_router = std::make_unique<CCommandRouter>(*this /* ICommandState */);
//     m_router->SetHandler(TargetFrame, Cmd::Undo, [this](Cmd::Id) { OnUndo(); });
//     m_router->SetRangeHandler(TargetFrame, Cmd::TimeInMilliseconds, Cmd::TimeInSmpte,
//                               [this](Cmd::Id id) { OnTimeMode(id); });
//     m_router->SetRangeHandler(TargetFrame, Cmd::FileMruFirst, Cmd::FileMruLast,
//                               [this](Cmd::Id id) { OpenRecent(id - Cmd::FileMruFirst); });
//     m_router->BuildMenuBar(menuBar());           // every menu, item and id, in order
//     m_router->SetRecentFiles(paths);            // whenever the list changes
//     for (QAction* a : m_router->FillToolBar(toolBar)) ...   // set the icons, button order
//     m_router->StartIdleUpdates();                // toolbar enable/check/tooltip tick
// A pane's handlers (registered by whoever creates the pane; give the pane as owner so they go
// when it is destroyed):
//     router.SetRangeHandler(ScopeTracksView, Cmd::ContextCommandFirst, Cmd::ContextCommandLast,
//                            [view](Cmd::Id id) { view->OnContextCommand(id); }, {}, {}, view);
// A pane's own context menu may go through the router too (then a disabled item is refused):
//     QAction* a = router.AddMenuItem(menu, Cmd::ClipDelete, ScopeTracksView);  // catalogue text
//     router.RefreshMenu(menu);   // or ConnectMenuRefresh(menu) for a menu kept and reshown
//
// Texts: menu items take the command catalogue's menu text ("Copy\tCtrl + Ins": the key after a
// tab, which QMenu shows right-aligned) when it has one, else their own; toolbar tooltips and
// status prompts come from the catalogue too (GetToolTipText, GetStatusText), read from the
// active document's shortcut manager whenever a menu opens or the idle tick runs.
#include "model/commands/CommandIds.h"
#include "model/commands/ShortCut.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class CShortCutManager;
class ICommandState;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

// The target of a command is a shortcut scope: 1 the frame, 2 to 6 the panes.
inline constexpr int TargetFrame = ScopeGlobal;

class CCommandRouter : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(Cmd::Id)>;
    using Predicate = std::function<bool(Cmd::Id)>;

    // Menu positions in the menu bar.
    enum MenuPosition : int { MenuFile = 0, MenuEdit, MenuView, MenuCommand, MenuTools, MenuHelp, MenuCount };

    // The toolbar's buttons in order; 0 stands for a separator.
    static const std::vector<Cmd::Id>& ToolBarButtons();

    // state is observed and must outlive the router.
    explicit CCommandRouter(ICommandState& state, QObject* parent = nullptr);
    ~CCommandRouter() override;
    CCommandRouter(const CCommandRouter&) = delete;
    CCommandRouter& operator=(const CCommandRouter&) = delete;

    ICommandState& State() const { return m_state; }
    // The active document's shortcut manager, or nullptr.
    const CShortCutManager* ShortCuts() const;

    // ---- registration (a later registration of the same target and id replaces the earlier one)
    // enable and check are optional; owner, when given, removes the registration when destroyed.
    void SetHandler(int target, Cmd::Id id, Handler handler, Predicate enable = {}, Predicate check = {},
                    QObject* owner = nullptr);
    void SetRangeHandler(int target, Cmd::Id first, Cmd::Id last, Handler handler, Predicate enable = {},
                         Predicate check = {}, QObject* owner = nullptr);
    void RemoveHandler(int target, Cmd::Id id);
    void RemoveTarget(int target);

    // ---- state and execution
    // Has a handler for the target (or the frame).
    bool IsKnown(Cmd::Id id, int target = TargetFrame) const;
    bool IsEnabled(Cmd::Id id, int target = TargetFrame) const;
    bool IsChecked(Cmd::Id id, int target = TargetFrame) const;
    // Whether the command has a check mark at all (then its actions are checkable).
    bool IsCheckable(Cmd::Id id, int target = TargetFrame) const;
    // Runs the handler when the command is known and enabled; false (nothing run) otherwise.
    bool Execute(Cmd::Id id, int target = TargetFrame);

    // ---- menus
    // Fills the menu bar with File, Edit, View, Command, Tools and Help and their items; each menu
    // refreshes its items (text, enable, check) when it is about to show. The View menu also gets
    // one "Show ..." item per track group present at its first opening with tracks.
    void BuildMenuBar(QMenuBar* bar);
    QMenu* Menu(int position) const;
    // The menu bar's action of a command (first found), for tests and the frame; nullptr if none.
    QAction* FindMenuAction(Cmd::Id id) const;
    // The recent-file section of the File menu: one item per path (ids FileMruFirst on, text
    // "&n path" with '&' in the path kept literal); none gives the disabled "Recent File" item.
    void SetRecentFiles(const QStringList& paths);
    const QStringList& RecentFiles() const { return m_recentFiles; }

    // An item of any menu wired to Execute(id, target); text empty: the catalogue's menu text.
    QAction* AddMenuItem(QMenu* menu, Cmd::Id id, int target = TargetFrame, const QString& text = QString());
    // Refreshes every item of the menu (and its submenus) that AddMenuItem made.
    void RefreshMenu(QMenu* menu);
    // RefreshMenu whenever the menu is about to show.
    void ConnectMenuRefresh(QMenu* menu);

    // ---- toolbar
    // A button action wired to Execute, refreshed by the idle tick (enable, check, tooltip).
    QAction* CreateToolBarAction(Cmd::Id id, QObject* parent, int target = TargetFrame);
    // Adds ToolBarButtons() to the toolbar; returns the button actions in order (no separators).
    std::vector<QAction*> FillToolBar(QToolBar* toolBar);
    // Refreshes every toolbar action now (the idle tick does this).
    void RefreshToolBarActions();
    void StartIdleUpdates(int intervalMs = 200);
    void StopIdleUpdates();

signals:
    // After a handler ran (the frame may update read-outs).
    void commandExecuted(Cmd::Id id, int target);

private:
    struct Entry
    {
        Handler handler;
        Predicate enable;
        Predicate check;
        QPointer<QObject> owner;     // cleared when the owner is destroyed
        QObject* ownerRaw = nullptr; // identifies the owner's entries while it is being destroyed
    };
    using Key = std::pair<int, Cmd::Id>;

    const Entry* Resolve(Cmd::Id id, int target, int* resolvedTarget = nullptr) const;
    bool IsEnabledEntry(const Entry& entry, Cmd::Id id, int target) const;
    void RemoveOwned(QObject* owner);
    void RefreshAction(QAction* action, bool menuText);
    QAction* NewAction(Cmd::Id id, int target, const QString& text, QObject* parent);
    void OnActionTriggered(QAction* action);
    void AddTrackGroupItems(QMenu* viewMenu);
    void RebuildRecentFileItems();

    ICommandState& m_state;
    std::map<Key, Entry> m_entries;
    std::vector<QPointer<QMenu>> m_menus;
    std::vector<QPointer<QAction>> m_toolBarActions;
    std::vector<QPointer<QAction>> m_recentFileActions;
    QPointer<QAction> m_recentFileSeparator; // the section's items are inserted before it
    QStringList m_recentFiles;
    QTimer m_idleTimer;
};

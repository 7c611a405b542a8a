#pragma once
// The tracks view's commands: its context menus (the clip menu and the empty-space menu) and what
// their items run, the keys of the view's scope (ids Cmd::ContextCommandFirst to ContextCommandLast),
// and the main frame's edit commands carried out on the view's project.
//
// Owned by the tracks view, which forwards its right button and the router's calls. It keeps the
// menu's point, clip and time, fixed when the menu opens, and the hooks through which the clip menu
// reaches beyond the view. The edits themselves are ClipOperations; before one that destroys clips
// it has the view drop its clip pointers. It never runs a command while a drag holds clips, and never
// reads a fixed clip that has left the project since.
#include "model/commands/CommandIds.h"

#include <QPoint>

#include <functional>
#include <memory>

class CFilm;
class CTracksView;
class QMenu;
class QMouseEvent;

class CTracksContextMenu
{
public:
    // What the clip menu reaches beyond the view: the frame sets these (unset: the item does nothing).
    // "Properties..." needs none: the view runs the clip's property dialog itself, with its own
    // neighbour search and scale (CTracksClipProperties).
    struct ClipCommandHooks
    {
        std::function<bool()> canPlayClip;            // a board is ready to play
        std::function<void(const CFilm&)> playClip;   // plays one clip
        std::function<void()> titleTrackSettings;     // the title track settings dialog
    };

    explicit CTracksContextMenu(CTracksView& view) : m_view(view) {}
    CTracksContextMenu(const CTracksContextMenu&) = delete;
    CTracksContextMenu& operator=(const CTracksContextMenu&) = delete;

    void SetClipCommandHooks(ClipCommandHooks hooks) { m_hooks = std::move(hooks); }

    // The right button: the menu at the event's point, then its choice. True when a menu was shown
    // (it took the button's release); the view may be gone by then.
    bool OnRightButtonDown(QMouseEvent* event);
    // The menu of a right click at a client point: fixes the menu point (g_ptCommandPoint too), the
    // clip under it and the menu time for the menu's commands. nullptr when no menu opens there
    // (no document, a drag running, the point at or below the lanes bottom, placing new clips).
    std::unique_ptr<QMenu> CreateContextMenu(QPoint point);
    // A choice from the menu: acts at the point and on the clip fixed when the menu opened.
    void RunMenuCommand(Cmd::Id id);
    // A command from the router: acts at g_ptCommandPoint now.
    void OnContextCommand(Cmd::Id id);
    bool IsContextCommandEnabled(Cmd::Id id) const;
    // The status prompt of a menu item.
    void OnMenuSelect(Cmd::Id id);
    CFilm* GetMenuClip() const { return m_pMenuClip; }
    // The project state was replaced: the fixed clip is gone.
    void ForgetMenuClip() { m_pMenuClip = nullptr; }

    // The main frame's edit commands; x < 0: at the current time, else at that client x.
    void DeleteSelectedClips();
    void CutSelectedClips();
    void CopySelectedClips();
    void PasteClipboard(int x);
    void InsertClipboard(int x);
    void SplitClipsAtTimeMark();

private:
    void RunContextCommand(Cmd::Id id, QPoint point, CFilm* clip);

    CTracksView& m_view;
    QPoint m_menuPoint; // client coordinates
    CFilm* m_pMenuClip = nullptr;
    double m_dMenuTime = 0.0;
    ClipCommandHooks m_hooks;
};

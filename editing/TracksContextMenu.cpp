/*
 * Builds and runs the tracks view's right-click menus and carries out their commands on the view's
 * document. OnRightButtonDown asks CreateContextMenu for a menu, which fixes the menu point, clip
 * and split time in members. After the menu's loop, the chosen action's id goes to RunMenuCommand,
 * which hands the fixed point and clip to RunContextCommand. Router commands reach the same switch
 * through OnContextCommand, with the clip looked up again under g_ptCommandPoint. Each item stores
 * its command id in the action's data, and hovering it shows a status prompt through OnMenuSelect;
 * delete, cut, insert and split first have the view drop its clip pointers.
 */
#include "editing/TracksContextMenu.h"

#include "editing/CommandMenuItem.h"
#include "editing/RepeatClipDlg.h"
#include "editing/TracksView.h"
#include "editing/rules/ClipOperations.h"
#include "model/commands/CommandPoint.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/CommandMenuText.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/Track.h"
#include "playback/BoardPresent.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

bool CTracksContextMenu::OnRightButtonDown(QMouseEvent* event)
{
    // A right click while the left or middle button is held opens no menu, and false leaves the
    // event untaken.
    if (m_view.HeldButtons() & (Qt::LeftButton | Qt::MiddleButton))
        return false;
    std::unique_ptr<QMenu> menu = CreateContextMenu(event->position().toPoint());
    if (!menu)
        return false;
    // The menu runs its own loop: the view may go meanwhile, and the pointer and keys move freely.
    const QPointer<CTracksView> self(&m_view);
    // exec blocks until the menu closes and returns the chosen action, or nullptr when the menu is
    // dismissed.
    QAction* chosen = menu->exec(event->globalPosition().toPoint());
    // Entries without data, such as submenu titles, and disabled items run nothing; true is still
    // returned because a menu was shown.
    if (!self || !chosen || !chosen->isEnabled() || !chosen->data().isValid())
        return true;
    // The id is read before the menu is destroyed, since chosen belongs to the menu.
    const Cmd::Id id = chosen->data().toUInt();
    // The menu is destroyed before the command runs, so a command that opens its own dialog does
    // so with the menu already gone.
    menu.reset();
    RunMenuCommand(id);
    return true;
}

std::unique_ptr<QMenu> CTracksContextMenu::CreateContextMenu(QPoint point)
{
    CStrovanderDoc* doc = m_view.Doc();
    // Cleared first, so a menu that does not open leaves no clip behind from an earlier one.
    m_pMenuClip = nullptr;
    if (!doc || m_view.IsDragInProgress())
        return nullptr;
    // Lanes are laid out before hit-testing, so ClipFromPoint works on the current layout.
    m_view.LayoutLanes();
    m_menuPoint = point;
    // The global point is published as well, so commands routed later through OnContextCommand act
    // where the menu opened.
    g_ptCommandPoint = m_view.mapToGlobal(point);
    CFilm* clip = m_view.ClipFromPoint(point);
    // Below the lanes, or while new clips are being placed, no menu opens; the points are already
    // updated, but the clip is not kept.
    if (point.y() >= m_view.GetLanesBottom() || m_view.IsPlacing())
        return nullptr;
    m_pMenuClip = clip;

    const bool anySelected = doc->m_state.IsAnyClipSelected();
    const bool clipboard = !doc->m_state.GetClipboard().empty();
    // Not parented to the view: the view may be destroyed while the menu's loop runs.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(clip ? QStringLiteral("clipMenu") : QStringLiteral("emptySpaceMenu"));
    // The view is the connection's context, so hover prompts stop if the view is destroyed while
    // the menu is open.
    QObject::connect(menu.get(), &QMenu::hovered, &m_view, [this](QAction* action) {
        if (action->data().isValid())
            OnMenuSelect(action->data().toUInt());
    });

    // Empty space gets adding a source at the point, plus the selection and clipboard commands,
    // each disabled when nothing is selected or the clipboard is empty.
    if (!clip) {
        AddCommandItem(menu.get(), Cmd::ContextAddSourceFile, QStringLiteral("Add source file..."));
        menu->addSeparator();
        AddCommandItem(menu.get(), Cmd::ContextDeleteSelected, QStringLiteral("Delete selected clip(s)"), anySelected);
        AddCommandItem(menu.get(), Cmd::ContextCutSelected, QStringLiteral("Cut selected clip(s)"), anySelected);
        AddCommandItem(menu.get(), Cmd::ContextCopySelected, QStringLiteral("Copy selected clip(s)"), anySelected);
        AddCommandItem(menu.get(), Cmd::ContextPaste, MenuTextOf(Cmd::ContextPaste, "Paste"), clipboard);
        AddCommandItem(menu.get(), Cmd::ContextInsert, MenuTextOf(Cmd::ContextInsert, "Insert"), clipboard);
        return menu;
    }

    QMenu* edit = menu->addMenu(QStringLiteral("Edit"));
    AddCommandItem(edit, Cmd::ClipDelete, MenuTextOf(Cmd::ClipDelete, "Delete clip"));
    AddCommandItem(edit, Cmd::ClipCut, MenuTextOf(Cmd::ClipCut, "Cut clip"));
    AddCommandItem(edit, Cmd::ClipCopy, MenuTextOf(Cmd::ClipCopy, "Copy clip"));
    edit->addSeparator();
    AddCommandItem(edit, Cmd::ContextInsert, MenuTextOf(Cmd::ContextInsert, "Insert"), clipboard);
    edit->addSeparator();
    AddCommandItem(edit, Cmd::ContextDeleteSelected, QStringLiteral("Delete selected clip(s)"), anySelected);
    AddCommandItem(edit, Cmd::ContextCutSelected, QStringLiteral("Cut selected clip(s)"), anySelected);
    AddCommandItem(edit, Cmd::ContextCopySelected, QStringLiteral("Copy selected clip(s)"), anySelected);

    // Split appears only for clips that offer splitting, and is enabled only when the time under
    // the click is one where the clip can be cut; m_dMenuTime keeps that time.
    if (ClipOperations::IsSplitOffered(*clip)) {
        m_dMenuTime = ClipOperations::MenuTimeAt(point.x(), m_view.GetTimeLineWindow());
        AddCommandItem(menu.get(), Cmd::ClipSplit, MenuTextOf(Cmd::ClipSplit, "Split clip"),
                ClipOperations::CanSplitAtMenuTime(*clip, m_dMenuTime));
    }
    // Repeat is offered only when ComputeRepeatLimit allows at least one copy.
    if (ClipOperations::ComputeRepeatLimit(*doc, clip).mostCopies >= 1)
        AddCommandItem(menu.get(), Cmd::ClipRepeat, MenuTextOf(Cmd::ClipRepeat, "Repeat clip..."));
    AddCommandItem(menu.get(), Cmd::ClipSelectSameSource,
            MenuTextOf(Cmd::ClipSelectSameSource, "Select source file in project"));
    QMenu* range = menu->addMenu(QStringLiteral("Range"));
    AddCommandItem(range, Cmd::ClipZoomTo, MenuTextOf(Cmd::ClipZoomTo, "Zoom to clip"));
    AddCommandItem(range, Cmd::ClipSetRange, MenuTextOf(Cmd::ClipSetRange, "Set range to clip"));
    AddCommandItem(range, Cmd::ClipExpandRange, MenuTextOf(Cmd::ClipExpandRange, "Expand range to clip"));
    // Play is enabled only while g_bBoardPresent is set.
    AddCommandItem(menu.get(), Cmd::ClipPlay, MenuTextOf(Cmd::ClipPlay, "Play"), g_bBoardPresent);
    menu->addSeparator();
    AddCommandItem(menu.get(), Cmd::ClipProperties, MenuTextOf(Cmd::ClipProperties, "Properties..."));
    // Title track settings appear only for a clip whose track is a title group.
    if (clip->GetTrack() && clip->GetTrack()->IsTitleGroup()) {
        menu->addSeparator();
        AddCommandItem(menu.get(), Cmd::ContextTitleTrackSettings, QStringLiteral("Title track settings..."));
    }
    return menu;
}

void CTracksContextMenu::RunMenuCommand(Cmd::Id id)
{
    // The fixed clip is taken and cleared before running, so it is used once and a later call
    // finds no leftover clip.
    CFilm* clip = m_pMenuClip;
    m_pMenuClip = nullptr;
    RunContextCommand(id, m_menuPoint, clip);
}

void CTracksContextMenu::OnContextCommand(Cmd::Id id)
{
    // Router commands have no fixed clip: the point is mapped back from the global command point,
    // and the clip under it is looked up now after laying out the lanes.
    const QPoint point = m_view.mapFromGlobal(g_ptCommandPoint);
    m_view.LayoutLanes();
    RunContextCommand(id, point, m_view.ClipFromPoint(point));
}

bool CTracksContextMenu::IsContextCommandEnabled(Cmd::Id id) const
{
    // Falls back to the active document when the view has none; a command is enabled only with a
    // document, model commands allowed by the view, and an id inside the context command range.
    const CStrovanderDoc* doc = m_view.GetDocument() ? m_view.GetDocument() : GetActiveDoc();
    return doc && m_view.ModelCommandsAllowed() && id >= Cmd::ContextCommandFirst && id <= Cmd::ContextCommandLast;
}

void CTracksContextMenu::RunContextCommand(Cmd::Id id, QPoint point, CFilm* clip)
{
    CStrovanderDoc* doc = m_view.Doc();
    // Every case below runs only when its id also passes that range check.
    if (!doc || !IsContextCommandEnabled(id))
        return;
    // A clip that left the project since it was found is not read.
    if (clip && !ClipOperations::FindTrackOfClip(*doc, clip))
        clip = nullptr;
    const bool clipboard = !doc->m_state.GetClipboard().empty();
    const TimeLineWindow window = m_view.GetTimeLineWindow();
    switch (id) {
    case Cmd::ContextDeleteSelected:
        DeleteSelectedClips();
        break;
    case Cmd::ContextCopySelected:
        CopySelectedClips();
        break;
    case Cmd::ContextCutSelected:
        CutSelectedClips();
        break;
    case Cmd::ContextAddSourceFile:
        m_view.AddSourceFileAt(point);
        break;
    case Cmd::ContextPaste:
        if (clipboard)
            PasteClipboard(std::max(0, point.x()));
        break;
    case Cmd::ContextInsert:
        if (clipboard)
            InsertClipboard(std::max(0, point.x()));
        break;
    case Cmd::ClipDelete:
        if (clip) {
            m_view.DropClipPointers();
            ClipOperations::DeleteClip(*doc, clip);
        }
        break;
    case Cmd::ClipCut:
        if (clip) {
            m_view.DropClipPointers();
            ClipOperations::CutClip(*doc, clip);
        }
        break;
    case Cmd::ClipCopy:
        if (clip)
            ClipOperations::CopyClip(*doc, clip);
        break;
    case Cmd::ClipRepeat:
        // The repeat limit is checked again, since the project may have changed after the menu was
        // built.
        if (clip && ClipOperations::ComputeRepeatLimit(*doc, clip).mostCopies >= 1)
            CRepeatClipDlg::RepeatClipWithDialog(&m_view, *doc, clip);
        break;
    case Cmd::ClipSplit:
        if (clip && ClipOperations::IsSplitOffered(*clip)) {
            // The split time is worked out again from this point, because a router command has no
            // menu time fixed for it.
            m_dMenuTime = ClipOperations::MenuTimeAt(point.x(), window);
            if (ClipOperations::CanSplitAtMenuTime(*clip, m_dMenuTime)) {
                m_view.DropClipPointers();
                ClipOperations::SplitClipAtMenuPoint(*doc, clip, m_dMenuTime);
            }
        }
        break;
    case Cmd::ClipSelectSameSource:
        if (clip)
            ClipOperations::SelectClipsOfSameSource(*doc, clip);
        break;
    case Cmd::ClipZoomTo:
        if (clip)
            ClipOperations::ZoomToClip(*doc, clip);
        break;
    case Cmd::ClipSetRange:
        if (clip)
            ClipOperations::SetRangeToClip(*doc, clip);
        break;
    case Cmd::ClipExpandRange:
        if (clip)
            ClipOperations::ExpandRangeToClip(*doc, clip);
        break;
    case Cmd::ClipPlay:
        // Play needs a board, a playClip hook, and either no canPlayClip hook or one that returns
        // true; the view's preview timer is stopped before playing.
        if (clip && g_bBoardPresent && m_hooks.playClip && (!m_hooks.canPlayClip || m_hooks.canPlayClip())) {
            m_view.StopPreviewTimer();
            m_hooks.playClip(*clip);
        }
        break;
    case Cmd::ClipProperties:
        if (clip)
            m_view.OnClipProperties(*clip);
        break;
    case Cmd::ContextTitleTrackSettings:
        // An unset hook leaves the item doing nothing.
        if (m_hooks.titleTrackSettings)
            m_hooks.titleTrackSettings();
        break;
    default:
        break;
    }
}

void CTracksContextMenu::OnMenuSelect(Cmd::Id id)
{
    CStrovanderDoc* doc = m_view.Doc();
    if (!doc || !m_view.window())
        return;
    QString prompt;
    // The shortcut manager's status text comes first; the built-in prompts below cover only ids it
    // gives no text for, and any other id shows Ready.
    if (const CShortCutManager* shortCuts = doc->GetShortCutManager())
        shortCuts->GetStatusText(id, prompt);
    if (prompt.isEmpty()) {
        switch (id) {
        case Cmd::ContextDeleteSelected:
            prompt = QStringLiteral("Delete selected clip(s)");
            break;
        case Cmd::ContextCutSelected:
            prompt = QStringLiteral("Delete selected clip(s) and put it on the Clipboard");
            break;
        case Cmd::ContextCopySelected:
            prompt = QStringLiteral("Copy the selection and put it on the Clipboard");
            break;
        case Cmd::ContextTitleTrackSettings:
            prompt = QStringLiteral("Change title track settings");
            break;
        case Cmd::ContextAddSourceFile:
            prompt = QStringLiteral("Add source file");
            break;
        default:
            prompt = QStringLiteral("Ready");
            break;
        }
    }
    m_view.SetStatus(prompt);
}

// ---- the main frame's edit commands

void CTracksContextMenu::DeleteSelectedClips()
{
    CStrovanderDoc* doc = m_view.Doc();
    // Clip pointers are dropped only once the command is known to run.
    if (!doc || !m_view.ModelCommandsAllowed())
        return;
    m_view.DropClipPointers();
    ClipOperations::DeleteSelectedClips(*doc);
}

void CTracksContextMenu::CutSelectedClips()
{
    CStrovanderDoc* doc = m_view.Doc();
    if (!doc || !m_view.ModelCommandsAllowed())
        return;
    m_view.DropClipPointers();
    ClipOperations::CutSelectedClips(*doc);
}

void CTracksContextMenu::CopySelectedClips()
{
    if (CStrovanderDoc* doc = m_view.Doc(); doc && m_view.ModelCommandsAllowed())
        ClipOperations::CopySelectedClips(*doc);
}

void CTracksContextMenu::PasteClipboard(int x)
{
    CStrovanderDoc* doc = m_view.Doc();
    if (!doc || !m_view.ModelCommandsAllowed())
        return;
    // x < 0 pastes at the document's time mark; otherwise it pastes at the time under that client
    // x.
    const double t = x < 0 ? doc->m_dTimeMark : ClipOperations::PasteTimeAt(x, m_view.GetTimeLineWindow());
    ClipOperations::PasteClipboard(*doc, t);
}

void CTracksContextMenu::InsertClipboard(int x)
{
    CStrovanderDoc* doc = m_view.Doc();
    if (!doc || !m_view.ModelCommandsAllowed())
        return;
    // Insert maps x through InsertTimeAt, not PasteTimeAt, so the same x may give a different time
    // than paste.
    const double t = x < 0 ? doc->m_dTimeMark : ClipOperations::InsertTimeAt(x, m_view.GetTimeLineWindow());
    m_view.DropClipPointers();
    ClipOperations::InsertClipboard(*doc, t);
}

void CTracksContextMenu::SplitClipsAtTimeMark()
{
    CStrovanderDoc* doc = m_view.Doc();
    if (!doc || !m_view.ModelCommandsAllowed())
        return;
    m_view.DropClipPointers();
    // Splits at the document's time mark, whatever the pointer's position.
    ClipOperations::SplitClipsAtTime(*doc, doc->m_dTimeMark);
}

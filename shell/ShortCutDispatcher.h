#pragma once
// Keyboard shortcuts of the main window: every key press that reaches the main window (or one of
// its floating bars) is looked up in the document's shortcut table for the pane under the mouse
// pointer, then among the global shortcuts, and a match runs through the command router, which
// refuses a disabled command. A matched key is consumed, whether or not its command ran; any other
// key goes on to the focused widget unchanged.
//
// Not taken: keys typed while a text field has the focus (QLineEdit, QAbstractSpinBox, QTextEdit,
// QPlainTextEdit that are not read-only, which covers the in-place editors of item views), keys with Alt, key
// releases, keys of dialogs, menus and other windows, keys while a popup is open or while the menu
// bar is walked by keys (it has the focus and a highlighted title: after Alt, or a menu opened by
// keys and closed with Escape).
//
// A menu of the menu bar opened by the mouse and closed with Escape leaves the bar as a mouse user
// expects it, not walked by keys (Qt would leave it so, with nothing on screen to show it): the
// focus goes back to the widget that had it before the click, so the next key is a shortcut again.
//
// Panes are found by their screen rectangles in scope order (tracks view, track headers, clip
// list, time ruler, source tree); the first whose rectangle holds the pointer wins, so a floating
// bar over the tracks view does not take its keys. A pane that is not visible takes no keys.
//
// Use (the frame, after creating its panes; a pane's entry clears itself when it is destroyed):
//     m_dispatcher = std::make_unique<CShortCutDispatcher>(this, *m_router);
//     m_dispatcher->SetPane(ScopeTracksView, tracksView);
//     m_dispatcher->SetPane(ScopeClipList, bar->ClipListWidget());   // when the bar creates it
// The dispatcher installs itself as an application event filter and removes itself when destroyed.
// Each examined key press sets g_ptCommandPoint (model/CommandPoint.h) to the pointer position.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class CCommandRouter;
class QKeyEvent;
class QMenuBar;

class CShortCutDispatcher : public QObject
{
    Q_OBJECT

public:
    // mainWindow and router are observed; the router must outlive the dispatcher.
    CShortCutDispatcher(QWidget* mainWindow, CCommandRouter& router, QObject* parent = nullptr);
    ~CShortCutDispatcher() override;
    CShortCutDispatcher(const CShortCutDispatcher&) = delete;
    CShortCutDispatcher& operator=(const CShortCutDispatcher&) = delete;

    // The pane of a scope (2 to 6); nullptr removes it. Other scopes are ignored.
    void SetPane(int scope, QWidget* pane);
    QWidget* Pane(int scope) const;

    // Where the pointer is read (QCursor::pos by default); tests give their own.
    void SetPointerSource(std::function<QPoint()> source);

    // The scope of the pane whose screen rectangle holds the point (right and bottom edges
    // excluded), in scope order, visible panes only; ScopeGlobal anywhere else.
    int FindShortCutScope(const QPoint& globalPoint) const;
    // Looks the key up for the pane under the pointer and runs its command. True when a shortcut
    // matched (the key is consumed). Text fields and the other exclusions are the caller's test
    // (see eventFilter); this is the lookup itself.
    bool DispatchShortCut(const QKeyEvent& event);
    // Whether a key press delivered to this window should be examined at all.
    bool TakesKeysOf(const QWidget* window) const;
    // A focused widget that keeps typed keys for itself.
    static bool IsTextInput(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kPaneScopes = 5; // scopes 2 to 6

    // The menu bar of the main window that the event went to, else nullptr.
    QMenuBar* FrameMenuBar(QObject* watched) const;
    // Ends the keyboard mode that a closing menu opened by the mouse left on the menu bar.
    void EndMouseMenuWalk();

    QPointer<QWidget> m_mainWindow;
    CCommandRouter& m_router;
    std::array<QPointer<QWidget>, kPaneScopes> m_panes;
    std::function<QPoint()> m_pointer;
    // A menu of the bar opened by the mouse, until a key begins a walk of the bar by keys.
    QPointer<QMenuBar> m_mouseMenuBar;
    QPointer<QWidget> m_focusBeforeMenu;
};

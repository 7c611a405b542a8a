#include "shell/ShortCutDispatcher.h"

#include "model/commands/CommandPoint.h"
#include "model/commands/ShortCutManager.h"
#include "shell/CommandRouter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

CShortCutDispatcher::CShortCutDispatcher(QWidget* mainWindow, CCommandRouter& router, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_router(router), m_pointer([] { return QCursor::pos(); })
{
    qApp->installEventFilter(this);
}

CShortCutDispatcher::~CShortCutDispatcher()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void CShortCutDispatcher::SetPane(int scope, QWidget* pane)
{
    if (scope <= ScopeGlobal || scope > kLastScope)
        return;
    m_panes[std::size_t(scope - ScopeGlobal - 1)] = pane;
}

QWidget* CShortCutDispatcher::Pane(int scope) const
{
    if (scope <= ScopeGlobal || scope > kLastScope)
        return nullptr;
    return m_panes[std::size_t(scope - ScopeGlobal - 1)];
}

void CShortCutDispatcher::SetPointerSource(std::function<QPoint()> source)
{
    m_pointer = source ? std::move(source) : std::function<QPoint()>([] { return QCursor::pos(); });
}

int CShortCutDispatcher::FindShortCutScope(const QPoint& globalPoint) const
{
    for (int scope = ScopeGlobal + 1; scope <= kLastScope; ++scope) {
        const QWidget* pane = Pane(scope);
        // A hidden pane (a closed bar's list, say) does not take the keys pressed where it would lie.
        if (!pane || !pane->isVisible())
            continue;
        const QRect screenRect(pane->mapToGlobal(QPoint(0, 0)), pane->size());
        if (screenRect.contains(globalPoint))
            return scope;
    }
    return ScopeGlobal;
}

bool CShortCutDispatcher::DispatchShortCut(const QKeyEvent& event)
{
    const QPoint point = m_pointer();
    g_ptCommandPoint = point;
    const CShortCutManager* shortCuts = m_router.ShortCuts();
    if (!shortCuts)
        return false;
    const int scope = FindShortCutScope(point);
    const std::optional<ShortCutMatch> match = shortCuts->FindForKeyPress(scope, event.key(), event.modifiers());
    if (!match)
        return false;
    // A global binding found by the fallback goes to the frame even over a pane.
    const int target = match->scope == ScopeGlobal ? TargetFrame : match->scope;
    m_router.Execute(match->commandId, target);
    return true;
}

bool CShortCutDispatcher::TakesKeysOf(const QWidget* window) const
{
    if (!window || !m_mainWindow)
        return false;
    if (window == m_mainWindow)
        return true;
    // A floating bar of the main window; dialogs and menus keep their keys.
    if (!qobject_cast<const QDockWidget*>(window))
        return false;
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
        if (w == m_mainWindow)
            return true;
    }
    return false;
}

bool CShortCutDispatcher::IsTextInput(const QWidget* widget)
{
    if (!widget)
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

QMenuBar* CShortCutDispatcher::FrameMenuBar(QObject* watched) const
{
    auto* bar = qobject_cast<QMenuBar*>(watched);
    return bar && m_mainWindow && bar->window() == m_mainWindow ? bar : nullptr;
}

void CShortCutDispatcher::EndMouseMenuWalk()
{
    QMenuBar* bar = m_mouseMenuBar;
    QWidget* before = m_focusBeforeMenu;
    m_mouseMenuBar = nullptr;
    m_focusBeforeMenu = nullptr;
    if (!bar || !m_mainWindow || m_mainWindow->focusWidget() != bar || QApplication::activePopupWidget())
        return;
    // The bar leaves its keyboard mode when it loses the focus.
    if (before && before != bar && before->window() == m_mainWindow && before->isVisible())
        before->setFocus(Qt::OtherFocusReason);
    else
        bar->clearFocus();
}

bool CShortCutDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (QMenuBar* bar = FrameMenuBar(watched)) {
            if (m_mainWindow->focusWidget() != bar)
                m_focusBeforeMenu = m_mainWindow->focusWidget();
            m_mouseMenuBar = bar;
        }
        return false;
    case QEvent::FocusIn:
        // Escape in a menu hands the focus to the bar for a walk by keys; after a menu the mouse
        // opened, that walk ends as soon as Qt has finished closing the menu.
        if (m_mouseMenuBar && watched == m_mouseMenuBar
            && static_cast<QFocusEvent*>(event)->reason() == Qt::MenuBarFocusReason)
            QMetaObject::invokeMethod(this, [this] { EndMouseMenuWalk(); }, Qt::QueuedConnection);
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    // Key presses arrive first at the window they were typed in, then go on to its focus widget;
    // looking only at the window delivery sees each key once, before any widget does.
    if (!watched->isWindowType())
        return false;
    if (QApplication::activePopupWidget() || QWidget::keyboardGrabber())
        return false;
    const QWindow* window = static_cast<QWindow*>(watched);
    QWidget* topLevel = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate->windowHandle() == window) {
            topLevel = candidate;
            break;
        }
    }
    if (!TakesKeysOf(topLevel))
        return false;
    // A key typed before the walk left by a menu of the mouse has ended ends it first; any other
    // key may begin a walk by keys (Alt), which then keeps the bar's keys.
    if (m_mouseMenuBar && m_mainWindow->focusWidget() == m_mouseMenuBar) {
        EndMouseMenuWalk();
    } else {
        m_mouseMenuBar = nullptr;
        m_focusBeforeMenu = nullptr;
    }
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != topLevel)
        return false;
    const QWidget* focus = topLevel->focusWidget();
    if (IsTextInput(focus) || IsTextInput(QApplication::focusWidget()))
        return false;
    // The menu bar walked by keys keeps its arrows and Enter; a bar that merely holds the focus,
    // with no title highlighted, does not.
    if (const auto* bar = qobject_cast<const QMenuBar*>(focus); bar && bar->activeAction())
        return false;
    return DispatchShortCut(*static_cast<QKeyEvent*>(event));
}

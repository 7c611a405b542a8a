/*
 * Keeps one remembered size per docking situation and puts it back whenever the bar docks, floats
 * or moves to another area. The constructor records the starting situation and sends
 * topLevelChanged and dockLocationChanged to ApplySituation, which applies that situation's
 * minimum and remembered size. resizeEvent stores the sizes the user makes. m_applying is set
 * around ApplySituation's own resizes so resizeEvent does not store them as the user's.
 */
#include "collection/SCBarEx.h"

#include <QMainWindow>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Each dimension is raised on its own: (150, 20) with minimum (33, 32) gives (150, 32).
QSize AtLeast(QSize size, QSize minimum)
{
    return QSize(std::max(size.width(), minimum.width()), std::max(size.height(), minimum.height()));
}

} // namespace

CSCBarEx::CSCBarEx(const QString& title, QWidget* parent) : QDockWidget(title, parent)
{
    m_situation = CurrentSituation();
    connect(this, &QDockWidget::topLevelChanged, this, [this] { ApplySituation(); });
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { ApplySituation(); });
}

QMainWindow* CSCBarEx::Frame() const
{
    return qobject_cast<QMainWindow*>(parentWidget());
}

// A bar with no main window parent, or in no edge area, counts as floating.
CSCBarEx::Situation CSCBarEx::CurrentSituation() const
{
    if (isFloating())
        return Situation::Floating;
    const QMainWindow* frame = Frame();
    if (!frame)
        return Situation::Floating;
    switch (frame->dockWidgetArea(const_cast<CSCBarEx*>(this))) {
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea: return Situation::Vertical;
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea: return Situation::Horizontal;
    default: return Situation::Floating;
    }
}

// Returns a reference so resizeEvent can update the stored size in place; any situation but the
// two docked ones maps to the floating size.
QSize& CSCBarEx::SizeOf(Situation situation)
{
    switch (situation) {
    case Situation::Horizontal: return m_horizontalSize;
    case Situation::Vertical: return m_verticalSize;
    default: return m_floatingSize;
    }
}

QSize CSCBarEx::MinimumSize(Situation situation) const
{
    switch (situation) {
    case Situation::Horizontal: return m_minHorizontal;
    case Situation::Vertical: return m_minVertical;
    default: return m_minFloating;
    }
}

// Stored sizes are raised to the new minimums before they are applied, so none stays below its
// minimum.
void CSCBarEx::SetMinimumSizes(QSize horizontal, QSize vertical, QSize floating)
{
    m_minHorizontal = horizontal;
    m_minVertical = vertical;
    m_minFloating = floating;
    m_horizontalSize = AtLeast(m_horizontalSize, m_minHorizontal);
    m_verticalSize = AtLeast(m_verticalSize, m_minVertical);
    m_floatingSize = AtLeast(m_floatingSize, m_minFloating);
    ApplySituation();
}

void CSCBarEx::SetSizes(QSize horizontal, QSize vertical, QSize floating)
{
    m_horizontalSize = AtLeast(horizontal, m_minHorizontal);
    m_verticalSize = AtLeast(vertical, m_minVertical);
    m_floatingSize = AtLeast(floating, m_minFloating);
    ApplySituation();
}

void CSCBarEx::ApplySituation()
{
    const Situation situation = CurrentSituation();
    // changed is taken before m_situation is overwritten, so OnSituationChanged runs only on a
    // real change and only after the sizes are applied.
    const bool changed = situation != m_situation;
    m_situation = situation;
    m_applying = true;
    const QSize minimum = MinimumSize(situation);
    const QSize wanted = SizeOf(situation);
    if (situation == Situation::Floating) {
        setMinimumSize(minimum);
        resize(wanted);
    } else {
        // Along the row the dock area decides; across it the bar keeps its thickness.
        const bool horizontal = situation == Situation::Horizontal;
        // Docked, only the thickness across the row gets a minimum: a top bar gets (0, minimum
        // height), a left bar (minimum width, 0). resizeDocks then sets that thickness, so wanted
        // (200, 150) docked at the top gives a height of 150.
        setMinimumSize(horizontal ? QSize(0, minimum.height()) : QSize(minimum.width(), 0));
        if (QMainWindow* frame = Frame()) {
            frame->resizeDocks({this}, {horizontal ? wanted.height() : wanted.width()},
                               horizontal ? Qt::Vertical : Qt::Horizontal);
        }
    }
    m_applying = false;
    if (changed)
        OnSituationChanged(situation);
}

void CSCBarEx::OnSituationChanged(Situation situation)
{
    (void)situation;
}

void CSCBarEx::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    // Remember the user's size for the situation the bar is in; our own resizes, a bar that is
    // not shown and a situation change in progress are not the user's.
    if (m_applying || !isVisible() || CurrentSituation() != m_situation)
        return;
    // Floating, both dimensions are stored; docked, only the thickness across the row is stored,
    // held at its minimum, and the other dimension keeps its earlier value.
    QSize& size = SizeOf(m_situation);
    const QSize minimum = MinimumSize(m_situation);
    switch (m_situation) {
    case Situation::Floating: size = AtLeast(event->size(), minimum); break;
    case Situation::Horizontal: size.setHeight(std::max(event->size().height(), minimum.height())); break;
    case Situation::Vertical: size.setWidth(std::max(event->size().width(), minimum.width())); break;
    }
}

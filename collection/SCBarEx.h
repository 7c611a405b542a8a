#pragma once
// A docking bar whose size the user sets by dragging its inner edge, and that remembers one size
// per situation: docked along the top or bottom, docked along the left or right, and floating.
//
// The main window's dock areas do the edge dragging and share a row's length among its bars; this
// class keeps the three sizes, puts the right one back whenever the bar changes situation, and
// holds each situation's minimum size. The frame keeps room for its own panes through their minimum
// sizes, so dragging a bar's inner edge stops there.
#include <QDockWidget>
#include <QSize>

class QMainWindow;

class CSCBarEx : public QDockWidget
{
    Q_OBJECT

public:
    enum class Situation { Horizontal, Vertical, Floating };

    CSCBarEx(const QString& title, QWidget* parent = nullptr);

    // Docked at the top or bottom: horizontal; at the left or right: vertical.
    Situation CurrentSituation() const;

    QSize HorizontalSize() const { return m_horizontalSize; }
    QSize VerticalSize() const { return m_verticalSize; }
    QSize FloatingSize() const { return m_floatingSize; }
    // Sizes are held at least at their situation's minimum; the one of the current situation is
    // applied at once.
    void SetSizes(QSize horizontal, QSize vertical, QSize floating);

    QSize MinimumSize(Situation situation) const;
    void SetMinimumSizes(QSize horizontal, QSize vertical, QSize floating);

    // The main window that docks the bar (its parent while docked); nullptr when none.
    QMainWindow* Frame() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A new situation: its minimum and its remembered size are applied.
    virtual void OnSituationChanged(Situation situation);

private:
    void ApplySituation();
    QSize& SizeOf(Situation situation);

    QSize m_horizontalSize{200, 200};
    QSize m_verticalSize{200, 200};
    QSize m_floatingSize{200, 200};
    QSize m_minHorizontal{33, 32};
    QSize m_minVertical{33, 32};
    QSize m_minFloating{37, 32};
    Situation m_situation = Situation::Floating;
    bool m_applying = false; // our own resizes are not the user's
};

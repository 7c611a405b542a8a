#pragma once
// The caption of a docked CSCBarG: a gripper of two raised lines along the bar's leading edge and
// an 11 x 11 hide button at its start. Presses outside the button drag the bar as its dock area
// lets them; a click on the button hides the bar.
#include <QRect>
#include <QWidget>

class QDockWidget;

class CBarGripper : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGripperSize = 12;
    static constexpr int kButtonSize = 11;

    explicit CBarGripper(QDockWidget* bar);

    // Gives a bar a gripper that stands in for its caption while it is docked (along the bar's left
    // side when docked at the top or bottom, along its top at the left or right); floating, the bar
    // has its window frame instead. The hide button hides the bar.
    static CBarGripper* Attach(QDockWidget& bar);
    // Puts the gripper in or out of the bar's caption for where the bar is now.
    static void Update(QDockWidget& bar, CBarGripper* gripper);

    // Vertical: the gripper runs down the bar's left side (the bar is docked at the top or bottom).
    bool IsVertical() const;
    QRect HideButtonRect() const;
    bool IsButtonPushed() const { return m_pushed; }
    bool IsButtonRaised() const { return m_raised; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hideRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetButtonLook(bool pushed, bool raised);

    QDockWidget* m_bar;
    bool m_pushed = false;
    bool m_raised = false;
    bool m_pressedOnButton = false;
};

#pragma once
// The spin box of one title region value (left, top, width, height, right or bottom) on the
// Placement page of the Title Track Settings dialog.
//
// It decides nothing itself: an arrow click, a wheel turn or Page Up/Down reports the value it
// would step to (stepped), and each change the user types reports the text (typed); the dialog's
// rules then set the record and the dialog writes the values back. Typing is never refused: up to
// three digits stand as typed until the edit is left, whatever the range.
#include <QSpinBox>

class CRegionSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    static constexpr int kMaxDigits = 3;

    explicit CRegionSpinBox(QWidget* parent = nullptr);
    ~CRegionSpinBox() override;

    // Shows the value within the range without a signal; with keepTyping the text being typed stays.
    void ShowValue(int value, int minimum, int maximum, bool keepTyping = false);

    // The step the arrows take: value + steps x single step, unclamped.
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void stepped(int newValue);
    void typed(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
};

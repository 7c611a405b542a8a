/*
 * A spin box that reports instead of acting: steps go out as stepped with their target value,
 * typing goes out as typed, and ShowValue is how the dialog writes values back without echoing
 * signals.
 */
#include "editing/RegionSpinBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

CRegionSpinBox::CRegionSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setAccelerated(true);
    lineEdit()->setMaxLength(kMaxDigits);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CRegionSpinBox::typed);
}

CRegionSpinBox::~CRegionSpinBox() = default;

void CRegionSpinBox::ShowValue(int value, int minimum, int maximum, bool keepTyping)
{
    // Blocking keeps setRange and setValue from emitting; the typed text is saved first because
    // setValue rewrites the line edit.
    const QSignalBlocker blocker(this);
    const QString typing = lineEdit()->text();
    setRange(minimum, maximum);
    setValue(value);
    if (keepTyping)
        lineEdit()->setText(typing);
    else
        lineEdit()->setText(QString::number(value));
}

void CRegionSpinBox::stepBy(int steps)
{
    // The value itself is left alone: at 10 with single step 1, Page Up (10 steps) reports 20 even
    // above the maximum.
    emit stepped(value() + steps * singleStep());
}

QValidator::State CRegionSpinBox::validate(QString& input, int& pos) const
{
    (void)pos;
    if (input.size() > kMaxDigits)
        return QValidator::Invalid;
    for (const QChar c : input) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return QValidator::Invalid;
    }
    // Out of range is left to the dialog, which brings it into range.
    return input.isEmpty() ? QValidator::Intermediate : QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled CRegionSpinBox::stepEnabled() const
{
    // The arrows are greyed at the range's ends, even though stepBy itself does not clamp.
    if (!isEnabled())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (value() > minimum())
        enabled |= StepDownEnabled;
    if (value() < maximum())
        enabled |= StepUpEnabled;
    return enabled;
}

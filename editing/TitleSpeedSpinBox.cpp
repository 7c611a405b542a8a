#include "editing/TitleSpeedSpinBox.h"

#include "editing/rules/TitleSpeed.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// Enough for "100.00" with blanks around and a few decimals more.
constexpr int kMaxTextLength = 12;
} // namespace

CTitleSpeedSpinBox::CTitleSpeedSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setRange(TitleSpeed::kMinPosition, TitleSpeed::kMaxPosition);
    setSingleStep(1);
    setAccelerated(true);
    // The position follows typed text only when the edit is left.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    lineEdit()->setMaxLength(kMaxTextLength);
}

CTitleSpeedSpinBox::~CTitleSpeedSpinBox() = default;

double CTitleSpeedSpinBox::Speed() const { return TitleSpeed::SpeedFromPosition(value()); }

void CTitleSpeedSpinBox::ShowSpeed(double speed)
{
    const QSignalBlocker blocker(this);
    setValue(TitleSpeed::PositionFromSpeed(speed));
    lineEdit()->setText(textFromValue(value()));
}

void CTitleSpeedSpinBox::ShowEmpty()
{
    const QSignalBlocker blocker(this);
    // Not told to the spin box either: it would take the empty text for one typed, and write its
    // value out again when hidden.
    const QSignalBlocker editBlocker(lineEdit());
    lineEdit()->clear();
}

bool CTitleSpeedSpinBox::IsEmpty() const { return lineEdit()->text().trimmed().isEmpty(); }

void CTitleSpeedSpinBox::TakeTypedText()
{
    const int position = TitleSpeed::PositionFromText(lineEdit()->text());
    if (position != value())
        setValue(position);
    lineEdit()->setText(textFromValue(value()));
}

QString CTitleSpeedSpinBox::Text() const { return lineEdit()->text(); }

void CTitleSpeedSpinBox::showEvent(QShowEvent* event)
{
    const bool empty = IsEmpty();
    QSpinBox::showEvent(event);
    if (empty)
        ShowEmpty();
}

QValidator::State CTitleSpeedSpinBox::validate(QString& input, int& pos) const
{
    (void)pos;
    bool point = false;
    bool digit = false;
    for (const QChar c : input) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c != QLatin1Char(' '))
            return QValidator::Invalid;
    }
    // Any number is taken: one outside the range is held to it when the edit is left.
    return digit ? QValidator::Acceptable : QValidator::Intermediate;
}

void CTitleSpeedSpinBox::fixup(QString& input) const { input = textFromValue(TitleSpeed::PositionFromText(input)); }

QString CTitleSpeedSpinBox::textFromValue(int value) const
{
    return TitleSpeed::FormatTitleSpeed(TitleSpeed::SpeedFromPosition(value));
}

int CTitleSpeedSpinBox::valueFromText(const QString& text) const { return TitleSpeed::PositionFromText(text); }

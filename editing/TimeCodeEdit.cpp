#include "editing/TimeCodeEdit.h"

#include "model/project/TimeBase.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

bool IsSeparator(int position) { return position == 2 || position == 5 || position == 8; }

} // namespace

CTimeCodeEdit::CTimeCodeEdit(QWidget* parent) : QLineEdit(parent)
{
    // Whatever still reaches the edit's own input paths (its paste and insert slots) must keep the
    // form; anything else is turned into a time text by OnTextChanged.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d\\d:[0-5]\\d:[0-5]\\d:\\d\\d\\d")), this));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    setDragEnabled(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QLineEdit::textChanged, this, &CTimeCodeEdit::OnTextChanged);
    QLineEdit::setText(FormatTime(0.0));
}

CTimeCodeEdit::~CTimeCodeEdit() = default;

// ---- values

int CTimeCodeEdit::SelectDigit(int position, bool movingRight)
{
    if (movingRight) {
        if (IsSeparator(position))
            ++position;
        return std::clamp(position, 0, kTextLength - 1);
    }
    if (IsSeparator(position))
        --position;
    return std::clamp(position, 0, kTextLength - 1);
}

double CTimeCodeEdit::StepAt(int position)
{
    static constexpr double kSteps[kTextLength] = {36'000'000.0, 3'600'000.0, 0.0, 600'000.0, 60'000.0, 0.0,
                                                   10'000.0,     1'000.0,     0.0, 100.0,     10.0,     1.0};
    if (position < 0 || position >= kTextLength)
        return 0.0;
    return kSteps[position];
}

double CTimeCodeEdit::ApplyStep(bool add, double value, double step)
{
    if (add) {
        const double result = value + step;
        return result < kMaximum ? result : 0.0;
    }
    const double result = value - step;
    return result < 0.0 ? kMaximum : result;
}

QString CTimeCodeEdit::FormatTime(double ms) { return FormatTimeText(ms); }

double CTimeCodeEdit::ParseTime(const QString& text) { return ParseTimeText(text); }

void CTimeCodeEdit::ZeroBelowHours(QString& text)
{
    for (int i = 3; i < text.size() && i < kTextLength; ++i) {
        if (!IsSeparator(i))
            text[i] = QLatin1Char('0');
    }
}

bool CTimeCodeEdit::IsTimeText(const QString& text)
{
    if (text.size() != kTextLength)
        return false;
    for (int i = 0; i < kTextLength; ++i) {
        const QChar c = text.at(i);
        if (IsSeparator(i) ? c != QLatin1Char(':') : !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    if (text.at(3) > QLatin1Char('5') || text.at(6) > QLatin1Char('5'))
        return false;
    return ParseTime(text) <= kMaximum;
}

QString CTimeCodeEdit::NormalizeTimeText(const QString& text)
{
    if (IsTimeText(text))
        return text;
    const double value = ParseTime(text);
    return FormatTime(std::isfinite(value) ? std::clamp(value, 0.0, kMaximum) : kMaximum);
}

QChar CTimeCodeEdit::ClampDigit(QChar digit) const
{
    switch (m_nCaret) {
    case 0:
        return std::min(digit, QChar(u'2'));
    case 3:
    case 6:
        return std::min(digit, QChar(u'5'));
    default:
        return digit;
    }
}

// ---- text and caret

void CTimeCodeEdit::SetCaret(int position)
{
    m_nCaret = SelectDigit(position, true);
    SelectCaretDigit();
}

void CTimeCodeEdit::SelectCaretDigit()
{
    // Only the field that has the focus shows its digit selected; the others keep the caret for
    // when they get it, so that a dialog of several times shows one selection at most.
    if (IsEmpty())
        return;
    if (hasFocus())
        setSelection(m_nCaret, 1);
    else
        setCursorPosition(m_nCaret);
}

void CTimeCodeEdit::SetTimeText(const QString& text)
{
    const QString normal = NormalizeTimeText(text);
    if (normal != this->text())
        QLineEdit::setText(normal);
    SelectCaretDigit();
}

void CTimeCodeEdit::ShowEmpty()
{
    const QSignalBlocker blocker(this);
    QLineEdit::setText(QString());
}

QString CTimeCodeEdit::TextToEdit() const { return IsEmpty() ? FormatTime(0.0) : text(); }

void CTimeCodeEdit::OnTextChanged(const QString& text)
{
    // The owner's setText, or an input path of the edit itself, may bring any text.
    if (m_bNormalizing || IsTimeText(text))
        return;
    m_bNormalizing = true;
    QLineEdit::setText(NormalizeTimeText(text));
    m_bNormalizing = false;
    SelectCaretDigit();
}

void CTimeCodeEdit::StepValue(bool add, int position)
{
    const double value = ApplyStep(add, ParseTime(text()), StepAt(position));
    SetTimeText(FormatTime(value));
}

void CTimeCodeEdit::TypeDigit(QChar digit)
{
    QString next = TextToEdit();
    next[m_nCaret] = ClampDigit(digit);
    // Hours typed up to 24 or beyond (a units digit above 3 after a tens 2, a tens 2 before such a
    // units digit, any digit below 24 hours) read 24:00:00:000, the most the control holds. Below 20
    // hours every units digit stands as typed.
    if (ParseTime(next) > kMaximum || (next.at(0) == QLatin1Char('2') && next.at(1) >= QLatin1Char('4')))
        next = FormatTime(kMaximum);
    SetTimeText(next);
    m_nCaret = SelectDigit(m_nCaret + 1, true);
    SelectCaretDigit();
}

void CTimeCodeEdit::WriteZero()
{
    QString next = TextToEdit();
    next[m_nCaret] = QLatin1Char('0');
    SetTimeText(next);
}

// ---- events

void CTimeCodeEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_nCaret = kTextLength - 1;
    SelectCaretDigit();
}

void CTimeCodeEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        m_nCaret = SelectDigit(m_nCaret - 1, false);
        SelectCaretDigit();
        return;
    case Qt::Key_Right:
        m_nCaret = SelectDigit(m_nCaret + 1, true);
        SelectCaretDigit();
        return;
    case Qt::Key_Up:
        StepValue(true, m_nCaret);
        return;
    case Qt::Key_Down:
        StepValue(false, m_nCaret);
        return;
    case Qt::Key_Backspace:
        WriteZero();
        m_nCaret = SelectDigit(m_nCaret - 1, false);
        SelectCaretDigit();
        return;
    case Qt::Key_Delete:
        WriteZero();
        m_nCaret = SelectDigit(m_nCaret + 1, true);
        SelectCaretDigit();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The dialog's default button and Cancel.
        event->ignore();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9'))
        TypeDigit(typed.at(0));
    // Every other key, editing shortcuts included, changes nothing.
    event->accept();
}

void CTimeCodeEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept(); // no context menu, no selection paste
        return;
    }
    // The edit's own handling places its cursor under the pointer.
    QLineEdit::mousePressEvent(event);
    m_nCaret = SelectDigit(cursorPosition(), true);
    SelectCaretDigit();
    m_nDragY = event->position().toPoint().y();
    m_bDragging = true;
}

void CTimeCodeEdit::mouseMoveEvent(QMouseEvent* event)
{
    // No default handling: the edit must not extend its selection or start a text drag.
    event->accept();
    if (!m_bDragging)
        return;
    const int y = event->position().toPoint().y();
    // Every 8 pixels of travel is one step, however far the pointer went since the last event.
    while (y - m_nDragY >= kDragStep) {
        StepValue(false, m_nCaret);
        m_nDragY += kDragStep;
    }
    while (m_nDragY - y >= kDragStep) {
        StepValue(true, m_nCaret);
        m_nDragY -= kDragStep;
    }
}

void CTimeCodeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept(); // the middle button would paste the selection here
        return;
    }
    m_bDragging = false;
    QLineEdit::mouseReleaseEvent(event);
    SelectCaretDigit();
}

void CTimeCodeEdit::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CTimeCodeEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void CTimeCodeEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text counts as typed: its digits overwrite one by one, everything else is dropped.
    const QString committed = event->commitString();
    for (const QChar c : committed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            TypeDigit(c);
    }
    event->accept();
}

void CTimeCodeEdit::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }

void CTimeCodeEdit::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }

void CTimeCodeEdit::dropEvent(QDropEvent* event) { event->ignore(); }

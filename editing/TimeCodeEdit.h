#pragma once
// A one-line edit for a time in the fixed twelve-character form hh:mm:ss:mmm, used by every dialog
// that shows a time.
//
// Nothing is ever inserted or deleted: one digit is the caret, shown selected while the control
// has the focus (a dialog of several times shows one selection at most); typing overwrites it and
// moves to the next, Left and Right move between digits, Up and Down step the value at the caret
// digit (with carry, wrapping at 0 and 24 hours), Backspace and Delete write a 0, and dragging the
// mouse up or down over the control steps the caret digit once per 8 pixels.
//
// The text is always a time text of twelve characters no later than 24:00:00:000, whatever reaches
// the control: typed digits are held to their places' limits, and text from outside (setText by
// the owner, paste, drops, input methods) is either refused or turned into the nearest such text.
// Owners read and write it as a string and clamp it in their textChanged handlers. The one other
// text is none at all: an owner whose field does not apply (and is disabled) shows it empty with
// ShowEmpty, until it sets a time again; a digit typed into an empty field starts from 0.
#include <QLineEdit>
#include <QString>

class CTimeCodeEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int kTextLength = 12;
    static constexpr int kDragStep = 8;              // pixels of vertical travel per step
    static constexpr double kMaximum = 86'400'000.0; // 24 hours

    explicit CTimeCodeEdit(QWidget* parent = nullptr);
    ~CTimeCodeEdit() override;

    // The caret digit (0 to 11, never a separator at 2, 5 or 8), selected while the control has the focus.
    int GetCaret() const { return m_nCaret; }
    // Makes the digit at position, moved off a separator to the right, the caret.
    void SetCaret(int position);
    bool IsDragging() const { return m_bDragging; }

    // Sets the text (made a valid time text, see the class comment) keeping the selected digit.
    void SetTimeText(const QString& text);
    // The same for owners that set the text as on any line edit, so that even the first textChanged
    // carries the time text. (A call through a QLineEdit pointer is put right just after.)
    void setText(const QString& text) { SetTimeText(text); }
    void SetTime(double ms) { SetTimeText(FormatTime(ms)); }
    // No time shown, without a textChanged (nothing was typed); reads as 0.
    void ShowEmpty();
    bool IsEmpty() const { return text().isEmpty(); }
    double GetTime() const { return ParseTime(text()); }

    // Position adjustment: moving right, a separator moves to the next position and 12 (past the
    // end) becomes 11; moving left, a separator moves to the previous position and anything below
    // 1 becomes 0.
    static int SelectDigit(int position, bool movingRight);
    // The value Up adds at a position (0 at a separator).
    static double StepAt(int position);
    // Adding: value + step, or 0 when that is not below the maximum. Subtracting: value - step, or
    // the maximum itself when that is below 0.
    static double ApplyStep(bool add, double value, double step);
    // Up (add) or Down at a position: the text becomes the stepped value, the caret stays.
    void StepValue(bool add, int position);
    // The digit typed at the caret, held to its place: hours tens at most '2', minutes and seconds
    // tens at most '5', every other place as typed.
    QChar ClampDigit(QChar digit) const;
    // Minutes, seconds and milliseconds to 0.
    static void ZeroBelowHours(QString& text);
    // As FormatTimeText and ParseTimeText.
    static QString FormatTime(double ms);
    static double ParseTime(const QString& text);
    // A text of the form the control holds: twelve characters, digits with ':' at 2, 5 and 8, minutes
    // and seconds below 60, no later than the maximum.
    static bool IsTimeText(const QString& text);
    // The nearest such text: the text's value (read as ParseTime does) held within 0 and the maximum.
    static QString NormalizeTimeText(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Writes a typed digit over the caret's digit and moves right.
    void TypeDigit(QChar digit);
    // Writes '0' over the caret's digit (Backspace and Delete).
    void WriteZero();
    void SelectCaretDigit();
    // The text a digit is written into: the time shown, or 0 when the field is empty.
    QString TextToEdit() const;
    void OnTextChanged(const QString& text);

    int m_nCaret = 0;
    int m_nDragY = 0;
    bool m_bDragging = false;
    bool m_bNormalizing = false;
};

#pragma once
// The maximum-speed edit and its spin of both title dialogs in one control: the position is the
// speed in hundredths of a pixel per field (1 to 10000), the text the speed as "%5.2f".
//
// Typed text is taken when the edit is left (or by TakeTypedText), held to the speed range before
// it becomes a position, and then shown in the "%5.2f" form; valueChanged tells of a new position,
// from the arrows or from taken text. A slide show shows the control empty (ShowEmpty), and it
// stays empty when its dialog is shown (a spin box writes its value out again then).
#include <QSpinBox>

class CTitleSpeedSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit CTitleSpeedSpinBox(QWidget* parent = nullptr);
    ~CTitleSpeedSpinBox() override;

    double Speed() const;
    // Position and text of the speed (held to its range), without a signal.
    void ShowSpeed(double speed);
    // An empty text; the position stays.
    void ShowEmpty();
    bool IsEmpty() const;
    // What leaving the edit does: the text becomes the position and is written again.
    void TakeTypedText();
    // The text as it stands (typed or written).
    QString Text() const;

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    void showEvent(QShowEvent* event) override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
};

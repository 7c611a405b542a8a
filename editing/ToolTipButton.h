#pragma once
// A push button that carries its own tooltip: the navigation strip's zoom buttons.
#include <QPushButton>
#include <QString>

class CToolTipButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CToolTipButton(const QString& text = QString(), QWidget* parent = nullptr);

    // The tip from a command prompt of the form "status text\ntip": everything before the first
    // line feed ("Zoom in\nZoom in" gives "Zoom in"); a prompt without one is used whole.
    void SetTipText(const QString& prompt, bool activate = true);
    const QString& TipText() const { return m_tipText; }
    bool IsTipActive() const { return m_tipActive; }

    // The part of a prompt before its first line feed.
    static QString TipFromPrompt(const QString& prompt);

private:
    QString m_tipText;
    bool m_tipActive = false;
};

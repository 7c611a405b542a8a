#pragma once
// A static text that carries its own tooltip: the read-outs of the information view and the
// labels of the Project Viewer bar.
#include <QLabel>
#include <QString>

class QFontMetrics;

class CToolTipStatic : public QLabel
{
    Q_OBJECT

public:
    explicit CToolTipStatic(const QString& text = QString(), QWidget* parent = nullptr);

    // The tip shown while the pointer rests on the text; an inactive tip keeps its text but shows
    // nothing. A second call replaces the text of the first.
    void SetTipText(const QString& text, bool activate = true);
    const QString& TipText() const { return m_tipText; }
    bool IsTipActive() const { return m_tipActive; }

    // The width of the widest time text of two-digit hours in a font (every digit the font's
    // widest), so that a read-out sized by it holds every such time whole.
    static int WidestTimeTextWidth(const QFontMetrics& metrics);

private:
    QString m_tipText;
    bool m_tipActive = false;
};

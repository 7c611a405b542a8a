#pragma once
// The scroll bar under the source preview that chooses a movie's frame: 0 to frame count - 1, a
// line is one frame, a page 1 frame below 11 frames and 10 from 11 on. Every scroll sends the
// frame it lands on to frameChosen, also when it stays where it was.
#include <QScrollBar>

class CFrameScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    static constexpr int kControlId = 1475;

    explicit CFrameScrollBar(QWidget* parent = nullptr);

    // Range 0 to count - 1 (nothing for a count below 1), position 0.
    void SetFrameCount(int count);
    int GetFrameCount() const { return m_nFrameCount; }

signals:
    void frameChosen(int frame);

private:
    int m_nFrameCount = 0;
};

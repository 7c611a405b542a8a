#pragma once
// A docking bar's state and window rectangle (screen coordinates), stored as one settings value:
// the state as a 32-bit number, then left, top, right and bottom, 20 bytes in all.
#include <QtGlobal>

class CArchiveReader;
class CArchiveWriter;

class CDockPlateState
{
public:
    static constexpr quint32 kFloating = 0;
    static constexpr quint32 kDocked = 1;
    static constexpr quint32 kHidden = 2;
    static constexpr qsizetype kStoredSize = 20;

    CDockPlateState() = default; // docked, empty rectangle
    CDockPlateState(quint32 dockState, qint32 left, qint32 top, qint32 right, qint32 bottom)
        : m_dwDockState(dockState), m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    // A state the bars know and a rectangle that is not inside out.
    bool IsValid() const;

    void Serialize(CArchiveWriter& archive) const;
    // False, and nothing changed, when fewer than 20 bytes remain or what they hold is not valid.
    bool Serialize(CArchiveReader& archive);

    friend bool operator==(const CDockPlateState&, const CDockPlateState&) = default;

    quint32 m_dwDockState = kDocked;
    qint32 m_left = 0;
    qint32 m_top = 0;
    qint32 m_right = 0;
    qint32 m_bottom = 0;
};

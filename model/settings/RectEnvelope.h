#pragma once
// A rectangle as a settings value: left, top, right and bottom, four 32-bit integers.
#include <QtGlobal>

class CArchiveReader;
class CArchiveWriter;

class CRectEnvelope
{
public:
    static constexpr qsizetype kStoredSize = 16;

    CRectEnvelope() = default; // 0, 0, 0, 0
    CRectEnvelope(qint32 left, qint32 top, qint32 right, qint32 bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    // Loading throws CArchiveException when fewer than 16 bytes remain and then leaves the
    // rectangle as it was.
    void Serialize(CArchiveWriter& archive) const;
    void Serialize(CArchiveReader& archive);

    qint32 m_left = 0;
    qint32 m_top = 0;
    qint32 m_right = 0;
    qint32 m_bottom = 0;
};

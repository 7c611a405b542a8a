#pragma once
// A colour as a settings value: the three bytes red, green, blue of a 0x00BBGGRR colour.
#include <QtGlobal>

class CArchiveReader;
class CArchiveWriter;

class CColorEnvelope
{
public:
    static constexpr qsizetype kStoredSize = 3;

    CColorEnvelope() = default; // black
    explicit CColorEnvelope(quint32 colour) : m_crColor(colour & 0x00FFFFFF) {}

    quint32 GetColor() const { return m_crColor; }

    // Red, green, blue. Loading throws CArchiveException when fewer than three bytes remain and then
    // leaves the colour as it was.
    void Serialize(CArchiveWriter& archive) const;
    void Serialize(CArchiveReader& archive);

private:
    quint32 m_crColor = 0;
};

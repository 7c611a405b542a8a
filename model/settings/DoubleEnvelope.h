#pragma once
// A double as a settings value: its eight IEEE-754 bytes, little-endian.
#include <QtGlobal>

class CArchiveReader;
class CArchiveWriter;

class CDoubleEnvelope
{
public:
    static constexpr qsizetype kStoredSize = 8;

    CDoubleEnvelope() = default; // 0.0
    explicit CDoubleEnvelope(double value) : m_dValue(value) {}

    double GetValue() const { return m_dValue; }

    // Loading throws CArchiveException when fewer than eight bytes remain and then leaves the value
    // as it was. Any bit pattern is taken, NaN included: callers check what they use.
    void Serialize(CArchiveWriter& archive) const;
    void Serialize(CArchiveReader& archive);

private:
    double m_dValue = 0.0;
};

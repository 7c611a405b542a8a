#pragma once
// A frame of a source by its time, as a key of the flat tables that the thumbnail requests look
// frames up in: times are compared by value (-0.0 is 0.0; a time that is not a number matches none).
#include "platform/FlatTable.h"

#include <QtGlobal>

#include <cstring>

class CSrc;

struct FrameKey
{
    const CSrc* source = nullptr;
    double time = 0.0;
    bool operator==(const FrameKey& other) const { return source == other.source && time == other.time; }
};

struct FrameKeyTraits
{
    static FrameKey Empty() { return {}; }
    static quint64 Hash(const FrameKey& key)
    {
        const double time = key.time == 0.0 ? 0.0 : key.time; // -0.0 as 0.0
        quint64 bits = 0;
        std::memcpy(&bits, &time, sizeof bits);
        return (quint64(reinterpret_cast<quintptr>(key.source)) + bits * 0xC2B2AE3D27D4EB4Full) * 0x9E3779B97F4A7C15ull;
    }
};

template <typename Value>
using CFrameKeyTable = CFlatTable<FrameKey, Value, FrameKeyTraits>;

#pragma once
// Turns decoded FFmpeg frames into packed 24-bit R, G, B rows of a given size. Each user keeps its
// own converter: the scaling context is per object, so threads never share one.
#include "components/Component.h"

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

class CFrameConverter
{
public:
    CFrameConverter() = default;
    ~CFrameConverter();
    CFrameConverter(const CFrameConverter&) = delete;
    CFrameConverter& operator=(const CFrameConverter&) = delete;

    // width x height x 3 bytes, top row first, the frame scaled when its size differs.
    HRESULT ToRgb24(const AVFrame& frame, int width, int height, std::vector<std::uint8_t>& out);

private:
    SwsContext* m_sws = nullptr;
};

#pragma once
// Turns decoded FFmpeg frames into packed 24-bit R, G, B rows of a given size. Each user keeps its
// own converter: the scaling contexts are per object, so threads never share one.
#include "components/AreaDownscaler.h"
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

    // The frame reduced to width x height (no larger than the frame) by area-weighted averaging,
    // into rows of stride bytes. The frame is turned into R, G, B a band of rows at a time, with the
    // scaler's fast conversion, and each band is averaged at once: no full-size picture is made.
    HRESULT ToAreaReducedRgb24(const AVFrame& frame, int width, int height, std::uint8_t* out, int stride);

    // Rows converted at a time by ToAreaReducedRgb24: a multiple of every chroma subsampling.
    static constexpr int kBandRows = 32;

private:
    // A band converter and what it was last set up for (its colour tables are made only then).
    struct BandConverter
    {
        SwsContext* sws = nullptr;
        int width = 0;
        int rows = 0;
        int format = -1;
        int colourSpace = -1;
        bool fullRange = false;
    };
    // Ready for rows x the frame's width in source format; false when the scaler refuses.
    static bool Prepare(BandConverter& band, const AVFrame& frame, int source, bool fullRange, int rows);

    SwsContext* m_sws = nullptr;
    BandConverter m_bands;    // bands of kBandRows
    BandConverter m_lastBand; // the shorter last band
    std::vector<std::uint8_t> m_band;
    CAreaDownscaler m_downscaler;
};

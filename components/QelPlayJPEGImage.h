#pragma once
// A compressed movie frame: the JPEG data of one frame of a Motion-JPEG movie.
#include "components/Component.h"

#include <cstdint>
#include <vector>

class IQelPlayYCrCbImage;

class IQelPlayJPEGImage : public IComponent
{
public:
    // Decodes the JPEG data into the image at the size given with the data (the movie's frame size);
    // a picture of another size is scaled to it. Fails, leaving the image as it was, when no data is
    // held or the data does not decode.
    virtual HRESULT Decompress(IQelPlayYCrCbImage* image) = 0;

    // Filled by the movie player: the frame's data as stored in the movie, starting with the JPEG
    // start-of-image marker (the Huffman tables may be absent, as Motion-JPEG allows), and the frame
    // size to decode to (both at least 1).
    virtual HRESULT SetJPEGData(std::vector<std::uint8_t> data, int width, int height) = 0;
    // Copies the data held; fails while there is none.
    virtual HRESULT GetJPEGData(std::vector<std::uint8_t>* data) = 0;
};

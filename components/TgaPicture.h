#pragma once
// TGA pictures through FFmpeg's TGA decoder. Qt's TGA reader takes only uncompressed true-colour
// files that end in the version-2 footer, places the pixels wrongly after an image ID and reads
// 16-bit colours at an eighth of their brightness; the TGA files that paint programs and encoders
// write are mostly run-length encoded, grey or colour-mapped, and often have no footer.
//
// The 18-byte header gives the size and is checked against the file before anything is decoded:
// the kinds the decoder reads, a colour map that fits its palette, and as many bytes as the pixels
// need. Decoding hands the file's bytes to the decoder as one packet, no more than the picture can
// use. Only the caller's open local regular file is read; no path reaches FFmpeg.
#include "components/Component.h"

#include <QImage>
#include <QSize>

class CLocalMediaFile;

class CTgaPicture
{
public:
    // FFmpeg was built with the TGA decoder.
    static bool Available();

    // The picture's size from its header. E_TOOLARGE (with the stated size) beyond the picture limits
    // of MediaLimits; E_BADFORMAT for a header that is no TGA picture (an unknown image type, a pixel
    // depth that type does not have, a colour map a palette cannot hold) or one whose pixels the file
    // is too short to hold.
    static HRESULT ReadHeader(CLocalMediaFile& file, QSize& size);

    // Whether the decoder can read the pixels, found without decoding them: refusals as
    // ReadHeader, and for run-length pixels E_BADFORMAT when the file ends before the packet of
    // the last pixel begins, as the decoder refuses it (the values of that last packet may be cut
    // short: it takes them as black). Uncompressed pixels are there when the file is long enough,
    // which ReadHeader checks.
    static HRESULT CheckPixels(CLocalMediaFile& file);

    // The picture as Format_RGBX8888 (transparency dropped), top row first whichever row order the
    // file has. Refusals as ReadHeader; E_BADFORMAT for pixels that do not decode.
    static HRESULT Decode(CLocalMediaFile& file, QImage& out);
};

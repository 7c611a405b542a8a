#pragma once
// Whether a PNG file holds its whole picture, judged from its chunks without inflating them: every
// chunk up to the end of the image data there in full, the critical ones (the header, the palette,
// the image data) with the checksum they carry, and the image data followed by a chunk of its own,
// as a file that was not cut short has. A file cut or damaged anywhere in its pixels fails here,
// where a decode of twelve megapixels would take longer than adding a picture may.
//
// Ancillary chunks are only skipped, as the decoder drops one whose checksum is wrong. Data that
// is damaged yet carries a right checksum (an encoder's fault, not the disk's) is found only when
// the picture is decoded.
#include "components/Component.h"

class CLocalMediaFile;

class CPngDataCheck
{
public:
    // S_OK, or E_BADFORMAT for a file that is no PNG or does not hold its picture whole. Reads from
    // the file's start; leaves its position anywhere.
    static HRESULT Check(CLocalMediaFile& file);
};

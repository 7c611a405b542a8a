#pragma once
// The picture loader: one per use. Its pixels come through IPictavelRGBData.
#include "components/Component.h"

#include <QString>

class IPictavel : public IComponent
{
public:
    // Size in pixels of the loaded picture; fails while nothing is loaded. After a load refused with
    // E_TOOLARGE it gives the size the file states, and answers E_TOOLARGE, so that the caller can
    // say how large the picture is.
    virtual HRESULT GetImageInfo(int* width, int* height) = 0;

    // A file-filter text of the formats the loader reads: pairs of description and pattern, each
    // followed by '|', the first pair covering every format:
    //   "All pictures (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png|BMP (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|...|"
    // Patterns are "*." and a lower-case extension, separated by ';'.
    virtual HRESULT GetImportFilter(QString* text) = 0;

    // Loads a picture, judged by its content (by its extension for formats whose files carry no
    // signature, such as TGA). Only a local regular file is read (see IQelPlayMovie::OpenFile). Only
    // the header is read here, its format and size; the pixels are decoded when IPictavelRGBData
    // first asks for them, and a picture damaged beyond its header fails there. A picture whose size
    // exceeds 8192 pixels a side or 256 MB of pixels is refused with E_TOOLARGE, anything no reader
    // takes with E_BADFORMAT. flags is reserved (0). Loading again replaces the picture; a failed
    // load leaves nothing loaded.
    virtual HRESULT LoadFromFile(const QString& path, int flags) = 0;
};

#include "components/QtStillImage.h"

#include "components/PictureReader.h"

HRESULT CQtStillImage::OpenFile(const QString& path, int /*flags*/)
{
    // A picture that cannot be shown is refused now, not during playback; its data is checked
    // without decoding it where the format allows, so a project open does not decode every picture
    // of the collection.
    CPictureReader reader;
    QSize size;
    return reader.Probe(path, size);
}

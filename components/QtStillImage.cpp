#include "components/QtStillImage.h"

#include "components/PictureReader.h"

#include <QImage>

HRESULT CQtStillImage::OpenFile(const QString& path, int /*flags*/)
{
    // Decoded once and dropped: a picture that cannot be shown is refused now, not during playback,
    // and the play map does not hold a full-size copy of every picture of the collection.
    QImage image;
    CPictureReader reader;
    return reader.Read(path, image);
}

#include "components/QtStillImage.h"

#include "components/PictureReader.h"

HRESULT CQtStillImage::OpenFile(const QString& path, int /*flags*/)
{
    // The header only: a picture that cannot be shown is refused now, not during playback, and
    // neither the play map nor a project open decodes every picture of the collection.
    CPictureReader reader;
    QSize size;
    return reader.Probe(path, size);
}

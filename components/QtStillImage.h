#pragma once
// The still-image player over Qt's image readers: checks from the picture's header and data that
// it can be shown (CPictureReader::Probe); its pixels are decoded where they are needed.
#include "components/PlayStillImage.h"

class CQtStillImage final : public IPlayStillImage
{
public:
    HRESULT OpenFile(const QString& path, int flags) override;
};

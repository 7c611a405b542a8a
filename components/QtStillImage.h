#pragma once
// The still-image player over Qt's image readers: checks that the picture can be shown.
#include "components/PlayStillImage.h"

class CQtStillImage final : public IPlayStillImage
{
public:
    HRESULT OpenFile(const QString& path, int flags) override;
};

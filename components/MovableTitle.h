#pragma once
// A moving-title player: pictures travel through the title region; everything is measured in pixels
// of travel.
#include "components/Component.h"

#include <memory>

class IPlayStillImage;

class IMovableTitle : public IComponent
{
public:
    // 0 to 4; 4 plays, 0 stops.
    virtual HRESULT SetState(int state) = 0;
    // Appends empty travel.
    virtual HRESULT AddEmpty(int pixels) = 0;
    // Appends the picture, travelling lengthPixels, its first inPixels already passed.
    virtual HRESULT AddPicture(const std::shared_ptr<IPlayStillImage>& picture, int inPixels, int lengthPixels) = 0;
};

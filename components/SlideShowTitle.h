#pragma once
// A slide-show title player: pictures shown one after the other in the title region, in seconds.
#include "components/Component.h"

#include <memory>

class IPlayStillImage;

class ISlideShowTitle : public IComponent
{
public:
    // 0 to 4; 4 plays, 0 stops.
    virtual HRESULT SetState(int state) = 0;
    // Shows the picture for that long after what is queued (the idle preview).
    virtual HRESULT ShowPicture(const std::shared_ptr<IPlayStillImage>& picture, double seconds) = 0;
    // Appends an empty stretch.
    virtual HRESULT AddEmpty(double seconds) = 0;
    // Time still to be shown; 0 once the player has shown everything.
    virtual HRESULT GetRestTime(double* seconds) = 0;
    // Appends the picture for length seconds with its fades.
    virtual HRESULT AddPicture(const std::shared_ptr<IPlayStillImage>& picture, double length, double fadeIn,
                               double fadeOut) = 0;
};

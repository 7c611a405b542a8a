#pragma once
// A "Super Clip": movie fragments that go into a time line together.
#include "components/Component.h"

#include <memory>

class IQelPlayMovie;

class ISuperClip : public IComponent
{
public:
    // The movie's pictures from inPoint for length seconds.
    virtual HRESULT AddFragment(const std::shared_ptr<IQelPlayMovie>& movie, double inPoint, double length) = 0;
    // The movie's sound from inPoint for length seconds at level (greater than 0; 1.0 leaves it
    // unchanged) with fades in seconds; the editor passes 3 as the mix mode.
    virtual HRESULT AddFragmentWithAudio(const std::shared_ptr<IQelPlayMovie>& movie, double inPoint, double length,
                                         double level, double fadeIn, double fadeOut, int mixMode) = 0;
};

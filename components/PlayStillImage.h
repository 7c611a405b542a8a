#pragma once
// The still-image player: one per opened picture, handed to the title players.
#include "components/Component.h"

#include <QString>

class IPlayStillImage : public IComponent
{
public:
    // Opens a picture file in any format the picture loader reads; the picture is decoded once to
    // make sure it can be shown. Same refusals as IPictavel::LoadFromFile. flags is reserved (0).
    virtual HRESULT OpenFile(const QString& path, int flags) = 0;
};

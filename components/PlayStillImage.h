#pragma once
// The still-image player: one per opened picture, handed to the title players.
#include "components/Component.h"

#include <QString>

class IPlayStillImage : public IComponent
{
public:
    // Opens a picture file in any format the picture loader reads, from its header (format and
    // size), without decoding it. Same refusals as IPictavel::LoadFromFile. flags is reserved (0).
    virtual HRESULT OpenFile(const QString& path, int flags) = 0;
};

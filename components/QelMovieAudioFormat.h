#pragma once
// The sample format of a movie player's sound, asked of the player (IQelPlayMovie) for the
// properties of a source; the player's information call gives only the sound's rate and length.
#include "components/Component.h"

class IQelMovieAudioFormat : public IComponent
{
public:
    // Channels and bits of one sample of the open movie's sound as the file stores it. Bits are 0
    // for sound stored compressed, whose samples have no fixed size. Fails while no movie with
    // sound is open. Any out pointer may be null.
    virtual HRESULT GetAudioFormat(int* channels, int* bitsPerSample) = 0;
};

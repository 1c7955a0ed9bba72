#pragma once

#include "PcmSound.h"

#include <cstdint>
#include <vector>

// A sound as an Ogg Vorbis file at a variable bit rate. The stream's serial
// number is fixed, so that the same sound gives the same bytes.
class OggVorbisEncoder
{
public:
    // quality: -0.1 .. 1, as the encoder takes it. Empty when the encoder
    // refuses the sound's layout.
    static std::vector<std::uint8_t> Encode(const PcmSound& sound, float quality);
};

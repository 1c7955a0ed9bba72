#pragma once

#include "PcmSound.h"

#include <cstdint>
#include <vector>

// A sound as an MPEG audio layer 3 file at a constant bit rate, through
// LAME's encoder with fixed settings and without tags, so that the same sound
// gives the same bytes.
class Mp3Encoder
{
public:
    // Empty when the encoder refuses the sound's layout or the bit rate.
    static std::vector<std::uint8_t> Encode(const PcmSound& sound, std::int32_t kilobitsPerSecond);
};

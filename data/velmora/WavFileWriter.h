#pragma once

#include "PcmSound.h"

#include <cstdint>
#include <vector>

// A sound as a RIFF "WAVE" file of integer PCM, as the engine's sound
// decoder reads it.
class WavFileWriter
{
public:
    static std::vector<std::uint8_t> Bytes(const PcmSound& sound);
};

#pragma once

#include <cstdint>

// Looks for the demo's tone in the WAV file it wrote.
namespace ToneCheck
{
    // Reads the file back (the 44-byte header our file output writes, then
    // 16-bit PCM), and checks its rate, that it lasts at least minSeconds,
    // and that its first channel carries a tone of the frequency, within
    // 1 Hz, at a clearly audible level. Prints what does not fit.
    bool CheckWav(const char* path, std::uint32_t sampleRate, double frequency, double minSeconds);
}

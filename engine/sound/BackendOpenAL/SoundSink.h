#pragma once

#include <cstdint>

// Where the OpenAL device's mix goes: interleaved 32-bit float frames at
// the device's rate and channel count, handed over on the sound thread.
class SoundSink
{
public:
    virtual ~SoundSink() = default;

    // How many frames the sink takes now; the device renders that many per
    // update.
    virtual std::uint32_t GetRoom() = 0;
    virtual void Write(const float* samples, std::uint32_t frames) = 0;
};

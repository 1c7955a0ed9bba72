#pragma once

#include "sound/BackendOpenAL/SoundSink.h"

class SoundClock;

// Throws the mix away as fast as a sound card would play it, so that
// voices still advance and finish without an audio device.
class NullSoundSink final : public SoundSink
{
public:
    NullSoundSink(std::uint32_t sampleRate, const SoundClock& clock);

    // The frames played since the previous call; none on the first.
    std::uint32_t GetRoom() override;
    void Write(const float*, std::uint32_t) override {}

private:
    std::uint32_t sampleRate_;
    const SoundClock& clock_;
    std::uint64_t startCounter_;
    std::uint64_t framesTaken_ = 0;
};

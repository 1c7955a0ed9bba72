#pragma once

#include "platform/SdlAudioOutput.h"
#include "sound/BackendOpenAL/SoundSink.h"

// The sound card: keeps a short queue of frames ahead of what it plays,
// long enough to cover the gaps between two sound thread steps.
class SoundCardSink final : public SoundSink
{
public:
    SoundCardSink(std::uint32_t sampleRate, std::uint32_t channels);

    // False when there is no audio device.
    bool Open();

    std::uint32_t GetRoom() override;
    void Write(const float* samples, std::uint32_t frames) override;

private:
    SdlAudioOutput output_;
    std::uint32_t sampleRate_;
    std::uint32_t channels_;
    std::uint32_t queueTarget_;
};

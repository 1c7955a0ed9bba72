#pragma once

#include "sound/BackendOpenAL/SoundSink.h"

#include <memory>

class SoundCapture;

// Collects the mix in a capture that the caller keeps, a fixed number of
// frames per update, so that what a test hears depends only on how often
// it updates.
class MemorySoundSink final : public SoundSink
{
public:
    MemorySoundSink(std::shared_ptr<SoundCapture> capture, std::uint32_t sampleRate, std::uint32_t channels,
                    std::uint32_t framesPerStep);

    std::uint32_t GetRoom() override { return framesPerStep_; }
    void Write(const float* samples, std::uint32_t frames) override;

private:
    std::shared_ptr<SoundCapture> capture_;
    std::uint32_t channels_;
    std::uint32_t framesPerStep_;
};

#pragma once

#include <cstdint>

// The sound card through SDL's audio queue: interleaved 32-bit float frames
// are pushed from one thread and SDL's own thread plays them. SDL converts
// to whatever the card takes. One object per opened output.
class SdlAudioOutput
{
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the default output and starts playing; false when SDL has no
    // audio driver or device, or when already open.
    bool Open(std::uint32_t sampleRate, std::uint32_t channels);
    void Close();
    bool IsOpen() const { return device_ != 0; }

    // Frames handed over and not yet played.
    std::uint32_t GetQueuedFrames() const;
    // False when the output is closed or SDL refuses the frames.
    bool Queue(const float* samples, std::uint32_t frames);

private:
    std::uint32_t device_ = 0;
    std::uint32_t bytesPerFrame_ = 0;
    bool subsystemStarted_ = false;
};

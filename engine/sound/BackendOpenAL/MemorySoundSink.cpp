/*
 * Passes each mixed block on to a shared capture, after telling it the format at construction.
 */
#include "sound/BackendOpenAL/MemorySoundSink.h"

#include "sound/BackendOpenAL/SoundCapture.h"

#include <utility>

MemorySoundSink::MemorySoundSink(std::shared_ptr<SoundCapture> capture, std::uint32_t sampleRate,
                                 std::uint32_t channels, std::uint32_t framesPerStep)
    : capture_(std::move(capture)), channels_(channels), framesPerStep_(framesPerStep)
{
    // The parameter has been moved from, so the member is used; it must not be null.
    capture_->SetFormat(sampleRate, channels);
}

void MemorySoundSink::Write(const float* samples, std::uint32_t frames)
{
    capture_->Append(samples, static_cast<std::size_t>(frames) * channels_);
}

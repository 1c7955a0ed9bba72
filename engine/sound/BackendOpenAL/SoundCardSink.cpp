#include "sound/BackendOpenAL/SoundCardSink.h"

namespace
{
    // 60 ms ahead: the sound thread steps every 4 to 8 ms, but a busy
    // machine may hold it back longer.
    constexpr std::uint32_t kQueueMilliseconds = 60;
}

SoundCardSink::SoundCardSink(std::uint32_t sampleRate, std::uint32_t channels)
    : sampleRate_(sampleRate), channels_(channels), queueTarget_(sampleRate * kQueueMilliseconds / 1000)
{
}

bool SoundCardSink::Open()
{
    return output_.Open(sampleRate_, channels_);
}

std::uint32_t SoundCardSink::GetRoom()
{
    const std::uint32_t queued = output_.GetQueuedFrames();
    return queued < queueTarget_ ? queueTarget_ - queued : 0;
}

void SoundCardSink::Write(const float* samples, std::uint32_t frames)
{
    output_.Queue(samples, frames);
}

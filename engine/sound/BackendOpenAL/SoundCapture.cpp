/*
 * Collects interleaved float samples in a growing vector, with one mutex guarding the samples and
 * their format in every method.
 */
#include "sound/BackendOpenAL/SoundCapture.h"

void SoundCapture::SetFormat(std::uint32_t sampleRate, std::uint32_t channels)
{
    std::lock_guard<std::mutex> guard(lock_);
    sampleRate_ = sampleRate;
    channels_ = channels;
}

void SoundCapture::Append(const float* samples, std::size_t count)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The count is in single samples, not frames: 1024 stereo frames arrive as 2048.
    samples_.insert(samples_.end(), samples, samples + count);
}

void SoundCapture::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    samples_.clear();
}

std::uint32_t SoundCapture::GetSampleRate() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return sampleRate_;
}

std::uint32_t SoundCapture::GetChannels() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return channels_;
}

std::size_t SoundCapture::GetFrameCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Before SetFormat the channel count is 0, which must not become a divisor.
    return channels_ == 0 ? 0 : samples_.size() / channels_;
}

std::vector<float> SoundCapture::GetSamples() const
{
    std::lock_guard<std::mutex> guard(lock_);
    // The copy is finished before the guard lets go of the lock.
    return samples_;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// The frames a memory output collected, interleaved, with their rate and
// channel count. The sound thread appends while others may read.
class SoundCapture
{
public:
    void SetFormat(std::uint32_t sampleRate, std::uint32_t channels);
    void Append(const float* samples, std::size_t count);
    void Clear();

    std::uint32_t GetSampleRate() const;
    std::uint32_t GetChannels() const;
    std::size_t GetFrameCount() const;
    // A copy of every sample so far.
    std::vector<float> GetSamples() const;

private:
    mutable std::mutex lock_;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t channels_ = 0;
    std::vector<float> samples_;
};

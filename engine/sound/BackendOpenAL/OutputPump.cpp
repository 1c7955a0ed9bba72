/*
 * Moves audio from the loopback device to the sink through one reusable block of interleaved
 * floats, and can measure channel peaks on the way.
 */
#include "sound/BackendOpenAL/OutputPump.h"

#include "sound/BackendOpenAL/OpenALApi.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    constexpr std::uint32_t kBlockFrames = 1024;
}

OutputPump::OutputPump(ALCdevice* device, std::uint32_t channels, std::unique_ptr<SoundSink> sink)
    : device_(device), channels_(channels), sink_(std::move(sink)), block_(kBlockFrames * channels)
{
}

void OutputPump::Run()
{
    // Asked once per run, because a sink may count the answer as frames already taken.
    std::uint32_t left = sink_->GetRoom();
    while (left > 0)
    {
        // The block holds 1024 frames, so room for 2500 is rendered as 1024, 1024 and 452.
        const std::uint32_t frames = std::min(left, kBlockFrames);
        alcRenderSamplesSOFT(device_, block_.data(), static_cast<ALCsizei>(frames));
        if (collecting_)
            RecordPeaks(frames);
        sink_->Write(block_.data(), frames);
        left -= frames;
    }
}

void OutputPump::StartPeaks()
{
    std::fill(std::begin(peaks_), std::end(peaks_), 0.0f);
    collecting_ = true;
}

void OutputPump::StopPeaks()
{
    collecting_ = false;
    std::fill(std::begin(peaks_), std::end(peaks_), 0.0f);
}

void OutputPump::TakePeaks(std::uint32_t count, float* levels)
{
    // Entries of levels past the ninth are left unwritten.
    const std::uint32_t taken = std::min(count, kMaxPeakChannels);
    std::copy(peaks_, peaks_ + taken, levels);
    std::fill(std::begin(peaks_), std::end(peaks_), 0.0f);
}

void OutputPump::RecordPeaks(std::uint32_t frames)
{
    const std::uint32_t measured = std::min(channels_, kMaxPeakChannels);
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        // Frames lie channels_ samples apart, even when fewer channels are measured.
        const float* sample = &block_[static_cast<std::size_t>(frame) * channels_];
        for (std::uint32_t channel = 0; channel < measured; ++channel)
            peaks_[channel] = std::max(peaks_[channel], std::fabs(sample[channel]));
    }
}

#pragma once

#include "sound/BackendOpenAL/SoundSink.h"

#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <vector>

// Drives a loopback device: renders the mix in blocks, keeps each output
// channel's largest absolute sample since the last reading (unclipped, as
// the mixer made it), and hands every block to the sink. Runs on the sound
// thread inside the device's update.
class OutputPump
{
public:
    // Channels beyond this are never reported.
    static constexpr std::uint32_t kMaxPeakChannels = 9;

    OutputPump(ALCdevice* device, std::uint32_t channels, std::unique_ptr<SoundSink> sink);

    // Renders as many frames as the sink has room for.
    void Run();

    // Peaks are kept only while collection is on; switching it on starts
    // from silence.
    void StartPeaks();
    void StopPeaks();
    bool IsCollectingPeaks() const { return collecting_; }
    // Copies min(count, kMaxPeakChannels) peaks into levels and starts
    // over; zeros while collection is off.
    void TakePeaks(std::uint32_t count, float* levels);

private:
    void RecordPeaks(std::uint32_t frames);

    ALCdevice* device_;
    std::uint32_t channels_;
    std::unique_ptr<SoundSink> sink_;
    std::vector<float> block_;
    bool collecting_ = false;
    float peaks_[kMaxPeakChannels] = {};
};

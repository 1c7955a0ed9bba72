#pragma once

#include "DirectShow/AudioOutput.h"
#include "DirectShow/Filter.h"
#include "DirectShow/GraphInterfaces.h"
#include "DirectShow/SampleReceiver.h"

#include <atomic>
#include <mutex>

namespace DirectShow
{
// Plays the sound track: 16-bit PCM samples go to an AudioOutput a little
// ahead of their presentation time, and the volume level becomes the
// output's gain.
class AudioRenderer final : public Filter, public SampleReceiver, public BasicAudio
{
public:
    // How far ahead of its time a sample is written.
    static constexpr ReferenceTime kLead = 500 * kUnitsPerMillisecond;
    static constexpr std::uint32_t kMaxSampleRate = 384000;

    explicit AudioRenderer(AudioOutputFactory createOutput) : createOutput_(std::move(createOutput)) {}

    static float LevelToGain(std::int32_t level);

    Result ReceiveConnection(const MediaType& type) override;
    Result Receive(MediaSample& sample) override;
    // Reported to the graph once the last sample has had its time.
    void EndOfStream() override;

    Result put_Volume(std::int32_t level) override;
    Result get_Volume(std::int32_t* level) override;

    // The output starts once it has been given sound, so that it does not
    // begin starved.
    void OnRun();
    void OnPause();

private:
    void StartIfFed();

    AudioOutputFactory createOutput_;
    std::unique_ptr<AudioOutput> output_;
    std::uint32_t frameBytes_ = 0;
    std::atomic<std::int32_t> level_{kVolumeFull};
    ReferenceTime lastEnd_ = 0;

    // Guards the decision to start or stop the output, made on either
    // thread.
    std::mutex playMutex_;
    bool playRequested_ = false;
    bool fed_ = false;
    bool playing_ = false;
};
} // namespace DirectShow

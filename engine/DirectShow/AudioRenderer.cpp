/*
 * Plays the graph's PCM sound through an output made when the connection is accepted. Receive
 * waits on the graph's timeline before it queues a sample, so the timeline sets the pace. Playback
 * starts only when the graph runs and some sound has been queued, whichever comes last; playMutex_
 * guards the flags that decide this.
 */
#include "DirectShow/AudioRenderer.h"

#include "DirectShow/FilterGraph.h"

#include <cmath>

namespace DirectShow
{
// The level is in hundredths of a decibel: 0 gives a gain of 1, and -2000, which is -20 dB, gives
// 0.1. The lowest level is made true silence.
float AudioRenderer::LevelToGain(std::int32_t level)
{
    if (level <= kVolumeSilence)
        return 0.0f;
    return std::pow(10.0f, static_cast<float>(level) / 2000.0f);
}

Result AudioRenderer::ReceiveConnection(const MediaType& type)
{
    if (output_)
        return E_UNEXPECTED;
    if (type.majorType != MajorType::Audio || type.subType != SubType::PCM ||
        type.formatType != FormatType::WaveFormatEx || !type.waveFormat)
        return E_FAIL;
    const WaveFormat& format = *type.waveFormat;
    if (format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 || format.samplesPerSecond == 0 ||
        format.samplesPerSecond > kMaxSampleRate || !createOutput_)
        return E_FAIL;
    output_ = createOutput_(format.samplesPerSecond, format.channels);
    if (!output_)
        return E_FAIL;
    frameBytes_ = format.channels * 2u;
    // Applies a volume that was set before there was an output.
    output_->SetGain(LevelToGain(level_.load(std::memory_order_acquire)));
    return S_OK;
}

Result AudioRenderer::Receive(MediaSample& sample)
{
    if (!output_ || GetGraph() == nullptr)
        return E_UNEXPECTED;
    // Holds the sample until kLead before its start, which keeps the output's queue short. A wait
    // that fails means the sample is not played.
    if (!GetGraph()->GetTimeline().WaitForPosition(sample.GetStart() - kLead))
        return E_ABORT;
    std::uint8_t* data = nullptr;
    sample.GetPointer(&data);
    // Cuts off an incomplete last frame: 4099 bytes of stereo become 4096.
    const std::uint32_t bytes = sample.GetActualDataLength() / frameBytes_ * frameBytes_;
    const bool written = data != nullptr && bytes != 0 && output_->Write(data, bytes);
    {
        std::lock_guard<std::mutex> guard(playMutex_);
        // Stays true once any write has succeeded.
        fed_ = fed_ || written;
        // An output that ran dry while this sample was late would hold
        // back all later sound until its queue overflowed: it plays on.
        if (playing_ && output_->HasRunDry())
            playing_ = false;
        StartIfFed();
    }
    lastEnd_ = sample.GetEnd();
    return S_OK;
}

// Completion is reported only when the timeline reaches the end of the last sample, as queued
// sound is still playing when the stream ends. If the wait fails, nothing is reported.
void AudioRenderer::EndOfStream()
{
    if (GetGraph() != nullptr && GetGraph()->GetTimeline().WaitForPosition(lastEnd_))
        GetGraph()->NotifyStreamComplete();
}

Result AudioRenderer::put_Volume(std::int32_t level)
{
    if (level < kVolumeSilence || level > kVolumeFull)
        return E_INVALIDARG;
    level_.store(level, std::memory_order_release);
    if (output_)
        output_->SetGain(LevelToGain(level));
    return S_OK;
}

Result AudioRenderer::get_Volume(std::int32_t* level)
{
    if (level == nullptr)
        return E_POINTER;
    *level = level_.load(std::memory_order_acquire);
    return S_OK;
}

// Call with playMutex_ held. The playing_ test keeps Play from being called twice in a row.
void AudioRenderer::StartIfFed()
{
    if (output_ && playRequested_ && fed_ && !playing_)
    {
        output_->Play();
        playing_ = true;
    }
}

void AudioRenderer::OnRun()
{
    std::lock_guard<std::mutex> guard(playMutex_);
    playRequested_ = true;
    StartIfFed();
}

void AudioRenderer::OnPause()
{
    std::lock_guard<std::mutex> guard(playMutex_);
    playRequested_ = false;
    if (output_ && playing_)
        output_->Pause();
    // Cleared even without an output, so that the next OnRun can start playback again.
    playing_ = false;
}
} // namespace DirectShow

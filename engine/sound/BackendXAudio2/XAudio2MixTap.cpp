/*
 * Passes the engine's mix to a sink in step with the sound thread. Render turns the sink's room
 * into a grant of whole quanta, wakes the mixing thread and waits; Mix uses up one grant per pass,
 * appends its samples to a shared buffer and wakes Render, which swaps that buffer out and writes
 * it to the sink. The lock guards what both threads touch, while owedFrames_ belongs to Render
 * alone.
 */
#include "sound/BackendXAudio2/XAudio2MixTap.h"

#include "sound/BackendOpenAL/SoundSink.h"

#include <algorithm>
#include <chrono>

namespace
{
    // The mixing thread runs at the output's pace; a quantum takes a few
    // milliseconds, so this only ends a wait for a thread that stopped.
    constexpr auto kMixWait = std::chrono::seconds(2);
}

XAudio2MixTap::XAudio2MixTap(std::unique_ptr<SoundSink> sink, std::uint32_t channels)
    : sink_(std::move(sink)), channels_(channels)
{
}

XAudio2MixTap::~XAudio2MixTap()
{
    Release();
}

void XAudio2MixTap::Install(FAudio* engine)
{
    FAudio_SetEngineProcedureEXT(engine, &XAudio2MixTap::Procedure, this);
}

void XAudio2MixTap::SetQuantum(std::uint32_t frames)
{
    std::lock_guard<std::mutex> guard(lock_);
    quantumFrames_ = frames;
}

void XAudio2MixTap::Procedure(FAudioEngineCallEXT mix, FAudio* engine, float* output, void* user)
{
    static_cast<XAudio2MixTap*>(user)->Mix(mix, engine, output);
}

void XAudio2MixTap::Mix(FAudioEngineCallEXT mix, FAudio* engine, float* output)
{
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return granted_ > 0 || released_; });
    const std::size_t samples = std::size_t{quantumFrames_} * channels_;
    if (released_)
    {
        guard.unlock();
        mix(engine, output);
        std::fill_n(output, samples, 0.0f);
        return;
    }
    --granted_;
    // The engine mixes without the lock, so Render, SetQuantum and Release can take it meanwhile.
    guard.unlock();
    mix(engine, output);
    guard.lock();
    mixed_.insert(mixed_.end(), output, output + samples);
    changed_.notify_all();
    guard.unlock();
    // The sink alone hears the mix; SDL's device plays silence.
    std::fill_n(output, samples, 0.0f);
}

void XAudio2MixTap::Render()
{
    owedFrames_ += sink_->GetRoom();
    std::vector<float> frames;
    {
        std::unique_lock<std::mutex> guard(lock_);
        if (released_ || quantumFrames_ == 0 || channels_ == 0)
            return;
        if (owedFrames_ <= 0)
            return;
        // Rounds up to whole quanta: with 1000 frames owed and a quantum of 480, 3 quanta are
        // granted and owedFrames_ becomes -440, so a next call with room for 400 more grants
        // nothing.
        const auto quanta = static_cast<std::uint32_t>((owedFrames_ + quantumFrames_ - 1) / quantumFrames_);
        owedFrames_ -= std::int64_t{quanta} * quantumFrames_;
        const std::size_t wanted = std::size_t{quanta} * quantumFrames_ * channels_;
        granted_ += quanta;
        changed_.notify_all();
        changed_.wait_for(guard, kMixWait, [&] { return mixed_.size() >= wanted; });
        // What a stalled thread did not mix is not owed any more.
        granted_ = 0;
        frames.swap(mixed_);
    }
    if (!frames.empty())
        sink_->Write(frames.data(), static_cast<std::uint32_t>(frames.size() / channels_));
}

void XAudio2MixTap::Release()
{
    std::lock_guard<std::mutex> guard(lock_);
    released_ = true;
    changed_.notify_all();
}

#pragma once

#include <FAudio.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SoundSink;

// Takes the engine's mix off its mixing thread for a null, memory or file
// output. The mixing thread mixes only the quanta the sound thread grants
// in Render and waits in between, so that such an output holds the same
// frames for the same sequence of updates however fast the thread runs.
// The frames reach the sink on the sound thread; SDL's device, which the
// mixing thread serves, gets silence.
class XAudio2MixTap
{
public:
    XAudio2MixTap(std::unique_ptr<SoundSink> sink, std::uint32_t channels);
    ~XAudio2MixTap();
    XAudio2MixTap(const XAudio2MixTap&) = delete;
    XAudio2MixTap& operator=(const XAudio2MixTap&) = delete;

    // Makes the engine mix through the tap; before its output opens, which
    // starts the mixing thread.
    void Install(FAudio* engine);
    // The frames of one engine pass, known once the output is open.
    void SetQuantum(std::uint32_t frames);
    // Mixes the quanta the sink has room for and hands them over; waits a
    // bounded time for the mixing thread.
    void Render();
    // From now on the mixing thread runs freely and its frames are thrown
    // away; needed before the engine's output closes, which waits for it.
    void Release();

private:
    static void Procedure(FAudioEngineCallEXT mix, FAudio* engine, float* output, void* user);
    void Mix(FAudioEngineCallEXT mix, FAudio* engine, float* output);

    std::unique_ptr<SoundSink> sink_;
    std::uint32_t channels_;
    // Frames the sink asked for less those handed over: whole quanta are
    // mixed, the sink's wish rounded up, so this is 0 or below.
    std::int64_t owedFrames_ = 0;

    std::mutex lock_;
    std::condition_variable changed_;
    std::uint32_t quantumFrames_ = 0;
    std::uint32_t granted_ = 0;
    bool released_ = false;
    // Mixed and not yet handed to the sink.
    std::vector<float> mixed_;
};

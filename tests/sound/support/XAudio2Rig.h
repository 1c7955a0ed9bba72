#pragma once

#include "sound/BackendOpenAL/SoundCapture.h"
#include "sound/BackendXAudio2/SAL_XAudio2_Device.h"
#include "support/FakeSoundClock.h"

#include <cstdint>
#include <memory>

// An XAudio2 device on SDL's dummy audio driver whose mix is collected in
// memory, one 10-ms quantum per update, on a clock that moves 10 ms with
// each one. Constructed on the test's thread, which owns the device; the
// engine's mixing thread runs only when an update lets it.
struct XAudio2Rig
{
    // The dummy output's rate, and a quantum of it.
    static constexpr std::uint32_t kRate = 48000;
    static constexpr std::uint32_t kFramesPerStep = kRate / 100;

    XAudio2Rig();

    bool Create();
    // Updates the device steps times, moving the clock 10 ms before each.
    void Step(int steps = 1);
    // Steps until the condition holds, at most limit steps.
    template <typename Condition>
    bool StepUntil(Condition condition, int limit = 200)
    {
        for (int step = 0; step < limit && !condition(); ++step)
            Step();
        return condition();
    }

    FakeSoundClock clock;
    std::shared_ptr<SoundCapture> capture = std::make_shared<SoundCapture>();
    RefHolder<SAL_XAudio2_Device> device;
};

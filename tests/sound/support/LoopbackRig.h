#pragma once

#include "sound/BackendOpenAL/SAL_OAL_Device.h"
#include "sound/BackendOpenAL/SoundCapture.h"
#include "support/FakeSoundDevice.h"
#include "support/SignalMeasures.h"

#include <cstdint>
#include <memory>
#include <vector>

// An OpenAL device rendering into memory, 10 ms per update on a clock that
// moves 10 ms with each one, so what it plays depends only on the steps.
// Constructed on the test's thread, which owns the device.
struct LoopbackRig
{
    static constexpr std::uint32_t kRate = 44100;
    static constexpr std::uint32_t kFramesPerStep = kRate / 100;

    LoopbackRig();

    bool Create(std::int32_t speakerLayout = SAL_SPEAKERS_STEREO, std::uint32_t maxMonoSources = 16,
                std::uint32_t maxStereoSources = 4);
    // Updates the device steps times, moving the clock 10 ms before each.
    void Step(int steps = 1);
    // Frames a voice of the rig's rate needs for the given seconds.
    static std::uint32_t Frames(double seconds) { return static_cast<std::uint32_t>(seconds * kRate); }

    FakeSoundClock clock;
    std::shared_ptr<SoundCapture> capture = std::make_shared<SoundCapture>();
    RefHolder<SAL_OAL_Device> device;
};

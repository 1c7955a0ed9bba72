#pragma once

#include "sound/Sound.h"
#include "support/FakeSoundDevice.h"

// The sound thread's part for sounds updated on the test's own thread: a
// fake device the test thread owns and a distance gain the test sets.
class TestSoundHost final : public SoundHost
{
public:
    RefHolder<SAL_Device> GetDevice() override { return device; }
    float GetDistanceGain(const Vector4&, float, float) const override { return gain; }

    // The voice of the index-th voice the device made.
    FakeVoice* Voice(std::size_t index = 0) const
    {
        const std::vector<SAL_Voice*>& voices = device->GetLiveVoices();
        return index < voices.size() ? static_cast<FakeVoice*>(voices[index]) : nullptr;
    }

    RefHolder<FakeSoundDevice> device = MakeFakeSoundDevice();
    float gain = 1.0f;
};

#pragma once

#include "FakeSoundClock.h"
#include "GameDataFolderTest.h"
#include "SoundFixtures.h"
#include "support/SoundStepGate.h"

#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SAL_SpeakerLayout.h"
#include "sound/SoundBackend.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The engine's sound manager on OpenAL with the null output, its thread held
// between steps, over a data folder of the test's own files; the sound
// clock, and with it the output, moves only when the test moves it.
class GameSoundTest : public GameDataFolderTest
{
protected:
    static constexpr std::uint32_t kRate = 44100;

    void SetUp() override
    {
        GameDataFolderTest::SetUp();
        SetSoundOutput(Output());
        gate.Close();
        ASSERT_TRUE(manager.Start(0, -1, SAL_SPEAKERS_STEREO, kRate, 16, 8));
        gate.Hold();
    }
    void TearDown() override
    {
        gate.Open();
        manager.Stop();
        SetSoundOutput(SoundOutputChoice{});
        GameDataFolderTest::TearDown();
    }

    // Where the mix goes: thrown away unless a test wants it.
    virtual SoundOutputChoice Output() const
    {
        SoundOutputChoice output;
        output.kind = SoundOutputKind::Null;
        return output;
    }

    // A mono tone of that many seconds.
    void PutTone(const std::string& name, double seconds) const
    {
        const auto frames = static_cast<std::uint32_t>(seconds * kRate);
        SoundFixtures::WavLayout layout;
        layout.channels = 1;
        layout.rate = kRate;
        Put(name, SoundFixtures::Wav(layout, SoundFixtures::SampleBytes(SoundFixtures::Tone(frames, 1, kRate))));
    }

    // Steps the thread until the sound is ready (or gone bad).
    bool Prepared(const Sound* sound)
    {
        return sound && StepUntil(gate, [&] { return sound->GetState() != Sound::kNew || !sound->IsValid(); });
    }
    // Moves the clock, and so the output, by the seconds, a step at a time.
    void Play(double seconds)
    {
        for (double done = 0.0; done < seconds; done += 0.02)
        {
            clock.counter += FakeSoundClock::kTicksPerSecond / 50;
            gate.Step();
        }
    }

    FakeSoundClock clock;
    InstalledSoundClock installedClock{clock};
    SoundStepGate gate;
    SoundManager manager{CreateSoundDevice, gate.Pacer()};
};

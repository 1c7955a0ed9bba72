#include "game/app/EngineSoundMixer.h"
#include "support/GameSoundTest.h"

#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
    constexpr float kMixerQuarterPi = std::numbers::pi_v<float> / 4.0f;

    float PitchOf(const Sound& sound)
    {
        float pitch = 0.0f;
        sound.GetParameters(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &pitch, nullptr);
        return pitch;
    }

    float PanOf(const Sound& sound)
    {
        float pan = 0.0f;
        sound.GetParameters(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &pan);
        return pan;
    }

    class EngineSoundMixerTest : public GameSoundTest
    {
    protected:
        // Package 4 of 4000 RPM: channel 1 (weights 0.2 falling, 1 rising)
        // holds a 1000-3000 band with 500-wide fades at half volume and a
        // 0-4000 band pitched to 2000; channel 2 (1 and 0) a band without
        // fades or pitch.
        void Fill(EngineSoundMixer& mixer)
        {
            PutTone("low.wav", 0.25);
            PutTone("pitched.wav", 0.25);
            PutTone("plain.wav", 0.25);
            mixer.AddPackage(4, 4000);
            mixer.AddChannel(4, 1, 0.2f, 1.0f);
            mixer.AddChannel(4, 2, 1.0f, 0.0f);
            mixer.AddSample(4, 1, 0.5f, String("low.wav"), 1000, 3000, false, 0, 500, 500);
            mixer.AddSample(4, 1, 1.0f, String("pitched.wav"), 0, 4000, true, 2000, 0, 0);
            mixer.AddSample(4, 2, 1.0f, String("plain.wav"), 0, 4000, true, 0, 0, 0);
        }

        Sound& SampleSound(const EngineSoundMixer& mixer, std::size_t channel, std::size_t sample)
        {
            return *mixer.FindPackage(4)->channels[channel].samples[sample].sound;
        }
    };
}

TEST_F(EngineSoundMixerTest, TheSelectedPackagesSamplesLoopAtTheirMixedVolumes)
{
    EngineSoundMixer mixer(manager);
    Fill(mixer);
    // Without their channel or package, samples go nowhere.
    mixer.AddSample(4, 9, 1.0f, String("plain.wav"), 0, 4000, false, 0, 0, 0);
    mixer.AddSample(5, 1, 1.0f, String("plain.wav"), 0, 4000, false, 0, 0, 0);
    ASSERT_EQ(mixer.FindPackage(4)->channels[0].samples.size(), 2u);
    ASSERT_EQ(mixer.FindPackage(4)->channels[1].samples.size(), 1u);

    mixer.SelectPackage(4);
    Sound& low = SampleSound(mixer, 0, 0);
    Sound& pitched = SampleSound(mixer, 0, 1);
    Sound& plain = SampleSound(mixer, 1, 0);
    for (Sound* sound : {&low, &pitched, &plain})
    {
        ASSERT_TRUE(Prepared(sound));
        EXPECT_EQ(sound->GetVolume(), 0.0f);
    }
    gate.Step();
    EXPECT_EQ(plain.GetState(), Sound::kPlaying);

    // Steady at 1250 RPM: both channels at their mean weight.
    mixer.SetThrottle(0.3125f);
    mixer.SetPan(-0.5f);
    mixer.Update(0.02f, 0.8f);
    mixer.Update(10.0f, 0.8f);
    EXPECT_FLOAT_EQ(mixer.GetTrend(), 0.0f);
    EXPECT_NEAR(low.GetVolume(), 0.5f * std::sin(kMixerQuarterPi) * 0.8f * 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(pitched.GetVolume(), 0.8f * 0.6f);
    EXPECT_FLOAT_EQ(plain.GetVolume(), 0.8f * 0.5f);
    gate.Step(2);
    EXPECT_FLOAT_EQ(PitchOf(pitched), 1250.0f / 2000.0f);
    EXPECT_FLOAT_EQ(PanOf(pitched), -0.5f);
    // Without a reference RPM the sample keeps its pitch.
    EXPECT_FLOAT_EQ(PitchOf(plain), 1.0f);

    // Rising by a tenth of the maximum: the rising weights.
    mixer.SetThrottle(0.4125f);
    mixer.Update(0.02f, 1.0f);
    EXPECT_FLOAT_EQ(pitched.GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(plain.GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(low.GetVolume(), 0.5f);

    // Above the band: silent.
    mixer.SetThrottle(0.75f);
    mixer.Update(0.02f, 1.0f);
    EXPECT_EQ(low.GetVolume(), 0.0f);

    // Selecting it again changes nothing; an unknown package stops them all.
    mixer.SelectPackage(4);
    gate.Step(2);
    EXPECT_EQ(plain.GetState(), Sound::kPlaying);
    mixer.SelectPackage(99);
    gate.Step(2);
    for (Sound* sound : {&low, &pitched, &plain})
        EXPECT_EQ(sound->GetState(), Sound::kStopped);
    mixer.Clear();
    EXPECT_EQ(mixer.FindPackage(4), nullptr);
}

TEST_F(EngineSoundMixerTest, LoopsKeepPlayingAndAReselectedPackageKeepsItsSounds)
{
    EngineSoundMixer mixer(manager);
    Fill(mixer);
    mixer.SelectPackage(4);
    Sound& plain = SampleSound(mixer, 1, 0);
    ASSERT_TRUE(Prepared(&plain));
    mixer.SetThrottle(0.5f);
    mixer.Update(0.02f, 1.0f);
    Play(1.0);
    // A second selection plays the sounds made by the first.
    EXPECT_EQ(plain.GetState(), Sound::kPlaying);
    mixer.SelectPackage(99);
    mixer.SelectPackage(4);
    EXPECT_EQ(&SampleSound(mixer, 1, 0), &plain);
}

#include "sound/BackendOpenAL/SoundCapture.h"
#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SoundBackend.h"
#include "sound/SoundManager.h"
#include "support/LoopbackRig.h"
#include "support/SoundFolderTest.h"
#include "support/SoundOverlay.h"
#include "support/SoundStepGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr std::uint32_t kPlaybackRate = 44100;
    constexpr std::uint32_t kFramesPerStep = 1024;
    constexpr float kAudible = 0.05f;

    // The sound manager on the back end of the parameter, rendering about
    // a fixed number of stereo frames into memory at each step of its
    // thread. The XAudio2 device mixes at its output's rate, on SDL's dummy
    // audio driver.
    class SoundPlaybackTest : public SoundFolderTest, public ::testing::WithParamInterface<std::uint32_t>
    {
    protected:
        void SetUp() override
        {
            SoundFolderTest::SetUp();
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            SoundOutputChoice output;
            output.kind = SoundOutputKind::Memory;
            output.capture = capture;
            output.framesPerStep = kFramesPerStep;
            SetSoundOutput(output);
            gate.Close();
            ASSERT_TRUE(manager.Start(GetParam(), -1, SAL_SPEAKERS_STEREO, kPlaybackRate, 16, 8));
            gate.Hold();
            manager.ShowDebugInfo(true);
        }

        void TearDown() override
        {
            gate.Open();
            manager.Stop();
            SetSoundOutput(SoundOutputChoice{});
            SoundFolderTest::TearDown();
        }

        RefHolder<Sound> Prepared(const std::string& name, bool is3D = false, bool looping = false)
        {
            RefHolder<Sound> sound = manager.CreateSound(String(name.c_str()), is3D, looping, false, false, 0, 0, false);
            EXPECT_TRUE(sound);
            if (sound && !StepUntil(gate, [&] { return sound->GetState() != Sound::kNew; }))
                ADD_FAILURE() << name << " was never prepared";
            return sound;
        }

        std::string Listed() const { return OverlayRowText(manager, 2); }

        std::vector<float> Channel(std::uint32_t channel) const
        {
            return ChannelOf(capture->GetSamples(), 2, channel);
        }

        // The samples from the first to the last audible one: a decoder's
        // quiet lead-in and tail are no part of the tone.
        static std::vector<float> Audible(const std::vector<float>& samples)
        {
            const auto loud = [](float sample) { return std::fabs(sample) > kAudible; };
            const auto first = std::find_if(samples.begin(), samples.end(), loud);
            const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
            return first < last ? std::vector<float>(first, last) : std::vector<float>();
        }

        // The left channel since the capture was cleared holds the tone,
        // once, for about that many frames of the sound's rate.
        void ExpectTone(std::size_t frames)
        {
            const std::vector<float> tone = Audible(Channel(0));
            const double outputRate = capture->GetSampleRate();
            EXPECT_NEAR(FrequencyOf(tone, capture->GetSampleRate()), 440.0, 2.0);
            EXPECT_GT(PeakOf(tone), 0.15f);
            EXPECT_NEAR(static_cast<double>(tone.size()), static_cast<double>(frames) * outputRate / kPlaybackRate, 2048.0);
        }

        // Steps once to apply a play request, then until the sound is over;
        // the sound clock moves with the frames of each step, as a voice
        // takes the time it stays drained from it.
        bool PlayToTheEnd(Sound& sound)
        {
            gate.Step();
            return StepUntil(gate, [&] {
                clock.counter += FakeSoundClock::kTicksPerSecond * kFramesPerStep / kPlaybackRate;
                return sound.GetState() == Sound::kFinished;
            }, 200);
        }

        std::shared_ptr<SoundCapture> capture = std::make_shared<SoundCapture>();
        SoundStepGate gate;
        SoundManager manager{CreateSoundDevice, gate.Pacer()};
    };
}

TEST_P(SoundPlaybackTest, FilesPlayToTheirEndAndGoTheStepAfterTheirLastRelease)
{
    constexpr std::uint32_t kFrames = kPlaybackRate * 3 / 10;
    const SoundFixtures::Samples tone = SoundFixtures::Tone(kFrames, 1, kPlaybackRate);
    SoundFixtures::WavLayout wav;
    wav.channels = 1;
    Put("tone.wav", SoundFixtures::Wav(wav, SoundFixtures::SampleBytes(tone)));
    Put("tone.ogg", SoundFixtures::EncodeOgg(tone, 1, kPlaybackRate, 0.6f));
    Put("tone.mp3", SoundFixtures::EncodeMp3(tone, 1, kPlaybackRate, {}));

    for (const char* name : {"tone.wav", "tone.ogg", "tone.mp3"})
    {
        SCOPED_TRACE(name);
        RefHolder<Sound> sound = Prepared(name);
        ASSERT_TRUE(sound);
        ASSERT_TRUE(sound->IsValid());
        capture->Clear();
        sound->Play(true);
        ASSERT_TRUE(PlayToTheEnd(*sound));
        ExpectTone(kFrames);
        // The play's own reference went when the sound finished.
        EXPECT_EQ(sound->GetRefCount(), 1);
        gate.Step();
        EXPECT_EQ(Listed(), "Sounds : 1");
        sound = nullptr;
        gate.Step();
        EXPECT_EQ(Listed(), "Sounds : 0");
    }
}

TEST_P(SoundPlaybackTest, AUserStreamPlaysWhatAProducerWroteStarvesAndResumesAfterPlay)
{
    gate.Open();
    RefHolder<Sound> stream = manager.CreateUserStreamSound(kPlaybackRate, 2, SAL_FORMAT_SIGNED_MONO16, false, false, 2, 0);
    gate.Hold();
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->GetState(), Sound::kStopped);

    constexpr std::uint32_t kFrames = kPlaybackRate * 3 / 10;
    const SoundFixtures::Bytes tone = SoundFixtures::SampleBytes(SoundFixtures::Tone(kFrames, 1, kPlaybackRate));
    // Written a block at a time on its own thread while the sound thread
    // takes its steps.
    auto produce = [&] {
        return std::thread([&] {
            constexpr std::size_t kBlock = 2048;
            for (std::size_t at = 0; at < tone.size(); at += kBlock)
            {
                const auto bytes = static_cast<std::uint32_t>(std::min(kBlock, tone.size() - at));
                while (!manager.WriteUserStream(stream, tone.data() + at, bytes))
                    std::this_thread::yield();
            }
        });
    };

    std::thread producer = produce();
    producer.join();
    capture->Clear();
    stream->Play(false);
    ASSERT_TRUE(PlayToTheEnd(*stream));
    ExpectTone(kFrames);

    // New data, written while the sound thread steps, waits until the next
    // play.
    capture->Clear();
    producer = produce();
    gate.Step(5);
    producer.join();
    gate.Step(5);
    EXPECT_EQ(stream->GetState(), Sound::kFinished);
    EXPECT_EQ(PeakOf(Channel(0)), 0.0f);
    stream->Play(false);
    ASSERT_TRUE(PlayToTheEnd(*stream));
    ExpectTone(kFrames);
}

TEST_P(SoundPlaybackTest, ASoundOnTheListenersRightIsHeardOnTheRight)
{
    SoundFixtures::WavLayout wav;
    wav.channels = 1;
    Put("loop.wav", SoundFixtures::Wav(wav, SoundFixtures::SampleBytes(SoundFixtures::Tone(kPlaybackRate, 1, kPlaybackRate))));
    struct Case
    {
        const char* what;
        Vector4 forward;
        Vector4 up;
        Vector4 position;
        bool right;
    };
    // The world's right is up x forward.
    const Case cases[] = {
        {"z up, +y right", {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 10, 0, 1}, true},
        {"z up, -y left", {1, 0, 0, 0}, {0, 0, 1, 0}, {0, -10, 0, 1}, false},
        {"y up, +x right", {0, 0, 1, 0}, {0, 1, 0, 0}, {10, 0, 0, 1}, true},
        {"y up, facing -z, +x left", {0, 0, -1, 0}, {0, 1, 0, 0}, {10, 0, 0, 1}, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        manager.SetListener({0, 0, 0, 1}, test.forward, test.up, {}, 1.0f);
        RefHolder<Sound> sound = Prepared("loop.wav", true, true);
        ASSERT_TRUE(sound);
        sound->Set3D(test.position, {1, 0, 0, 0}, {}, 6.2831855f, 6.2831855f);
        sound->Play(false);
        gate.Step(2);
        capture->Clear();
        gate.Step(10);
        const double left = EnergyOf(Channel(0));
        const double right = EnergyOf(Channel(1));
        ASSERT_GT(left + right, 1.0);
        if (test.right)
            EXPECT_GT(right, 4.0 * left);
        else
            EXPECT_GT(left, 4.0 * right);
        sound->Stop();
        gate.Step();
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, SoundPlaybackTest, ::testing::Values(kSoundBackendOpenAL, kSoundBackendXAudio2),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             return info.param == kSoundBackendXAudio2 ? "XAudio2" : "OpenAL";
                         });

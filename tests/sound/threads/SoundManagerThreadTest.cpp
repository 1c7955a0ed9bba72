/*
 * Runs the sound manager's own thread against a fake device and a gate that holds the thread
 * between steps, so that a test can tell which step did what. Start makes the device through the
 * factory given to the manager and returns with the thread held; tests then make requests, let
 * single steps through and read the fake device, the overlay or the tally of deletions. A call
 * that waits for the thread needs an open gate, or the held thread would never answer, and so does
 * stopping a running thread.
 */
#include "sound/SoundManager.h"
#include "support/FakeSoundDevice.h"
#include "support/SoundFolderTest.h"
#include "support/SoundOverlay.h"
#include "support/SoundStepGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // The sound thread on a fake device, held between its steps.
    class SoundManagerThreadTest : public SoundFolderTest
    {
    protected:
        void SetUp() override
        {
            SoundFolderTest::SetUp();
            SoundFixtures::WavLayout layout;
            layout.channels = 1;
            Put("short.wav", SoundFixtures::Wav(layout, SoundFixtures::SampleBytes(SoundFixtures::Tone(2000, 1, 44100))));
        }

        void TearDown() override
        {
            // A thread held at the gate could not finish, so the gate opens before Stop. The
            // manager stops before the base class cleans up the folder its sounds come from.
            gate.Open();
            manager.Stop();
            SoundFolderTest::TearDown();
        }

        // Started, and held after the first step.
        bool Start()
        {
            // Closed before the thread exists; otherwise it could run past the first step before
            // Hold catches it.
            gate.Close();
            if (!manager.Start(0, -1, SAL_SPEAKERS_STEREO, 44100, 16, 8))
                return false;
            gate.Hold();
            return true;
        }

        // The listed sounds, from the overlay.
        std::string Listed() const { return OverlayRowText(manager, 2); }

        RefHolder<Sound> Short(std::uint32_t group = 2, bool wait = false)
        {
            // With wait set the call blocks until the thread has taken the sound, so the default
            // suits a held thread.
            return manager.CreateSound(String("short.wav"), false, false, false, wait, group, 0, false);
        }

        // Valid only between a successful Start and the Stop: the pointer does not own the device.
        FakeSoundDevice& Device() const { return *device.load(); }
        FakeVoice* Voice(std::size_t index = 0) const
        {
            const std::vector<SAL_Voice*>& voices = Device().GetLiveVoices();
            return index < voices.size() ? static_cast<FakeVoice*>(voices[index]) : nullptr;
        }

        std::atomic<FakeSoundDevice*> device{nullptr};
        std::atomic<bool> refuseDevice{false};
        std::atomic<int> devicesMade{0};
        // Shared with the device so that the counts can still be read after the device is gone.
        std::shared_ptr<FakeTally> tally;
        SoundStepGate gate;
        // Declared last, so that the manager is destroyed first, while the gate and the members
        // its factory writes still exist.
        SoundManager manager{[this](std::int32_t, std::int32_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t) -> RefHolder<SAL_Device> {
                                 if (refuseDevice.load())
                                     return {};
                                 RefHolder<FakeSoundDevice> made = MakeFakeSoundDevice();
                                 made->nextMeasure.channelCount = 2;
                                 made->nextMeasure.peak[1] = 0.5f;
                                 tally = made->tally;
                                 device.store(made.Get());
                                 ++devicesMade;
                                 return made;
                             },
                             gate.Pacer()};
    };
}

TEST_F(SoundManagerThreadTest, TheFirstStepAppliesTheDefaultsAndLaterOnesWhatChanged)
{
    manager.SetMasterVolume(0.5f);
    manager.Stop();
    ASSERT_TRUE(Start());
    // Stop without a thread keeps the settings; the first step applies
    // them all.
    const FakeSoundDevice::Seen& seen = Device().seen;
    EXPECT_FLOAT_EQ(seen.masterVolume, 0.5f);
    EXPECT_FLOAT_EQ(seen.speedOfSound, 343.3f);
    EXPECT_FLOAT_EQ(seen.listener.forward.x, 1.0f);
    EXPECT_FLOAT_EQ(seen.listener.up.y, 1.0f);
    EXPECT_FLOAT_EQ(seen.limiter[0], -1.0f);
    EXPECT_EQ(manager.GetSpeakerLayout(), SAL_SPEAKERS_STEREO);

    // The device gets a normalised forward vector: z 2 arrives as 1. The up vector arrives with y
    // as -1 although 1 is passed.
    manager.SetListener({1, 2, 3, 0}, {0, 0, 2, 0}, {0, 1, 0, 0}, {}, 1.0f);
    manager.SetLimiter(0.75f, 0.01f, 2.5f, 0.0f);
    manager.Set3DParameters(2.0f, 1.0f, 340.0f);
    gate.Step();
    EXPECT_FLOAT_EQ(seen.listener.position.z, 3.0f);
    EXPECT_FLOAT_EQ(seen.listener.forward.z, 1.0f);
    EXPECT_FLOAT_EQ(seen.listener.up.y, -1.0f);
    EXPECT_FLOAT_EQ(seen.limiter[2], 2.5f);
    EXPECT_FLOAT_EQ(seen.dopplerFactor, 2.0f);
    // Distances now measure from the listener's new place.
    EXPECT_FLOAT_EQ(manager.GetDistanceGain({1, 2, 3, 1}, 0.0f, 1.0f), 1.0f);
}

TEST_F(SoundManagerThreadTest, SixNewSoundsAreTakenFiveInOneStepAndTheSixthInTheNext)
{
    ASSERT_TRUE(Start());
    manager.ShowDebugInfo(true);
    gate.Step();
    EXPECT_EQ(Listed(), "Sounds : 0");
    std::vector<RefHolder<Sound>> sounds;
    // The creations must not wait here: with the thread held, none would return before a step.
    for (int i = 0; i < 6; ++i)
        sounds.push_back(Short());
    gate.Step();
    EXPECT_EQ(Listed(), "Sounds : 5");
    gate.Step();
    EXPECT_EQ(Listed(), "Sounds : 6");
}

TEST_F(SoundManagerThreadTest, AReleasedSoundIsDeletedInTheStepAfterItsReferencesWent)
{
    ASSERT_TRUE(Start());
    RefHolder<Sound> sound = Short(0);
    ASSERT_TRUE(StepUntil(gate, [&] { return sound->GetState() != Sound::kNew; }));
    sound->Play(true);
    // The play holds a reference of its own, so the sound outlives the caller's.
    sound = nullptr;
    gate.Step();
    ASSERT_NE(Voice(), nullptr);
    Voice()->PlayOut();
    // The step that finds the sound over drops the play's reference ...
    gate.Step();
    EXPECT_EQ(tally->voicesDeleted.load(), 0);
    // ... and the next deletes it.
    gate.Step();
    EXPECT_EQ(tally->voicesDeleted.load(), 1);
    EXPECT_EQ(Device().GetLiveVoices().size(), 0u);
}

TEST_F(SoundManagerThreadTest, ASoundReleasedBeforeTheThreadTookItGoesInTheStepThatTakesIt)
{
    ASSERT_TRUE(Start());
    manager.ShowDebugInfo(true);
    gate.Step();
    // Group 0 is updated once as it is taken, the others only listed.
    for (std::uint32_t group : {0u, 2u})
    {
        // The temporary holder dies at the end of this statement, so nobody holds the sound by the
        // time the step takes it from the queue.
        ASSERT_TRUE(Short(group));
        gate.Step();
        EXPECT_EQ(Listed(), "Sounds : 0") << "group " << group;
        EXPECT_TRUE(Device().GetLiveVoices().empty()) << "group " << group;
    }
}

TEST_F(SoundManagerThreadTest, StopLeavesSoundsStillHeldFinishedAndInvalidUntilTheirLastRelease)
{
    ASSERT_TRUE(Start());
    RefHolder<Sound> playing = Short(0);
    ASSERT_TRUE(StepUntil(gate, [&] { return playing->GetState() != Sound::kNew; }));
    playing->Play(true);
    gate.Step();
    ASSERT_EQ(playing->GetState(), Sound::kPlaying);
    // One more, still in the queue when the thread stops.
    RefHolder<Sound> queued = Short();

    gate.Open();
    manager.Stop();
    // The lower bound leaves open whether the thread still took up the queued sound between
    // opening the gate and stopping.
    EXPECT_GE(tally->voicesDeleted.load(), 1);
    for (Sound* sound : {playing.Get(), queued.Get()})
    {
        EXPECT_FALSE(sound->IsValid());
        EXPECT_EQ(sound->GetState(), Sound::kFinished);
        // The play's own reference went with the stop.
        EXPECT_EQ(sound->GetRefCount(), 1);
        // Requests on a detached sound are harmless.
        sound->Play(false);
        sound->SetVolume(0.5f);
    }
    EXPECT_FALSE(manager.GetDevice());
    playing = nullptr;
    queued = nullptr;
    EXPECT_FALSE(Short());
}

TEST_F(SoundManagerThreadTest, CallersStopWaitingWhenTheThreadIsPaused)
{
    ASSERT_TRUE(Start());
    manager.ShowDebugInfo(true);
    gate.Step();
    // Paused after the step it is held in, before any further step.
    manager.PauseThread();
    gate.Open();
    RefHolder<Sound> sound = Short(2, true);
    ASSERT_TRUE(sound);
    // The request is accepted but not taken while the thread is paused, so the call returns a
    // sound that is still kNew.
    EXPECT_EQ(sound->GetState(), Sound::kNew);
    RefHolder<Sound> stream = manager.CreateUserStreamSound(44100, 2, 4, false, false, 2, 0);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetState(), Sound::kNew);
    // An effect, unlike a sound, is made by the thread, so the caller has nothing to return once
    // it gives up.
    EXPECT_FALSE(manager.CreateEffect(SAL_Device::kReverbEffect));
    manager.ShowDebugInfo(false);
    EXPECT_TRUE(manager.GetOverlay());

    manager.ResumeThread();
    RefHolder<SAL_Effect> effect = manager.CreateEffect(SAL_Device::kReverbEffect);
    EXPECT_TRUE(effect);
    // Kind 0 is never taken up by the thread: no wait for it.
    EXPECT_FALSE(manager.CreateEffect(0));
    RefHolder<Sound> waited = Short(2, true);
    ASSERT_TRUE(waited);
    EXPECT_EQ(waited->GetState(), Sound::kStopped);
    manager.ShowDebugInfo(false);
    EXPECT_FALSE(manager.GetOverlay());
}

TEST_F(SoundManagerThreadTest, AnEffectMadeAfterItsCallerGaveUpGoesBeforeTheDevice)
{
    ASSERT_TRUE(Start());
    std::atomic<bool> making{false};
    std::atomic<bool> finish{false};
    // Runs on the sound thread and holds it inside the making of the effect: making tells the test
    // it is there, finish lets it go on.
    Device().beforeEffect = [&] {
        making = true;
        while (!finish)
            std::this_thread::yield();
    };
    gate.Open();
    RefHolder<SAL_Effect> effect;
    std::thread caller([&] { effect = manager.CreateEffect(SAL_Device::kReverbEffect); });
    while (!making)
        std::this_thread::yield();
    // The caller stops waiting while the thread is still making its effect.
    manager.PauseThread();
    // The join comes before the read because the other thread writes effect without a lock.
    caller.join();
    EXPECT_FALSE(effect);
    // Must come before Stop, which would wait for ever on a thread still spinning in beforeEffect.
    finish = true;

    // The device deletes what is left of its effects when it goes; the
    // manager must not hold one beyond that.
    manager.Stop();
    EXPECT_EQ(tally->effectsDeleted.load(), 1);
}

TEST_F(SoundManagerThreadTest, TheOverlayMetersAndRecordsEachStepUntilItIsSwitchedOff)
{
    ASSERT_TRUE(Start());
    manager.SetListener({1, 2, 3, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {}, 1.0f);
    manager.ShowDebugInfo(true);
    gate.Step();
    EXPECT_EQ(Device().meterStarts, 1);
    RefHolder<DebugDraw> overlay = manager.GetOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->IsDoubleBuffered());
    const std::vector<DebugTextRecord> texts = OverlayTexts(manager);
    ASSERT_EQ(texts.size(), 9u);
    for (std::size_t index = 0; index < texts.size(); ++index)
    {
        EXPECT_EQ(texts[index].row, static_cast<std::int32_t>(index) + 4);
        EXPECT_EQ(texts[index].column, 0);
        EXPECT_EQ(texts[index].colour, 0xFF0000FFu);
    }
    EXPECT_STREQ(texts[0].text.CStr(), "Device : fake output");
    EXPECT_STREQ(texts[2].text.CStr(), "Sounds : 0");
    EXPECT_STREQ(texts[5].text.CStr(), "LstPos : [1.000 2.000 3.000]");
    EXPECT_STREQ(texts[7].text.CStr(), "VOL MAX: [L:0.000 R:0.500]");
    // Without a playing 3D sound only the listener's blue cross: three
    // lines of half size 10 through its position.
    const std::uint32_t drawn = OverlayDrawnSet(*overlay);
    std::vector<DebugVertex> lines = overlay->GetVertices(DebugDraw::kLines3D, drawn);
    ASSERT_EQ(lines.size(), 6u);
    // The listener stands at x 1, so the line along x runs from 1 - 10 = -9 to 1 + 10 = 11.
    EXPECT_FLOAT_EQ(lines[0].x, -9.0f);
    EXPECT_FLOAT_EQ(lines[1].x, 11.0f);
    EXPECT_EQ(lines[0].colour, 0xFFFF0000u);
    // The set the thread records into next starts empty.
    EXPECT_TRUE(overlay->GetVertices(DebugDraw::kLines3D, drawn ^ 1).empty());
    EXPECT_TRUE(overlay->GetTexts(drawn ^ 1).empty());

    // A playing 3D sound: circles of its two distances around the three
    // axes and a green cross of the smaller one.
    RefHolder<Sound> sound = manager.CreateSound(String("short.wav"), true, true, false, false, 2, 0, false);
    ASSERT_TRUE(sound);
    sound->SetDistances(2.0f, 50.0f);
    sound->Set3D({100, 0, 0, 0}, {0, 0, 1, 0}, {}, 0.0f, 0.0f);
    sound->Play(false);
    ASSERT_TRUE(StepUntil(gate, [&] { return sound->GetState() == Sound::kPlaying; }));
    // One more step, so that the overlay records the sound with its playing state already set.
    gate.Step();
    lines = overlay->GetVertices(DebugDraw::kLines3D, OverlayDrawnSet(*overlay));
    const std::size_t circle = 2 * DebugDraw::kCircleSegments;
    // Two distances around three axes make six circles of two vertices a segment; the sound's
    // cross and the listener's add six vertices each.
    ASSERT_EQ(lines.size(), 6 * circle + 6 + 6);
    EXPECT_EQ(lines[0].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(lines[0].x, 100.0f);
    EXPECT_FLOAT_EQ(lines[0].y, 2.0f);
    // The three small circles come first, so the large ones start at 3 * circle, and the sound's
    // cross follows at 6 * circle with x from 100 - 2 = 98.
    EXPECT_EQ(lines[3 * circle].colour, 0x800000FFu);
    EXPECT_FLOAT_EQ(lines[3 * circle].y, 50.0f);
    EXPECT_EQ(lines[6 * circle].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(lines[6 * circle].x, 98.0f);
    EXPECT_STREQ(OverlayTexts(manager)[3].text.CStr(), "Playing: 1");

    // ShowDebugInfo(false) waits for the thread, so the gate opens first; Hold then stops the
    // thread again before the meter count is read.
    gate.Open();
    manager.ShowDebugInfo(false);
    EXPECT_FALSE(manager.GetOverlay());
    gate.Hold();
    EXPECT_EQ(Device().meterStops, 1);
}

TEST_F(SoundManagerThreadTest, StartFailsWithoutADeviceAndStartsAgainAfterAStop)
{
    refuseDevice = true;
    manager.SetMasterVolume(0.5f);
    EXPECT_FALSE(manager.Start(0, -1, SAL_SPEAKERS_STEREO, 44100, 16, 8));
    // A failed Start puts the master volume back to 1, unlike a Stop without a thread, which kept
    // the 0.5 in the first test.
    EXPECT_FLOAT_EQ(manager.GetMasterVolume(), 1.0f);
    EXPECT_FALSE(Short());

    refuseDevice = false;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Short());
    // A second Start while the thread runs is refused before it makes a device, as the count of 2
    // below shows.
    EXPECT_FALSE(manager.Start(0, -1, SAL_SPEAKERS_STEREO, 44100, 16, 8));
    gate.Open();
    manager.Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(devicesMade.load(), 2);
    EXPECT_EQ(Device().seen.updates, 1);
}

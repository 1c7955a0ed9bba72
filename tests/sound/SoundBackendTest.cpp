/*
 * Exercises the choice between two sound backends, the output list each one reports, and two plain
 * conversions: platform device names to UTF-8 and channel masks to speaker layouts. The backend
 * state is shared by the whole process. SetChosenSoundBackend only records a wish, and
 * CreateSoundDevice turns it into the active backend, which the list and processor calls then
 * answer for. The fixture therefore picks a silent output once for the suite and returns to the
 * OpenAL backend after each test, so that no test depends on the one before it.
 */
#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/BackendXAudio2/XAudio2OutputDevices.h"
#include "sound/SAL_SpeakerLayout.h"
#include "sound/SoundBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    class SoundBackendTest : public ::testing::Test
    {
    protected:
        // The XAudio2 platform layer reaches the sound card through SDL; the
        // OpenAL devices made here need none.
        static void SetUpTestSuite()
        {
            // The last argument replaces a value already present in the environment, so a
            // developer's own driver setting cannot bring real hardware into the run.
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            SoundOutputChoice output;
            output.kind = SoundOutputKind::Null;
            SetSoundOutput(output);
        }
        static void TearDownTestSuite() { SetSoundOutput(SoundOutputChoice{}); }
        void TearDown() override
        {
            // This has to come before Activate(0): the processor setting is accepted only while
            // XAudio2 is active, so after the switch to OpenAL the reset would be ignored and the
            // value would leak into the next test.
            SetXAudio2Processor(kXAudio2AnyProcessor);
            Activate(0);
        }

        // Makes a backend active by creating a device, since the flag alone changes nothing. The
        // returned holder is dropped at once, yet the backend stays active, which is what the
        // tests go on to use.
        static void Activate(std::uint32_t flag)
        {
            SetChosenSoundBackend(flag);
            CreateSoundDevice(-1, SAL_SPEAKERS_STEREO, 44100, 96, 16);
        }
    };

    // Flag 1 is set while OpenAL is active, and both the active backend and its list of one output
    // stay as they were until a device is created. The way back to flag 0 is just as delayed.
    TEST_F(SoundBackendTest, ChoiceTakesEffectOnlyAtTheNextDeviceCreation)
    {
        Activate(0);
        SetChosenSoundBackend(1);
        EXPECT_EQ(GetActiveSoundBackend(), kSoundBackendOpenAL);
        EXPECT_EQ(GetOutputDeviceCount(), 1u);

        CreateSoundDevice(-1, SAL_SPEAKERS_STEREO, 44100, 96, 16);
        EXPECT_EQ(GetActiveSoundBackend(), kSoundBackendXAudio2);
        SetChosenSoundBackend(0);
        EXPECT_EQ(GetActiveSoundBackend(), kSoundBackendXAudio2);
    }

    // With OpenAL active the call is ignored and the getter still reports kXAudio2AnyProcessor.
    // The same call after Activate(1) is stored.
    TEST_F(SoundBackendTest, ProcessorIsTakenOnlyWhileXAudio2IsActive)
    {
        Activate(0);
        SetXAudio2Processor(1);
        EXPECT_EQ(GetXAudio2Processor(), kXAudio2AnyProcessor);
        Activate(1);
        SetXAudio2Processor(1);
        EXPECT_EQ(GetXAudio2Processor(), 1u);
    }

    TEST_F(SoundBackendTest, OpenALListsOneFixedOutput)
    {
        Activate(0);
        EXPECT_EQ(GetOutputDeviceCount(), 1u);
        const SoundOutputDevice* device = GetOutputDevice(0);
        ASSERT_NE(device, nullptr);
        EXPECT_STREQ(device->name.CStr(), "SAL - OpenALSoft");
        EXPECT_STREQ(device->description.CStr(), "1.0");
        EXPECT_EQ(device->speakerLayout, static_cast<std::uint32_t>(SAL_SPEAKERS_STEREO));
        EXPECT_EQ(device->capabilities, 1u);
        // An index outside the list gives null. That includes -1, although CreateSoundDevice
        // accepts -1 as its device index.
        EXPECT_EQ(GetOutputDevice(1), nullptr);
        EXPECT_EQ(GetOutputDevice(-1), nullptr);
    }

    TEST_F(SoundBackendTest, OpenALDeviceIsCreatedForItsOnlyOutput)
    {
        SetChosenSoundBackend(0);
        RefHolder<SAL_Device> device = CreateSoundDevice(-1, SAL_SPEAKERS_5X1, 48000, 96, 16);
        ASSERT_TRUE(device);
        // The device reports the rate and layout it was asked for, even though the listed output
        // is described as stereo.
        EXPECT_EQ(device->GetSampleRate(), 48000u);
        EXPECT_EQ(device->GetSpeakerLayout(), SAL_SPEAKERS_5X1);
        EXPECT_EQ(device->GetNativeEngine(), nullptr);
        device.Release();
        EXPECT_TRUE(CreateSoundDevice(0, SAL_SPEAKERS_STEREO, 44100, 96, 16));
        // Only index 0 exists in a list of one, so index 1 yields an empty holder.
        EXPECT_FALSE(CreateSoundDevice(1, SAL_SPEAKERS_STEREO, 44100, 96, 16));
    }

    TEST_F(SoundBackendTest, XAudio2ListsThePlatformsOutputs)
    {
        Activate(1);
        const std::uint32_t count = GetOutputDeviceCount();
        // Without at least one output the loop below would check nothing and still pass.
        ASSERT_GE(count, 1u);
        for (std::uint32_t index = 0; index < count; ++index)
        {
            const SoundOutputDevice* device = GetOutputDevice(static_cast<std::int32_t>(index));
            ASSERT_NE(device, nullptr);
            EXPECT_FALSE(device->name.IsEmpty());
            EXPECT_STREQ(device->description.CStr(), "XAudio 2.0");
            EXPECT_EQ(device->capabilities, 0xFFFFu);
            // SDL's dummy driver plays stereo.
            EXPECT_EQ(device->speakerLayout, static_cast<std::uint32_t>(SAL_SPEAKERS_STEREO));
        }
        EXPECT_EQ(GetOutputDevice(static_cast<std::int32_t>(count)), nullptr);
        // Reading the entries, even one past the end, must not change the list.
        EXPECT_EQ(GetOutputDeviceCount(), count);
    }

    TEST(XAudio2OutputDeviceTest, NameBecomesUtf8AndStopsAtTheFieldsEnd)
    {
        // The array has no terminator, so the length alone bounds the read. Seven units take in
        // the surrogate pair 0xD83D 0xDD0A, which joins into U+1F50A and becomes the four bytes F0
        // 9F 94 8A, and leave out the '!'.
        const char16_t name[] = {u'K', u'\u00e4', u's', u'e', u' ', 0xD83D, 0xDD0A, u'!'};
        EXPECT_STREQ(MakeXAudio2OutputDevice(name, 7, 0x3).name.CStr(), "K\xC3\xA4se \xF0\x9F\x94\x8A");
        // A zero unit ends the name before the given length does, so the B at index 2 is dropped.
        const char16_t terminated[] = {u'A', 0, u'B'};
        EXPECT_STREQ(MakeXAudio2OutputDevice(terminated, 3, 0x3).name.CStr(), "A");
    }

    TEST(SAL_SpeakerLayoutTest, ChannelMasksMapToLayouts)
    {
        // Whole masks are matched, not subsets: 0x7 contains the stereo bits 0x3 but still falls
        // back to the default layout. Two masks may share one layout, as 0x3F and 0x60F do.
        const std::pair<std::uint32_t, SAL_SpeakerLayout> cases[] = {
            {0x3, SAL_SPEAKERS_STEREO},  {0x4, SAL_SPEAKERS_MONO},    {0x33, SAL_SPEAKERS_4},
            {0x3B, SAL_SPEAKERS_4X1},    {0x3F, SAL_SPEAKERS_5X1},    {0x60F, SAL_SPEAKERS_5X1},
            {0xFF, SAL_SPEAKERS_7X1},    {0x63F, SAL_SPEAKERS_7X1},   {0x107, SAL_SPEAKERS_SURROUND},
            {0x7, SAL_SPEAKERS_DEFAULT}, {0x1, SAL_SPEAKERS_DEFAULT}, {0, SAL_SPEAKERS_DEFAULT},
        };
        for (const auto& [mask, layout] : cases)
            EXPECT_EQ(SAL_SpeakerLayoutFromChannelMask(mask), layout) << std::hex << mask;
    }

    TEST(SAL_SpeakerLayoutTest, NamesCoverCodesZeroToTen)
    {
        EXPECT_STREQ(SAL_GetSpeakerLayoutName(0), "SAL_SPEAKERS_DEFAULT");
        EXPECT_STREQ(SAL_GetSpeakerLayoutName(3), "SAL_SPEAKERS_HEADPHONES");
        EXPECT_STREQ(SAL_GetSpeakerLayoutName(7), "SAL_SPEAKERS_5X1");
        EXPECT_STREQ(SAL_GetSpeakerLayoutName(10), "SAL_SPEAKERS_8X1");
        // Codes on either side of the range give an empty string and not a null pointer, so
        // callers can print the result unchecked.
        EXPECT_STREQ(SAL_GetSpeakerLayoutName(11), "");
        EXPECT_STREQ(SAL_GetSpeakerLayoutName(-1), "");
    }
}

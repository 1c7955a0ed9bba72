/*
 * Checks how an OpenAL device gets its output, either handed to its constructor or taken from the
 * process-wide choice, and what happens when that output cannot be opened.
 */
#include "sound/BackendOpenAL/SAL_OAL_Device.h"
#include "sound/BackendOpenAL/SoundCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    TEST(SoundOutputTest, OutputsThatCannotBeOpenedFailTheCreation)
    {
        SoundOutputChoice unwritable;
        unwritable.kind = SoundOutputKind::WavFile;
        unwritable.wavPath.AssignCString("no-such-folder/out.wav");
        // A memory output without a capture has nowhere to put its frames, so it fails like the
        // unwritable path does.
        SoundOutputChoice noCapture;
        noCapture.kind = SoundOutputKind::Memory;
        for (const SoundOutputChoice& output : {unwritable, noCapture})
        {
            // Adopt takes over the reference that the new object starts with, without adding a
            // second.
            auto device = RefHolder<SAL_OAL_Device>::Adopt(new SAL_OAL_Device(output));
            EXPECT_FALSE(device->Create(-1, SAL_SPEAKERS_STEREO, 44100, 8, 2));
            EXPECT_EQ(device->GetDeviceHandle(), nullptr);
        }
    }

    TEST(SoundOutputTest, ChoiceIsKeptForTheDevicesCreatedLater)
    {
        const SoundOutputChoice previous = GetSoundOutput();
        SoundOutputChoice memory;
        memory.kind = SoundOutputKind::Memory;
        memory.capture = std::make_shared<SoundCapture>();
        memory.framesPerStep = 100;
        SetSoundOutput(memory);
        {
            // Built without an argument, the device uses the choice set just above.
            auto device = RefHolder<SAL_OAL_Device>::Adopt(new SAL_OAL_Device());
            ASSERT_TRUE(device->Create(-1, SAL_SPEAKERS_MONO, 8000, 8, 2));
            // One update renders one step of framesPerStep frames, hence the 100 frames counted
            // below.
            device->Update();
        }
        SetSoundOutput(previous);
        // The capture is shared, so it can still be read after the device is gone.
        EXPECT_EQ(memory.capture->GetChannels(), 1u);
        EXPECT_EQ(memory.capture->GetFrameCount(), 100u);
    }
}

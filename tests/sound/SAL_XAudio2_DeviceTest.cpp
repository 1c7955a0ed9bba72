/*
 * Checks the values the XAudio2 back end works out for the platform: output format, pan matrix and
 * reverb parameters. The conversions are called directly, and the pan tests replace the 3D
 * calculator by a function with predictable levels, so no test opens a device. The last test uses
 * a device on which Create was not called and checks that its calls still give harmless results.
 */
#include "sound/BackendXAudio2/SAL_XAudio2_Device.h"
#include "sound/BackendXAudio2/XAudio2OutputFormat.h"
#include "sound/BackendXAudio2/XAudio2ReverbConversion.h"
#include "sound/SAL_Effect.h"
#include "sound/SAL_ReverbPresets.h"
#include "sound/SAL_Voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    TEST(XAudio2OutputFormatTest, RateIsAtMost48000AndTheMaskGivesTheLayout)
    {
        struct Case
        {
            std::uint32_t rate;
            std::uint32_t mask;
            std::uint32_t expectedRate;
            SAL_SpeakerLayout layout;
        };
        // Only rates above 48000 are lowered. 0x3 is front left and right, and 0x60F is 5.1 with
        // side speakers. 0x7 matches no known layout and gives the default.
        const Case cases[] = {
            {96000, 0x3, 48000, SAL_SPEAKERS_STEREO},
            {44100, 0x7, 44100, SAL_SPEAKERS_DEFAULT},
            {48000, 0x60F, 48000, SAL_SPEAKERS_5X1},
        };
        for (const Case& test : cases)
        {
            FAudioDeviceDetails details{};
            details.OutputFormat.Format.nSamplesPerSec = test.rate;
            // Six channels in every row, the stereo one included, show that the layout follows the
            // mask and not the channel count.
            details.OutputFormat.Format.nChannels = 6;
            details.OutputFormat.dwChannelMask = test.mask;
            const XAudio2OutputFormat format = XAudio2OutputFormat::Of(details);
            EXPECT_EQ(format.sampleRate, test.expectedRate);
            EXPECT_EQ(format.layout, test.layout);
            EXPECT_EQ(format.channels, 6u);
        }
    }

    // X3DAudio stands in as levels that tell the two calls apart: the
    // placed emitter's levels come from its x, the centre's (at the
    // origin, facing +x) are 0.25 everywhere.
    class PanMatrixTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            device->SetCalculator([this](const F3DAUDIO_HANDLE, const F3DAUDIO_LISTENER*,
                                         const F3DAUDIO_EMITTER* emitter, std::uint32_t flags,
                                         F3DAUDIO_DSP_SETTINGS* settings) {
                ++calls;
                lastFlags = flags;
                const bool centre = emitter->Position.z == 0.0f && emitter->OrientFront.x == 1.0f;
                // Only two levels per source channel are written, 2 for mono and 4 for stereo. The
                // rest of the caller's 16 coefficients keep what ComputePanMatrix put there.
                for (std::uint32_t i = 0; i < settings->SrcChannelCount * 2; ++i)
                    settings->pMatrixCoefficients[i] = centre ? 0.25f : 0.4f + 0.1f * emitter->Position.x;
            });
        }

        // The curve expected of the device, before clamping: a level of 0.5 becomes about 0.71,
        // and 0 becomes -0.125. Callers clamp to 0 to 1 where the result can leave that range.
        static float Reshaped(float level) { return static_cast<float>(std::pow(level, 1.33) * 2.1 - 0.125); }

        RefHolder<SAL_XAudio2_Device> device = RefHolder<SAL_XAudio2_Device>::Adopt(new SAL_XAudio2_Device());
        int calls = 0;
        std::uint32_t lastFlags = 0;
    };

    TEST_F(PanMatrixTest, CentreMatrixAtZeroReshapedMatrixFromATenthOnBlendBetween)
    {
        float matrix[16];
        device->ComputePanMatrix(matrix, 0.0f, 2);
        // At the centre both emitters are calculated. The result is the centre's 0.25 as it
        // stands; reshaped it would be about 0.21.
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(lastFlags, static_cast<std::uint32_t>(F3DAUDIO_CALCULATE_MATRIX));
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(matrix[i], 0.25f) << i;

        // From a tenth on, in either direction, the centre has no share and its calculation is
        // skipped, so one call is enough. 0.1 itself already belongs to this range.
        for (float pan : {0.1f, -0.5f, 1.0f})
        {
            calls = 0;
            device->ComputePanMatrix(matrix, pan, 1);
            EXPECT_EQ(calls, 1) << pan;
            EXPECT_NEAR(matrix[0], std::clamp(Reshaped(0.4f + 0.1f * pan), 0.0f, 1.0f), 1e-6f) << pan;
            // Beyond the calculator's levels the cleared coefficients
            // reshape to a clamped -0.125.
            EXPECT_EQ(matrix[15], 0.0f) << pan;
        }

        // Half way to a tenth: half the centre's level, half the reshaped.
        device->ComputePanMatrix(matrix, -0.05f, 1);
        // At x = -0.05 the calculator gives 0.395, which reshapes to about 0.486. Half way to the
        // centre's 0.25 that makes about 0.368.
        const float placed = Reshaped(0.4f - 0.005f);
        EXPECT_NEAR(matrix[0], placed + (0.25f - placed) * 0.5f, 1e-6f);
    }

    TEST(XAudio2ReverbConversionTest, GenericRoomBecomesItsI3DL2Values)
    {
        const FAudioFXReverbI3DL2Parameters i3dl2 = ToI3DL2Reverb(SAL_ReverbPresets[0]);
        EXPECT_EQ(i3dl2.WetDryMix, 100.0f);
        // Linear gains become whole millibels, 2000 times their base ten logarithm, while
        // diffusion and density become percentages.
        EXPECT_EQ(i3dl2.Room, -989);
        EXPECT_EQ(i3dl2.RoomHF, -101);
        EXPECT_EQ(i3dl2.RoomRolloffFactor, 0.0f);
        EXPECT_FLOAT_EQ(i3dl2.DecayTime, 1.49f);
        EXPECT_FLOAT_EQ(i3dl2.DecayHFRatio, 0.83f);
        EXPECT_EQ(i3dl2.Reflections, -2602);
        EXPECT_FLOAT_EQ(i3dl2.ReflectionsDelay, 0.007f);
        EXPECT_EQ(i3dl2.Reverb, 200);
        EXPECT_FLOAT_EQ(i3dl2.ReverbDelay, 0.011f);
        EXPECT_FLOAT_EQ(i3dl2.Diffusion, 100.0f);
        EXPECT_FLOAT_EQ(i3dl2.Density, 100.0f);
        EXPECT_FLOAT_EQ(i3dl2.HFReference, 5000.0f);

        // The native record is the published conversion of those values.
        FAudioFXReverbParameters expected{};
        // Both records are compared byte for byte, so a difference in any field fails the test
        // without listing the fields.
        ReverbConvertI3DL2ToNative(&i3dl2, &expected);
        const FAudioFXReverbParameters native = ToNativeReverb(SAL_ReverbPresets[0]);
        EXPECT_EQ(std::memcmp(&native, &expected, sizeof(native)), 0);
    }

    TEST(XAudio2ReverbConversionTest, ValuesAreClampedIntoTheI3DL2Ranges)
    {
        // A NaN fails every ordered comparison, so a plain clamp would let it through to the
        // conversion to an integer, which is undefined for it.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Each row fills exactly one of the two target pointers, since the I3DL2 record holds
        // levels as integers and the other values as floats. The loop reads whichever is set and
        // compares it as a float.
        struct Case
        {
            float SAL_EffectParameters::*field;
            float value;
            float FAudioFXReverbI3DL2Parameters::*floatField;
            std::int32_t FAudioFXReverbI3DL2Parameters::*intField;
            float expected;
        };
        using P = SAL_EffectParameters;
        using I = FAudioFXReverbI3DL2Parameters;
        // Millibels are clamped after the conversion: a gain of 2 would be 602 but Room stops at
        // 0, and a reflections gain of 10 would be 2000 but stops at 1000. 3.16 gives 999.4,
        // stored as 999.
        const Case cases[] = {
            // No level at all, or none a number: the lowest millibels.
            {&P::gain, 0.0f, nullptr, &I::Room, -10000},
            {&P::gain, nan, nullptr, &I::Room, -10000},
            {&P::gain, 2.0f, nullptr, &I::Room, 0},
            {&P::gainHF, -1.0f, nullptr, &I::RoomHF, -10000},
            {&P::reflectionsGain, 10.0f, nullptr, &I::Reflections, 1000},
            {&P::lateReverbGain, 3.16f, nullptr, &I::Reverb, 999},
            {&P::roomRolloffFactor, 20.0f, &I::RoomRolloffFactor, nullptr, 10.0f},
            {&P::roomRolloffFactor, -1.0f, &I::RoomRolloffFactor, nullptr, 0.0f},
            {&P::decayTime, 0.0f, &I::DecayTime, nullptr, 0.1f},
            {&P::decayTime, 50.0f, &I::DecayTime, nullptr, 20.0f},
            {&P::decayHFRatio, 5.0f, &I::DecayHFRatio, nullptr, 2.0f},
            {&P::reflectionsDelay, 1.0f, &I::ReflectionsDelay, nullptr, 0.3f},
            {&P::lateReverbDelay, 1.0f, &I::ReverbDelay, nullptr, 0.1f},
            {&P::diffusion, 2.0f, &I::Diffusion, nullptr, 100.0f},
            {&P::density, 0.5f, &I::Density, nullptr, 50.0f},
            {&P::hfReference, 5.0f, &I::HFReference, nullptr, 20.0f},
            {&P::hfReference, 1e6f, &I::HFReference, nullptr, 20000.0f},
        };
        for (const Case& test : cases)
        {
            // Starting from the preset again for each row leaves one field changed at a time, so
            // no row depends on an earlier one.
            SAL_EffectParameters parameters = SAL_ReverbPresets[0];
            parameters.*test.field = test.value;
            const FAudioFXReverbI3DL2Parameters i3dl2 = ToI3DL2Reverb(parameters);
            const float got = test.floatField != nullptr ? i3dl2.*test.floatField
                                                         : static_cast<float>(i3dl2.*test.intField);
            EXPECT_FLOAT_EQ(got, test.expected) << test.value;
        }
    }

    TEST(SAL_XAudio2_DeviceTest, WithoutCreateNothingReachesThePlatform)
    {
        // Create is left out on purpose. The queries below must then answer with zero, null or
        // false.
        auto device = RefHolder<SAL_XAudio2_Device>::Adopt(new SAL_XAudio2_Device());
        EXPECT_EQ(device->GetMaxEffects(), 0u);
        EXPECT_FALSE(device->CreateEffect(SAL_Device::kReverbEffect));
        EXPECT_FALSE(device->StartMetering());
        EXPECT_EQ(device->GetNativeEngine(), nullptr);
        EXPECT_STREQ(device->GetDeviceName(), "");
        RefHolder<SAL_Voice> voice =
            device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16, 44100, 1, 64, nullptr);
        // A voice is still handed out, so callers get an object and not null. Play on it has no
        // effect and the state reads stopped.
        ASSERT_TRUE(voice);
        voice->Play();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_STOPPED);
        // Updating with a voice present but no engine must simply return.
        device->Update();
    }
}

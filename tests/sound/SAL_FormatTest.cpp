/*
 * Checks two constant tables: the properties of each sound format and the reverb presets. Both
 * lookups must also answer for values outside their table, the formats with zeros and an unknown
 * name, the presets with entry 0. The format test asks a fake device as well which formats a voice
 * may use, since that is narrower than what the table describes.
 */
#include "sound/SAL_Format.h"
#include "sound/SAL_ReverbPresets.h"
#include "support/FakeSoundDevice.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // One row of expected answers. An alFormat of -1 belongs to a format with known sample sizes
    // but no OpenAL equivalent here, while 0 goes with compressed and unknown ones.
    struct FormatCase
    {
        std::int32_t code;
        const char* name;
        std::uint32_t channels;
        std::uint32_t bits;
        std::uint32_t bytesPerFrame;
        std::int32_t alFormat;
        bool voices;
    };

    TEST(SAL_FormatTest, LookupsAnswerTheTableAndZeroOutsideIt)
    {
        // Bytes per frame are channels times bits over 8, so stereo 32-bit gives 2 * 32 / 8 = 8.
        // Signed and unsigned variants share an OpenAL format, as 7 and 8 do; only the signed ones
        // may be used for voices.
        const FormatCase cases[] = {
            {1, "SAL_FORMAT_UNSIGNED_MONO8", 1, 8, 1, AL_FORMAT_MONO8, false},
            {2, "SAL_FORMAT_SIGNED_MONO8", 1, 8, 1, AL_FORMAT_MONO8, true},
            {4, "SAL_FORMAT_SIGNED_MONO16", 1, 16, 2, AL_FORMAT_MONO16, true},
            {6, "SAL_FORMAT_SIGNED_STEREO8", 2, 8, 2, AL_FORMAT_STEREO8, true},
            {7, "SAL_FORMAT_UNSIGNED_STEREO16", 2, 16, 4, AL_FORMAT_STEREO16, false},
            {8, "SAL_FORMAT_SIGNED_STEREO16", 2, 16, 4, AL_FORMAT_STEREO16, true},
            {9, "SAL_FORMAT_MONO_FLOAT16", 1, 16, 2, -1, false},
            {12, "SAL_FORMAT_STEREO_FLOAT32", 2, 32, 8, -1, false},
            {13, "SAL_FORMAT_MP3", 0, 0, 0, 0, false},
            {14, "SAL_FORMAT_VORBIS", 0, 0, 0, 0, false},
            {0, "SAL_FORMAT_UNKNOWN", 0, 0, 0, 0, false},
            {15, "SAL_FORMAT_UNKNOWN", 0, 0, 0, 0, false},
            {-1, "SAL_FORMAT_UNKNOWN", 0, 0, 0, 0, false},
        };
        auto device = MakeFakeSoundDevice();
        for (const FormatCase& c : cases)
        {
            SCOPED_TRACE(c.code);
            const auto format = static_cast<SAL_Format>(c.code);
            EXPECT_STREQ(SAL_GetFormatName(format), c.name);
            EXPECT_EQ(SAL_GetFormatChannels(format), c.channels);
            EXPECT_EQ(SAL_GetFormatBitsPerSample(format), c.bits);
            EXPECT_EQ(SAL_GetFormatBytesPerFrame(format), c.bytesPerFrame);
            EXPECT_EQ(SAL_GetFormatALFormat(format), c.alFormat);
            EXPECT_EQ(device->IsFormatSupported(format), c.voices);
        }
    }

    TEST(SAL_ReverbPresetsTest, EntryZeroIsTheRoundedGenericRoomAndServesIndicesPastTheEnd)
    {
        SAL_EffectParameters room{};
        // Index 500 is past the end, so the zeroed struct must come back filled with entry 0.
        SAL_GetReverbPreset(500, room);
        EXPECT_EQ(std::memcmp(&room, &SAL_ReverbPresets[0], sizeof(room)), 0);
        EXPECT_FLOAT_EQ(room.gain, 0.32f);
        EXPECT_FLOAT_EQ(room.gainHF, 0.89f);
        EXPECT_FLOAT_EQ(room.lateReverbGain, 1.26f);
        EXPECT_FLOAT_EQ(room.airAbsorptionGainHF, 0.994f);
        EXPECT_FLOAT_EQ(room.decayTime, 1.49f);
        EXPECT_FLOAT_EQ(room.hfReference, 5000.0f);
        EXPECT_EQ(room.decayHFLimit, 1);
    }

    TEST(SAL_ReverbPresetsTest, PublishedPresetsFollowInTheirOrder)
    {
        SAL_EffectParameters paddedCell{};
        SAL_GetReverbPreset(1, paddedCell);
        EXPECT_FLOAT_EQ(paddedCell.density, 0.1715f);
        EXPECT_FLOAT_EQ(paddedCell.decayTime, 0.17f);

        SAL_EffectParameters smallWaterRoom{};
        // The last index checks the far end of the table, so a lost or added row cannot go
        // unnoticed behind a correct first entry.
        SAL_GetReverbPreset(kSAL_ReverbPresetCount - 1, smallWaterRoom);
        EXPECT_FLOAT_EQ(smallWaterRoom.decayTime, 1.51f);
        EXPECT_FLOAT_EQ(smallWaterRoom.echoTime, 0.179f);
        EXPECT_EQ(smallWaterRoom.decayHFLimit, 0);
    }
}

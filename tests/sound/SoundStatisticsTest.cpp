/*
 * Checks the text rows of the debug display and the step times shown in them. A facts structure is
 * filled by hand and formatted into numbered rows, with level rows that depend on the device
 * layout and the measured channels. The step times are tested separately, as a window that forgets
 * its oldest value.
 */
#include "sound/SoundStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Keeps only the rows numbered firstRow or higher, in their given order, so a test can look at
    // the level rows alone.
    std::vector<std::string> Texts(const std::vector<SoundStatisticsRow>& rows, std::int32_t firstRow)
    {
        std::vector<std::string> texts;
        for (const SoundStatisticsRow& row : rows)
        {
            if (row.row >= firstRow)
                texts.emplace_back(row.text.CStr());
        }
        return texts;
    }

    SoundStatisticsFacts Sample()
    {
        SoundStatisticsFacts facts;
        facts.deviceName = "OpenAL Soft";
        facts.speakerLayout = 2;
        facts.deviceLayout = 2;
        facts.soundCount = 3;
        facts.playingCount = 1;
        facts.masterVolume = 0.75f;
        facts.listenerPosition = {1.0f, -2.5f, 1000.125f, 0.0f};
        facts.meanStepMilliseconds = 0.25f;
        facts.minStepMilliseconds = 0.0f;
        facts.maxStepMilliseconds = 12.0f;
        facts.meter.channelCount = 2;
        // All channels get a value, including those beyond channelCount, so a formatter that ran
        // past the count would print extra levels. The peaks differ per channel, which exposes a
        // wrong order, and they are exact in binary, so their three decimals do not depend on
        // rounding.
        for (std::uint32_t channel = 0; channel < SAL_MeterData::kMaxChannels; ++channel)
        {
            facts.meter.peak[channel] = 0.5f + 0.125f * static_cast<float>(channel);
            facts.meter.rms[channel] = 0.25f;
        }
        return facts;
    }
}

TEST(SoundStatistics, RowsShowTheDeviceTheSoundsTheListenerAndTheStepTimes)
{
    const std::vector<SoundStatisticsRow> rows = FormatSoundStatistics(Sample());
    ASSERT_EQ(rows.size(), 9u);
    // Numbering starts at row 4, so the nine rows are 4 to 12 and the two level rows are 11 and
    // 12.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].row, static_cast<std::int32_t>(4 + i));
    const std::vector<std::string> expected = {
        "Device : OpenAL Soft",
        "Layout : SAL_SPEAKERS_STEREO",
        "Sounds : 3",
        "Playing: 1",
        "MVolume: 0.750",
        "LstPos : [1.000 -2.500 1000.125]",
        "StpTime: [0.250 | 0.000 | 12.000]",
        "VOL MAX: [L:0.500 R:0.625]",
        "VOL AVG: [L:0.250 R:0.250]",
    };
    EXPECT_EQ(Texts(rows, 4), expected);
}

TEST(SoundStatistics, LevelRowsNameTheChannelsOfTheDeviceLayout)
{
    struct Case
    {
        std::int32_t layout;
        std::uint32_t channels;
        std::vector<std::string> rows;
    };
    // Channel n has the peak 0.5 + 0.125 * n. In layout 6 the third channel is LFE, so it shows
    // 0.750.
    const Case cases[] = {
        {1, 1, {"VOL MAX: [C:0.500]", "VOL AVG: [C:0.250]"}},
        {3, 2, {"VOL MAX: [L:0.500 R:0.625]", "VOL AVG: [L:0.250 R:0.250]"}},
        {6, 5,
         {"VOL MAX: [L:0.500 R:0.625 LFE:0.750 Lb:0.875 Rb:1.000]",
          "VOL AVG: [L:0.250 R:0.250 LFE:0.250 Lb:0.250 Rb:0.250]"}},
        {9, 8,
         {"VOL MAX: [FL:0.500 FR:0.625 FC:0.750 LFE:0.875 RL:1.000 RR:1.125 EXL:1.250 EXR:1.375]",
          "VOL AVG: [FL:0.250 FR:0.250 FC:0.250 LFE:0.250 RL:0.250 RR:0.250 EXL:0.250 EXR:0.250]"}},
        // No names, or nothing measured: no level rows.
        {0, 2, {}},
        {11, 2, {}},
        {2, 0, {}},
    };
    for (const Case& test : cases)
    {
        SoundStatisticsFacts facts = Sample();
        // Only the device's layout is changed. The requested speakerLayout stays at 2, so names
        // taken from the wrong field would fail the cases.
        facts.deviceLayout = test.layout;
        facts.meter.channelCount = test.channels;
        EXPECT_EQ(Texts(FormatSoundStatistics(facts), 11), test.rows) << test.layout;
    }
}

TEST(SoundStatistics, StepTimesCoverTheLast128Steps)
{
    SoundStepTimes times;
    times.Add(3.0f);
    for (int i = 0; i < 127; ++i)
        times.Add(1.0f);
    // One 3 and 127 ones add up to 130 over a full window of 128 steps.
    EXPECT_FLOAT_EQ(times.GetMean(), 130.0f / 128.0f);
    EXPECT_FLOAT_EQ(times.GetMax(), 3.0f);
    // The 129th value pushes out the 3, the oldest one, so the maximum falls to 2.
    times.Add(2.0f);
    EXPECT_FLOAT_EQ(times.GetMax(), 2.0f);
    EXPECT_FLOAT_EQ(times.GetMin(), 1.0f);
}

#pragma once

#include "core/String.h"
#include "core/Vector4.h"
#include "sound/SAL_MeterData.h"

#include <array>
#include <cstdint>
#include <vector>

// One line of the sound statistics overlay.
struct SoundStatisticsRow
{
    std::int32_t row = 0;
    String text;
};

// What the overlay shows of one step of the sound thread.
struct SoundStatisticsFacts
{
    const char* deviceName = "";
    // The speaker layout the manager holds, and the one the device reports
    // with its meter record.
    std::int32_t speakerLayout = 0;
    std::int32_t deviceLayout = 0;
    std::uint32_t soundCount = 0;
    std::uint32_t playingCount = 0;
    float masterVolume = 0.0f;
    Vector4 listenerPosition;
    float meanStepMilliseconds = 0.0f;
    float minStepMilliseconds = 0.0f;
    float maxStepMilliseconds = 0.0f;
    SAL_MeterData meter;
};

// Rows 4 to 10, then the peak and average levels per output channel in
// rows 11 and 12 when the meter measured something and the device's layout
// names its channels.
std::vector<SoundStatisticsRow> FormatSoundStatistics(const SoundStatisticsFacts& facts);

// The durations of the sound thread's last 128 steps, in milliseconds.
class SoundStepTimes
{
public:
    static constexpr std::size_t kCount = 128;

    void Add(float milliseconds);
    // Over all 128 entries, those not yet measured counting as 0.
    float GetMean() const;
    float GetMin() const;
    float GetMax() const;

private:
    std::array<float, kCount> newestFirst_{};
};

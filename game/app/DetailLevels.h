#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The picture's detail levels the display options offer, lowest first: the
// renderer's quality and HDR kind as the start-up settings hold them, and
// the level's translation key. The highest is what the game starts with; the
// lowest draws a frame in a fraction of its time where the GPU is software.
class DetailLevels
{
public:
    struct Level
    {
        std::int32_t qualitySetting;
        std::int32_t hdrKindSetting;
        const char* key;
    };

    // The display options screen's stepper: its text field and the actions
    // of its two arrows.
    static constexpr std::int32_t kField = 4;
    static constexpr std::int32_t kStepDownAction = 341;
    static constexpr std::int32_t kStepUpAction = 342;

    static constexpr std::size_t kLow = 0;
    static constexpr std::size_t kVeryHigh = 3;
    static constexpr std::array<Level, 4> kLevels = {{
        {1, 1, "translateDetailLow"},
        {2, 1, "translateDetailMedium"},
        {3, 2, "translateDetailHigh"},
        {4, 2, "translateDetailVeryHigh"},
    }};
};

#pragma once

#include <cstdint>

// One text of the HUD's message list: a numbered translated text, the live
// value of a mission timer or storage after it, and a maximum.
struct HudMessage
{
    std::int32_t number = 0;
    // Packed, red in the low byte.
    std::uint32_t colour = 0;
    // 0 or less: none.
    std::int32_t timerId = 0;
    // 0 or less: none.
    std::int32_t storageId = 0;
    // 0: none.
    std::int32_t maximum = 0;
    // Seconds still shown; 0 or less stays until removed.
    float timeLeft = 0.0f;
};

/*
 * Two tables indexed by type number, one of names and one of list limits, are read behind a bounds
 * check.
 */
#include "input/InputDeviceType.h"

namespace
{
    constexpr const char* kTypeNames[InputDeviceType::kCount] = {
        "Unknown",
        "Dummy",
        "Pointing",
        "Keyboard",
        "Touch Panel",
        "Positioning",
        "Gamepad",
        "Accelerometer",
        "Gyro",
        "Compass",
    };

    // For example 2 for type 4 and 7 for type 6; the 0 for type 0 keeps its list empty.
    constexpr std::uint32_t kMaxima[InputDeviceType::kCount] = {0, 1, 1, 1, 2, 1, 7, 7, 7, 1};
}

namespace InputDeviceType
{
    const char* GetName(std::uint32_t type)
    {
        return type < kCount ? kTypeNames[type] : nullptr;
    }

    std::uint32_t GetMaximum(std::uint32_t type)
    {
        return type < kCount ? kMaxima[type] : 0;
    }
}

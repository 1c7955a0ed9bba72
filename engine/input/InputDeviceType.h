#pragma once

#include <cstdint>

// Device types; a device's type decides the list the input manager keeps it in.
namespace InputDeviceType
{
    constexpr std::uint32_t kUnknown = 0;
    constexpr std::uint32_t kDummy = 1;
    constexpr std::uint32_t kPointing = 2;
    constexpr std::uint32_t kKeyboard = 3;
    constexpr std::uint32_t kTouchPanel = 4;
    constexpr std::uint32_t kPositioning = 5;
    constexpr std::uint32_t kGamepad = 6;
    constexpr std::uint32_t kAccelerometer = 7;
    constexpr std::uint32_t kGyro = 8;
    constexpr std::uint32_t kCompass = 9;
    constexpr std::uint32_t kCount = 10;

    // "Unknown", "Dummy", "Pointing" ...; null above 9.
    const char* GetName(std::uint32_t type);
    // The most devices of the type the manager keeps; 0 above 9.
    std::uint32_t GetMaximum(std::uint32_t type);
}

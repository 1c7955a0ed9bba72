#pragma once

#include <cstdint>

// One poll of a game pad in the engine's pad layout: button bits as below,
// sticks up- and right-positive over the full signed 16-bit range, triggers
// 0 to 255.
struct PadState
{
    std::uint16_t buttons = 0;
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
    std::int16_t leftStickX = 0;
    std::int16_t leftStickY = 0;
    std::int16_t rightStickX = 0;
    std::int16_t rightStickY = 0;
};

namespace PadButton
{
    constexpr std::uint16_t kDpadUp = 0x0001;
    constexpr std::uint16_t kDpadDown = 0x0002;
    constexpr std::uint16_t kDpadLeft = 0x0004;
    constexpr std::uint16_t kDpadRight = 0x0008;
    constexpr std::uint16_t kStart = 0x0010;
    constexpr std::uint16_t kBack = 0x0020;
    constexpr std::uint16_t kLeftThumb = 0x0040;
    constexpr std::uint16_t kRightThumb = 0x0080;
    constexpr std::uint16_t kLeftShoulder = 0x0100;
    constexpr std::uint16_t kRightShoulder = 0x0200;
    constexpr std::uint16_t kBigButton = 0x0800;
    constexpr std::uint16_t kA = 0x1000;
    constexpr std::uint16_t kB = 0x2000;
    constexpr std::uint16_t kX = 0x4000;
    constexpr std::uint16_t kY = 0x8000;
}

#pragma once

#include <cstdint>

// Every random number of the particle code comes from this rule on a 32-bit
// state word: state = state x 214013 + 2531011, the draw its bits 16-30
// (0..32767). Which word a draw uses decides what an effect replays.
inline std::int32_t NextRandomFrom(std::int32_t& state)
{
    const std::uint32_t next = static_cast<std::uint32_t>(state) * 214013u + 2531011u;
    state = static_cast<std::int32_t>(next);
    return static_cast<std::int32_t>((next >> 16) & 0x7FFFu);
}

// draw x 3.051944e-05 (1/32766 in single precision): 32767 gives 1.0000305.
float RandomFraction(std::int32_t draw);

#pragma once

#include <cstdint>

// How long a transfer may go on before it is given up; a transfer stopped by
// one of them answers HttpAnswer::kTimedOut. 0 turns a limit off, except the
// connect limit, for which 0 leaves the transfer library's own (300 s).
struct HttpTimeLimits
{
    std::uint32_t connectMilliseconds = 10000;
    // Slower than lowSpeedBytesPerSecond for lowSpeedSeconds in a row counts
    // as stalled; waiting for the answer counts too.
    std::uint32_t lowSpeedBytesPerSecond = 1;
    std::uint32_t lowSpeedSeconds = 30;
    // The whole transfer. None by default: a large download at a good speed
    // may take long.
    std::uint32_t totalMilliseconds = 0;
};

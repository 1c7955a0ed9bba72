#pragma once

#include <cstdint>

// Milliseconds of a clock that never jumps with the wall time. Devices keep
// the low 32 bits as a stamp and compare stamps by unsigned subtraction.
std::uint64_t QueryMilliseconds();

// Tests give the clock another source, so that the devices' ages, purges
// and expiries run on a clock the test moves itself; null gives the
// monotonic clock back.
using DAL_MillisecondsSource = std::uint64_t (*)();
void DAL_SetMillisecondsSource(DAL_MillisecondsSource source);

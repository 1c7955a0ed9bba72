#pragma once

#include <cstdint>

// Milliseconds of a clock that never jumps with the wall time. Devices keep
// the low 32 bits as a stamp and compare stamps by unsigned subtraction.
std::uint64_t QueryMilliseconds();

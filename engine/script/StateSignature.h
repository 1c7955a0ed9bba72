#pragma once

#include <cstdint>
#include <vector>

// What identifies where an instance stands: the current and previous state
// ids, then the data its triggers add.
using StateSignature = std::vector<std::int32_t>;

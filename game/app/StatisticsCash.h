#pragma once

#include "core/String.h"

#include <cstdint>

// The player's cash as the statistics screen shows it: "$999" below a
// thousand, the thousands apart from the last three digits from there on
// ("$1 000", "$1234 567").
String FormatStatisticsCash(std::int32_t cash);

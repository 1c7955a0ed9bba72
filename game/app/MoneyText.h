#pragma once

#include "core/String.h"

#include <cstdint>

// An amount of money as every screen shows it, the cash as much as a price:
// "$" and the amount in groups of three digits set apart by a space, the
// first group without leading zeros ("$0", "$999", "$1 000", "$1 234 567").
namespace MoneyText
{
String Format(std::int32_t amount);
}

#pragma once

#include "core/String.h"

#include <cstdint>

// An amount of money as every screen shows it, the cash as much as a price:
// "$" and the amount written as every other figure is (FigureText): "$0",
// "$999", "$1 000", "$1 234 567".
namespace MoneyText
{
String Format(std::int32_t amount);
}

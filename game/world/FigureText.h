#pragma once

#include "core/String.h"
#include "core/WString.h"

#include <cstdint>

// A whole number as every screen writes it, the HUD as much as the menus and
// in every language: its digits in groups of three set apart by a space, the
// first group without leading zeros ("0", "999", "1 000", "-1 500 000").
// Money is the same figure after a "$".
namespace FigureText
{
String Whole(std::int64_t value);
WString WideWhole(std::int64_t value);
} // namespace FigureText

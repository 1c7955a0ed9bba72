/*
 * Writes an amount as its sign, "$" and the grouped figure.
 */
#include "game/app/MoneyText.h"

#include "game/world/FigureText.h"

#include <cstdint>

String MoneyText::Format(std::int32_t amount)
{
    // The sign before the "$": "-$1 500".
    const std::int64_t wide = amount;
    String text(amount < 0 ? "-$" : "$");
    // Negated in 64 bits, since -2147483648 has no positive counterpart in 32 bits.
    text.Append(FigureText::Whole(wide < 0 ? -wide : wide));
    return text;
}

/*
 * Formats floats through to_chars, which ignores the process locale.
 */
#include "script/blocks/BlockText.h"

#include <charconv>

std::string BlockFixedText(float value)
{
    // The longest finite float needs 47 characters: sign, 39 digits, point and six decimals.
    char text[400];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

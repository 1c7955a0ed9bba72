#pragma once

#include "core/String.h"

#include <cstdint>

// ISO-8859-2 (Latin-2) text. Every byte is a character: bytes below 0xA0 are
// the code points of the same value, the upper ones come from a table.

char16_t Latin2ToUtf16(std::uint8_t byte);

// Replaces out with the UTF-8 form of the Latin-2 text; false when memory
// runs out.
bool Latin2ToUtf8(const char* text, std::uint32_t length, String& out);

// True when the bytes are UTF-8 without a single ill-formed sequence.
bool IsWellFormedUtf8(const char* text, std::uint32_t length);

#pragma once

#include <cstdint>
#include <string>

// Appends the UTF-8 bytes of a code point (at most U+10FFFF).
void AppendUtf8(std::uint32_t codePoint, std::string& out);

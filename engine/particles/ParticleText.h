#pragma once

#include "core/String.h"

#include <cstdint>

// Replaces every occurrence of search by replacement; the search goes on
// after each inserted text, so a replacement that contains the search text
// ends. Returns the number of replacements; an empty search replaces nothing.
std::uint32_t ReplaceAllInString(String& text, const char* search, const char* replacement);
// A to Z to a to z; other bytes stay.
void LowerCaseInString(String& text);

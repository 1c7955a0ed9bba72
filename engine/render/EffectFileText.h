#pragma once

#include "core/String.h"

#include <vector>

// Reads a whole effect, source or include file through the resource
// manager into text with a NUL after it. False for a file that does not
// open, is empty, reads short or is too large to be an effect's.
bool ReadEffectFileText(const String& path, std::vector<char>& text);

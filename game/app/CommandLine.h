#pragma once

#include "core/String.h"

#include <cstdint>

// Reads the developer switches "-stats N", "-width N", "-height N",
// "-ssdir FOLDER" and "-dp N", each followed by its value; a switch without
// a value and any other argument are passed over. The size is written only
// when both a width and a height were read; other outputs keep their values
// unless their switch came with a number (or, for the folder, any text).
// The program offers this but starts with its own settings.
void ParseCommandLine(int argc, const char* const* argv, std::int32_t& width, std::int32_t& height,
                      std::int32_t& stats, String& screenshotFolder, std::int32_t& dp);

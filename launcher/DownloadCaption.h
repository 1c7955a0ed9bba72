#pragma once

#include "core/String.h"

#include <cstdint>

// The size and percent captions shown while downloading: {0} is the total
// size in the unit the caption names right after it ("{0}MB", "{0}MiB",
// "{0}KB", "{0}KiB", the first of these found; bytes otherwise), {1} the
// percentage done. Sizes are truncated to whole units.
namespace DownloadCaption
{
    String Format(const String& caption, std::uint64_t totalSize, std::uint32_t percent);
}

#pragma once

#include "core/String.h"

#include <cstdint>
#include <string>

// The size and percent captions shown while downloading: {0} is the total
// size in the unit the caption names right after it ("{0}MB", "{0}MiB",
// "{0}KB", "{0}KiB", the first of these found; bytes otherwise), {1} the
// percentage done. Sizes are truncated to whole units.
namespace DownloadCaption
{
    String Format(const String& caption, std::uint64_t totalSize, std::uint32_t percent);
    // A size in the largest of EB, PB, TB, GB, MB and KB (powers of 1000,
    // as the captions count) that leaves it at least four digits, KB at the
    // least, truncated and in groups of three digits set apart by a space:
    // "4 294 MB", "1 000 PB".
    std::string SizeText(std::uint64_t bytes);
}

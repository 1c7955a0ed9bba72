#pragma once

#include "core/String.h"
#include "core/WString.h"

#include <cstdint>

// One slot file found in the save folder.
struct SlotInfo
{
    std::uint32_t slot = 0;
    WString title;
    WString subtitle;
    WString description;
    String iconPath;
    // Seconds since 1970-01-01; 0 unless file information was asked for.
    std::int64_t modificationTime = 0;
    // Low 32 bits of the file size; 0 unless file information was asked for.
    std::uint32_t size = 0;
    std::uint32_t valid = 1;
};

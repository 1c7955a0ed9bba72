#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The displays SDL's video driver reports, read while the video subsystem is
// started for the call only, so callers need not start SDL first.
namespace SdlDisplays
{
    struct Mode
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t refreshRate = 0;
    };

    struct Display
    {
        // SDL's display index.
        std::int32_t index = 0;
        std::string name;
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        // 0 when the driver does not tell.
        std::int32_t refreshRate = 0;
        std::vector<Mode> modes;
    };

    // Displays in SDL's order, at most maxDisplays of them with at most
    // maxModes modes each; a display whose bounds cannot be read is left
    // out. False (and nothing listed) when SDL's video does not start.
    bool List(std::vector<Display>& displays, std::string& driverName, std::size_t maxDisplays,
              std::size_t maxModes);

    // Modes of one display; false when SDL's video does not start or the
    // display does not exist.
    bool ListModes(std::int32_t displayIndex, std::vector<Mode>& modes, std::size_t maxModes);
}

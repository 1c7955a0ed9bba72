#pragma once

// The player's flight commands 311..331 and the context action 41 as the
// flight screen binds them: each command's default key, mouse button and pad
// control, whether it acts while held, and the text key of its row on the key
// assignment screen.

#include <cstdint>
#include <span>

struct FlightKey
{
    std::int32_t action = 0;
    // The command's name in key placeholders of texts.
    const char* name = "";
    const char* labelKey = "";
    const char* label = "";
    // Key codes as the keyboard device numbers them.
    std::int32_t key = 0;
    std::int32_t mouse = 0;
    std::int32_t pad = 0;
    bool hold = false;
};

class FlightKeyTable
{
public:
    static std::span<const FlightKey> Keys();
};

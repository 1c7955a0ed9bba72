#pragma once

#include "core/String.h"

#include <cstdint>

// One message of the script compiler or builder.
struct ScriptMessage
{
    // The engine's message types.
    static constexpr std::int32_t kError = 0;
    static constexpr std::int32_t kWarning = 1;
    static constexpr std::int32_t kInformation = 2;

    // "" for the sections the engine adds itself.
    String section;
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t type = kError;
    String text;
};

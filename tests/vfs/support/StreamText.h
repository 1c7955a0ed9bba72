#pragma once

#include "core/Stream.h"

#include <cstdint>
#include <string>

// Reads up to length bytes as text; what did not arrive is cut off.
inline std::string ReadText(Stream& stream, std::uint32_t length)
{
    std::string text(length, '\0');
    text.resize(stream.Read(text.data(), length));
    return text;
}

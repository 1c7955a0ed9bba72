#pragma once

#include "core/String.h"

#include <cstdint>

class Stream;

// Little-endian values of a logic stream, written in order.
class LogicStreamWriter
{
public:
    explicit LogicStreamWriter(Stream& stream) : stream_(stream) {}

    void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
    void WriteUInt32(std::uint32_t value);
    void WriteFloat(float value);
    void WriteByte(std::uint8_t value);
    // A length and the bytes.
    void WriteText(const String& text);

private:
    Stream& stream_;
};

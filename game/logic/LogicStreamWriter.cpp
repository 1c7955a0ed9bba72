/*
 * Puts numbers and text on the stream as bytes; floats, text lengths and signed integers go
 * through WriteUInt32, so the little-endian order is settled in that one place.
 */
#include "game/logic/LogicStreamWriter.h"

#include "core/ByteOrder.h"
#include "core/Stream.h"

#include <bit>

void LogicStreamWriter::WriteUInt32(std::uint32_t value)
{
    std::uint8_t bytes[4];
    ByteOrder::StoreLittleEndian(value, bytes);
    stream_.Write(bytes, sizeof bytes);
}

void LogicStreamWriter::WriteFloat(float value)
{
    WriteUInt32(std::bit_cast<std::uint32_t>(value));
}

void LogicStreamWriter::WriteByte(std::uint8_t value)
{
    stream_.Write(&value, 1);
}

void LogicStreamWriter::WriteText(const String& text)
{
    WriteUInt32(text.Length());
    if (!text.IsEmpty())
        stream_.Write(text.CStr(), text.Length());
}

#pragma once

#include "core/String.h"

#include <cstdint>
#include <optional>

class Stream;

// Little-endian values of a logic stream, read with the end of the data in
// view: counts and text lengths are checked against the bytes left, and the
// first failed read fails every later one, so a truncated or lying stream
// ends the parse instead of running past its data.
class LogicStreamReader
{
public:
    explicit LogicStreamReader(Stream& stream) : stream_(stream) {}

    bool IsOk() const { return ok_; }
    std::uint64_t Remaining() const;

    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    float ReadFloat();
    std::uint8_t ReadByte();
    void ReadBytes(void* data, std::uint32_t length);
    // A length and that many bytes; a length of 0 or less is no text.
    std::optional<String> ReadText();
    // A record count: 0 when not above 0, and a failure when fewer than
    // count records of at least recordBytes each can follow.
    std::uint32_t ReadCount(std::uint32_t recordBytes);
    // For a value the reader cannot judge but its caller can.
    void Fail() { ok_ = false; }

private:
    Stream& stream_;
    bool ok_ = true;
};

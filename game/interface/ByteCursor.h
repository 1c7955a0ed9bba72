#pragma once

#include <cstddef>
#include <cstdint>

// Takes a little-endian file from the front. Every read checks the bytes
// left first and fails, taking nothing, when they are too few, so a reader
// of untrusted bytes stops cleanly at a cut or a count that lies.
class ByteCursor
{
public:
    ByteCursor(const std::uint8_t* data, std::size_t size) : at_(data), left_(data != nullptr ? size : 0) {}

    bool ReadU32(std::uint32_t& value);
    bool ReadI32(std::int32_t& value);
    bool ReadF64(double& value);
    // bytes points at the count bytes taken.
    bool Take(std::size_t count, const std::uint8_t*& bytes);
    // count values of size bytes each, without overflow.
    bool Skip(std::uint64_t count, std::size_t size);
    std::size_t Left() const { return left_; }

private:
    void Advance(std::size_t count);

    const std::uint8_t* at_;
    std::size_t left_;
};

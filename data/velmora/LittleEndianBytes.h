#pragma once

// The byte layout of the game's own text and timing files: 32-bit and
// 64-bit values little-endian, texts as a length and their bytes.

#include <cstdint>
#include <string_view>
#include <vector>

class LittleEndianBytes
{
public:
    LittleEndianBytes& U32(std::uint32_t value);
    LittleEndianBytes& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    LittleEndianBytes& F64(double value);
    LittleEndianBytes& Raw(const void* data, std::size_t size);
    // The byte length, then the bytes.
    LittleEndianBytes& Text(std::string_view text);
    // The length in UTF-16 units, then the units.
    LittleEndianBytes& WideText(std::u16string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

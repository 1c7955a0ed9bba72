#pragma once

// Bytes of the files the set writes by hand (the game's own text and timing
// files, bitmaps, icons, wave sounds): numbers little-endian whatever the
// host, texts as a length and their bytes.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class LittleEndianBytes
{
public:
    LittleEndianBytes& U8(std::uint8_t value);
    LittleEndianBytes& U16(std::uint16_t value);
    LittleEndianBytes& U32(std::uint32_t value);
    LittleEndianBytes& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    LittleEndianBytes& F64(double value);
    LittleEndianBytes& Raw(const void* data, std::size_t size);
    // The byte length, then the bytes.
    LittleEndianBytes& Text(std::string_view text);
    // The length in UTF-16 units, then the units.
    LittleEndianBytes& WideText(std::u16string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Hands the bytes over, leaving none.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

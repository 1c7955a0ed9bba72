/*
 * Appends numbers and texts to one growing byte buffer, low byte first. Each method returns the
 * object, so calls chain in the order the bytes should appear. Shifts rather than memory copies
 * split the integers, which makes the result independent of the host's byte order.
 */
#include "LittleEndianBytes.h"

#include <cstring>

LittleEndianBytes& LittleEndianBytes::U8(std::uint8_t value)
{
    bytes_.push_back(value);
    return *this;
}

LittleEndianBytes& LittleEndianBytes::U16(std::uint16_t value)
{
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

LittleEndianBytes& LittleEndianBytes::U32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

LittleEndianBytes& LittleEndianBytes::F64(double value)
{
    std::uint64_t bits = 0;
    // memcpy reads the bit pattern without breaking the aliasing rules; the shifts then fix the
    // order.
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
    return *this;
}

LittleEndianBytes& LittleEndianBytes::Raw(const void* data, std::size_t size)
{
    // The bytes are copied as they lie, so multi-byte numbers would keep the host's order.
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), first, first + size);
    return *this;
}

LittleEndianBytes& LittleEndianBytes::Text(std::string_view text)
{
    U32(static_cast<std::uint32_t>(text.size()));
    return Raw(text.data(), text.size());
}

LittleEndianBytes& LittleEndianBytes::WideText(std::u16string_view text)
{
    // Counts units, not bytes or characters: a surrogate pair counts as 2 and adds 4 bytes.
    U32(static_cast<std::uint32_t>(text.size()));
    for (const char16_t unit : text)
    {
        bytes_.push_back(static_cast<std::uint8_t>(unit));
        bytes_.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return *this;
}

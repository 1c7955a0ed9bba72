#pragma once

#include <cstdint>
#include <vector>

// Appends the fields of the Windows file formats the set writes by hand
// (bitmaps, icons, wave sounds): little-endian, whatever the host.
class WindowsFileFields
{
public:
    static void PutU16(std::vector<std::uint8_t>& bytes, std::uint32_t value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    static void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
    {
        PutU16(bytes, value & 0xFFFFu);
        PutU16(bytes, value >> 16);
    }
};

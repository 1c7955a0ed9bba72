/*
 * Scans a block of bytes backwards for a matching Ogg page header and puts its little-endian
 * numbers together byte by byte, whatever the machine's byte order.
 */
#include "VideoRenderer/OggEndPage.h"

#include <cstring>

namespace
{
// Magic, version, header type, granule (8), serial (4).
constexpr std::size_t kHeaderBytesRead = 18;
constexpr std::uint8_t kEndOfStream = 4;
} // namespace

bool FindOggEndPageGranule(const std::uint8_t* tail, std::size_t size, std::uint32_t serial, std::int64_t* granule)
{
    // The size check also keeps the unsigned subtraction below from wrapping. A size of 20 tries
    // offsets 2 and 1.
    if (tail == nullptr || size < kHeaderBytesRead)
        return false;
    // The window's first byte is never taken as a page start.
    for (std::size_t start = size - kHeaderBytesRead; start >= 1; --start)
    {
        const std::uint8_t* page = tail + start;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || page[5] != kEndOfStream)
            continue;
        std::uint32_t pageSerial = 0;
        std::uint64_t position = 0;
        // Starts at the highest byte: 01 02 00 00 gives 0x0201.
        for (int i = 3; i >= 0; --i)
            pageSerial = (pageSerial << 8) | page[14 + i];
        for (int i = 7; i >= 0; --i)
            position = (position << 8) | page[6 + i];
        if (pageSerial != serial)
            continue;
        *granule = static_cast<std::int64_t>(position);
        return true;
    }
    return false;
}

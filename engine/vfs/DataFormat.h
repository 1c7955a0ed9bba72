#pragma once

#include <cstddef>
#include <cstdint>

// What an opened file holds, attached to every open.
enum DataFormat : std::int32_t
{
    PT_UNKNOWN = 0,   // not determined; on a read request: detect it
    PT_BINARY = 1,
    PT_TEXT = 2,
    PT_BML = 3,       // data document in the binary chunk form
    PT_TML = 4,       // data document in the XML form
    PT_NOTNEEDED = 5, // the caller does not care: no check, no detection
    PT_COUNT = 6,
};

// "PT_UNKNOWN" and so on; null for a value outside the table.
const char* DataFormatName(std::int32_t format);

namespace DataFormatDetection
{
    // Bytes a file's format is judged by.
    constexpr std::size_t kSampleSize = 1024;

    // PT_TML for "<?xm", PT_BML for "FORM", else PT_UNKNOWN; the block holds
    // at least 4 bytes.
    std::int32_t FromSignature(const std::uint8_t* first4);
    // PT_BINARY when any byte is 0x00 or 0xFF, else PT_TEXT.
    std::int32_t FromSample(const std::uint8_t* bytes, std::size_t length);
}

/*
 * Puts out a four-byte tag, two 32-bit numbers and then the records, each string preceded by its
 * length.
 */
#include "LanFileWriter.h"

namespace
{
    void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
    {
        // Low byte first on any machine: 0x01020304 becomes 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

std::vector<std::uint8_t> LanFileWriter::Write(const std::vector<Record>& records)
{
    return Write(records, static_cast<std::uint32_t>(records.size()));
}

std::vector<std::uint8_t> LanFileWriter::Write(const std::vector<Record>& records, std::uint32_t announcedCount)
{
    std::vector<std::uint8_t> bytes = {'L', 'A', 'N', 0};
    PutU32(bytes, 1);
    // May differ from the number of records that follow.
    PutU32(bytes, announcedCount);
    for (const Record& record : records)
    {
        PutU32(bytes, static_cast<std::uint32_t>(record.key.size()));
        bytes.insert(bytes.end(), record.key.begin(), record.key.end());
        // Counts UTF-16 units, not bytes: a text of 3 units writes 3, then 6 bytes.
        PutU32(bytes, static_cast<std::uint32_t>(record.text.size()));
        for (const char16_t unit : record.text)
        {
            bytes.push_back(static_cast<std::uint8_t>(unit));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    return bytes;
}

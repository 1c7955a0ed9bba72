#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Language files as the game reads them, written from records as they are
// given: an empty key writes key length 0 (the previous record's key), and
// nothing is checked, so that damaged files can be made too.
namespace LanFileWriter
{
    struct Record
    {
        std::string key;
        std::u16string text;
    };

    std::vector<std::uint8_t> Write(const std::vector<Record>& records);
    // The same with the record count given apart from the records.
    std::vector<std::uint8_t> Write(const std::vector<Record>& records, std::uint32_t announcedCount);
}

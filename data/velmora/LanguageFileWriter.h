#pragma once

// A translation file (".lan") as the game reads it: "LAN" and a zero byte,
// the version 1, the record count, then per record the key's length and
// bytes and the text's length and UTF-16 units, every number a 32-bit
// little-endian word.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DemoSetFolder;

class LanguageFileWriter
{
public:
    struct Entry
    {
        const char* key;
        // UTF-8.
        const char* text;
    };

    void Add(const Entry& entry);
    void Add(const std::vector<Entry>& entries);
    void Add(std::string key, std::string text);
    // The records in the order they were added; a key added twice is kept
    // once, with its last text.
    std::vector<std::uint8_t> Bytes() const;
    bool Write(const DemoSetFolder& folder, std::string_view relative) const;

private:
    struct Record
    {
        std::string key;
        std::string text;
    };

    std::vector<Record> records_;
};

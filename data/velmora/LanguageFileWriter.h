#pragma once

// Writes a language file (".lan") of the game: "LAN\0", a version, the
// record count, then per record the key and its text in UTF-16 units.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DemoSetFolder;

class LanguageFileWriter
{
public:
    struct Record
    {
        std::string key;
        std::u16string text;
    };

    // The English texts of the set are ASCII: each byte becomes one unit.
    static std::u16string Widened(std::string_view ascii);
    // Other languages' texts are UTF-8.
    static std::u16string FromUtf8(std::string_view utf8);
    // The records with the texts of the keys given replaced, in their order;
    // keys the records lack are appended.
    static std::vector<Record> Replaced(std::vector<Record> records,
                                        const std::vector<std::pair<std::string_view, std::string_view>>& utf8Texts);
    // The file's bytes, for writers that put them in place themselves.
    static std::vector<std::uint8_t> Bytes(const std::vector<Record>& records);
    static bool Write(const DemoSetFolder& folder, std::string_view relative, const std::vector<Record>& records);
};

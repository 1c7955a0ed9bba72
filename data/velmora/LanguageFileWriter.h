#pragma once

// Writes a language file (".lan") of the game: "LAN\0", a version, the
// record count, then per record the key and its text in UTF-16 units.

#include <string>
#include <string_view>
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

    // The texts of the set are English: each byte becomes one unit.
    static std::u16string Widened(std::string_view ascii);
    static bool Write(const DemoSetFolder& folder, std::string_view relative, const std::vector<Record>& records);
};

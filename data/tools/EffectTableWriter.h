#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the C++ unit that builds the effect files into the program: one
// blob per file (the text's length, 4 bytes little-endian, then one zlib
// stream at maximum compression) and one record per blob, registered in
// the order added, so that the list read from its head runs backwards.
// The same files give the same bytes.
class EffectTableWriter
{
public:
    // False when the text does not compress.
    bool Add(const std::string& fileName, const std::string& text);
    std::string UnitText() const;

    static std::vector<std::uint8_t> Pack(const std::string& text);

private:
    struct Entry
    {
        std::string name;
        std::vector<std::uint8_t> blob;
    };
    std::vector<Entry> entries_;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reads a console command's arguments one value at a time, the way a scan
// of "%d %f %s" would: blanks are skipped, a value ends where its text stops
// being a number, and the first value that cannot be read ends the reading.
// Numbers are read in the C locale's form; numbers beyond the type's range
// are not read. The text must outlive the reader.
class ConsoleArguments
{
public:
    explicit ConsoleArguments(const char* text) : rest_(text != nullptr ? text : "") {}

    // False, with the value untouched, when no such value comes next.
    bool Read(std::int32_t& value);
    bool Read(float& value);
    // A "0x" and hexadecimal digits, as "0x%X" scans them.
    bool ReadHex(std::uint32_t& value);
    // A word up to the next blank, cut to maxLength characters (the rest of
    // the word is passed over).
    bool ReadWord(std::string& word, std::size_t maxLength);

    // The number of values read so far.
    std::int32_t GetCount() const { return count_; }

private:
    bool Begin();
    bool Finish(const char* end);

    std::string_view rest_;
    std::int32_t count_ = 0;
    bool failed_ = false;
};

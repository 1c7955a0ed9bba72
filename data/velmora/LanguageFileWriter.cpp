/*
 * Serialises language records into the game's binary layout. Texts are made with Widened or
 * FromUtf8, Replaced can lay another language over a set of records, and Bytes or Write takes the
 * result. Write only adds the storing step to Bytes, so both yield the same content.
 */
#include "LanguageFileWriter.h"

#include "DemoSetFolder.h"
#include "LittleEndianBytes.h"

#include "core/WString.h"

#include <algorithm>

namespace
{
    constexpr char kLanguageMagic[4] = {'L', 'A', 'N', '\0'};
}

std::u16string LanguageFileWriter::Widened(std::string_view ascii)
{
    std::u16string wide;
    // Going through unsigned char keeps a byte above 127 from sign-extending, as 0xE9 would to
    // 0xFFE9 where char is signed.
    for (const char byte : ascii)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    return wide;
}

std::u16string LanguageFileWriter::FromUtf8(std::string_view utf8)
{
    WString wide;
    // Text that fails to convert comes back empty, which a caller can't tell from empty input.
    if (!wide.AssignUtf8(utf8.data(), static_cast<std::uint32_t>(utf8.size())))
        return {};
    return std::u16string(wide.CStr(), wide.Length());
}

std::vector<LanguageFileWriter::Record> LanguageFileWriter::Replaced(
    std::vector<Record> records, const std::vector<std::pair<std::string_view, std::string_view>>& utf8Texts)
{
    for (const auto& replacement : utf8Texts)
    {
        const std::string_view key = replacement.first;
        // Only the first record with the key changes; if a key is given twice, the later text
        // wins.
        const auto same =
            std::find_if(records.begin(), records.end(), [key](const Record& record) { return record.key == key; });
        if (same != records.end())
            same->text = FromUtf8(replacement.second);
        else
            records.push_back({std::string(key), FromUtf8(replacement.second)});
    }
    return records;
}

std::vector<std::uint8_t> LanguageFileWriter::Bytes(const std::vector<Record>& records)
{
    LittleEndianBytes bytes;
    bytes.Raw(kLanguageMagic, sizeof kLanguageMagic).U32(1).U32(static_cast<std::uint32_t>(records.size()));
    for (const Record& record : records)
        bytes.Text(record.key).WideText(record.text);
    return bytes.Bytes();
}

bool LanguageFileWriter::Write(const DemoSetFolder& folder, std::string_view relative,
                               const std::vector<Record>& records)
{
    const std::vector<std::uint8_t> bytes = Bytes(records);
    return folder.WriteBytes(relative, bytes.data(), bytes.size());
}

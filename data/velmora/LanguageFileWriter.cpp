#include "LanguageFileWriter.h"

#include "DemoSetFolder.h"

#include "core/String.h"
#include "core/WString.h"

#include <algorithm>

namespace
{
    void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void LanguageFileWriter::Add(const Entry& entry)
{
    Add(std::string(entry.key), std::string(entry.text));
}

void LanguageFileWriter::Add(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries)
        Add(entry);
}

void LanguageFileWriter::Add(std::string key, std::string text)
{
    const auto same = std::find_if(records_.begin(), records_.end(),
                                   [&key](const Record& record) { return record.key == key; });
    if (same != records_.end())
    {
        same->text = std::move(text);
        return;
    }
    records_.push_back({std::move(key), std::move(text)});
}

std::vector<std::uint8_t> LanguageFileWriter::Bytes() const
{
    std::vector<std::uint8_t> bytes = {'L', 'A', 'N', 0};
    PutU32(bytes, 1);
    PutU32(bytes, static_cast<std::uint32_t>(records_.size()));
    for (const Record& record : records_)
    {
        PutU32(bytes, static_cast<std::uint32_t>(record.key.size()));
        bytes.insert(bytes.end(), record.key.begin(), record.key.end());
        WString text;
        text.AssignUtf8(record.text.data(), static_cast<std::uint32_t>(record.text.size()));
        PutU32(bytes, text.Length());
        for (std::uint32_t index = 0; index < text.Length(); ++index)
        {
            const char16_t unit = text.CStr()[index];
            bytes.push_back(static_cast<std::uint8_t>(unit));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    return bytes;
}

bool LanguageFileWriter::Write(const DemoSetFolder& folder, std::string_view relative) const
{
    const std::vector<std::uint8_t> bytes = Bytes();
    return folder.WriteBytes(relative, bytes.data(), bytes.size());
}

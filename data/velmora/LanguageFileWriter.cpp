#include "LanguageFileWriter.h"

#include "DemoSetFolder.h"
#include "LittleEndianBytes.h"

namespace
{
    constexpr char kLanguageMagic[4] = {'L', 'A', 'N', '\0'};
}

std::u16string LanguageFileWriter::Widened(std::string_view ascii)
{
    std::u16string wide;
    for (const char byte : ascii)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    return wide;
}

bool LanguageFileWriter::Write(const DemoSetFolder& folder, std::string_view relative,
                               const std::vector<Record>& records)
{
    LittleEndianBytes bytes;
    bytes.Raw(kLanguageMagic, sizeof kLanguageMagic).U32(1).U32(static_cast<std::uint32_t>(records.size()));
    for (const Record& record : records)
        bytes.Text(record.key).WideText(record.text);
    return folder.WriteBytes(relative, bytes.Bytes().data(), bytes.Bytes().size());
}

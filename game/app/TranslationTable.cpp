/*
 * Turns LAN language files into a lookup from key to UTF-16 text. LoadLan fetches the whole file
 * from the resource manager and ReadLan parses it into a temporary list, which is merged into the
 * table only once every record has been read. Later loads therefore add to earlier ones and
 * overwrite the keys they share. Lookups that miss are answered with the key itself, written into
 * one shared fallback string.
 */
#include "game/app/TranslationTable.h"

#include "game/app/ByteCursor.h"

#include "core/ByteOrder.h"
#include "core/MemoryStream.h"
#include "vfs/ResourceManager.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{
    constexpr std::uint8_t kLanMagic[4] = {'L', 'A', 'N', 0};
    constexpr char16_t kLanBreak[] = u"<br>";
    constexpr char16_t kLanSpace = u' ';

    using LanRecords = std::vector<std::pair<String, WString>>;

    // The key ends at its first zero byte and keeps at most its first 255
    // bytes.
    String LanKeyOf(const std::uint8_t* bytes, std::uint32_t length)
    {
        // With a limit of 255, a 300-byte key without a zero byte is cut to 255 bytes, and the
        // bytes A, B, 0, C give "AB".
        const std::uint32_t limit = length < TranslationTable::kMaxKeyBytes ? length : TranslationTable::kMaxKeyBytes;
        std::uint32_t end = 0;
        while (end < limit && bytes[end] != 0)
            ++end;
        return String(reinterpret_cast<const char*>(bytes), end);
    }

    // Every record the file announces, or false when one of them is cut off
    // or longer than a text may be.
    bool ReadLanRecords(const std::uint8_t* data, std::size_t size, LanRecords& records)
    {
        ByteCursor cursor(data, size);
        const std::uint8_t* magic = nullptr;
        std::uint32_t unread = 0;
        std::uint32_t count = 0;
        // The header is 12 bytes: the magic, a number that is read only to step over it, and the
        // record count.
        if (!cursor.Take(4, magic) || std::memcmp(magic, kLanMagic, 4) != 0 || !cursor.ReadU32(unread) ||
            !cursor.ReadU32(count))
            return false;
        // Each record takes 8 bytes at least: no count beyond that is read.
        if (count > size / 8)
            return false;
        // This relies on the bound above: a damaged count could otherwise ask for a huge
        // allocation before the first record is read.
        records.reserve(count);
        String key;
        for (std::uint32_t index = 0; index < count; ++index)
        {
            std::uint32_t keyLength = 0;
            const std::uint8_t* keyBytes = nullptr;
            if (!cursor.ReadU32(keyLength) || !cursor.Take(keyLength, keyBytes))
                return false;
            // A record with key length 0 keeps the key of the record before it, which is why key
            // lives outside the loop.
            if (keyLength != 0)
                key = LanKeyOf(keyBytes, keyLength);

            std::uint32_t textLength = 0;
            const std::uint8_t* textBytes = nullptr;
            // The length is checked before it is doubled into bytes, and Take then refuses a text
            // that runs past the end of the data.
            if (!cursor.ReadU32(textLength) || textLength > TranslationTable::kMaxTextUnits ||
                !cursor.Take(std::size_t{textLength} * 2, textBytes))
                return false;
            std::vector<char16_t> units(textLength);
            for (std::uint32_t unit = 0; unit < textLength; ++unit)
                units[unit] = static_cast<char16_t>(ByteOrder::LoadLittleEndian<std::uint16_t>(textBytes + unit * 2));
            WString text(units.data(), textLength);
            TranslationTable::ReplaceBreaks(text);
            // The key is copied, not moved, because the next record may reuse it.
            records.emplace_back(key, std::move(text));
        }
        return true;
    }
}

bool TranslationTable::LoadLan(const String& path, ResourceManager& manager)
{
    if (!manager.FileExists(path, false))
        return false;
    const std::unique_ptr<MemoryStream> stream = manager.ReadWholeFile(path);
    if (!stream)
        return false;
    const auto* data = static_cast<const std::uint8_t*>(stream->GetData());
    return ReadLan(data, data ? static_cast<std::size_t>(stream->Size()) : 0);
}

bool TranslationTable::LoadLan(const String& path)
{
    return LoadLan(path, GetResourceManager());
}

bool TranslationTable::ReadLan(const std::uint8_t* data, std::size_t size)
{
    // A damaged file changes nothing, so a language never shows half of it.
    LanRecords records;
    if (!data || !ReadLanRecords(data, size, records))
        return false;
    // Records are stored in file order, so the last of several records with the same key wins.
    for (auto& [key, text] : records)
        texts_[key] = std::move(text);
    return true;
}

// A hit refers to the stored text, but a miss refers to the shared fallback, which the next miss
// overwrites. Copy the result if it must outlive another lookup.
const WString& TranslationTable::Translate(const char* key)
{
    const auto found = texts_.find(String(key));
    return found != texts_.end() ? found->second : FallbackText(key);
}

bool TranslationTable::HasKey(const char* key) const
{
    return texts_.find(String(key)) != texts_.end();
}

// An unknown key gets an empty text here, so HasKey reports it from then on.
WString& TranslationTable::Entry(const char* key)
{
    return texts_[String(key)];
}

const WString& TranslationTable::FallbackText(const char* key)
{
    fallback_.Clear();
    fallback_.AssignAscii(key ? key : "");
    return fallback_;
}

void TranslationTable::ReplaceBreaks(WString& text)
{
    const std::uint32_t breakLength = static_cast<std::uint32_t>(std::size(kLanBreak)) - 1;
    // The search goes on at at + 1, just behind the inserted space: in "a<br>b" the break at 1
    // becomes a space and the next search starts at 2.
    for (std::uint32_t at = text.Find(kLanBreak, kLanBreak + breakLength, 0); at != WString::kNotFound;
         at = text.Find(kLanBreak, kLanBreak + breakLength, at + 1))
        text.Replace(at, breakLength, &kLanSpace, 1);
}

TranslationTable& GetTranslationTable()
{
    static TranslationTable table;
    return table;
}

const WString& Translate(const char* key)
{
    return GetTranslationTable().Translate(key);
}

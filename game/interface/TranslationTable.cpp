/*
 * Reads language files into the table of shown texts and looks texts up by key. A file's bytes are
 * parsed into a separate list of records first, and that list is moved into the table once the
 * whole file has been read without a fault. LoadLan gets its bytes through ShadowedFile, while
 * ReadLan takes them from the caller, and both end in the same kind of merge. Lookups that find no
 * text go through one shared fallback buffer, which the next such lookup overwrites.
 */
#include "game/interface/TranslationTable.h"

#include "game/interface/ByteCursor.h"

#include "core/ByteOrder.h"
#include "core/MemoryStream.h"
#include "vfs/ResourceManager.h"
#include "vfs/ShadowedFile.h"

#include <cstdio>
#include <memory>
#include <string>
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
        // Bytes past the limit are dropped from the key, but the caller has already stepped over
        // the full length, so the next field is still read from the right place.
        const std::uint32_t limit = length < TranslationTable::kMaxKeyBytes ? length : TranslationTable::kMaxKeyBytes;
        std::uint32_t end = 0;
        while (end < limit && bytes[end] != 0)
            ++end;
        return String(reinterpret_cast<const char*>(bytes), end);
    }

    // Every record the file announces; otherwise what is wrong with the
    // file: a record cut off, a text longer than a text may be.
    std::string ReadLanRecords(const std::uint8_t* data, std::size_t size, LanRecords& records)
    {
        ByteCursor cursor(data, size);
        const std::uint8_t* magic = nullptr;
        std::uint32_t unread = 0;
        std::uint32_t count = 0;
        // Take must succeed before the compare, since magic is still null when fewer than four
        // bytes are there. The zero after the letters is part of the match.
        if (!cursor.Take(4, magic) || std::memcmp(magic, kLanMagic, 4) != 0)
            return "it does not begin with \"LAN\"";
        if (!cursor.ReadU32(unread) || !cursor.ReadU32(count))
            return "it ends inside its header";
        // Each record takes 8 bytes at least: no count beyond that is read.
        if (count > size / 8)
            return "it announces " + std::to_string(count) + " records, more than its " + std::to_string(size) +
                   " bytes hold";
        // Records are counted from one in the message: index 0 of 12 is named as record 1 of 12.
        const auto cutOff = [&](std::uint32_t index) {
            return "record " + std::to_string(index + 1) + " of " + std::to_string(count) + " is cut off at byte " +
                   std::to_string(size);
        };
        // The check against the file's size bounds this reservation, so a wrong count cannot ask
        // for more entries than an eighth of the file's bytes.
        records.reserve(count);
        // Lives outside the loop so that a record with key length 0 finds the previous key still
        // in it. If the first record has length 0, its key is empty.
        String key;
        for (std::uint32_t index = 0; index < count; ++index)
        {
            std::uint32_t keyLength = 0;
            const std::uint8_t* keyBytes = nullptr;
            if (!cursor.ReadU32(keyLength) || !cursor.Take(keyLength, keyBytes))
                return cutOff(index);
            if (keyLength != 0)
                key = LanKeyOf(keyBytes, keyLength);

            std::uint32_t textLength = 0;
            const std::uint8_t* textBytes = nullptr;
            if (!cursor.ReadU32(textLength))
                return cutOff(index);
            // Tested before the buffer below is sized, so the length in the file cannot force a
            // huge allocation. A text of exactly 10240 units still passes.
            if (textLength > TranslationTable::kMaxTextUnits)
                return "record " + std::to_string(index + 1) + " has a text of " + std::to_string(textLength) +
                       " units, more than " + std::to_string(TranslationTable::kMaxTextUnits);
            // The length counts UTF-16 units, so 5 units take 10 bytes.
            if (!cursor.Take(std::size_t{textLength} * 2, textBytes))
                return cutOff(index);
            std::vector<char16_t> units(textLength);
            for (std::uint32_t unit = 0; unit < textLength; ++unit)
                units[unit] = static_cast<char16_t>(ByteOrder::LoadLittleEndian<std::uint16_t>(textBytes + unit * 2));
            WString text(units.data(), textLength);
            TranslationTable::ReplaceBreaks(text);
            // The key is copied, not moved, because the next record may repeat it.
            records.emplace_back(key, std::move(text));
        }
        return std::string();
    }
}

bool TranslationTable::LoadLan(const String& path, ResourceManager& manager)
{
    // A damaged file changes nothing, so a language never shows half of it;
    // its keys then show as they are, unless a mod's copy gives way to the
    // game's own file. Each refused copy is named for whoever wrote it.
    LanRecords records;
    const std::unique_ptr<MemoryStream> taken =
        ShadowedFile::Read(manager, path, kFileKind, [&records](MemoryStream& bytes) {
            // Starts afresh for each copy tried, so records read before a refused copy's fault do
            // not mix with those of the next one.
            records.clear();
            return ReadLanRecords(static_cast<const std::uint8_t*>(bytes.GetData()),
                                  static_cast<std::size_t>(bytes.Size()), records);
        });
    if (!taken)
        return false;
    // Records go in by file order, so when a key occurs twice its last text stays.
    for (auto& [key, text] : records)
        texts_[key] = std::move(text);
    return true;
}

bool TranslationTable::LoadLan(const String& path)
{
    return LoadLan(path, GetResourceManager());
}

bool TranslationTable::ReadLan(const std::uint8_t* data, std::size_t size)
{
    // An empty answer from Merge means success, hence the test for empty.
    return data && Merge(data, size).empty();
}

std::string TranslationTable::FindLanFault(const std::uint8_t* data, std::size_t size)
{
    LanRecords records;
    // The records are parsed just to find the fault and are then dropped; the table is not
    // touched.
    return data != nullptr ? ReadLanRecords(data, size, records) : "it is empty or unreadable";
}

std::string TranslationTable::Merge(const std::uint8_t* data, std::size_t size)
{
    // A damaged file changes nothing, so a language never shows half of it.
    LanRecords records;
    std::string refusal = ReadLanRecords(data, size, records);
    if (!refusal.empty())
        return refusal;
    for (auto& [key, text] : records)
        texts_[key] = std::move(text);
    return refusal;
}

const WString& TranslationTable::Translate(const char* key)
{
    const auto found = texts_.find(String(key));
    return found != texts_.end() ? found->second : FallbackText(key);
}

bool TranslationTable::HasKey(const char* key) const
{
    return texts_.find(String(key)) != texts_.end();
}

WString& TranslationTable::Entry(const char* key)
{
    // A missing key is added with an empty text. From then on HasKey finds it and Translate gives
    // the empty text instead of falling back to the key.
    return texts_[String(key)];
}

const WString& TranslationTable::FallbackText(const char* key)
{
    // All fallbacks share this buffer. A caller that needs two missing keys at once must copy the
    // first result before asking for the second.
    fallback_.Clear();
    fallback_.AssignAscii(key ? key : "");
    return fallback_;
}

void TranslationTable::ReplaceBreaks(WString& text)
{
    const std::uint32_t breakLength = static_cast<std::uint32_t>(std::size(kLanBreak)) - 1;
    // The search goes on just after the space it wrote: "a<br><br>b" becomes "a <br>b" and then "a
    // b", with one space for each break.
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

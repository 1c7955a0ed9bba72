#pragma once

#include "core/String.h"
#include "core/WString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

class ResourceManager;

// The program's one table from translation keys to the texts shown for
// them, filled from the language files (".lan") of the chosen language.
// Every loaded file adds keys and replaces the texts of keys it repeats;
// nothing is ever taken out.
//
// A language file: "LAN\0", a value nobody reads, a record count, then the
// records {key length, key bytes, text length in UTF-16 units, the units},
// every number 32-bit little-endian. A key length of 0 repeats the previous
// record's key.
class TranslationTable
{
public:
    static constexpr std::uint32_t kMaxKeyBytes = 255;
    static constexpr std::uint32_t kMaxTextUnits = 10240;

    // What the errors call a language file.
    static constexpr const char* kFileKind = "Language file";

    // False, with the table unchanged, when the file is missing, unreadable
    // or not a whole language file; a file that is there but refused is
    // named on stderr with the reason. A mod's pack copy that is refused
    // gives way to the game's own file (see ShadowedFile).
    bool LoadLan(const String& path, ResourceManager& manager);
    bool LoadLan(const String& path);
    // The same over the bytes of a file.
    bool ReadLan(const std::uint8_t* data, std::size_t size);
    // Why the bytes are refused as a language file, as LoadLan names it;
    // empty when they read.
    static std::string FindLanFault(const std::uint8_t* data, std::size_t size);

    // The key's text; a key without one shows as itself (FallbackText). The
    // reference holds until the table changes or the next fallback.
    const WString& Translate(const char* key);
    bool HasKey(const char* key) const;
    // The key's text for its owner to fill or read, made empty when missing.
    WString& Entry(const char* key);
    // The key widened byte by byte, kept until the next fallback.
    const WString& FallbackText(const char* key);
    std::size_t GetCount() const { return texts_.size(); }

    // Every "<br>" becomes one space.
    static void ReplaceBreaks(WString& text);

private:
    // What is wrong with the bytes, or empty once their records are in.
    std::string Merge(const std::uint8_t* data, std::size_t size);

    // Byte by byte, the shorter first on a common prefix.
    struct KeyOrder
    {
        bool operator()(const String& left, const String& right) const
        {
            const std::uint32_t common = left.Length() < right.Length() ? left.Length() : right.Length();
            const int order = std::memcmp(left.CStr(), right.CStr(), common);
            return order != 0 ? order < 0 : left.Length() < right.Length();
        }
    };

    std::map<String, WString, KeyOrder> texts_;
    WString fallback_;
};

// The program's table.
TranslationTable& GetTranslationTable();
// The text shown for a key, from the program's table.
const WString& Translate(const char* key);

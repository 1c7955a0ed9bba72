/*
 * Splits a model name into its path and the texture renames written behind it. ParseTextureRenames
 * finds the end of ".mod:", steps over an optional tag and hands each stretch between separators
 * to AppendRename, while TrimModelPath uses the same search to cut off the path.
 */
#include "render/TextureRename.h"

#include <cctype>
#include <cstring>

namespace
{
    constexpr char kRenameTagMark = '*';
    // The tag is two stars around six characters.
    constexpr std::uint32_t kRenameTagLength = 8;
    constexpr char kRenamePairSeparator = '!';
    constexpr char kRenameHalfSeparator = '|';

    // The offset just past ".mod:" (the colon's offset + 1), or 0 when the
    // name has none.
    std::uint32_t FindRenameStart(const String& name)
    {
        // In "ship.mod:a|b" the extension starts at 4 and the colon is at 8, so the result is 9.
        // The first match wins. A match gives at least 5, which leaves 0 free to mean none.
        static constexpr char kModelExtension[] = ".mod";
        const std::uint32_t extensionLength = sizeof(kModelExtension) - 1;
        for (std::uint32_t at = 0; at + extensionLength < name.Length(); ++at)
        {
            bool matches = name[at + extensionLength] == ':';
            for (std::uint32_t i = 0; matches && i < extensionLength; ++i)
                matches = std::tolower(static_cast<unsigned char>(name[at + i])) == kModelExtension[i];
            if (matches)
                return at + extensionLength + 1;
        }
        return 0;
    }

    bool AppendRename(const char* pair, std::uint32_t length, TextureRenameList& renames)
    {
        // A pair needs exactly one bar. Either half may be empty, but an empty pair fails, so a
        // trailing "!" or a doubled "!!" makes the whole list malformed.
        const char* bar = static_cast<const char*>(std::memchr(pair, kRenameHalfSeparator, length));
        if (bar == nullptr)
            return false;
        const auto fromLength = static_cast<std::uint32_t>(bar - pair);
        const std::uint32_t toLength = length - fromLength - 1;
        if (std::memchr(bar + 1, kRenameHalfSeparator, toLength) != nullptr)
            return false;
        if (fromLength > kMaxTextureRenameLength || toLength > kMaxTextureRenameLength)
            return false;
        renames.push_back({String(pair, fromLength), String(bar + 1, toLength)});
        return true;
    }
}

bool TrimModelPath(const String& modelName, String& pathOut)
{
    const std::uint32_t start = FindRenameStart(modelName);
    if (start == 0)
        pathOut.AssignString(modelName);
    else
        pathOut.Assign(modelName.CStr(), start - 1);
    return true;
}

bool ParseTextureRenames(const String& modelName, TextureRenameList& renames, String& pathOut)
{
    // The path is written even when the list turns out malformed. pathOut must not be modelName
    // itself, since the search below still needs the full name.
    TrimModelPath(modelName, pathOut);
    std::uint32_t at = FindRenameStart(modelName);
    if (at == 0)
        return true;
    const std::uint32_t length = modelName.Length();
    if (at < length && modelName[at] == kRenameTagMark)
    {
        // The closing star must lie within the name.
        if (at + kRenameTagLength > length || modelName[at + kRenameTagLength - 1] != kRenameTagMark)
            return false;
        at += kRenameTagLength;
    }
    if (at == length)
        return true;
    const char* text = modelName.CStr();
    while (true)
    {
        const char* pair = text + at;
        const char* separator = static_cast<const char*>(std::memchr(pair, kRenamePairSeparator, length - at));
        const auto pairLength = static_cast<std::uint32_t>(separator != nullptr ? separator - pair : length - at);
        if (!AppendRename(pair, pairLength, renames))
            return false;
        if (separator == nullptr)
            return true;
        // Steps over the pair and its separator: "a|b" is 3 long, so the next pair starts 4
        // further on.
        at += pairLength + 1;
    }
}

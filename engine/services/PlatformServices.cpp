/*
 * Holds the process's one platform services object and defines how save slots map to file names.
 * ParseSlotFileName reverses the name part of GetSlotPath, and IsSlotTemporaryFileName builds on
 * it, so a change to the patterns must be made in the parser too.
 */
#include "services/PlatformServices.h"

#include "services/LocalPlatformServices.h"

#include "vfs/FileStream.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
    PlatformServices* platformServices = nullptr;

    String SlotPath(const char* pattern, std::uint32_t slot)
    {
        // The longest result, an icon path with a ten-digit slot, has 30 characters.
        char path[48];
        std::snprintf(path, sizeof(path), pattern, slot);
        return String(path);
    }
}

PlatformServices* PlatformServices::Instance()
{
    if (platformServices == nullptr)
        platformServices = new LocalPlatformServices;
    return platformServices;
}

void PlatformServices::DestroyInstance()
{
    delete platformServices;
    platformServices = nullptr;
}

String PlatformServices::GetSlotPath(std::uint32_t slot)
{
    return SlotPath("save://slot%u.sav", slot);
}

String PlatformServices::GetSlotIconPath(std::uint32_t slot)
{
    return SlotPath("save://slot%u_icon.sav", slot);
}

bool PlatformServices::ParseSlotFileName(const String& name, std::uint32_t& slot)
{
    static constexpr char kPrefix[] = "slot";
    static constexpr char kSuffix[] = ".sav";
    const char* text = name.CStr();
    if (std::strncmp(text, kPrefix, sizeof(kPrefix) - 1) != 0)
        return false;
    const char* digit = text + sizeof(kPrefix) - 1;
    std::uint64_t value = 0;
    const char* end = digit;
    for (; *end >= '0' && *end <= '9'; ++end)
    {
        value = value * 10 + static_cast<std::uint64_t>(*end - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the name is:
        // 4294967295 passes, 4294967296 is refused.
        if (value > 0xFFFFFFFFu)
            return false;
    }
    // "slot03.sav" is no slot's name: GetSlotPath writes no leading zeros.
    const bool leadingZero = *digit == '0' && end - digit > 1;
    // Refuses "slot.sav", which has no digits, and "slot3_icon.sav", whose rest is not exactly the
    // suffix. The slot is written only on success.
    if (end == digit || leadingZero || std::strcmp(end, kSuffix) != 0)
        return false;
    slot = static_cast<std::uint32_t>(value);
    return true;
}

bool PlatformServices::IsSlotTemporaryFileName(const String& name)
{
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    const std::string icon = "_icon.sav";
    const std::string temporary = FileStream::kReplacementSuffix;
    std::string file(name.CStr(), name.Length());
    if (!endsWith(file, temporary))
        return false;
    // What remains must be a slot or icon name. "slot3_icon.sav" is turned into "slot3.sav", so
    // one parser serves both kinds.
    file.resize(file.size() - temporary.size());
    if (endsWith(file, icon))
        file.replace(file.size() - icon.size(), icon.size(), ".sav");
    std::uint32_t slot = 0;
    return ParseSlotFileName(String(file.c_str()), slot);
}

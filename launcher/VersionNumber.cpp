/*
 * Reads dotted version text into numeric parts and tells whether a second version is newer than a
 * first, logging both texts and the outcome.
 */
#include "launcher/VersionNumber.h"

#include "launcher/LauncherLog.h"

#include <algorithm>
#include <limits>

VersionNumber::VersionNumber(const char* text)
{
    if (text == nullptr)
        return;
    std::size_t part = 0;
    std::uint64_t value = 0;
    bool inDigits = true;
    for (std::size_t at = 0; at < kMaxTextLength && text[at] != '\0'; ++at)
    {
        const char character = text[at];
        if (character == '.')
        {
            // Parts beyond the capacity of parts_ are ignored; returning here also keeps the index
            // below within the array.
            if (++part == parts_.size())
                return;
            value = 0;
            inDigits = true;
            continue;
        }
        // A part is its leading digits; a value too large for 32 bits stays
        // at the largest one.
        if (!inDigits || character < '0' || character > '9')
        {
            // Digits later in the same part no longer count: "10b2.3" reads as 10, then 3.
            inDigits = false;
            continue;
        }
        // Capped after each digit, so the 64-bit product cannot overflow however many digits
        // follow.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(character - '0'),
                                        std::numeric_limits<std::uint32_t>::max());
        parts_[part] = static_cast<std::uint32_t>(value);
    }
}

bool CompareVersions(const String& first, const String& second)
{
    LauncherLog(__LINE__, "  Comparing Versions:");
    LauncherLog(__LINE__, "    > ", first.CStr());
    LauncherLog(__LINE__, "    > ", second.CStr());
    const bool newer = VersionNumber(second.CStr()) > VersionNumber(first.CStr());
    LauncherLog(__LINE__, newer ? "    > [newer]" : "    > [older/equal]");
    return newer;
}

/*
 * Builds a screenshot's file name from a filtered host name and a broken-down local time.
 */
#include "game/app/ScreenshotName.h"

#include <cstdio>
#include <cstring>

String SanitiseHostName(const String& hostName)
{
    String kept;
    for (std::uint32_t index = 0; index < hostName.Length(); ++index)
    {
        const char c = hostName.CStr()[index];
        // Other bytes are dropped, not replaced: "my pc!" becomes "mypc", and a name with nothing
        // allowed leaves empty brackets.
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '_' || c == '-';
        if (allowed)
            kept.Append(&c, 1);
    }
    return kept;
}

String ScreenshotName(const String& hostName, const std::tm& localTime)
{
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from zero, so 124 and 0 print as "2024.01".
    std::snprintf(stamp, sizeof stamp, "]_%d.%02d.%02d_%02d.%02d.%02d.bmp", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    String name("[");
    name.Append(SanitiseHostName(hostName));
    name.Append(stamp, static_cast<std::uint32_t>(std::strlen(stamp)));
    return name;
}

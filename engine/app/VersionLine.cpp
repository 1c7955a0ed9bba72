#include "app/VersionLine.h"

#include "app/BuildStamp.h"
#include "app/Console.h"

#include "core/SystemInfo.h"

#include <cstdio>

namespace
{
    // The console keeps a pointer to its descriptions: this one lives as
    // long as the process.
    char g_appInfoLine[VersionLine::kCapacity];

    bool ShowAppInfo(const char*)
    {
        return true;
    }
}

void VersionLine::Format(char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    std::snprintf(buffer, size, "App: %s, Tolv: V%s [%s] Build: %s %s", GetSystemInfo().GetApplicationName().CStr(),
                  kEngineVersion, kEngineRelease, kBuildDate, kBuildTime);
}

bool VersionLine::RegisterAppInfoCommand(Console& console)
{
    Format(g_appInfoLine, sizeof(g_appInfoLine));
    return console.RegisterCommand("appinfo", g_appInfoLine, ShowAppInfo);
}

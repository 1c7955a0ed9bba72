#pragma once

#include "platform/BuildVersion.h"

#include <cstddef>

class Console;

// The program's version line: "App: <name>, Tolv: V<version> [<release>]
// Build: <date> <time>", with the build's date and time fixed at configure
// time.
namespace VersionLine
{
    constexpr const char* kEngineVersion = BuildVersion::kText;
    constexpr const char* kEngineRelease = "Sorn Ridge";
    // Room for the line and its NUL; a longer line is cut.
    constexpr std::size_t kCapacity = 256;

    // Formats the line for the application name of SystemInfo into the
    // buffer, cut to its size and always terminated.
    void Format(char* buffer, std::size_t size);
    // Registers the console command "appinfo", which does nothing and has
    // the version line as its description, so entering it shows the line.
    // Start-up calls it once the application name is known.
    bool RegisterAppInfoCommand(Console& console);
}

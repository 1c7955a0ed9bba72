#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct LauncherState;

// The installed game's values in the registry, under the launcher's
// registry path followed by "\Installer".
namespace InstallerRegistry
{
    // The longest texts the values "Version" and "Uninstall" may hold.
    constexpr std::size_t kMaxVersionLength = 19;
    constexpr std::size_t kMaxFolderLength = 259;

    std::optional<std::string> Read(const LauncherState& state, const char* name, std::size_t maxLength);
}

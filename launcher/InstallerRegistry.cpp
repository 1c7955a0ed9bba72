/*
 * Reads one named text value from the installer key below the launcher's registry path, with the
 * length limit chosen by the caller.
 */
#include "launcher/InstallerRegistry.h"

#include "launcher/LauncherState.h"

#include "platform/Registry.h"

namespace
{
    constexpr const char* kInstallerKey = "\\Installer";
}

std::optional<std::string> InstallerRegistry::Read(const LauncherState& state, const char* name,
                                                   std::size_t maxLength)
{
    const std::string key = std::string(state.registryPath.CStr()) + kInstallerKey;
    return Registry::ReadString(key, name, maxLength);
}

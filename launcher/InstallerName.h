#pragma once

#include <optional>
#include <string>
#include <string_view>

// Names of the patch installer from the installed to the available version:
// the installer address's extension (its last four characters, such as
// ".exe") is replaced by "_<installed>-<available>" and the extension.
// Addresses and versions come from the update server, so anything that
// could leave the download folder is refused.
namespace InstallerName
{
    // Where the patch installer lies on the server.
    std::optional<std::string> ServerAddress(std::string_view address, std::string_view installed,
                                             std::string_view available);
    // The local file name: the address's text after its last '/' (or '\'
    // when it has none), of letters, digits, '_', '-' and '.', without "..".
    std::optional<std::string> LocalFileName(std::string_view address, std::string_view installed,
                                             std::string_view available);
}

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The read-only registry of installed products: settings documents named
// "tolv/registry.ini", the machine-wide ones in the folders of
// $XDG_CONFIG_DIRS (default /etc/xdg) read first, in their order, then the
// user's in $XDG_CONFIG_HOME (default ~/.config).
namespace Registry
{
    // The documents in the order they are asked.
    std::vector<std::string> DocumentPaths();

    // The first document's text for the value under the key; none when no
    // document has it, or when it is longer than maxLength.
    std::optional<std::string> ReadString(std::string_view key, std::string_view name, std::size_t maxLength);
}

/*
 * Looks a value up across several settings files. ReadString takes the candidate paths from
 * DocumentPaths, loads each into a fresh RegistryDocument and stops at the first that holds the
 * value. Nothing is kept between calls, so a changed environment or file shows at the next read.
 */
#include "platform/Registry.h"

#include "platform/RegistryDocument.h"

#include <algorithm>
#include <cstdlib>

namespace
{
    constexpr const char* kDocumentName = "tolv/registry.ini";

    bool IsAbsolute(const char* path)
    {
        return path != nullptr && path[0] == '/';
    }

    // The folder must not be empty, since its last character is read; callers pass only paths
    // IsAbsolute accepted.
    std::string InFolder(std::string folder)
    {
        if (folder.back() != '/')
            folder += '/';
        return folder + kDocumentName;
    }
}

std::vector<std::string> Registry::DocumentPaths()
{
    std::vector<std::string> paths;
    const char* systemFolders = std::getenv("XDG_CONFIG_DIRS");
    const std::string_view list = systemFolders != nullptr && systemFolders[0] != '\0' ? systemFolders : "/etc/xdg";
    std::size_t start = 0;
    // "/a:/b" gives "/a" from 0 to 2, then "/b" from 3 to 5; start becomes 6, past the size 5.
    while (start <= list.size())
    {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string folder(list.substr(start, colon - start));
        if (IsAbsolute(folder.c_str()))
            paths.push_back(InFolder(folder));
        start = colon + 1;
    }

    const char* userFolder = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (IsAbsolute(userFolder))
        paths.push_back(InFolder(userFolder));
    else if (IsAbsolute(home))
        paths.push_back(InFolder(std::string(home) + "/.config"));
    return paths;
}

std::optional<std::string> Registry::ReadString(std::string_view key, std::string_view name, std::size_t maxLength)
{
    for (const std::string& path : DocumentPaths())
    {
        RegistryDocument document;
        if (!document.Load(path))
            continue;
        std::optional<std::string> text = document.Find(key, name);
        // A text that is too long ends the search too: later documents are not asked.
        if (text)
            return text->size() <= maxLength ? text : std::nullopt;
    }
    return std::nullopt;
}

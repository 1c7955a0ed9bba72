#include "vfs/PathCaseResolver.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace
{
    bool Exists(const std::string& path)
    {
        struct stat status;
        return lstat(path.c_str(), &status) == 0;
    }

    bool SameTime(const timespec& first, const timespec& second)
    {
        return first.tv_sec == second.tv_sec && first.tv_nsec == second.tv_nsec;
    }

    bool EqualsIgnoringCase(const std::string& first, const std::string& second)
    {
        return first.size() == second.size() && strncasecmp(first.c_str(), second.c_str(), first.size()) == 0;
    }
}

PathCaseResolver& PathCaseResolver::Get()
{
    static PathCaseResolver resolver;
    return resolver;
}

String PathCaseResolver::Resolve(const String& path)
{
    const std::string text(path.CStr(), path.Length());
    if (text.empty() || Exists(text))
        return path;

    std::string resolved = text[0] == '/' ? "/" : "";
    std::size_t start = resolved.size();
    while (start < text.size())
    {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string component = text.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        const std::string exact = resolved + component;
        const bool special = component == "." || component == "..";
        const std::string found = special || Exists(exact) ? component : FindName(resolved.empty() ? "." : resolved, component);
        if (found.empty())
        {
            // Nothing matches: the rest stays as written.
            resolved += text.substr(end - component.size());
            return String(resolved.c_str(), static_cast<std::uint32_t>(resolved.size()));
        }
        resolved += found;
        if (end < text.size())
            resolved += '/';
    }
    return String(resolved.c_str(), static_cast<std::uint32_t>(resolved.size()));
}

std::string PathCaseResolver::FindName(const std::string& folder, const std::string& name)
{
    std::lock_guard<std::mutex> guard(lock_);
    const FolderNames* names = Names(folder);
    if (!names)
        return std::string();
    for (const std::string& candidate : names->names)
    {
        if (EqualsIgnoringCase(candidate, name))
            return candidate;
    }
    return std::string();
}

const PathCaseResolver::FolderNames* PathCaseResolver::Names(const std::string& folder)
{
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return nullptr;
    const auto cached = folders_.find(folder);
    if (cached != folders_.end() && !cached->second.recent && SameTime(cached->second.modified, status.st_mtim))
        return &cached->second;

    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return nullptr;
    FolderNames names;
    names.modified = status.st_mtim;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    names.recent = now.tv_sec - status.st_mtim.tv_sec < kSettledSeconds;
    while (const dirent* entry = readdir(listing))
        names.names.emplace_back(entry->d_name);
    closedir(listing);
    std::sort(names.names.begin(), names.names.end());

    if (folders_.size() >= kMaxCachedFolders)
        folders_.clear();
    return &(folders_[folder] = std::move(names));
}

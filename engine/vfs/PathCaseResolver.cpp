#include "vfs/PathCaseResolver.h"

#include "vfs/FolderDescriptor.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    bool Exists(const std::string& path)
    {
        struct stat status;
        return lstat(path.c_str(), &status) == 0;
    }

    bool ExistsIn(int folder, const std::string& name)
    {
        struct stat status;
        return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }

    bool SameTime(const timespec& first, const timespec& second)
    {
        return first.tv_sec == second.tv_sec && first.tv_nsec == second.tv_nsec;
    }

    bool EqualsIgnoringCase(const std::string& first, const std::string& second)
    {
        return first.size() == second.size() && strncasecmp(first.c_str(), second.c_str(), first.size()) == 0;
    }

    String ResolvedText(const std::string& text)
    {
        return String(text.c_str(), static_cast<std::uint32_t>(text.size()));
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
    FolderDescriptor folder(resolved.empty() ? "." : "/");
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
        const bool special = component == "." || component == "..";
        const std::string found = special || ExistsIn(folder.Get(), component) ? component
                                  : folder.IsOpen()                            ? FindName(folder.Get(), component)
                                                                               : std::string();
        if (found.empty())
        {
            // Nothing matches: the rest stays as written.
            resolved += text.substr(end - component.size());
            return ResolvedText(resolved);
        }
        resolved += found;
        if (end < text.size())
        {
            resolved += '/';
            // Below an entry that is no folder nothing can match.
            if (!folder.Enter(found.c_str()))
            {
                if (start < text.size())
                    resolved += text.substr(start);
                return ResolvedText(resolved);
            }
        }
    }
    return ResolvedText(resolved);
}

std::string PathCaseResolver::FindName(int folder, const std::string& name)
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

const PathCaseResolver::FolderNames* PathCaseResolver::Names(int folder)
{
    struct stat status;
    if (fstat(folder, &status) != 0 || !S_ISDIR(status.st_mode))
        return nullptr;
    const FolderKey key{static_cast<unsigned long>(status.st_dev), static_cast<unsigned long>(status.st_ino)};
    const auto cached = folders_.find(key);
    if (cached != folders_.end() && !cached->second.recent && SameTime(cached->second.modified, status.st_mtim))
        return &cached->second;

    // A path-only descriptor cannot be listed: the folder is opened again
    // for reading through it.
    const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return nullptr;
    DIR* listing = fdopendir(readable);
    if (!listing)
    {
        close(readable);
        return nullptr;
    }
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
    return &(folders_[key] = std::move(names));
}

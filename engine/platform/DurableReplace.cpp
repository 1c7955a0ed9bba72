/*
 * Renames a file over another, then flushes the folder around the target so that the changed
 * directory entry itself reaches the disk.
 */
#include "platform/DurableReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
    std::string FolderOf(const char* path)
    {
        const char* slash = std::strrchr(path, '/');
        // A bare name such as "a.dat" lies in the current folder.
        if (slash == nullptr)
            return ".";
        // For "/a" the cut below would leave an empty path, so the root is named outright.
        if (slash == path)
            return "/";
        return std::string(path, static_cast<std::size_t>(slash - path));
    }

    bool FlushFolder(const std::string& folder)
    {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // A file system that cannot flush a folder has nothing to flush.
        const bool flushed = fsync(fd) == 0 || errno == EINVAL;
        // Closed only after errno was read above, since close may change it.
        close(fd);
        return flushed;
    }
}

bool DurableReplace::Rename(const char* source, const char* target)
{
    if (source == nullptr || target == nullptr || std::rename(source, target) != 0)
        return false;
    return FlushFolder(FolderOf(target));
}

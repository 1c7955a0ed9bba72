#include "platform/FileMoveAside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// False with errno set; EEXIST when the target is taken. A file system
// that cannot rename without replacing is asked to link and unlink,
// which never replaces either.
bool RenameWithoutReplacing(const char* source, const char* target)
{
    if (renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (link(source, target) != 0)
        return false;
    if (unlink(source) == 0)
        return true;
    const int error = errno;
    unlink(target);
    errno = error;
    return false;
}
} // namespace

std::string FileMoveAside::Move(const std::string& path, const std::string& suffix, std::string& why)
{
    for (int attempt = 1; attempt <= kTries; ++attempt)
    {
        const std::string target = path + suffix + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
        if (RenameWithoutReplacing(path.c_str(), target.c_str()))
            return target;
        if (errno != EEXIST)
        {
            why = std::strerror(errno);
            return {};
        }
    }
    why = "the names " + path + suffix + " to " + path + suffix + "-" + std::to_string(kTries) + " are all taken";
    return {};
}

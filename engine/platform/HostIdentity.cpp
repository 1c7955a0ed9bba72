/*
 * Asks the system for the running program's path, the host name and the effective user's login
 * name, afresh on each call, and turns a failed query into an empty string.
 */
#include "platform/HostIdentity.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

std::string HostIdentity::ModulePath()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the returned length alone marks the end of the path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    // A full buffer may hold a cut path: report nothing rather than a wrong one.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(path))
        return std::string();
    return std::string(path, static_cast<std::size_t>(length));
}

std::string HostIdentity::ComputerName()
{
    // The zeroed last byte is kept out of gethostname's reach, so the name is always terminated.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return std::string(name);
}

std::string HostIdentity::UserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::string();
    return std::string(found->pw_name);
}

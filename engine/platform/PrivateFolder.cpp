/*
 * Makes and checks a folder once, then keeps its descriptor and reaches each file relative to it,
 * so a later change of the path does not redirect the calls. Open must succeed first; until then
 * the file calls fail. Size and mode changes go through OpenFile and share its checks.
 */
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr mode_t kPrivateFolderMode = 0700;

    // Makes every missing folder above the last one: links among the parents
    // are followed, as a home folder may well be one.
    bool MakeParents(const std::string& path)
    {
        // Starts past the root slash. For "/a/b/c" it makes "/a" and "/a/b" and leaves the last
        // folder to the caller; one that already exists is no failure.
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos && slash + 1 < path.size();
             slash = path.find('/', slash + 1))
        {
            const std::string parent = path.substr(0, slash);
            if (mkdir(parent.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
                return false;
        }
        return true;
    }

    bool IsPrivateFolder(const struct stat& info)
    {
        // The mask 077 covers group and others, so a folder with mode 0750 is refused.
        return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    }
}

bool PrivateFolder::Open(const std::string& path)
{
    // Closing first means that a failed call leaves the object closed, even if it held a folder
    // before.
    folder_.Reset();
    path_.clear();
    if (path.empty() || path.front() != '/')
        return false;
    std::string folder = path;
    // With a slash at the end, the system would follow a link in the last place despite
    // O_NOFOLLOW.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!MakeParents(folder))
        return false;
    if (mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
        return false;
    // mkdir also reports EEXIST for a file or a link, which these flags turn down. The checks then
    // read the opened descriptor, not the path again.
    FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info{};
    if (!opened.IsOpen() || fstat(opened.Get(), &info) != 0 || !IsPrivateFolder(info))
        return false;
    folder_ = std::move(opened);
    path_ = folder + "/";
    return true;
}

bool PrivateFolder::IsPlainName(std::string_view name)
{
    // A zero byte would cut the name short once it is passed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

FileDescriptor PrivateFolder::CreateFile(const std::string& name) const
{
    if (!IsOpen() || !IsPlainName(name))
        return FileDescriptor();
    // O_EXCL below refuses an existing name, so the old file has to go first; a missing one is
    // fine.
    if (unlinkat(folder_.Get(), name.c_str(), 0) != 0 && errno != ENOENT)
        return FileDescriptor();
    return FileDescriptor(
        openat(folder_.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

FileDescriptor PrivateFolder::OpenFile(const std::string& name) const
{
    if (!IsOpen() || !IsPlainName(name))
        return FileDescriptor();
    // O_NONBLOCK keeps the open from waiting on a named pipe, which the regular-file check then
    // rejects.
    FileDescriptor file(openat(folder_.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info{};
    if (!file.IsOpen() || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return FileDescriptor();
    return file;
}

std::optional<std::uint64_t> PrivateFolder::FileSize(const std::string& name) const
{
    const FileDescriptor file = OpenFile(name);
    struct stat info{};
    if (!file.IsOpen() || fstat(file.Get(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool PrivateFolder::MakeExecutable(const std::string& name) const
{
    const FileDescriptor file = OpenFile(name);
    return file.IsOpen() && fchmod(file.Get(), 0700) == 0;
}

bool PrivateFolder::RemoveFile(const std::string& name) const
{
    return IsOpen() && IsPlainName(name) && unlinkat(folder_.Get(), name.c_str(), 0) == 0;
}

/*
 * Carries out disk operations with POSIX calls. The simple ones convert the path with ToNativePath
 * and turn the outcome of a system call into a bool or a filled structure. CreateDirectories and
 * RemoveTree instead step from folder to folder through open descriptors. Listing goes through a
 * cursor that FindFirst creates and FindNext advances. Nothing is remembered here between calls
 * except what such a cursor holds.
 */
#include "vfs/DiskFileSystem.h"

#include "vfs/FileStream.h"
#include "vfs/FolderDescriptor.h"
#include "vfs/Path.h"
#include "vfs/PathCaseResolver.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
    constexpr mode_t kFolderPermissions = 0755;
    constexpr std::uint64_t kFileTimeTicksPerSecond = 10000000;
    constexpr std::uint64_t kFileTimeOfUnixEpoch = 116444736000000000ull;

    // Owns the DIR stream. The folder descriptor is borrowed from that stream, so closedir ends
    // both and it must not be closed separately.
    class DiskFindCursor : public FindCursor
    {
    public:
        DiskFindCursor(DIR* listing, int folder) : listing_(listing), folder_(folder) {}
        ~DiskFindCursor() override { closedir(listing_); }
        DiskFindCursor(const DiskFindCursor&) = delete;
        DiskFindCursor& operator=(const DiskFindCursor&) = delete;

        // Fills info from the next entry; false at the end.
        bool Next(FileInfo& info)
        {
            const dirent* entry = readdir(listing_);
            if (!entry)
                return false;
            info.name.AssignCString(entry->d_name);
            Path::Normalize(info.name);
            struct stat status;
            // Flag 0 follows links, so a link to a folder is listed as a folder. A dangling link
            // fails here and is listed as a file with size and time 0.
            const bool known = fstatat(folder_, entry->d_name, &status, 0) == 0;
            if (known && S_ISDIR(status.st_mode))
            {
                info.type = FT_DIRECTORY;
                info.size = 0;
                info.modificationTime = 0;
                return true;
            }
            info.type = FT_FILE;
            info.size = known ? static_cast<std::uint64_t>(status.st_size) : 0;
            // Listings give 100 ns ticks since 1601, while GetFileInfo fills the same field with
            // Unix seconds; the two cannot be compared directly.
            info.modificationTime =
                known ? DiskFileSystem::ToFileTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec) : 0;
            return true;
        }

    private:
        DIR* listing_;
        int folder_;
    };

    std::uint64_t Seconds(const timespec& time)
    {
        return static_cast<std::uint64_t>(time.tv_sec);
    }

    // Follows links, so a dangling link counts as missing, as does an empty path.
    bool StatNative(const String& path, struct stat& status)
    {
        return !path.IsEmpty() && stat(DiskFileSystem::ToNativePath(path).CStr(), &status) == 0;
    }

    // O_NOFOLLOW and O_DIRECTORY make the open fail if a name has become a link or a file since it
    // was listed, so the walk cannot leave the tree through it.
    constexpr int kTreeFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

    using FolderId = std::pair<dev_t, ino_t>;

    bool IdentifyFolder(int folder, FolderId& id)
    {
        struct stat status;
        if (fstat(folder, &status) != 0)
            return false;
        id = {status.st_dev, status.st_ino};
        return true;
    }

    // Removes every entry of the folder that is no folder (links included)
    // and names one folder left in it, if any.
    bool RemoveFilesOf(int folder, std::string& subfolder)
    {
        // fdopendir takes over the descriptor it gets and closedir closes it, so the listing works
        // on a duplicate. The duplicate shares its read position with the original, so a second
        // listing needs a freshly opened folder; RemoveTree opens one for each step.
        const int listed = dup(folder);
        DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
        if (!listing)
        {
            if (listed >= 0)
                close(listed);
            return false;
        }
        // Names are gathered first and removed after the listing is closed, because changing a
        // folder while readdir runs over it leaves open which entries are still returned.
        std::vector<std::string> files;
        subfolder.clear();
        while (const dirent* entry = readdir(listing))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat status;
            if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            if (!S_ISDIR(status.st_mode))
                files.push_back(name);
            else if (subfolder.empty())
                subfolder = name;
        }
        closedir(listing);
        for (const std::string& name : files)
        {
            // An entry that somebody else removed first is as good as removed.
            if (unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT)
                return false;
        }
        return true;
    }
}

String DiskFileSystem::ToNativePath(const String& path)
{
    String native;
    Path::ReplaceChar(native, path, '\\', '/');
    // The length test keeps a lone "/" as the top folder. "Data\Maps\" becomes "Data/Maps/" and
    // then "Data/Maps".
    if (native.Length() > 1 && native[native.Length() - 1] == '/')
        native.Replace(native.Length() - 1, 1, "", 0);
    return PathCaseResolver::Get().Resolve(native);
}

std::unique_ptr<Stream> DiskFileSystem::OpenFileStream(const OpenRequest& request, std::uint32_t mode)
{
    auto stream = std::make_unique<FileStream>();
    stream->SetReplaceOnClose(request.replaceOnClose);
    if (!stream->Open(ToNativePath(request.path).CStr(), mode, request.offset, request.size))
        return nullptr;
    return stream;
}

bool DiskFileSystem::CreateDirectory(const String& path)
{
    return !path.IsEmpty() && mkdir(ToNativePath(path).CStr(), kFolderPermissions) == 0;
}

bool DiskFileSystem::CreateDirectories(const String& path, std::uint32_t existing)
{
    if (!FitsSystemLimits(path))
        return false;
    String native;
    Path::ReplaceChar(native, path, '\\', '/');
    const std::string text(native.CStr(), native.Length());
    const std::string base = text.substr(0, std::min<std::size_t>(existing, text.size()));
    // For "Mods\New\Sub" with existing 4 the walk starts in "Mods" at offset 4. The '/' there
    // gives an empty component, which is skipped, and then "New" and "Sub" follow.
    const String start = base.empty() ? String(text.starts_with('/') ? "/" : ".") : ToNativePath(String(base.c_str()));
    FolderDescriptor folder(start.CStr());
    // Below a folder this walk made, nothing can be there yet.
    bool made = false;
    std::size_t at = base.size();
    while (at < text.size())
    {
        if (!folder.IsOpen())
            return false;
        std::size_t end = text.find('/', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string component = text.substr(at, end - at);
        at = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (!made)
        {
            if (folder.Enter(component.c_str()))
                continue;
            // Only a missing name may be created; any other failure, such as a file in the way,
            // ends the walk. A ".." cannot be created.
            if (errno != ENOENT || component == "..")
                return false;
            // Looks for an entry differing only in case before creating one, so that "maps" does
            // not appear beside an existing "Maps".
            const std::string match = PathCaseResolver::Get().FindName(folder.Get(), component);
            if (!match.empty())
            {
                if (!folder.Enter(match.c_str()))
                    return false;
                continue;
            }
        }
        // Made by someone else meanwhile counts as made.
        if (mkdirat(folder.Get(), component.c_str(), kFolderPermissions) != 0 && errno != EEXIST)
            return false;
        made = true;
        if (!folder.Enter(component.c_str()))
            return false;
    }
    // Also decides the result when the loop had nothing to do, and checks the last folder entered.
    return folder.IsOpen();
}

bool DiskFileSystem::IsDirectory(const String& path)
{
    struct stat status;
    return StatNative(path, status) && S_ISDIR(status.st_mode);
}

bool DiskFileSystem::IsFile(const String& path)
{
    struct stat status;
    // Anything that exists and is no folder counts, devices and sockets included.
    return StatNative(path, status) && !S_ISDIR(status.st_mode);
}

bool DiskFileSystem::IsLinkLoop(const String& path)
{
    const String native = ToNativePath(path);
    struct stat status;
    // lstat looks at the link itself, so missing paths and plain files are ruled out before stat
    // tries to follow it. With a pointing to b and b to a, lstat succeeds and stat fails with
    // ELOOP.
    if (path.IsEmpty() || lstat(native.CStr(), &status) != 0 || !S_ISLNK(status.st_mode))
        return false;
    return stat(native.CStr(), &status) != 0 && errno == ELOOP;
}

bool DiskFileSystem::RemoveDirectory(const String& path)
{
    return !path.IsEmpty() && rmdir(ToNativePath(path).CStr()) == 0;
}

bool DiskFileSystem::RemoveTree(const String& path)
{
    if (path.IsEmpty())
        return false;
    const String top = ToNativePath(path);
    // Fails when the top is itself a link. A later failure leaves the tree partly removed, since
    // nothing is put back.
    FileDescriptor folder(open(top.CStr(), kTreeFolderFlags));
    FolderId id;
    if (!folder.IsOpen() || !IdentifyFolder(folder.Get(), id))
        return false;
    // The walk holds one folder open at a time and goes back up through
    // "..", checked against the folder it came from: open descriptors per
    // level would run out long before the depth does.
    std::vector<std::string> names;
    // Holds one entry more than names, as the top has no name. For top/a/b, names is {a, b} and
    // trail is {top, a, b}. Once b is empty, ".." must be trail[1], which is a; then b is removed
    // from it, and a is listed again for further sub-folders.
    std::vector<FolderId> trail{id};
    std::set<FolderId> onTrail{id};
    std::string subfolder;
    for (;;)
    {
        if (!RemoveFilesOf(folder.Get(), subfolder))
            return false;
        if (!subfolder.empty())
        {
            FileDescriptor inner(openat(folder.Get(), subfolder.c_str(), kTreeFolderFlags));
            // A folder met twice would be a loop of mounts.
            if (!inner.IsOpen() || !IdentifyFolder(inner.Get(), id) || !onTrail.insert(id).second)
                return false;
            names.push_back(subfolder);
            trail.push_back(id);
            folder = std::move(inner);
            continue;
        }
        if (names.empty())
            break;
        FileDescriptor outer(openat(folder.Get(), "..", kTreeFolderFlags));
        // If the folder was moved during the walk, ".." leads somewhere else, and removing the
        // name there could hit an unrelated folder.
        if (!outer.IsOpen() || !IdentifyFolder(outer.Get(), id) || id != trail[trail.size() - 2])
            return false;
        folder = std::move(outer);
        if (unlinkat(folder.Get(), names.back().c_str(), AT_REMOVEDIR) != 0)
            return false;
        // Only folders on the way down to the current one stay in the set, so meeting one again
        // means a loop.
        onTrail.erase(trail.back());
        trail.pop_back();
        names.pop_back();
    }
    // Closes the top before it is removed by path.
    folder = FileDescriptor();
    return rmdir(top.CStr()) == 0;
}

String DiskFileSystem::RealPath(const String& path)
{
    const String native = ToNativePath(path);
    // With a null buffer realpath allocates the result, which has to be freed here. An empty path
    // stands for the current folder.
    char* resolved = realpath(native.IsEmpty() ? "." : native.CStr(), nullptr);
    if (!resolved)
        return String();
    String real(resolved);
    free(resolved);
    return real;
}

bool DiskFileSystem::FitsSystemLimits(const String& path)
{
    // PATH_MAX counts the terminating zero, so a length equal to it is already too long.
    if (path.Length() >= PATH_MAX)
        return false;
    std::size_t component = 0;
    for (std::size_t i = 0; i < path.Length(); ++i)
    {
        const char c = path[i];
        // Either separator restarts the count: "ab\cde" counts 1, 2, 0, 1, 2, 3.
        component = c == '/' || c == '\\' ? 0 : component + 1;
        if (component > NAME_MAX)
            return false;
    }
    return true;
}

bool DiskFileSystem::DeleteFile(const String& path)
{
    return !path.IsEmpty() && unlink(ToNativePath(path).CStr()) == 0;
}

bool DiskFileSystem::GetFileInfo(const String& path, FileInfo& info)
{
    if (path.IsEmpty())
        return false;
    const String native = ToNativePath(path);
    struct stat link;
    if (lstat(native.CStr(), &link) != 0)
        return false;
    struct stat status;
    if (stat(native.CStr(), &status) != 0)
        status = link; // a dangling link: describe the link itself
    info.name = path;
    info.size = S_ISDIR(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
    // The system keeps no creation time in stat; the status change is the
    // nearest it records.
    info.creationTime = Seconds(status.st_ctim);
    info.modificationTime = Seconds(status.st_mtim);
    info.accessTime = Seconds(status.st_atim);
    // The type tells of the link, but size and times come from its target: a link to a 10-byte
    // file is FT_SYMBOLIC_LINK with size 10.
    if (S_ISLNK(link.st_mode))
        info.type = FT_SYMBOLIC_LINK;
    else if (S_ISDIR(status.st_mode))
        info.type = FT_DIRECTORY;
    else if (S_ISREG(status.st_mode))
        info.type = FT_FILE;
    else
        info.type = FT_UNKNOWN;
    return true;
}

std::unique_ptr<FindCursor> DiskFileSystem::FindFirst(const String& path, FileInfo& info)
{
    if (path.IsEmpty() || path[path.Length() - 1] == '.')
        return nullptr;
    DIR* listing = opendir(ToNativePath(path).CStr());
    if (!listing)
        return nullptr;
    // The cursor takes the listing at once, so the return below closes it too.
    auto cursor = std::make_unique<DiskFindCursor>(listing, dirfd(listing));
    if (!cursor->Next(info))
        return nullptr;
    return cursor;
}

bool DiskFileSystem::FindNext(FindCursor* cursor, FileInfo& info)
{
    // A null cursor, or one of another class, gives null here and so ends the listing.
    auto* listing = dynamic_cast<DiskFindCursor*>(cursor);
    return listing && listing->Next(info);
}

bool DiskFileSystem::GetFreeSpace(const String& path, FreeSpace& space)
{
    String native;
    Path::ReplaceChar(native, path, '\\', '/');
    struct statvfs volume;
    if (native.IsEmpty() || statvfs(native.CStr(), &volume) != 0)
        return false;
    // Block counts are in units of f_frsize, and are widened before multiplying so that the
    // product does not overflow a narrower type.
    space.totalBytes = static_cast<std::uint64_t>(volume.f_blocks) * volume.f_frsize;
    space.freeBytes = static_cast<std::uint64_t>(volume.f_bfree) * volume.f_frsize;
    space.availableBytes = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    // Free space includes blocks reserved for privileged users, available space does not. With
    // 1000 blocks, 300 free and 250 available, 700 are used, so used and available need not add up
    // to the total.
    space.usedBytes = space.totalBytes - space.freeBytes;
    return true;
}

bool DiskFileSystem::GetFolderIdentity(const String& path, FolderIdentity& identity)
{
    struct stat status;
    if (!StatNative(path, status) || !S_ISDIR(status.st_mode))
        return false;
    // Device and inode together identify the folder, so different paths or links leading to it
    // give the same pair.
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.node = static_cast<std::uint64_t>(status.st_ino);
    return true;
}

std::uint64_t DiskFileSystem::ToFileTime(std::int64_t seconds, std::int64_t nanoseconds)
{
    // The unit is 100 ns: 1 second and 500 ns give 10000000 + 5 ticks on top of the 1970 offset.
    // Seconds before 1970 wrap around in unsigned arithmetic and still come out right.
    return static_cast<std::uint64_t>(seconds) * kFileTimeTicksPerSecond + kFileTimeOfUnixEpoch +
           static_cast<std::uint64_t>(nanoseconds) / 100;
}

/*
 * Supplies the defaults that providers inherit: paths are mapped by putting root_ in place of the
 * scheme, and most operations simply refuse. CreateDirectories does real work through the virtual
 * IsDirectory and CreateDirectory, so a provider that overrides those two gets it as well.
 */
#include "vfs/FileSystemProvider.h"

#include "vfs/Path.h"

FileSystemProvider::FileSystemProvider(const char* name, const char* root) : name_(name), root_(root)
{
}

String FileSystemProvider::MakePhysicalPath(const String& path) const
{
    String physical(path);
    Path::ReplaceSchemePrefix(physical, root_);
    return physical;
}

std::unique_ptr<Stream> FileSystemProvider::OpenStream(const OpenRequest&, std::uint32_t)
{
    return nullptr;
}

bool FileSystemProvider::CreateDirectory(const String&)
{
    return false;
}

// Each separator from index `existing` on ends one level: "saves/a/b/" with 6 tries "saves/a/",
// then "saves/a/b/". A last part without a separator after it is not created. The first failure
// stops the loop, and folders made before it stay.
bool FileSystemProvider::CreateDirectories(const String& path, std::uint32_t existing)
{
    for (std::uint32_t end = existing; end < path.Length(); ++end)
    {
        if (path[end] != '/' && path[end] != '\\')
            continue;
        const String folder(path.CStr(), end + 1);
        if (!IsDirectory(folder) && !CreateDirectory(folder))
            return false;
    }
    return true;
}

bool FileSystemProvider::IsDirectory(const String&)
{
    return false;
}

bool FileSystemProvider::RemoveDirectory(const String&)
{
    return false;
}

bool FileSystemProvider::RemoveTree(const String&)
{
    return false;
}

bool FileSystemProvider::IsFile(const String&)
{
    return false;
}

bool FileSystemProvider::DeleteFile(const String&)
{
    return false;
}

bool FileSystemProvider::GetFileInfo(const String&, FileInfo&)
{
    return false;
}

std::unique_ptr<FindCursor> FileSystemProvider::FindFirst(const String&, FileInfo&)
{
    return nullptr;
}

bool FileSystemProvider::FindNext(FindCursor*, FileInfo&)
{
    return false;
}

bool FileSystemProvider::FindClose(std::unique_ptr<FindCursor>& cursor)
{
    const bool open = cursor != nullptr;
    cursor.reset();
    return open;
}

bool FileSystemProvider::GetFreeSpace(const String&, FreeSpace&)
{
    return false;
}

bool FileSystemProvider::GetFolderIdentity(const String&, FolderIdentity&)
{
    return false;
}

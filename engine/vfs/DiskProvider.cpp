/*
 * Connects the provider interface to the shared disk functions: each method passes its arguments
 * on unchanged and returns the answer as it is. No root path is added and no access flag is
 * checked here, so a path must already be one the disk functions can open. A derived class that
 * restricts access does so in its own overrides and then calls these.
 */
#include "vfs/DiskProvider.h"

#include "vfs/DiskFileSystem.h"

std::unique_ptr<Stream> DiskProvider::OpenStream(const OpenRequest& request, std::uint32_t mode)
{
    return DiskFileSystem::OpenFileStream(request, mode);
}

bool DiskProvider::CreateDirectory(const String& path)
{
    return DiskFileSystem::CreateDirectory(path);
}

bool DiskProvider::CreateDirectories(const String& path, std::uint32_t existing)
{
    return DiskFileSystem::CreateDirectories(path, existing);
}

bool DiskProvider::IsDirectory(const String& path)
{
    return DiskFileSystem::IsDirectory(path);
}

bool DiskProvider::RemoveDirectory(const String& path)
{
    return DiskFileSystem::RemoveDirectory(path);
}

bool DiskProvider::RemoveTree(const String& path)
{
    return DiskFileSystem::RemoveTree(path);
}

bool DiskProvider::IsFile(const String& path)
{
    return DiskFileSystem::IsFile(path);
}

bool DiskProvider::DeleteFile(const String& path)
{
    return DiskFileSystem::DeleteFile(path);
}

bool DiskProvider::GetFileInfo(const String& path, FileInfo& info)
{
    return DiskFileSystem::GetFileInfo(path, info);
}

// The cursor belongs to the caller, and only FindNext of a disk-backed provider can advance it.
std::unique_ptr<FindCursor> DiskProvider::FindFirst(const String& path, FileInfo& info)
{
    return DiskFileSystem::FindFirst(path, info);
}

bool DiskProvider::FindNext(FindCursor* cursor, FileInfo& info)
{
    return DiskFileSystem::FindNext(cursor, info);
}

bool DiskProvider::GetFreeSpace(const String& path, FreeSpace& space)
{
    return DiskFileSystem::GetFreeSpace(path, space);
}

bool DiskProvider::GetFolderIdentity(const String& path, FolderIdentity& identity)
{
    return DiskFileSystem::GetFolderIdentity(path, identity);
}

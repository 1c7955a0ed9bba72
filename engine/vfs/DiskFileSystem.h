#pragma once

#include "vfs/FileInfo.h"
#include "vfs/FileSystemProvider.h"
#include "vfs/OpenRequest.h"

#include "core/Stream.h"
#include "core/String.h"

#include <cstdint>
#include <memory>

// The disk operations shared by the providers whose files live in folders.
// Paths may use '\' (data written on Windows) and any letter case: see
// ToNativePath. Failures answer false or null and report nothing.
namespace DiskFileSystem
{
    // '\' becomes '/', one trailing '/' goes, and the letter case of missing
    // components is taken from the entries that exist.
    String ToNativePath(const String& path);

    std::unique_ptr<Stream> OpenFileStream(const OpenRequest& request, std::uint32_t mode);
    bool CreateDirectory(const String& path);
    // Creates every missing folder of path after its first `existing`
    // characters, which name a folder that is there (none: the current or
    // the top folder), outermost first. Walks the path once; existing
    // folders match ignoring case as in ToNativePath.
    bool CreateDirectories(const String& path, std::uint32_t existing);
    bool IsDirectory(const String& path);
    bool IsFile(const String& path);
    // A symbolic link that, followed, leads round in a loop.
    bool IsLinkLoop(const String& path);
    bool RemoveDirectory(const String& path);
    // Removes the folder and everything in it, walking from folder to folder
    // through open descriptors, so a tree deeper than a whole path can name
    // goes as quickly as a shallow one. Links inside are removed, never
    // followed; the folder itself must be no link.
    bool RemoveTree(const String& path);
    // The path with every link and "." or ".." resolved; empty when some
    // part of it does not exist.
    String RealPath(const String& path);
    // Whether the system's calls take the path whole: shorter than PATH_MAX,
    // each component at most NAME_MAX. A path past them opens nothing, so
    // no folder is made for it either.
    bool FitsSystemLimits(const String& path);
    bool DeleteFile(const String& path);
    // Times in Unix seconds; name is the path passed in.
    bool GetFileInfo(const String& path, FileInfo& info);
    // Lists the folder path names; null for a path ending in '.'.
    std::unique_ptr<FindCursor> FindFirst(const String& path, FileInfo& info);
    bool FindNext(FindCursor* cursor, FileInfo& info);
    bool GetFreeSpace(const String& path, FreeSpace& space);
    // False when the path is no folder.
    bool GetFolderIdentity(const String& path, FolderIdentity& identity);

    // Unix seconds as the count of 100 ns since 1601 that listings report.
    std::uint64_t ToFileTime(std::int64_t seconds, std::int64_t nanoseconds);
}

#pragma once

#include "vfs/FileInfo.h"
#include "vfs/OpenRequest.h"

#include "core/Stream.h"
#include "core/String.h"

#include <cstdint>
#include <memory>

// A listing in progress; each provider keeps its own state behind it.
class FindCursor
{
public:
    virtual ~FindCursor() = default;
};

// Answers for one scheme of virtual paths: maps them to the provider's own
// physical paths, opens streams and works on folders and files. Operations a
// provider does not support answer false or null.
class FileSystemProvider
{
public:
    FileSystemProvider(const char* name, const char* root);
    virtual ~FileSystemProvider() = default;
    FileSystemProvider(const FileSystemProvider&) = default;
    FileSystemProvider& operator=(const FileSystemProvider&) = default;

    const String& GetName() const { return name_; }
    const String& GetRootPath() const { return root_; }
    // The text up to and including the last "://" becomes the root folder; a
    // path without "://" gets the root folder in front.
    virtual String MakePhysicalPath(const String& path) const;
    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    virtual void SetRootPath(const String& root) { root_ = root; }
    // Built-in providers keep the name of their scheme.
    virtual void SetName(const String&) {}
    // False for schemes whose paths are already physical (system, http):
    // every other scheme refuses paths that leave its root folder.
    virtual bool ConfinesPaths() const { return true; }

    virtual std::unique_ptr<Stream> OpenStream(const OpenRequest& request, std::uint32_t mode);
    // One level: the parent must exist.
    virtual bool CreateDirectory(const String& path);
    // Every missing folder of the folder path after its first `existing`
    // characters, which name a folder that is there, outermost first. By
    // default one IsDirectory and CreateDirectory per level.
    virtual bool CreateDirectories(const String& path, std::uint32_t existing);
    virtual bool IsDirectory(const String& path);
    virtual bool RemoveDirectory(const String& path);
    // The folder with everything in it; by default none can be removed.
    virtual bool RemoveTree(const String& path);
    virtual bool IsFile(const String& path);
    virtual bool DeleteFile(const String& path);
    virtual bool GetFileInfo(const String& path, FileInfo& info);
    virtual bool CanFind() const { return false; }
    // Lists the folder; null when it cannot be listed or is empty.
    virtual std::unique_ptr<FindCursor> FindFirst(const String& path, FileInfo& info);
    // False at the end of the listing.
    virtual bool FindNext(FindCursor* cursor, FileInfo& info);
    // Ends the listing; false when there was none.
    virtual bool FindClose(std::unique_ptr<FindCursor>& cursor);
    virtual bool GetFreeSpace(const String& path, FreeSpace& space);
    // False when the provider cannot tell folders apart other than by path.
    virtual bool GetFolderIdentity(const String& path, FolderIdentity& identity);

protected:
    String name_;
    String root_;
    // Consulted only by the providers whose access varies (DLC, mounts).
    bool readable_ = false;
    bool writable_ = false;
    bool findable_ = false;
};

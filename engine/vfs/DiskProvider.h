/*
 * Declares a provider that overrides the file and folder operations with real disk access and
 * reports every access as allowed. It adds no fields, so derived classes build on the base class
 * constructors and state.
 */
#pragma once

#include "vfs/FileSystemProvider.h"

// A provider whose files are files on disk, readable, writable and listable.
class DiskProvider : public FileSystemProvider
{
public:
    using FileSystemProvider::FileSystemProvider;

    // These three answers are fixed; a derived class with switchable access must override them
    // along with the operations they describe.
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return true; }
    bool CanFind() const override { return true; }

    std::unique_ptr<Stream> OpenStream(const OpenRequest& request, std::uint32_t mode) override;
    bool CreateDirectory(const String& path) override;
    // Walks the path once.
    bool CreateDirectories(const String& path, std::uint32_t existing) override;
    bool IsDirectory(const String& path) override;
    bool RemoveDirectory(const String& path) override;
    bool RemoveTree(const String& path) override;
    bool IsFile(const String& path) override;
    bool DeleteFile(const String& path) override;
    bool GetFileInfo(const String& path, FileInfo& info) override;
    std::unique_ptr<FindCursor> FindFirst(const String& path, FileInfo& info) override;
    bool FindNext(FindCursor* cursor, FileInfo& info) override;
    bool GetFreeSpace(const String& path, FreeSpace& space) override;
    // Fills identity only when it returns true.
    bool GetFolderIdentity(const String& path, FolderIdentity& identity) override;
};

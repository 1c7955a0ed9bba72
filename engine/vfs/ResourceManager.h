#pragma once

#include "vfs/DlcProvider.h"
#include "vfs/HttpProvider.h"
#include "vfs/MountProvider.h"
#include "vfs/PackProvider.h"
#include "vfs/ResolvedPath.h"
#include "vfs/RootProvider.h"
#include "vfs/SaveProvider.h"
#include "vfs/SymLink.h"
#include "vfs/SystemProvider.h"

#include "core/Stream.h"
#include "core/String.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <vector>

// The engine's single entry to files. A virtual path is a scheme, "://" and
// the path inside that scheme; it leads through the pack map, the providers
// and the symbolic links to a stream and a data-format code.
//
// Used from the main thread and from the render device's loader thread.
// Registration (links, mounts, roots, the DLC mode) takes the registry lock
// exclusively, every look-up shares it, so a loader never sees a table
// half-changed. A provider pointer handed out stays valid until its mount is
// removed.
class ResourceManager
{
public:
    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    static bool IsReadMode(std::uint32_t mode);
    static bool IsWriteMode(std::uint32_t mode);

    // The empty scheme gives the root provider; otherwise the first provider
    // of that name in the order pack, root, system, save, dlc, http, mounts.
    FileSystemProvider* FindProvider(const String& scheme) const;
    // An unknown scheme goes through the first symbolic link of that prefix,
    // else to the root provider. Fails (null provider) when the provider
    // refuses the mode or the path would leave the provider's root.
    ResolvedPath ResolveProvider(const String& path, std::uint32_t mode) const;
    bool CanRead(const String& scheme) const;
    bool CanWrite(const String& scheme) const;
    // Empty for an empty or unknown scheme.
    String GetRootPath(const String& scheme) const;
    // The scheme text replaced by its provider's root, without pack map or
    // links; empty for an empty path or one that would leave the root.
    String GetProviderRootOf(const String& path) const;
    // A physical path as a path of the first provider whose root it contains
    // (root, save, dlc, mounts), else as a "system://" path.
    String ToVirtualPath(const String& path) const;

    // False, and nothing added, when a link with that prefix exists.
    bool AddSymLink(const String& prefix, const String& source);
    bool RemoveSymLink(const String& prefix);
    bool HasSymLink(const String& prefix) const;
    std::optional<SymLink> FindSymLink(const String& prefix) const;

    // Opens the file for one of the four modes. format is a PT_ value: for
    // reads PT_UNKNOWN asks for detection and any other value except
    // PT_NOTNEEDED must match the file; on success it holds the file's
    // format. Writes create the missing folders of the path first.
    bool Open(const String& path, std::uint32_t mode, std::unique_ptr<Stream>& stream, std::int32_t& format);
    bool FileExists(const String& path, bool packOnly) const;
    bool DirectoryExists(const String& path) const;
    // Creates every missing folder of the path, outermost first; the text
    // after the last separator is taken as a file name.
    bool CreateDirectories(const String& path) const;
    // The stored format of a pack entry, else the format of the file's first
    // bytes; PT_NOTNEEDED when it cannot be opened.
    std::int32_t DetectFileFormat(const String& path);
    static std::int32_t DetectDataFormat(const void* bytes, std::uint64_t length);
    // Whether a read of a pack entry stored with storedFormat may go on;
    // PT_UNKNOWN becomes the stored format.
    static bool CheckPackEntryFormat(std::int32_t storedFormat, std::int32_t& format);

    // Resets the default roots: the root folder when it is empty, the save
    // folder, and the DLC provider to its default folder with every access.
    void ClearMounts();
    // Adds a copy; false when the name is the root's, the system's or that of
    // a mount already added.
    bool AddMount(const MountProvider& mount);
    bool RemoveMount(const String& name);
    void SetRootFolder(const String& path);
    // Remembers the mode and moves the DLC provider to its folder.
    bool SetDlcMode(std::int32_t mode);
    std::int32_t GetRequestedDlcMode() const;
    // For start-up settings such as the DLC provider's write check; not
    // while loaders run.
    DlcProvider& GetDlcProvider() { return dlc_; }
    // How "http://" files are opened; an empty opener makes them unreadable.
    void SetHttpStreamOpener(HttpProvider::StreamOpener opener);

private:
    FileSystemProvider* Find(const String& scheme) const;
    ResolvedPath Resolve(const String& path, std::uint32_t mode) const;
    bool HasDirectory(const String& path) const;
    bool MakeDirectories(const String& path) const;
    bool OpenFile(const String& path, std::uint32_t mode, std::unique_ptr<Stream>& stream, std::int32_t& format);
    std::int32_t DetectFormat(const String& path);
    const SymLink* FindLink(const String& prefix) const;

    mutable std::shared_mutex registry_;
    RootProvider root_;
    SystemProvider system_;
    PackProvider pack_;
    SaveProvider save_;
    HttpProvider http_;
    DlcProvider dlc_;
    std::int32_t requestedDlcMode_ = DM_DEFAULT;
    std::vector<std::unique_ptr<MountProvider>> mounts_;
    std::vector<SymLink> symLinks_;
};

// The process's resource manager, made on first use.
ResourceManager& GetResourceManager();

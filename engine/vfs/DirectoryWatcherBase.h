/*
 * Sets the contract between a watcher and its owner: the owner fills the two public handler lists,
 * then configures and runs the watch through the virtual calls. A derived class turns what it
 * observes into records and passes them to the protected dispatch methods, which call the
 * handlers.
 */
#pragma once

#include "vfs/ChangeRecord.h"

#include <cstdint>
#include <vector>

// What every directory watcher offers: the handler lists its owner fills
// directly, and the operations to run and configure the watch.
class DirectoryWatcherBase
{
public:
    using ChangeHandler = void (*)(void* userData, const ChangeRecord* record);
    using RenameHandler = void (*)(void* userData, const RenameRecord* record);

    struct ChangeHandlerEntry
    {
        // Handed back to the function unchanged; nothing here frees it, so it must outlive the
        // entry's use.
        void* userData = nullptr;
        ChangeHandler function = nullptr;
    };

    struct RenameHandlerEntry
    {
        void* userData = nullptr;
        RenameHandler function = nullptr;
    };

    DirectoryWatcherBase() = default;
    virtual ~DirectoryWatcherBase() = default;
    // Not copyable, since a copy would call the same handlers with the same userData.
    DirectoryWatcherBase(const DirectoryWatcherBase&) = delete;
    DirectoryWatcherBase& operator=(const DirectoryWatcherBase&) = delete;

    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool IsWatching() const = 0;
    virtual void SetDeliveryMode(std::uint32_t mode) = 0;
    virtual std::uint32_t GetDeliveryMode() const = 0;
    virtual void SetPath(const String& path) = 0;
    virtual String GetPath() = 0;
    virtual void SetFilter(const String& pattern) = 0;
    virtual String GetFilter() = 0;
    virtual void SetFlags(std::uint32_t flags) = 0;
    virtual std::uint32_t GetFlags() = 0;
    virtual void SetRecursiveValue(std::uint32_t value) = 0;
    virtual std::uint32_t GetRecursiveValue() = 0;
    virtual void SetRecursive(bool recursive) = 0;
    virtual bool IsRecursive() = 0;
    virtual bool Update(std::uint8_t kind) = 0;

    // Filled before Start; called in list order, entries without a function
    // skipped.
    std::vector<ChangeHandlerEntry> changeHandlers;
    std::vector<RenameHandlerEntry> renameHandlers;

protected:
    // Takes no lock: the derived class must keep the lists from changing during the call.
    void DispatchChange(const ChangeRecord& record) const;
    void DispatchRename(const RenameRecord& record) const;
};

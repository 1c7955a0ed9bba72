#pragma once

#include "vfs/DirectoryWatcherBase.h"
#include "vfs/NameFilter.h"

#include "core/CriticalSection.h"
#include "core/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Watches one folder for files created, deleted, changed and renamed, and
// reports them to the handler lists: at once on the watcher thread, or
// queued until Update on the owner's thread.
class DirectoryWatcher : public DirectoryWatcherBase
{
public:
    enum DeliveryMode : std::uint32_t
    {
        kDeliverAtOnce = 1,
        kDeliverQueued = 2,
    };

    static std::unique_ptr<DirectoryWatcher> Create();
    static std::unique_ptr<DirectoryWatcher> Create(const String& path, const String& filter, std::uint32_t flags,
                                                    std::uint32_t recursiveValue, std::uint32_t deliveryMode);

    DirectoryWatcher();
    // Stops the watch and waits for a handler call still running on the
    // watcher thread, so that handlers never reach a freed watcher. Do not
    // destroy a watcher from its own handler.
    ~DirectoryWatcher() override;

    // Fails for an empty path, and when the folder or one below it cannot be
    // watched (GetStartError tells why; ENOSPC is the per-user watch limit).
    bool Start() override;
    bool Stop() override;
    // Stop, then wait until a handler call already under way has returned,
    // so the handler lists may change. Handlers on the watcher thread do not
    // wait for themselves.
    bool StopAndDrain();
    bool IsWatching() const override { return watching_.load(std::memory_order_acquire) == 1; }
    void SetDeliveryMode(std::uint32_t mode) override { deliveryMode_.exchange(mode); }
    std::uint32_t GetDeliveryMode() const override { return deliveryMode_.load(); }
    // Path, flags and recursion restart a running watch when they change.
    void SetPath(const String& path) override;
    String GetPath() override;
    void SetFilter(const String& pattern) override;
    String GetFilter() override;
    void SetFlags(std::uint32_t flags) override;
    std::uint32_t GetFlags() override;
    void SetRecursiveValue(std::uint32_t value) override;
    std::uint32_t GetRecursiveValue() override;
    void SetRecursive(bool recursive) override { SetRecursiveValue(recursive ? 1 : 0); }
    bool IsRecursive() override { return GetRecursiveValue() == 1; }
    // Queued mode: dispatches the queued records of one kind (CT_ALL: every
    // kind, renames included, and empties the queues). Renames are
    // dispatched and emptied by CT_RENAMED too.
    bool Update(std::uint8_t kind) override;

    // The notification filter bits a flags word asks for: flag bit n gives
    // bit n - 1; no flags give every kind of change.
    static std::uint32_t NotificationFilterFor(std::uint32_t flags);
    // errno of the last failed Start; 0 after a successful one.
    int GetStartError() const { return startError_.load(); }
    // How often changes were lost since construction (the system's queue
    // overflowed or a new sub-folder could not be watched): owners rescan.
    std::uint32_t GetLostChangeCount() const { return lostChanges_.load(); }

private:
    static void OnChangeCallback(std::uint32_t action, const char* name, void* self);
    void OnChange(std::uint32_t action, const char* name);
    bool PassesFilter(const String& name);
    void DeliverChange(const ChangeRecord& record);
    void DeliverRename(const RenameRecord& record);
    // Stores a watch setting that differs, restarting a running watch.
    template <typename Store>
    void ChangeWatchSetting(bool differs, Store store);

    String path_;
    NameFilter filter_;
    std::uint32_t flags_ = 0;
    std::uint32_t recursive_ = 1;
    std::atomic<std::uint32_t> deliveryMode_{kDeliverAtOnce};
    std::vector<ChangeRecord> queuedChanges_;
    std::vector<RenameRecord> queuedRenames_;
    CriticalSection lock_;
    std::atomic<std::uint32_t> watching_{0};
    // Only the watcher thread pairs the two halves of a rename.
    RenameRecord renameBeingPaired_;
    std::atomic<int> startError_{0};
    std::atomic<std::uint32_t> lostChanges_{0};
};

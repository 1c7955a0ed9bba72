#pragma once

#include "vfs/FileHandle.h"

#include "core/CriticalSection.h"
#include "core/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class FileStream;
class SystemInfo;

// One cached descriptor of the file table.
struct FileSlot
{
    // Null when free; claimed and released only with atomic operations.
    std::atomic<FileStream*> owner{nullptr};
    // Guarded by the table lock.
    std::shared_ptr<FileHandle> handle;
    std::uint32_t mode = 0;

    bool Claim(FileStream* stream);
    void Release(FileStream* stream);
    // Holds an open descriptor.
    bool IsCached() const { return handle && handle->IsOpen(); }
};

// Asynchronous readers of the same file share one descriptor.
struct SharedFileHandle
{
    String path;
    std::shared_ptr<FileHandle> handle;
    FileSlot* slot = nullptr;
    std::uint32_t userCount = 0;
    std::uint64_t size = 0;
};

// The process-wide pool of file descriptors that every disk stream takes and
// gives back around its operations, plus the shared read descriptors and the
// streams with asynchronous requests. Created on first use, perhaps before
// the machine's facts are detected: it makes room for the slots detection
// gives and uses as many as the facts say at each use, one of each kind
// until they are detected.
class FileTable
{
public:
    // The process's table, over its SystemInfo.
    static FileTable& Get();

    explicit FileTable(const SystemInfo& info);

    CriticalSection& Lock() { return lock_; }
    // The slots in use now; they only grow, so a slot once taken stays in.
    std::span<FileSlot> Slots(bool async);

    // All of these need the lock.
    SharedFileHandle* FindShared(const String& path);
    SharedFileHandle* FindShared(const FileHandle* handle);
    void AddShared(SharedFileHandle shared);
    void RemoveShared(const SharedFileHandle* shared);
    void Register(FileStream* stream);
    void Unregister(FileStream* stream);
    const std::vector<FileStream*>& Pending() const { return pending_; }

private:
    const SystemInfo& info_;
    CriticalSection lock_;
    std::vector<FileSlot> syncSlots_;
    std::vector<FileSlot> asyncSlots_;
    std::vector<SharedFileHandle> shared_;
    std::vector<FileStream*> pending_;
};

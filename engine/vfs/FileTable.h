#pragma once

#include "vfs/FileHandle.h"

#include "core/CriticalSection.h"
#include "core/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class FileStream;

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
// streams with asynchronous requests. Created on first use.
class FileTable
{
public:
    static FileTable& Get();

    CriticalSection& Lock() { return lock_; }
    std::vector<FileSlot>& Slots(bool async) { return async ? asyncSlots_ : syncSlots_; }

    // All of these need the lock.
    SharedFileHandle* FindShared(const String& path);
    SharedFileHandle* FindShared(const FileHandle* handle);
    void AddShared(SharedFileHandle shared);
    void RemoveShared(const SharedFileHandle* shared);
    void Register(FileStream* stream);
    void Unregister(FileStream* stream);
    const std::vector<FileStream*>& Pending() const { return pending_; }

private:
    FileTable();

    CriticalSection lock_;
    std::vector<FileSlot> syncSlots_;
    std::vector<FileSlot> asyncSlots_;
    std::vector<SharedFileHandle> shared_;
    std::vector<FileStream*> pending_;
};

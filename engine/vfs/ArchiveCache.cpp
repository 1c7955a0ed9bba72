/*
 * Keeps whole archives in memory and opens streams over ranges of their bytes, with one mutex
 * guarding the map and the retired list. OpenRange counts a reference on a record, and the
 * stream's closing event takes it back without the mutex, through an atomic. Release merely marks
 * the record; its memory goes later, in Purge or when Store replaces it while unread.
 */
#include "vfs/ArchiveCache.h"

#include "vfs/SubrangeStream.h"

#include "core/MemoryManager.h"
#include "core/MemoryStream.h"

#include <algorithm>

ArchiveCache::Record::~Record()
{
    MemoryManager::Free(buffer);
}

ArchiveCache::~ArchiveCache() = default;

void ArchiveCache::Store(std::uint64_t key, void* buffer, std::uint32_t size)
{
    auto record = std::make_unique<Record>(buffer, size);
    std::lock_guard<std::mutex> guard(lock_);
    std::unique_ptr<Record>& slot = records_[key];
    if (slot)
    {
        // A record still being read moves to retired_, because assigning the slot below would
        // destroy it under its streams. An unread one is freed by that assignment.
        slot->released.store(1, std::memory_order_release);
        if (!IsUnused(*slot))
            retired_.push_back(std::move(slot));
    }
    slot = std::move(record);
}

bool ArchiveCache::IsPreloaded(std::uint64_t key) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = records_.find(key);
    return found != records_.end() && found->second->released.load(std::memory_order_acquire) == 0;
}

bool ArchiveCache::Release(std::uint64_t key)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = records_.find(key);
    if (found == records_.end())
        return false;
    // The exchange lets only the first of several calls for one record return true.
    return found->second->released.exchange(1, std::memory_order_acq_rel) == 0;
}

std::unique_ptr<EventStream> ArchiveCache::OpenRange(std::uint64_t key, const char* path, std::uint32_t mode,
                                                     std::uint64_t offset, std::uint64_t size)
{
    // Held until the reference is counted, so Purge cannot free the record between the lookup and
    // the count.
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = records_.find(key);
    if (found == records_.end() || found->second->released.load(std::memory_order_acquire) != 0)
        return nullptr;
    Record& record = *found->second;
    auto memory = std::make_unique<MemoryStream>();
    auto range = std::make_unique<SubrangeStream>();
    if (!memory || !range)
        return nullptr;
    // Memory has nothing to wait for: an asynchronous read is a plain one.
    const std::uint32_t memoryMode = mode == OpenMode::kReadAsync ? OpenMode::kRead : mode;
    if (!memory->Open(record.buffer, record.size, memoryMode) ||
        !range->OpenOver(path, memory.get(), offset, size, true))
        return nullptr;
    // Given up only once OpenOver has succeeded; on the failure paths above both streams are
    // deleted by their pointers.
    memory.release();
    range->Listeners(StreamEvent::Closed).AddListener(&record);
    record.references.fetch_add(1, std::memory_order_acq_rel);
    return range;
}

void ArchiveCache::Purge()
{
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = records_.begin(); it != records_.end();)
    {
        // An unread record that was not released stays, ready for later opens. Retired records
        // were marked on replacement, so their references alone decide below.
        if (IsUnused(*it->second) && it->second->released.load(std::memory_order_acquire) != 0)
            it = records_.erase(it);
        else
            ++it;
    }
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [this](const std::unique_ptr<Record>& record) { return IsUnused(*record); }),
                   retired_.end());
}

std::size_t ArchiveCache::RecordCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return records_.size() + retired_.size();
}

bool ArchiveCache::IsUnused(const Record& record) const
{
    return record.references.load(std::memory_order_acquire) == 0;
}

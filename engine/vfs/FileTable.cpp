#include "vfs/FileTable.h"

#include "core/SystemInfo.h"
#include "platform/OpenFileLimit.h"

#include <algorithm>

namespace
{
    // Room for the descriptors the rest of the process opens.
    constexpr std::uint64_t kShareOfLimitPercent = 75;
}

bool FileSlot::Claim(FileStream* stream)
{
    FileStream* expected = nullptr;
    return owner.compare_exchange_strong(expected, stream, std::memory_order_acq_rel) || expected == stream;
}

void FileSlot::Release(FileStream* stream)
{
    FileStream* expected = stream;
    owner.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

FileTable& FileTable::Get()
{
    static FileTable table(GetSystemInfo());
    return table;
}

FileTable::FileTable(const SystemInfo& info) : info_(info)
{
    lock_.Create();
    // Room for the counts detection gives, even before it runs: sized by the
    // counts of the moment, a table made before detection kept one
    // asynchronous slot for the process's life, and a second asynchronous
    // reader could not open while the first one read.
    std::uint64_t syncCount = SystemInfo::kSyncFileSlotCount;
    std::uint64_t asyncCount = SystemInfo::kAsyncFileSlotCount;
    const std::uint64_t allowed = OpenFileLimit::RaiseToHardLimit() * kShareOfLimitPercent / 100;
    if (syncCount + asyncCount > allowed)
    {
        // Keep the ratio of the two tables, at least one slot each.
        const std::uint64_t total = syncCount + asyncCount;
        syncCount = std::max<std::uint64_t>(1, allowed * syncCount / total);
        asyncCount = std::max<std::uint64_t>(1, allowed * asyncCount / total);
    }
    syncSlots_ = std::vector<FileSlot>(syncCount);
    asyncSlots_ = std::vector<FileSlot>(asyncCount);
}

std::span<FileSlot> FileTable::Slots(bool async)
{
    std::vector<FileSlot>& slots = async ? asyncSlots_ : syncSlots_;
    const std::uint64_t wanted = async ? info_.GetAsyncFileSlotCount() : info_.GetSyncFileSlotCount();
    return {slots.data(), static_cast<std::size_t>(std::clamp<std::uint64_t>(wanted, 1, slots.size()))};
}

SharedFileHandle* FileTable::FindShared(const String& path)
{
    for (SharedFileHandle& shared : shared_)
    {
        if (shared.path == path)
            return &shared;
    }
    return nullptr;
}

SharedFileHandle* FileTable::FindShared(const FileHandle* handle)
{
    for (SharedFileHandle& shared : shared_)
    {
        if (shared.handle.get() == handle)
            return &shared;
    }
    return nullptr;
}

void FileTable::AddShared(SharedFileHandle shared)
{
    shared_.push_back(std::move(shared));
}

void FileTable::RemoveShared(const SharedFileHandle* shared)
{
    shared_.erase(shared_.begin() + (shared - shared_.data()));
}

void FileTable::Register(FileStream* stream)
{
    if (std::find(pending_.begin(), pending_.end(), stream) == pending_.end())
        pending_.push_back(stream);
}

void FileTable::Unregister(FileStream* stream)
{
    pending_.erase(std::remove(pending_.begin(), pending_.end(), stream), pending_.end());
}

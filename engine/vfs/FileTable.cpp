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
    static FileTable table;
    return table;
}

FileTable::FileTable()
{
    lock_.Create();
    std::uint64_t syncCount = GetSystemInfo().GetSyncFileSlotCount();
    std::uint64_t asyncCount = GetSystemInfo().GetAsyncFileSlotCount();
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

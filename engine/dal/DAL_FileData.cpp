/*
 * Load opens a stream, keeps it and passes it to Take, which points data_ at the stream's
 * in-memory image or at a heap copy. The stream stays open after Load because data_ may point into
 * it. What Data() returns after a Load therefore lasts until the next Load or the destructor.
 */
#include "dal/DAL_FileData.h"

#include "core/EventStream.h"
#include "core/MemoryManager.h"
#include "dal/DAL_OpenFile.h"

#include <limits>

DAL_FileData::DAL_FileData() = default;

DAL_FileData::~DAL_FileData()
{
    Clear();
}

void DAL_FileData::Clear()
{
    MemoryManager::Free(copy_);
    copy_ = nullptr;
    data_ = nullptr;
    size_ = 0;
    stream_.reset();
}

bool DAL_FileData::Load(const String& path)
{
    Clear();
    stream_ = DAL_OpenFile(path.CStr(), 0);
    if (stream_ == nullptr)
        return false;
    if (!Take(*stream_))
    {
        Clear();
        return false;
    }
    return true;
}

bool DAL_FileData::Take(Stream& stream)
{
    const std::uint64_t size = stream.Size();
    // Read is given a 32-bit count, so 4294967295 bytes is the largest size accepted.
    if (size > std::numeric_limits<std::uint32_t>::max())
        return false;
    auto* events = dynamic_cast<EventStream*>(&stream);
    const void* image = events != nullptr ? events->GetData() : nullptr;
    if (image != nullptr)
    {
        data_ = static_cast<const std::uint8_t*>(image);
        size_ = static_cast<std::size_t>(size);
        return true;
    }
    // An empty stream still requests one byte, so its null check does not depend on a zero-byte
    // allocation.
    copy_ = static_cast<std::uint8_t*>(MemoryManager::Alloc(size == 0 ? 1 : size));
    // A compressed entry answers IsOk only once its checksum was read.
    if (copy_ == nullptr || stream.Read(copy_, static_cast<std::uint32_t>(size)) != size || !stream.IsOk())
    {
        MemoryManager::Free(copy_);
        copy_ = nullptr;
        return false;
    }
    data_ = copy_;
    size_ = static_cast<std::size_t>(size);
    return true;
}

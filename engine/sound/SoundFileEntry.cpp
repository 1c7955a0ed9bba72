/*
 * Holds a sound file's bytes in a zero-padded buffer, either reserved for the creator to fill or
 * read from a stream at once, and leaves the last release to the cache.
 */
#include "sound/SoundFileEntry.h"

#include "sound/SoundFileCache.h"

#include "core/MemoryManager.h"
#include "core/Stream.h"

#include <cstring>

SoundFileEntry::SoundFileEntry(std::uint32_t size, const String& path, std::uint64_t identifier)
    : path_(path), identifier_(identifier)
{
    // On success the state stays kLoading until the creator sets it.
    if (!Allocate(size))
        state_ = State::kFailed;
}

SoundFileEntry::SoundFileEntry(Stream& stream, const String& path, std::uint64_t identifier)
    : path_(path), identifier_(identifier)
{
    // The order matters: Allocate sets the buffer and the size that Read uses.
    const bool read = !stream.IsClosed() && Allocate(stream.Size()) && stream.Seek(0) && stream.Read(data_, size_) == size_;
    state_ = read ? State::kLoaded : State::kFailed;
}

SoundFileEntry::~SoundFileEntry()
{
    MemoryManager::Free(data_);
}

bool SoundFileEntry::Allocate(std::uint64_t size)
{
    // Keeps size plus padding within 32 bits, so the cast below loses nothing.
    if (size > kLargestSize)
        return false;
    data_ = static_cast<std::uint8_t*>(MemoryManager::Alloc(size + kTrailingZeros));
    if (!data_)
        return false;
    size_ = static_cast<std::uint32_t>(size);
    std::memset(data_ + size_, 0, kTrailingZeros);
    return true;
}

std::int32_t SoundFileEntry::Release()
{
    return SoundFileCache::Get().Release(this);
}

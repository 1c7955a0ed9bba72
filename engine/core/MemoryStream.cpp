/*
 * Serves one stream interface from two stores: the caller's buffer for reads and a vector of its
 * own for writes. Open picks the mode and rewinds the single position that Read and Write share.
 * The seeks check their bounds and end in MoveTo, while ResizeOwned and ReleaseOwned keep
 * cachedData_ from pointing at storage the vector has given up.
 */
#include "core/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

bool MemoryStream::Open(const void* buffer, std::uint64_t size, std::uint32_t mode)
{
    if (!closed_)
        return false;
    callerBuffer_ = static_cast<const std::uint8_t*>(buffer);
    // Stays 0 outside read mode, so Read copies nothing there even if a buffer was passed.
    callerBufferSize_ = 0;
    ReleaseOwned();
    size_ = 0;

    if (mode == OpenMode::kRead)
    {
        if (buffer == nullptr)
            return false;
        callerBufferSize_ = size;
        size_ = size;
    }
    else if (mode == OpenMode::kWrite)
    {
        if (size >= kPositionLimit || !ResizeOwned(size))
            return false;
        size_ = size;
    }
    mode_ = mode;
    position_ = 0;
    closed_ = false;
    return true;
}

bool MemoryStream::Open(const char*, std::uint32_t, std::uint64_t, std::uint64_t)
{
    return false;
}

bool MemoryStream::Close()
{
    ReleaseOwned();
    mode_ = 0;
    closed_ = true;
    return true;
}

bool MemoryStream::SeekRelative(std::int64_t offset)
{
    if (offset < 0)
    {
        // Negating as unsigned gives the right distance even for the lowest 64-bit value, whose
        // signed negation would overflow.
        const std::uint64_t back = 0 - static_cast<std::uint64_t>(offset);
        if (back > position_)
            return false;
        return MoveTo(position_ - back);
    }
    // Checked before the addition so that a huge offset cannot wrap the target round to a small
    // one.
    if (static_cast<std::uint64_t>(offset) >= kPositionLimit)
        return false;
    const std::uint64_t target = position_ + static_cast<std::uint64_t>(offset);
    if (IsReadMode() && target > size_)
        return false;
    return MoveTo(target);
}

bool MemoryStream::Seek(std::uint64_t position)
{
    if (position >= kPositionLimit || (IsReadMode() && position > size_))
        return false;
    return MoveTo(position);
}

bool MemoryStream::SeekFromEnd(std::uint64_t back)
{
    if (back >= kPositionLimit || back > size_)
        return false;
    return MoveTo(size_ - back);
}

std::uint32_t MemoryStream::Write(const void* data, std::uint32_t length)
{
    if (data == nullptr || length == 0)
        return 0;
    const std::uint64_t end = position_ + length;
    // Grows only when the write passes the end; overwriting earlier bytes leaves the size alone.
    if (end > owned_.size() && !ResizeOwned(end))
        return 0;
    std::memcpy(owned_.data() + position_, data, length);
    position_ = end;
    size_ = std::max(size_, position_);
    return length;
}

std::uint32_t MemoryStream::Read(void* data, std::uint32_t length)
{
    if (callerBuffer_ == nullptr || data == nullptr || length == 0)
        return 0;
    const std::uint64_t end = position_ + length;
    if (end > size_ || end > callerBufferSize_)
        return 0;
    std::memcpy(data, callerBuffer_ + position_, length);
    position_ = end;
    return length;
}

const void* MemoryStream::GetData()
{
    if (IsReadMode())
        cachedData_ = callerBuffer_;
    else if (IsWriteMode())
        cachedData_ = owned_.empty() ? nullptr : owned_.data();
    return cachedData_;
}

// A writable stream keeps its owned bytes as long as its size, so that
// GetData always covers Size() bytes, also after a seek past the end.
bool MemoryStream::MoveTo(std::uint64_t target)
{
    // Outside read mode a seek past the end grows the vector with zero bytes: from size 10,
    // seeking to 16 adds six.
    if (!IsReadMode() && target > owned_.size() && (target >= kPositionLimit || !ResizeOwned(target)))
        return false;
    position_ = target;
    size_ = std::max(size_, target);
    return true;
}

bool MemoryStream::ResizeOwned(std::uint64_t length)
{
    // Must be noted before the resize, which may move the bytes and make the old pointer useless
    // for comparison.
    const bool cachedOwned = cachedData_ != nullptr && cachedData_ == owned_.data();
    try
    {
        owned_.resize(length);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (cachedOwned)
        cachedData_ = owned_.empty() ? nullptr : owned_.data();
    return true;
}

void MemoryStream::ReleaseOwned()
{
    if (cachedData_ != nullptr && cachedData_ == owned_.data())
        cachedData_ = nullptr;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(owned_);
}

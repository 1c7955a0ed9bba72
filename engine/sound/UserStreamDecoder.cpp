/*
 * Queues raw sample bytes from a producer calling Write until Read copies them out in order.
 * Chunks travel from the free list to the filled list and back, so their buffers are reused rather
 * than allocated for each write. Both calls change the lists and the byte count under one lock,
 * and both work in whole frames of the format given at construction.
 */
#include "sound/UserStreamDecoder.h"

#include "core/MemoryManager.h"
#include "sound/SAL_Format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

UserStreamDecoder::UserStreamDecoder(std::uint32_t formatCode, std::uint32_t sampleRate)
{
    lock_.Create();
    name_.AssignCString("<User stream>");
    totalFrames_ = kEndlessFrames;
    sampleRate_ = sampleRate;
    // The compressed and unknown codes give no layout: such a stream takes
    // nothing.
    const auto format = static_cast<SAL_Format>(formatCode);
    channels_ = SAL_GetFormatChannels(format);
    bits_ = SAL_GetFormatBitsPerSample(format);
    // The 64-bit first factor keeps the whole product from wrapping at 32 bits. At 48000 Hz with
    // 4-byte frames, each queued second allows 192000 bytes.
    queueLimit_ = std::uint64_t{kQueuedSeconds} * sampleRate_ * GetFrameSize();
}

// Takes no lock, so no other thread may still be reading or writing. Filled chunks join the free
// list first, and one loop then releases them all.
UserStreamDecoder::~UserStreamDecoder()
{
    for (Chunk* chunk : filled_)
        free_.push_back(chunk);
    for (Chunk* chunk : free_)
    {
        MemoryManager::Free(chunk->data);
        delete chunk;
    }
}

// Call with the lock held. A recycled chunk keeps its old buffer and capacity, which Write checks
// before using it.
UserStreamDecoder::Chunk* UserStreamDecoder::TakeFreeChunk()
{
    if (free_.empty())
        return new Chunk;
    Chunk* chunk = free_.back();
    free_.pop_back();
    return chunk;
}

bool UserStreamDecoder::Write(const void* data, std::uint32_t bytes)
{
    const std::uint32_t frameSize = GetFrameSize();
    // Partial frames are refused, so that the queue holds whole frames only: with 4-byte frames, 6
    // bytes fail. A write of zero bytes may pass null data and queues an empty chunk.
    if (frameSize == 0 || bytes % frameSize != 0 || (bytes != 0 && !data))
        return false;
    CriticalSectionGuard guard(lock_);
    if (queuedBytes_ + bytes > queueLimit_)
    {
        // The producer is paced by the sound's need for data; one that runs
        // ahead anyway loses what does not fit, once reported.
        if (!overflowReported_)
            std::fprintf(stderr, "User stream queue holds %u seconds already, dropping %u bytes [%s] !\n",
                         kQueuedSeconds, bytes, name_.CStr());
        overflowReported_ = true;
        return false;
    }
    // Rearms the message, so each run of refused writes is reported once.
    overflowReported_ = false;
    Chunk* chunk = TakeFreeChunk();
    // The new block is obtained before the old one is freed; on failure the chunk returns to the
    // free list intact.
    if (chunk->capacity < bytes)
    {
        const std::uint32_t capacity = std::max(bytes, kMinimumChunk);
        auto* block = static_cast<std::uint8_t*>(MemoryManager::Alloc(capacity));
        if (!block)
        {
            free_.push_back(chunk);
            return false;
        }
        MemoryManager::Free(chunk->data);
        chunk->data = block;
        chunk->capacity = capacity;
    }
    if (bytes != 0)
        std::memcpy(chunk->data, data, bytes);
    chunk->used = bytes;
    chunk->readOffset = 0;
    filled_.push_back(chunk);
    queuedBytes_ += bytes;
    return true;
}

// Never waits for data: a queue that runs dry gives a short count, or 0. With two 400-byte chunks
// and 600 bytes wanted, the second stays queued with its offset at 200.
std::int32_t UserStreamDecoder::Read(std::uint32_t, void* buffer, std::uint32_t frames, bool)
{
    const std::uint32_t frameSize = GetFrameSize();
    if (frameSize == 0)
        return 0;
    const std::uint32_t wanted = FramesThatFit(frames) * frameSize;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t copied = 0;
    CriticalSectionGuard guard(lock_);
    for (auto it = filled_.begin(); it != filled_.end() && copied < wanted; ++it)
    {
        Chunk& chunk = **it;
        const std::uint32_t count = std::min(chunk.used - chunk.readOffset, wanted - copied);
        std::memcpy(out + copied, chunk.data + chunk.readOffset, count);
        chunk.readOffset += count;
        copied += count;
    }
    // Recycles the leading chunks that are read out, empty ones included. They must enter the free
    // list before the erase, which drops their pointers from the filled list.
    const auto unread = std::find_if(filled_.begin(), filled_.end(),
                                     [](const Chunk* chunk) { return chunk->readOffset < chunk->used; });
    free_.insert(free_.end(), filled_.begin(), unread);
    filled_.erase(filled_.begin(), unread);
    queuedBytes_ -= copied;
    return static_cast<std::int32_t>(copied / frameSize);
}

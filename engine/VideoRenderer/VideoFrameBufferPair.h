#pragma once

#include "core/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Two RGBA pictures of one size, each under its own lock: a writer fills
// the one the reader is not using and then makes it the front one, so the
// reader always copies a whole picture.
class VideoFrameBufferPair
{
public:
    VideoFrameBufferPair();
    VideoFrameBufferPair(const VideoFrameBufferPair&) = delete;
    VideoFrameBufferPair& operator=(const VideoFrameBufferPair&) = delete;

    // Makes both zeroed buffers; false, leaving none, for an empty size,
    // one of 4 GB or more, or when memory is short.
    bool Allocate(std::uint32_t width, std::uint32_t height);
    bool Exists() const { return !buffers_[0].empty(); }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    // Zeroes both buffers without their locks: only while no writer runs.
    void Clear();

    // The writer's side.
    std::uint32_t GetBackIndex() const { return (frontIndex_.load(std::memory_order_acquire) + 1) & 1; }
    std::uint8_t* GetBuffer(std::uint32_t index) { return buffers_[index & 1].data(); }
    CriticalSection& GetLock(std::uint32_t index) { return locks_[index & 1]; }
    // Inside the lock of the buffer just written.
    void Advance() { frontIndex_.fetch_add(1, std::memory_order_acq_rel); }

    // The front picture, top row first, rows pitch bytes apart.
    void CopyFront(std::uint8_t* destination, std::uint32_t pitch);

private:
    std::vector<std::uint8_t> buffers_[2];
    CriticalSection locks_[2];
    std::atomic<std::uint32_t> frontIndex_{0};
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

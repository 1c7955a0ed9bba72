/*
 * Holds the memory of two RGBA pictures and copies the front one out. Allocate must succeed before
 * there is anything to copy; the lowest bit of a running counter then tells which buffer is in
 * front.
 */
#include "VideoRenderer/VideoFrameBufferPair.h"

#include <algorithm>
#include <cstring>
#include <new>

VideoFrameBufferPair::VideoFrameBufferPair()
{
    locks_[0].Create();
    locks_[1].Create();
}

bool VideoFrameBufferPair::Allocate(std::uint32_t width, std::uint32_t height)
{
    // The product is taken in 64 bits: 32768 x 32768 x 4 is 4294967296, which would wrap to 0 in
    // 32 bits but is refused here.
    const std::uint64_t bytes = std::uint64_t{width} * height * 4;
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return false;
    try
    {
        for (std::vector<std::uint8_t>& buffer : buffers_)
            buffer.assign(static_cast<std::size_t>(bytes), 0);
    }
    catch (const std::bad_alloc&)
    {
        // Either assign may have thrown, so both buffers go; Exists looks at the first one only.
        buffers_[0] = {};
        buffers_[1] = {};
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void VideoFrameBufferPair::Clear()
{
    for (std::vector<std::uint8_t>& buffer : buffers_)
        std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
}

void VideoFrameBufferPair::CopyFront(std::uint8_t* destination, std::uint32_t pitch)
{
    // If the writer advances before the lock below is taken, the buffer that was in front a moment
    // ago is copied, still whole under its lock.
    const std::uint32_t index = frontIndex_.load(std::memory_order_acquire) & 1;
    const std::size_t rowBytes = std::size_t{width_} * 4;
    CriticalSectionGuard guard(locks_[index]);
    const std::uint8_t* source = buffers_[index].data();
    if (pitch == rowBytes)
    {
        std::memcpy(destination, source, rowBytes * height_);
        return;
    }
    for (std::uint32_t row = 0; row < height_; ++row)
        std::memcpy(destination + std::size_t{row} * pitch, source + row * rowBytes, rowBytes);
}

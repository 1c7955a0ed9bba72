#pragma once

#include "VideoRenderer/TheoraFrameLayout.h"
#include "VideoRenderer/YuvPicture.h"

#include "core/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Two YUV 4:2:0 frame buffers between the decoding thread, which publishes
// each picture into one, and the caller, which converts the one published
// last. Each buffer has its own lock, so a picture is never read half
// written.
class TheoraFrameBuffers
{
public:
    TheoraFrameBuffers();
    ~TheoraFrameBuffers();
    TheoraFrameBuffers(const TheoraFrameBuffers&) = delete;
    TheoraFrameBuffers& operator=(const TheoraFrameBuffers&) = delete;

    // Lays out both buffers for the picture size (kept while it does not
    // change) and fills them with black: Y 16, U and V 128.
    void SetUp(std::uint32_t width, std::uint32_t height);
    bool Exists();
    // Decoding thread: copies the picture into the next buffer.
    void Publish(const YuvPicture& picture);
    // The last published picture, height rows of width pixels; false before
    // SetUp.
    bool CopyFrame(std::uint8_t* rgba, std::uint32_t pitch);
    bool CopyFrame565(std::uint16_t* pixels, std::uint32_t pitch);

    TheoraFrameLayout GetLayout();

private:
    struct Planes
    {
        const std::uint8_t* y;
        const std::uint8_t* u;
        const std::uint8_t* v;
    };

    Planes PlanesOf(std::uint32_t index) const;
    // Runs convert(index) on the last published buffer under its lock.
    template <typename Convert>
    bool ConvertPublished(Convert convert);
    void ConvertToRgba(std::uint32_t index, std::uint8_t* rgba, std::uint32_t pitch) const;
    void ConvertTo565(std::uint32_t index, std::uint16_t* pixels, std::uint32_t pitch) const;

    CriticalSection locks_[2];
    std::vector<std::uint8_t> buffers_[2];
    TheoraFrameLayout layout_;
    std::atomic<std::uint32_t> writeIndex_{0};
};

#pragma once

#include "DirectShow/BaseVideoRenderer.h"

#include <cstdint>

class VideoFrameBufferPair;

// The end of a video graph: it takes uncompressed 24-bit RGB pictures only,
// so the graph must deliver that, and turns each bottom-up BGR picture it is
// handed into a top-down RGBA one in the back buffer of its frame buffers.
class TextureRendererFilter final : public DirectShow::BaseVideoRenderer
{
public:
    // The buffers the pictures go to; they must have the accepted size.
    void SetFrames(VideoFrameBufferPair* frames) { frames_ = frames; }

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetSourceStride() const { return sourceStride_; }

    DirectShow::Result CheckMediaType(const DirectShow::MediaType& type) override;
    // Refuses sizes whose RGBA picture would not fit in 4 GB, and empty ones.
    DirectShow::Result SetMediaType(const DirectShow::MediaType* type) override;
    DirectShow::Result DoRenderSample(DirectShow::MediaSample* sample) override;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t sourceStride_ = 0;
    VideoFrameBufferPair* frames_ = nullptr;
};

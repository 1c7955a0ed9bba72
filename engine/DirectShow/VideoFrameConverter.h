#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace DirectShow
{
// Decoded pictures of any pixel format and size into bottom-up 24-bit BGR
// rows of a fixed size and row stride.
class VideoFrameConverter
{
public:
    VideoFrameConverter() = default;
    ~VideoFrameConverter();
    VideoFrameConverter(const VideoFrameConverter&) = delete;
    VideoFrameConverter& operator=(const VideoFrameConverter&) = delete;

    // False when the picture cannot be converted.
    bool Convert(const AVFrame& frame, std::int32_t width, std::int32_t height, std::int32_t stride,
                 std::vector<std::uint8_t>& out);

private:
    SwsContext* context_ = nullptr;
};
} // namespace DirectShow

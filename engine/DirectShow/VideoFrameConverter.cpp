/*
 * Scales and converts a decoded picture with libswscale into packed BGR rows, written from the end
 * of the buffer towards its start. The scaling context is kept between calls and rebuilt only when
 * a size or the pixel format changes.
 */
#include "DirectShow/VideoFrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace DirectShow
{
VideoFrameConverter::~VideoFrameConverter() { sws_freeContext(context_); }

bool VideoFrameConverter::Convert(const AVFrame& frame, std::int32_t width, std::int32_t height, std::int32_t stride,
                                  std::vector<std::uint8_t>& out)
{
    if (frame.width <= 0 || frame.height <= 0 || av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format)) == nullptr ||
        width <= 0 || height <= 0 || stride < width * 3)
        return false;
    context_ = sws_getCachedContext(context_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width,
                                    height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (context_ == nullptr)
        return false;
    // Zeroing gives the padding behind each row a defined value.
    out.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    // The last row first, stepping backwards: rows land bottom-up.
    std::uint8_t* rows[4] = {out.data() + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1),
                             nullptr, nullptr, nullptr};
    // With stride 16 and height 3 the top row goes to byte 32, the next to 16, the last to 0.
    const int strides[4] = {-stride, 0, 0, 0};
    return sws_scale(context_, frame.data, frame.linesize, 0, frame.height, rows, strides) > 0;
}
} // namespace DirectShow

/*
 * Converts decoded frames with libswresample. Convert checks the frame, has Configure make or
 * reuse a context that fits its format, and then resamples into the caller's buffer. The context
 * is kept from frame to frame, because the resampler may hold back samples that belong to the next
 * output.
 */
#include "DirectShow/AudioFrameConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace DirectShow
{
namespace
{
// More output frames than this from one input frame are refused.
constexpr int kMaxConvertedFrames = 1 << 20;

// The layout as text, which can be kept and compared after the frame and its layout are gone.
// Empty when it cannot be described.
std::string DescribeLayout(const AVChannelLayout& layout)
{
    char text[128] = {};
    if (av_channel_layout_describe(&layout, text, sizeof(text)) < 0)
        return {};
    return text;
}
} // namespace

AudioFrameConverter::AudioFrameConverter(std::uint16_t channels, std::uint32_t sampleRate)
    : channels_(channels), sampleRate_(sampleRate)
{
}

AudioFrameConverter::~AudioFrameConverter() { swr_free(&context_); }

bool AudioFrameConverter::Configure(const AVFrame& frame)
{
    const std::string layout = DescribeLayout(frame.ch_layout);
    // Any change of format, rate or layout in mid-stream needs a new context.
    if (context_ != nullptr && frame.format == inFormat_ && frame.sample_rate == inRate_ && layout == inLayout_)
        return true;
    swr_free(&context_);
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, channels_);
    const bool made = swr_alloc_set_opts2(&context_, &outLayout, AV_SAMPLE_FMT_S16, static_cast<int>(sampleRate_),
                                          const_cast<AVChannelLayout*>(&frame.ch_layout),
                                          static_cast<AVSampleFormat>(frame.format),
                                          frame.sample_rate, 0, nullptr) >= 0 &&
                      swr_init(context_) >= 0;
    av_channel_layout_uninit(&outLayout);
    if (!made)
    {
        // Leaves the context null, so the next frame tries again instead of matching the old input
        // values.
        swr_free(&context_);
        return false;
    }
    inFormat_ = frame.format;
    inRate_ = frame.sample_rate;
    inLayout_ = layout;
    return true;
}

bool AudioFrameConverter::Convert(const AVFrame& frame, std::vector<std::uint8_t>& out)
{
    if (frame.nb_samples <= 0 || frame.sample_rate <= 0 || frame.ch_layout.nb_channels <= 0 ||
        av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame.format)) <= 0 || !Configure(frame))
        return false;
    // An upper bound that includes samples still held in the context; the true count is known only
    // after the conversion.
    const int room = swr_get_out_samples(context_, frame.nb_samples);
    if (room <= 0 || room > kMaxConvertedFrames)
        return false;
    const std::size_t frameBytes = std::size_t{channels_} * 2;
    // Sized for the bound first and cut to the real length below. A stereo frame takes 4 bytes, so
    // 1000 frames take 4000.
    out.resize(static_cast<std::size_t>(room) * frameBytes);
    std::uint8_t* destination = out.data();
    const int got = swr_convert(context_, &destination, room, const_cast<const std::uint8_t**>(frame.extended_data),
                                frame.nb_samples);
    // Zero is possible without an error, when the resampler has kept all the input. The buffer
    // then still has its full size, so its contents count only when the result is true.
    if (got <= 0)
        return false;
    out.resize(static_cast<std::size_t>(got) * frameBytes);
    return true;
}
} // namespace DirectShow

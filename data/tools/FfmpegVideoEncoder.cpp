/*
 * Encodes a generated test film, with an optional sound track, through FFmpeg. EncodeToFile opens
 * the container and the encoders, writes the header, then alternates sound chunks and pictures,
 * each made as a frame, sent through WritePackets and freed. Timestamps count pictures for video
 * and samples for sound, each in its codec's time base. The encoders are drained before the
 * trailer, and any failure stops the encoding but still runs the clean-up.
 */
#include "tools/FfmpegVideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

namespace FfmpegVideoEncoder
{
namespace
{
// Colours from left to right, as ColourBarAt indexes them.
constexpr Rgb kBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                          {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};

// Owns the codec context, which may still be null when opening failed early. The stream belongs to
// the output context and is freed with it.
struct Encoder
{
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&codec); }
};

// Sends one frame and writes whatever packets the encoder has ready, which may be none. A null
// frame starts the drain and fetches the packets still held back; after it the encoder takes no
// more frames.
bool WritePackets(AVFormatContext* output, Encoder& encoder, const AVFrame* frame)
{
    if (avcodec_send_frame(encoder.codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    bool written = true;
    while (avcodec_receive_packet(encoder.codec, packet) >= 0)
    {
        // The muxer may choose another stream time base when the header is written. Picture 3 at
        // 1/25 becomes 120 in a stream of 1/1000.
        av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        // The write stands before the && so that it runs even after an earlier failure. It takes
        // over the packet's data and leaves the packet blank for the next round.
        written = av_interleaved_write_frame(output, packet) >= 0 && written;
    }
    av_packet_free(&packet);
    return written;
}

// Opens the configured encoder and gives it a stream of the output.
bool OpenStream(AVFormatContext* output, const AVCodec* codec, Encoder& encoder)
{
    // Must be set before the codec is opened, because that is when the encoder decides whether its
    // headers go into extradata or into the packets.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.codec, codec, nullptr) < 0)
        return false;
    encoder.stream = avformat_new_stream(output, nullptr);
    encoder.stream->time_base = encoder.codec->time_base;
    // Copied after opening, so the stream also gets the extradata and the values the encoder
    // filled in.
    return avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec) >= 0;
}

bool OpenVideo(AVFormatContext* output, const Options& options, Encoder& encoder)
{
    // Any choice other than RawBgr24 and Ffv1 falls through to WMV2; the pixel format below must
    // follow the same cases.
    const AVCodecID id = options.video == VideoCodec::RawBgr24 ? AV_CODEC_ID_RAWVIDEO
                         : options.video == VideoCodec::Ffv1   ? AV_CODEC_ID_FFV1
                                                               : AV_CODEC_ID_WMV2;
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr)
        return false;
    encoder.codec = avcodec_alloc_context3(codec);
    encoder.codec->width = static_cast<int>(options.width);
    encoder.codec->height = static_cast<int>(options.height);
    // One tick is one picture, so a picture's index serves as its pts.
    encoder.codec->time_base = AVRational{1, static_cast<int>(options.framesPerSecond)};
    encoder.codec->framerate = AVRational{static_cast<int>(options.framesPerSecond), 1};
    encoder.codec->pix_fmt = options.video == VideoCodec::RawBgr24 ? AV_PIX_FMT_BGR24
                             : options.video == VideoCodec::Ffv1   ? AV_PIX_FMT_0RGB32
                                                                   : AV_PIX_FMT_YUV420P;
    encoder.codec->bit_rate = options.videoBitRate;
    encoder.codec->gop_size = 12;
    encoder.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    return OpenStream(output, codec, encoder);
}

bool OpenAudio(AVFormatContext* output, const Options& options, Encoder& encoder)
{
    const bool wma = options.audio == AudioCodec::Wma2;
    const AVCodec* codec = avcodec_find_encoder(wma ? AV_CODEC_ID_WMAV2 : AV_CODEC_ID_PCM_S16LE);
    if (codec == nullptr)
        return false;
    encoder.codec = avcodec_alloc_context3(codec);
    encoder.codec->sample_rate = static_cast<int>(options.audioRate);
    av_channel_layout_default(&encoder.codec->ch_layout, static_cast<int>(options.audioChannels));
    // The WMA encoder takes planar floats, PCM interleaved 16-bit integers; MakeSound writes its
    // samples by this format.
    encoder.codec->sample_fmt = wma ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    encoder.codec->bit_rate = 64000;
    // One tick is one sample, so the pts of a sound frame is the number of its first sample.
    encoder.codec->time_base = AVRational{1, static_cast<int>(options.audioRate)};
    encoder.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    return OpenStream(output, codec, encoder);
}

// One picture in the encoder's pixel format, painted in BGR and converted.
AVFrame* MakePicture(const Options& options, const Painter& painter, AVPixelFormat format, std::int64_t pts)
{
    const int width = static_cast<int>(options.width);
    const int height = static_cast<int>(options.height);
    // Rows are packed without padding, hence the stride of width * 3 passed to the scaler. The
    // encoder frame may have wider rows, so it is filled by linesize.
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Rgb pixel =
                painter(static_cast<std::uint32_t>(pts), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            std::uint8_t* out = &bgr[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = pixel.b;
            out[1] = pixel.g;
            out[2] = pixel.r;
        }
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    // Source and target have the same size, so this only converts the pixel format.
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, format, SWS_POINT, nullptr,
                                        nullptr, nullptr);
    const std::uint8_t* source[4] = {bgr.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {width * 3, 0, 0, 0};
    sws_scale(scaler, source, strides, 0, height, frame->data, frame->linesize);
    sws_freeContext(scaler);
    frame->pts = pts;
    // The caller owns the frame and must free it.
    return frame;
}

// Makes samples first to first + samples - 1, the same value in each channel. The caller frees the
// frame.
AVFrame* MakeSound(const Encoder& encoder, const Sounder& sound, std::int64_t first, int samples)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = encoder.codec->sample_fmt;
    frame->nb_samples = samples;
    frame->sample_rate = encoder.codec->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &encoder.codec->ch_layout);
    av_frame_get_buffer(frame, 0);
    const int channels = encoder.codec->ch_layout.nb_channels;
    for (int i = 0; i < samples; ++i)
    {
        const double value = sound(static_cast<std::uint64_t>(first + i));
        for (int channel = 0; channel < channels; ++channel)
        {
            // Planar data has one array per channel. Interleaved data shares the first: in stereo,
            // sample 5 of channel 1 lands at 5 * 2 + 1 = 11.
            if (frame->format == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(frame->data[channel])[i] = static_cast<float>(value);
            else
                reinterpret_cast<std::int16_t*>(frame->data[0])[i * channels + channel] =
                    static_cast<std::int16_t>(value * 32767.0);
        }
    }
    frame->pts = first;
    return frame;
}
} // namespace

// Row 0 runs the bars backwards, so a flipped or mirrored picture differs from the right one. With
// width 640, x = 100 falls in bar 800 / 640 = 1, yellow, and in row 0 in bar 6, blue. x must be
// below width to stay inside the table.
Rgb ColourBarAt(std::uint32_t x, std::uint32_t y, std::uint32_t width)
{
    const std::uint32_t bar = x * 8 / width;
    return kBars[y == 0 ? 7 - bar : bar];
}

bool EncodeToFile(const Options& options, const std::string& path)
{
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, options.container.c_str(), nullptr) < 0)
        return false;
    // No version text in the header.
    output->flags |= AVFMT_FLAG_BITEXACT;
    const std::uint32_t width = options.width;
    const Painter painter = options.painter ? options.painter
                                            : Painter([width](std::uint32_t, std::uint32_t x, std::uint32_t y) {
                                                  return ColourBarAt(x, y, width);
                                              });
    const double rate = options.audioRate;
    // Without a given sounder the track is a 440 Hz sine at a quarter of full scale.
    const Sounder sound = options.sound ? options.sound : Sounder([rate](std::uint64_t sample) {
        return static_cast<float>(0.25 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(sample) / rate));
    });
    Encoder video;
    Encoder audio;
    const bool hasAudio = options.audio != AudioCodec::None;
    // Each step needs the one before it, and the chain stops at the first failure. Both streams
    // must exist before the header is written; video is opened first and so becomes stream 0.
    bool ok = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && OpenVideo(output, options, video) &&
              (!hasAudio || OpenAudio(output, options, audio)) && avformat_write_header(output, nullptr) >= 0;
    if (ok)
    {
        // A frame_size of 0 means the codec takes chunks of any length, and 1024 is used.
        const int soundChunk = hasAudio && audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024;
        const std::int64_t totalSamples =
            hasAudio ? std::int64_t{options.frames} * options.audioRate / options.framesPerSecond : 0;
        std::int64_t samples = 0;
        // At 25 pictures a second and 44100 Hz, picture 0 waits for 1764 samples, so two chunks of
        // 1024 go before it. For the last picture the limit equals totalSamples, so the loop also
        // completes the sound.
        for (std::uint32_t index = 0; index < options.frames && ok; ++index)
        {
            // Sound up to the picture's time first, so the tracks interleave.
            const std::int64_t until = std::int64_t{index + 1} * options.audioRate / options.framesPerSecond;
            while (hasAudio && ok && samples < std::min(until, totalSamples))
            {
                // A codec of any frame size ends the track exactly.
                const int chunk = audio.codec->frame_size > 0
                                      ? soundChunk
                                      : static_cast<int>(std::min<std::int64_t>(soundChunk, totalSamples - samples));
                AVFrame* soundFrame = MakeSound(audio, sound, samples, chunk);
                ok = WritePackets(output, audio, soundFrame);
                av_frame_free(&soundFrame);
                samples += chunk;
            }
            AVFrame* picture = MakePicture(options, painter, video.codec->pix_fmt, index);
            ok = ok && WritePackets(output, video, picture);
            av_frame_free(&picture);
        }
        // Both encoders may still hold packets, which must reach the file before the trailer
        // closes it.
        ok = ok && WritePackets(output, video, nullptr) && (!hasAudio || WritePackets(output, audio, nullptr)) &&
             av_write_trailer(output) >= 0;
    }
    // Reached on success and failure alike. The file is closed first, because its handle is stored
    // in the context freed next.
    avio_closep(&output->pb);
    avformat_free_context(output);
    return ok;
}

} // namespace FfmpegVideoEncoder

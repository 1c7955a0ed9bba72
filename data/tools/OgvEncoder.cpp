/*
 * Turns painted pictures and an optional sound track into an Ogg file held in memory. Encode
 * writes the header pages, then for each picture has Paint fill the planes, queues the Theora
 * packets and flushes them, followed by that picture's Vorbis audio. Both streams share one output
 * vector through Flush and Append, so the order of the Flush calls is the order of the pages in
 * the file. Flat and ColourBars make painters for Options.
 */
#include "tools/OgvEncoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace OgvEncoder
{
namespace
{
void Append(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

void Flush(ogg_stream_state& stream, Bytes& out)
{
    // A flush closes a page even when it is not full, and each call yields one page, hence the
    // loop. The page points into the stream's own memory, so Append must copy it before the next
    // call.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);
}

struct Planes
{
    std::vector<std::uint8_t> y, u, v;
};

Planes Paint(const Options& options, const th_info& info, std::uint32_t frame)
{
    const std::uint32_t width = info.frame_width;
    const std::uint32_t height = info.frame_height;
    // Black with neutral chroma fills the border between the visible picture and the coded frame.
    // 4:2:0 chroma has a quarter of the luma samples.
    Planes planes{std::vector<std::uint8_t>(width * height, 16), std::vector<std::uint8_t>(width * height / 4, 128),
                  std::vector<std::uint8_t>(width * height / 4, 128)};
    for (std::uint32_t y = 0; y < options.height; ++y)
        for (std::uint32_t x = 0; x < options.width; ++x)
        {
            const Sample sample = options.painter(frame, x, y);
            const std::uint32_t fx = x + options.offsetX;
            const std::uint32_t fy = y + options.offsetY;
            planes.y[fy * width + fx] = sample.y;
            if (x % 2 == 0 && y % 2 == 0)
            {
                // The top left pixel of each 2 by 2 block gives its chroma. In a frame 32 wide
                // without offsets, x 4 and y 6 land at luma 6 * 32 + 4 = 196 and chroma 3 * 16 + 2
                // = 50.
                planes.u[(fy / 2) * (width / 2) + fx / 2] = sample.u;
                planes.v[(fy / 2) * (width / 2) + fx / 2] = sample.v;
            }
        }
    return planes;
}
} // namespace

Painter Flat(Sample sample)
{
    return [sample](std::uint32_t, std::uint32_t, std::uint32_t) { return sample; };
}

Painter ColourBars(std::uint32_t width)
{
    static const Sample kBars[8] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                    {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};
    // Multiplying before dividing keeps the fraction: at width 32, x 0 to 3 give bar 0 and x 31
    // gives 248 / 32 = 7. x must stay below width.
    return [width](std::uint32_t, std::uint32_t x, std::uint32_t) { return kBars[(x * 8) / width]; };
}

Bytes Encode(const Options& options)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 by 16 macroblocks, so the size rounds up: 33 gives 48 & ~15 = 48,
    // while 32 gives 47 & ~15 = 32.
    info.frame_width = (options.offsetX + options.width + 15) & ~15u;
    info.frame_height = (options.offsetY + options.height + 15) & ~15u;
    info.pic_width = options.width;
    info.pic_height = options.height;
    info.pic_x = options.offsetX;
    info.pic_y = options.offsetY;
    info.fps_numerator = options.fpsNumerator;
    info.fps_denominator = options.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = static_cast<int>(std::min<std::uint32_t>(options.quality, 63));
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (encoder == nullptr)
        throw std::runtime_error("theora encoder refused the settings");

    ogg_stream_state video;
    // The two serial numbers must differ, since they tell a demuxer which stream a page belongs
    // to.
    ogg_stream_init(&video, 0x7E0A);
    ogg_stream_state audio;
    ogg_stream_init(&audio, 0x50D0);
    vorbis_info vorbisInfo;
    vorbis_comment vorbisComment;
    vorbis_dsp_state vorbisDsp;
    vorbis_block vorbisBlock;
    const bool withAudio = options.audioChannels != 0;

    Bytes out;
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // The first header of each stream alone on its first page, Theora's
    // first, then the other headers.
    if (th_encode_flushheader(encoder, &comment, &packet) <= 0)
        throw std::runtime_error("no theora header");
    ogg_stream_packetin(&video, &packet);
    Flush(video, out);
    if (withAudio)
    {
        vorbis_info_init(&vorbisInfo);
        if (vorbis_encode_init_vbr(&vorbisInfo, static_cast<long>(options.audioChannels),
                                   static_cast<long>(options.audioRate), options.audioQuality) != 0)
            throw std::runtime_error("vorbis encoder refused the settings");
        vorbis_comment_init(&vorbisComment);
        vorbis_analysis_init(&vorbisDsp, &vorbisInfo);
        vorbis_block_init(&vorbisDsp, &vorbisBlock);
        ogg_packet first, commentPacket, codebook;
        vorbis_analysis_headerout(&vorbisDsp, &vorbisComment, &first, &commentPacket, &codebook);
        ogg_stream_packetin(&audio, &first);
        Flush(audio, out);
        // These two stay queued until Theora's remaining headers are out; the Flush calls below
        // end the header pages, so coded data starts on a fresh page.
        ogg_stream_packetin(&audio, &commentPacket);
        ogg_stream_packetin(&audio, &codebook);
    }
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
        ogg_stream_packetin(&video, &packet);
    Flush(video, out);
    if (withAudio)
        Flush(audio, out);

    const Sounder sound = options.sound ? options.sound : Sounder([](std::uint32_t channel, std::uint32_t sample) {
        return 0.5f * std::sin(static_cast<float>(sample) * 0.06f * static_cast<float>(channel + 1));
    });
    // Audio samples that go with one picture: 22050 * 1 / 25 = 882 with the default rates.
    const std::uint32_t samplesPerFrame =
        options.audioRate * options.fpsDenominator / std::max<std::uint32_t>(1, options.fpsNumerator);
    std::uint32_t sampleIndex = 0;
    for (std::uint32_t frame = 0; frame < options.frames; ++frame)
    {
        const Planes planes = Paint(options, info, frame);
        th_ycbcr_buffer buffer;
        // The buffer only borrows the planes, which must outlive th_encode_ycbcr_in. Paint packs
        // its rows, so the stride equals the width.
        buffer[0] = {static_cast<int>(info.frame_width), static_cast<int>(info.frame_height),
                     static_cast<int>(info.frame_width), const_cast<unsigned char*>(planes.y.data())};
        for (int plane = 1; plane < 3; ++plane)
            buffer[plane] = {static_cast<int>(info.frame_width / 2), static_cast<int>(info.frame_height / 2),
                             static_cast<int>(info.frame_width / 2),
                             const_cast<unsigned char*>((plane == 1 ? planes.u : planes.v).data())};
        if (th_encode_ycbcr_in(encoder, buffer) != 0)
            throw std::runtime_error("theora encoder refused a picture");
        // Marks the final packet as the end of the video stream. The encoder has to be drained
        // before it takes the next picture.
        const int last = frame + 1 == options.frames ? 1 : 0;
        while (th_encode_packetout(encoder, last, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        Flush(video, out);

        if (withAudio)
        {
            float** pcm = vorbis_analysis_buffer(&vorbisDsp, static_cast<int>(samplesPerFrame));
            for (std::uint32_t i = 0; i < samplesPerFrame; ++i, ++sampleIndex)
                for (std::uint32_t channel = 0; channel < options.audioChannels; ++channel)
                    pcm[channel][i] = sound(channel, sampleIndex);
            vorbis_analysis_wrote(&vorbisDsp, static_cast<int>(samplesPerFrame));
            // Writing zero samples tells Vorbis that the track ends, so the blocks it still holds
            // come out in the loop below.
            if (last)
                vorbis_analysis_wrote(&vorbisDsp, 0);
            while (vorbis_analysis_blockout(&vorbisDsp, &vorbisBlock) == 1)
            {
                // No packet is taken here, because the bitrate manager hands them out through
                // vorbis_bitrate_flushpacket.
                vorbis_analysis(&vorbisBlock, nullptr);
                vorbis_bitrate_addblock(&vorbisBlock);
                while (vorbis_bitrate_flushpacket(&vorbisDsp, &packet) != 0)
                    ogg_stream_packetin(&audio, &packet);
            }
            Flush(audio, out);
        }
    }

    th_comment_clear(&comment);
    th_encode_free(encoder);
    ogg_stream_clear(&video);
    ogg_stream_clear(&audio);
    if (withAudio)
    {
        // Cleared in reverse order of setup: the block refers to the dsp state, and that to
        // vorbisInfo.
        vorbis_block_clear(&vorbisBlock);
        vorbis_dsp_clear(&vorbisDsp);
        vorbis_comment_clear(&vorbisComment);
        vorbis_info_clear(&vorbisInfo);
    }
    return out;
}
} // namespace OgvEncoder

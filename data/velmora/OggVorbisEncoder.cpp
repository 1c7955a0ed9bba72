/*
 * Compresses a sound to an Ogg Vorbis file in memory. Samples pass through three stages: libvorbis
 * cuts them into blocks, turns the blocks into packets, and libogg gathers the packets into pages
 * that are appended to the result. VorbisStream owns the library states, and its calls have a
 * fixed order: WriteHeaders once, WriteFrames for the audio, then WriteFrames with no frames to
 * finish.
 */
#include "OggVorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace
{
    constexpr int kSerialNumber = 0x56454C4D;
    constexpr std::size_t kFramesPerWrite = 1024;

    // The encoder's states, set up and torn down together.
    class VorbisStream
    {
    public:
        VorbisStream(long channels, long rate, float quality)
        {
            vorbis_info_init(&info_);
            vorbis_comment_init(&comment_);
            // Refuses layouts and qualities the encoder has no mode for. The states below are then
            // never set up, which the destructor must respect.
            ready_ = vorbis_encode_init_vbr(&info_, channels, rate, quality) == 0;
            if (!ready_)
                return;
            vorbis_analysis_init(&dsp_, &info_);
            vorbis_block_init(&dsp_, &block_);
            ogg_stream_init(&stream_, kSerialNumber);
        }

        // Clears in reverse order of setup, as the analysis state refers to info_. The comment and
        // info are cleared even after a refusal, because they were initialised before it.
        ~VorbisStream()
        {
            if (ready_)
            {
                ogg_stream_clear(&stream_);
                vorbis_block_clear(&block_);
                vorbis_dsp_clear(&dsp_);
            }
            vorbis_comment_clear(&comment_);
            vorbis_info_clear(&info_);
        }

        // A copy would clear the same library memory twice.
        VorbisStream(const VorbisStream&) = delete;
        VorbisStream& operator=(const VorbisStream&) = delete;

        bool IsReady() const { return ready_; }

        void WriteHeaders(std::vector<std::uint8_t>& file)
        {
            ogg_packet identification;
            ogg_packet comments;
            ogg_packet codebooks;
            // A decoder needs these three packets first and in this order.
            vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
            ogg_stream_packetin(&stream_, &identification);
            ogg_stream_packetin(&stream_, &comments);
            ogg_stream_packetin(&stream_, &codebooks);
            ogg_page page;
            // The audio starts on a page of its own.
            while (ogg_stream_flush(&stream_, &page) != 0)
                Append(file, page);
        }

        // No frames marks the end of the stream.
        void WriteFrames(const PcmSound& sound, std::size_t first, std::size_t count, std::vector<std::uint8_t>& file)
        {
            if (count != 0)
            {
                // The library wants one float array per channel while the sound is interleaved: in
                // stereo, frame 0 of a piece starting at 1024 takes its second channel from sample
                // 2049.
                float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
                for (std::size_t frame = 0; frame < count; ++frame)
                    for (std::uint16_t channel = 0; channel < sound.channels; ++channel)
                        buffer[channel][frame] =
                            static_cast<float>(sound.samples[(first + frame) * sound.channels + channel]) / 32768.0f;
            }
            // A count of 0 tells the library that the input has ended.
            vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
            // One write may complete no block or several; what is left over waits inside for the
            // next call.
            while (vorbis_analysis_blockout(&dsp_, &block_) == 1)
            {
                vorbis_analysis(&block_, nullptr);
                // Packets come out through the bitrate stage, so each analysed block has to be
                // added to it before flushing.
                vorbis_bitrate_addblock(&block_);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0)
                {
                    ogg_stream_packetin(&stream_, &packet);
                    ogg_page page;
                    // Gives out full pages only, until the packet marked as the last releases the
                    // rest.
                    while (ogg_stream_pageout(&stream_, &page) != 0)
                        Append(file, page);
                }
            }
        }

    private:
        static void Append(std::vector<std::uint8_t>& file, const ogg_page& page)
        {
            // Header and body lie in separate library buffers that later calls reuse, so both are
            // copied at once.
            file.insert(file.end(), page.header, page.header + page.header_len);
            file.insert(file.end(), page.body, page.body + page.body_len);
        }

        vorbis_info info_{};
        vorbis_comment comment_{};
        vorbis_dsp_state dsp_{};
        vorbis_block block_{};
        ogg_stream_state stream_{};
        bool ready_ = false;
    };
}

std::vector<std::uint8_t> OggVorbisEncoder::Encode(const PcmSound& sound, float quality)
{
    // Also keeps the division by the channel count below from dividing by zero.
    if (sound.channels == 0)
        return {};
    VorbisStream stream(sound.channels, static_cast<long>(sound.sampleRate), quality);
    if (!stream.IsReady())
        return {};
    std::vector<std::uint8_t> file;
    stream.WriteHeaders(file);
    const std::size_t frames = sound.samples.size() / sound.channels;
    // 2500 frames go in as 1024, 1024 and 452. An empty sound skips the loop and still gets its
    // headers and its ending.
    for (std::size_t first = 0; first < frames; first += kFramesPerWrite)
        stream.WriteFrames(sound, first, std::min(kFramesPerWrite, frames - first), file);
    // Without this call the last samples would stay inside the encoder and the stream would have
    // no end mark.
    stream.WriteFrames(sound, frames, 0, file);
    return file;
}

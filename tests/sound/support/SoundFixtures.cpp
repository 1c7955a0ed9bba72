/*
 * Makes sound data for tests and decodes it independently of the engine. Tone produces repeatable
 * interleaved samples, which can be packed as a WAV file or encoded with libvorbis and LAME. The
 * way back goes through vorbisfile and LAME's own decoder, by two block-wise loops that hand each
 * piece to a callback; full decodes and checksums share those loops. Failed encoder set-up and
 * unreadable Ogg data throw, so a broken fixture does not pass for a result.
 */
#include "SoundFixtures.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace SoundFixtures
{
    namespace
    {
        // Installed as the decoder's error and message handler, so its remarks stay out of the
        // test output.
        void Quiet(const char*, va_list) {}

        hip_t OpenHip()
        {
            hip_t hip = hip_decode_init();
            hip_set_errorf(hip, Quiet);
            hip_set_msgf(hip, Quiet);
            return hip;
        }

        // Writes the low byte first, whatever the machine's own order: 44100 (0xAC44) in four
        // bytes becomes 44 AC 00 00.
        void PutLittle(Bytes& bytes, std::uint32_t value, int size)
        {
            for (int i = 0; i < size; ++i)
                bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }

        void PutChunk(Bytes& file, const char* id, const Bytes& body)
        {
            file.insert(file.end(), id, id + 4);
            PutLittle(file, static_cast<std::uint32_t>(body.size()), 4);
            file.insert(file.end(), body.begin(), body.end());
            // RIFF chunks start at even offsets. The pad byte is not counted in the size: a body
            // of 7 bytes says 7 and takes 8.
            if (body.size() % 2)
                file.push_back(0);
        }

        // vorbisfile over bytes in memory.
        struct MemoryFile
        {
            const Bytes* bytes;
            std::size_t at = 0;

            static std::size_t Read(void* out, std::size_t size, std::size_t count, void* source)
            {
                auto& self = *static_cast<MemoryFile*>(source);
                // Clipped to what is left, so a read at the end returns 0, which vorbisfile takes
                // as the end of the file.
                const std::size_t length = std::min(size * count, self.bytes->size() - self.at);
                std::memcpy(out, self.bytes->data() + self.at, length);
                self.at += length;
                return length / size;
            }
            static int Seek(void* source, ogg_int64_t offset, int whence)
            {
                auto& self = *static_cast<MemoryFile*>(source);
                const ogg_int64_t base = whence == SEEK_SET   ? 0
                                         : whence == SEEK_CUR ? static_cast<ogg_int64_t>(self.at)
                                                              : static_cast<ogg_int64_t>(self.bytes->size());
                // A position equal to the size is allowed, as vorbisfile seeks to the end to learn
                // the length.
                if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(self.bytes->size()))
                    return -1;
                self.at = static_cast<std::size_t>(base + offset);
                return 0;
            }
            static long Tell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }
        };

        template <typename Sink>
        void ForEachOggBlock(const Bytes& file, Sink sink)
        {
            MemoryFile source{&file};
            OggVorbis_File vorbis;
            // There is no close callback, because the bytes belong to the caller and must outlive
            // the loop.
            const ov_callbacks callbacks{MemoryFile::Read, MemoryFile::Seek, nullptr, MemoryFile::Tell};
            if (ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) < 0)
                throw std::runtime_error("not an Ogg Vorbis file");
            char block[8192];
            int section = 0;
            // The arguments ask for little-endian, 2-byte, signed samples. The result counts
            // bytes, not samples; zero is the end of the stream and a negative value an error, and
            // both end the loop.
            for (long got; (got = ov_read(&vorbis, block, sizeof(block), 0, 2, 1, &section)) > 0;)
                sink(block, static_cast<std::size_t>(got));
            ov_clear(&vorbis);
        }

        template <typename Sink>
        void ForEachMp3Frame(const Bytes& file, Sink sink)
        {
            hip_t hip = OpenHip();
            // An MP3 frame holds at most 1152 samples per channel, and each call returns one frame
            // at most.
            short left[1152];
            short right[1152];
            // The decoder takes a pointer to non-const data, hence the copy.
            Bytes input(file);
            // Fed once, then asked until it has nothing more to give.
            int empty = 0;
            // The first call hands over the whole file; later ones pass length 0 and draw on what
            // the decoder has buffered. A single empty answer does not end it: the loop stops at
            // the ninth in a row, or on an error.
            for (int got = hip_decode1(hip, input.data(), input.size(), left, right); got >= 0 && empty <= 8;
                 got = hip_decode1(hip, input.data(), 0, left, right))
            {
                if (got > 0)
                    sink(left, right, got);
                empty = got > 0 ? 0 : empty + 1;
            }
            hip_decode_exit(hip);
        }
    }

    Samples Tone(std::uint32_t frames, std::uint32_t channels, std::uint32_t rate, bool noisy)
    {
        Samples samples(std::size_t{frames} * channels);
        // The fixed seed makes noisy tones identical from run to run.
        std::uint32_t state = 12345;
        for (std::uint32_t i = 0; i < frames; ++i)
        {
            state = state * 1664525u + 1013904223u;
            // The top 12 bits give 0 to 4095, so the noise lies between -2048 and 2047. With the
            // sine's 12000 the sum stays well inside 16 bits.
            const int noise = noisy ? static_cast<int>(state >> 20) - 2048 : 0;
            const double sine = std::sin(2 * 3.14159265358979 * 440.0 * i / rate);
            samples[std::size_t{i} * channels] = static_cast<std::int16_t>(sine * 12000 + noise);
            // The second channel is a ramp from -13000 to 13454 that restarts every 4410 frames,
            // so swapped channels show up. The sum is unsigned and wraps below zero, but the cast
            // to 16 bits brings the negative value back. Channels after the second stay silent.
            if (channels > 1)
                samples[std::size_t{i} * channels + 1] = static_cast<std::int16_t>((i % 4410) * 6 - 13000 + noise);
        }
        return samples;
    }

    Bytes SampleBytes(const Samples& samples)
    {
        Bytes bytes;
        bytes.reserve(samples.size() * 2);
        for (std::int16_t sample : samples)
            PutLittle(bytes, static_cast<std::uint16_t>(sample), 2);
        return bytes;
    }

    Bytes Wav(const WavLayout& layout, const Bytes& sampleBytes)
    {
        Bytes format;
        PutLittle(format, layout.formatTag, 2);
        PutLittle(format, layout.channels, 2);
        PutLittle(format, layout.rate, 4);
        // Bits are rounded up to whole bytes: 2 channels of 16 bits give 4, and 0 bits give 0. Bad
        // layouts are written as asked, since tests need broken headers.
        const std::uint32_t blockAlign = layout.channels * ((layout.bits + 7) / 8);
        PutLittle(format, layout.rate * blockAlign, 4);
        PutLittle(format, blockAlign, 2);
        PutLittle(format, layout.bits, 2);

        // "WAVE" is part of the body because the RIFF size counts it.
        Bytes body = {'W', 'A', 'V', 'E'};
        if (layout.extraChunk)
            PutChunk(body, "LIST", Bytes(layout.extraChunk, 0x7F));
        if (layout.withData && layout.dataFirst)
            PutChunk(body, "data", sampleBytes);
        if (layout.withFormat)
            PutChunk(body, "fmt ", format);
        if (layout.withData && !layout.dataFirst)
            PutChunk(body, "data", sampleBytes);

        Bytes file = {'R', 'I', 'F', 'F'};
        PutLittle(file, static_cast<std::uint32_t>(body.size()), 4);
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }

    Bytes EncodeOgg(const Samples& samples, std::uint32_t channels, std::uint32_t rate, float quality)
    {
        vorbis_info info;
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(rate), quality) != 0)
            throw std::runtime_error("vorbis encoder set-up failed");
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_block block;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_state stream;
        // A fixed serial number keeps the page headers the same on every run.
        ogg_stream_init(&stream, 0x70E5);

        Bytes file;
        ogg_page page;
        // The page points into memory that the stream reuses, so its bytes are copied before the
        // next call.
        auto put = [&](const ogg_page& out) {
            file.insert(file.end(), out.header, out.header + out.header_len);
            file.insert(file.end(), out.body, out.body + out.body_len);
        };
        ogg_packet header;
        ogg_packet commentPacket;
        ogg_packet codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentPacket);
        ogg_stream_packetin(&stream, &codebooks);
        // Flushed, not just paged out, because Vorbis wants the audio to begin on a fresh page
        // after the three headers.
        while (ogg_stream_flush(&stream, &page))
            put(page);

        const std::size_t frames = samples.size() / channels;
        constexpr std::size_t kStep = 1024;
        // Runs once more after the last samples, with a count of 0: 2500 frames go in as 1024,
        // 1024, 452 and 0.
        for (std::size_t at = 0;; at += kStep)
        {
            const std::size_t count = at < frames ? std::min(kStep, frames - at) : 0;
            if (count)
            {
                float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
                for (std::size_t i = 0; i < count; ++i)
                    for (std::uint32_t c = 0; c < channels; ++c)
                        buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
            }
            // A count of 0 tells the encoder that the input has ended, which lets it release its
            // last blocks.
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            while (vorbis_analysis_blockout(&dsp, &block) == 1)
            {
                // No packet is taken here; the bitrate manager collects the block and gives out
                // finished packets below.
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp, &packet))
                {
                    ogg_stream_packetin(&stream, &packet);
                    while (ogg_stream_pageout(&stream, &page))
                        put(page);
                }
            }
            // Checked only after the blocks are drained, or the end of the sound would be lost.
            if (count == 0)
                break;
        }
        while (ogg_stream_flush(&stream, &page))
            put(page);
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        // Cleared last, since the encoder state above refers to it.
        vorbis_info_clear(&info);
        return file;
    }

    Bytes EncodeMp3(const Samples& samples, std::uint32_t channels, std::uint32_t rate, const Mp3Options& options)
    {
        lame_t lame = lame_init();
        lame_set_in_samplerate(lame, static_cast<int>(rate));
        // Set explicitly because LAME may otherwise choose another rate and resample.
        lame_set_out_samplerate(lame, static_cast<int>(rate));
        lame_set_num_channels(lame, static_cast<int>(channels));
        lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
        if (options.variable)
            lame_set_VBR(lame, vbr_default);
        else
            lame_set_brate(lame, static_cast<int>(options.bitrate));
        lame_set_bWriteVbrTag(lame, options.variable || options.infoFrame ? 1 : 0);
        if (options.id3v2)
        {
            id3tag_init(lame);
            id3tag_add_v2(lame);
            id3tag_v2_only(lame);
            id3tag_set_title(lame, "Tone");
        }
        // Has to come after all the settings and before the first samples, as it fixes the
        // configuration.
        if (lame_init_params(lame) < 0)
            throw std::runtime_error("mp3 encoder set-up failed");

        const std::size_t frames = samples.size() / channels;
        std::vector<short> left(frames);
        std::vector<short> right(frames);
        for (std::size_t i = 0; i < frames; ++i)
        {
            left[i] = samples[i * channels];
            // For mono this is the same sample as on the left; for stereo it is the second one.
            right[i] = samples[i * channels + channels - 1];
        }
        // LAME's worst case is 1.25 bytes per sample plus 7200. The rest is room for the flush and
        // the ID3v2 tag.
        Bytes file(frames * 5 / 4 + 7200 + 65536);
        int length = lame_encode_buffer(lame, left.data(), right.data(), static_cast<int>(frames), file.data(),
                                        static_cast<int>(file.size()));
        length += lame_encode_flush(lame, file.data() + length, static_cast<int>(file.size()) - length);
        file.resize(static_cast<std::size_t>(length));
        if (options.variable || options.infoFrame)
        {
            // The tag frame is written last, in the place kept for it after
            // the ID3v2 tag.
            unsigned char tag[4096];
            // A call without a buffer returns the size the tag needs, which is the offset of the
            // first MP3 frame.
            const std::size_t id3 = options.id3v2 ? lame_get_id3v2_tag(lame, nullptr, 0) : 0;
            const std::size_t tagLength = lame_get_lametag_frame(lame, tag, sizeof(tag));
            std::memcpy(file.data() + id3, tag, tagLength);
        }
        lame_close(lame);
        return file;
    }

    Samples DecodeOgg(const Bytes& file)
    {
        Samples samples;
        ForEachOggBlock(file, [&](const char* block, std::size_t length) {
            const std::size_t at = samples.size();
            // The length is in bytes and a sample has two, so a full block of 8192 adds 4096
            // samples.
            samples.resize(at + length / 2);
            std::memcpy(samples.data() + at, block, length);
        });
        return samples;
    }

    Samples DecodeMp3(const Bytes& file, std::uint32_t& channels)
    {
        hip_t hip = OpenHip();
        short left[1152];
        short right[1152];
        Bytes input(file);
        mp3data_struct info{};
        int delay = 0;
        int padding = 0;
        // This first pass only learns the channel count, which the frame loop does not report. It
        // uses a decoder of its own, so the second pass starts at the beginning.
        hip_decode1_headersB(hip, input.data(), input.size(), left, right, &info, &delay, &padding);
        // The header may not be parsed on the first call, so up to 16 more are made without new
        // input.
        for (int i = 0; i < 16 && !info.header_parsed; ++i)
            hip_decode1_headersB(hip, input.data(), 0, left, right, &info, &delay, &padding);
        hip_decode_exit(hip);
        channels = static_cast<std::uint32_t>(info.stereo);

        Samples samples;
        ForEachMp3Frame(file, [&](const short* l, const short* r, int count) {
            for (int i = 0; i < count; ++i)
            {
                samples.push_back(l[i]);
                if (channels == 2)
                    samples.push_back(r[i]);
            }
        });
        return samples;
    }

    std::uint64_t DecodeOggChecksum(const Bytes& file)
    {
        std::uint64_t sum = 0;
        ForEachOggBlock(file, [&](const char* block, std::size_t length) {
            // One byte in 64 is summed, so the time goes into decoding rather than adding.
            // Counting restarts with each block, so the sum depends on the block sizes too.
            for (std::size_t i = 0; i < length; i += 64)
                sum += static_cast<unsigned char>(block[i]);
        });
        return sum;
    }

    std::uint64_t DecodeMp3Checksum(const Bytes& file)
    {
        std::uint64_t sum = 0;
        ForEachMp3Frame(file, [&](const short* l, const short* r, int count) {
            // The loop passes on no empty frames, so count - 1 is a valid index. The casts make
            // negative samples add as positive numbers: -1 counts as 65535.
            sum += static_cast<std::uint16_t>(l[0]) + static_cast<std::uint16_t>(r[count - 1]);
        });
        return sum;
    }
}

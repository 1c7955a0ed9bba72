#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sound files made for the tests and benchmarks: a tone in 16-bit PCM, and
// that tone as WAV, Ogg Vorbis and MP3 files, with the libraries' own
// decoding of them to compare against.
namespace SoundFixtures
{
    using Bytes = std::vector<std::uint8_t>;
    using Samples = std::vector<std::int16_t>;

    // Interleaved frames: a sine on the first channel, a ramp on the second,
    // with a little noise when asked, so that encoders spend their bits.
    Samples Tone(std::uint32_t frames, std::uint32_t channels, std::uint32_t rate, bool noisy = false);

    struct WavLayout
    {
        std::uint16_t formatTag = 1;
        std::uint16_t channels = 2;
        std::uint32_t rate = 44100;
        std::uint16_t bits = 16;
        bool dataFirst = false;
        // An extra chunk of this size (with its pad byte when odd) before
        // the first of the two.
        std::uint32_t extraChunk = 0;
        bool withFormat = true;
        bool withData = true;
    };
    // The sample bytes go in as they are.
    Bytes Wav(const WavLayout& layout, const Bytes& sampleBytes);
    Bytes SampleBytes(const Samples& samples);

    Bytes EncodeOgg(const Samples& samples, std::uint32_t channels, std::uint32_t rate, float quality);

    struct Mp3Options
    {
        // Variable bitrate with a "Xing" frame, else constant.
        bool variable = false;
        std::uint32_t bitrate = 128;
        // LAME's "Info" frame in front of a constant bitrate file.
        bool infoFrame = false;
        bool id3v2 = false;
    };
    Bytes EncodeMp3(const Samples& samples, std::uint32_t channels, std::uint32_t rate, const Mp3Options& options);

    // vorbisfile's output of the whole file, interleaved 16-bit.
    Samples DecodeOgg(const Bytes& file);
    // LAME's decoder fed the whole file and asked for frame after frame.
    Samples DecodeMp3(const Bytes& file, std::uint32_t& channels);

    // The raw library loops, over bytes in memory, for timing.
    std::uint64_t DecodeOggChecksum(const Bytes& file);
    std::uint64_t DecodeMp3Checksum(const Bytes& file);
}

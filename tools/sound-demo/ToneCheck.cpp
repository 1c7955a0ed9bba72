/*
 * Loads a whole WAV file into memory and judges it in stages: the header's fields at fixed
 * offsets, the rate, then the length, peak and frequency of the first channel. The order matters,
 * because the header stage proves that the data size matches the bytes read, which lets the sample
 * loop index without bounds checks. The first stage that fails prints its reason and ends the
 * check.
 */
#include "ToneCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    constexpr std::size_t kHeaderBytes = 44;
    // The demo writes a few seconds; anything far larger is not its file.
    constexpr long kMaxFileBytes = 64L * 1024 * 1024;
    constexpr int kMinPeak = 3000;

    // Starts at the highest byte, so the host's byte order plays no part: 44 AC 00 00 gives
    // 0xAC44, which is 44100. The caller must make sure that offset + size lies within bytes.
    std::uint32_t LittleEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size)
    {
        std::uint32_t value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | bytes[offset + i];
        return value;
    }

    bool TagAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, const char* tag)
    {
        return std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes)
    {
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr)
            return false;
        bool read = std::fseek(file, 0, SEEK_END) == 0;
        const long size = read ? std::ftell(file) : -1;
        // A size of -1 stands for a failed seek or ftell. The limit is tested before the buffer is
        // allocated.
        read = size >= 0 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
        if (read)
        {
            bytes.resize(static_cast<std::size_t>(size));
            read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        }
        std::fclose(file);
        return read;
    }

    // From the rising zero crossings of the first channel.
    double FrequencyOf(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate)
    {
        std::size_t first = 0;
        std::size_t last = 0;
        std::size_t rises = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
        {
            // A sample of exactly 0 counts as risen, so -5, 0, 5 is one crossing, not two.
            if (samples[i - 1] < 0 && samples[i] >= 0)
            {
                if (rises++ == 0)
                    first = i;
                last = i;
            }
        }
        // Crossings enclose one period fewer than their number: at 44100 Hz, rises at 101, 201 and
        // 301 give 2 * 44100 / 200 = 441 Hz. With fewer than two there is no period to measure.
        return rises < 2 ? 0.0 : static_cast<double>(rises - 1) * sampleRate / static_cast<double>(last - first);
    }
}

bool ToneCheck::CheckWav(const char* path, std::uint32_t sampleRate, double frequency, double minSeconds)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes) || bytes.size() < kHeaderBytes)
    {
        std::fprintf(stderr, "sound-demo: [%s] cannot be read or has no header\n", path);
        return false;
    }
    const std::uint32_t channels = LittleEndianAt(bytes, 22, 2);
    const std::uint32_t dataBytes = LittleEndianAt(bytes, 40, 4);
    // The size test above keeps the subtraction from wrapping, and channels == 0 must come before
    // the remainder, which would otherwise divide by zero.
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE") || !TagAt(bytes, 12, "fmt ") ||
        !TagAt(bytes, 36, "data") || LittleEndianAt(bytes, 20, 2) != 1 || LittleEndianAt(bytes, 34, 2) != 16 ||
        channels == 0 || dataBytes != bytes.size() - kHeaderBytes || dataBytes % (2 * channels) != 0)
    {
        std::fprintf(stderr, "sound-demo: [%s] is not a 16-bit PCM WAV file of whole frames\n", path);
        return false;
    }
    const std::uint32_t fileRate = LittleEndianAt(bytes, 24, 4);
    if (fileRate != sampleRate)
    {
        std::fprintf(stderr, "sound-demo: [%s] plays at %u Hz instead of %u Hz\n", path, fileRate, sampleRate);
        return false;
    }
    const std::size_t frames = dataBytes / (2 * channels);
    std::vector<std::int16_t> first(frames);
    int peak = 0;
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        // The stride is a whole frame, so only the first channel is read: in stereo, frame 3
        // starts at 44 + 3 * 4 = 56.
        first[frame] = static_cast<std::int16_t>(LittleEndianAt(bytes, kHeaderBytes + frame * 2 * channels, 2));
        peak = std::max(peak, std::abs(static_cast<int>(first[frame])));
    }
    const double heard = FrequencyOf(first, fileRate);
    const double seconds = static_cast<double>(frames) / fileRate;
    // A file without samples fails here, since its peak stays 0.
    const bool fits = seconds >= minSeconds && peak >= kMinPeak &&
                      heard > frequency - 1.0 && heard < frequency + 1.0;
    if (!fits)
        std::fprintf(stderr, "sound-demo: [%s] holds %.3f s at %u Hz, peak %d, a tone of %.2f Hz\n", path, seconds,
                     fileRate, peak, heard);
    return fits;
}

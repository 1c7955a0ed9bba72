/*
 * Finds the format and the samples of a WAVE stream by walking its chunks. ReadWavHeader checks
 * the 12 opening bytes, lets ReadFormat judge "fmt ", notes where "data" lies and skips the rest
 * by size. The frame count is worked out after the walk, because "data" may come before the format
 * that gives the frame size.
 */
#include "sound/WavHeader.h"

#include "core/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
    constexpr std::uint16_t kIntegerPcm = 1;
    constexpr std::uint32_t kFormatFieldsSize = 16;

    // Folds from the last byte down, whatever the machine's byte order: 44 AC 00 00 becomes
    // 0xAC44, or 44100.
    std::uint32_t LoadLittleEndian(const std::uint8_t* bytes, std::size_t size)
    {
        std::uint32_t value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | bytes[i];
        return value;
    }

    bool ReadExactly(Stream& stream, std::uint8_t* bytes, std::uint32_t length)
    {
        return stream.Read(bytes, length) == length;
    }

    // The "fmt " chunk's fields; the stream stands at the chunk's data.
    bool ReadFormat(Stream& stream, std::uint32_t chunkSize, WavHeader& header)
    {
        std::uint8_t fields[kFormatFieldsSize];
        if (chunkSize < kFormatFieldsSize || !ReadExactly(stream, fields, kFormatFieldsSize))
            return false;
        if (LoadLittleEndian(fields, 2) != kIntegerPcm)
            return false;
        header.channels = LoadLittleEndian(fields + 2, 2);
        header.sampleRate = LoadLittleEndian(fields + 4, 4);
        header.bits = LoadLittleEndian(fields + 14, 2);
        // No channels or bits below 8 would make the frame size 0, by which ReadWavHeader divides.
        return header.channels != 0 && header.sampleRate != 0 && (header.bits == 8 || header.bits == 16);
    }
}

bool ReadWavHeader(Stream& stream, WavHeader& header)
{
    std::uint8_t riff[12];
    if (!ReadExactly(stream, riff, sizeof(riff)) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;

    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t dataSize = 0;
    while (!(haveFormat && haveData))
    {
        std::uint8_t chunk[8];
        if (!ReadExactly(stream, chunk, sizeof(chunk)))
            return false;
        const std::uint32_t size = LoadLittleEndian(chunk + 4, 4);
        const std::uint64_t start = stream.Tell();
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (!ReadFormat(stream, size, header))
                return false;
            haveFormat = true;
        }
        else if (!haveData && std::memcmp(chunk, "data", 4) == 0)
        {
            header.dataStart = start;
            dataSize = size;
            haveData = true;
        }
        if (haveFormat && haveData)
            break;
        // Counted from the chunk's start, so format fields beyond the 16 read are skipped too. A
        // size of 5 moves on by 6; the 64-bit sum cannot wrap for a huge size.
        if (!stream.Seek(start + size + (size & 1)))
            return false;
    }

    // A "data" chunk longer than the file keeps only the bytes there are.
    const std::uint64_t available = stream.Size() > header.dataStart ? stream.Size() - header.dataStart : 0;
    const std::uint64_t frameSize = std::uint64_t{header.channels} * (header.bits / 8);
    const std::uint64_t frames = std::min(dataSize, available) / frameSize;
    header.frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, std::numeric_limits<std::uint32_t>::max()));
    return true;
}

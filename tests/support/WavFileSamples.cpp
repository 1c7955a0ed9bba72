/*
 * Reads a whole file into memory and walks its RIFF chunks from byte 12 up to the data chunk. The
 * fmt chunk has to come before it, since its channels and bits decide whether the samples are
 * taken. A failure gives an empty result.
 */
#include "support/WavFileSamples.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
    std::uint32_t WavLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width)
    {
        std::uint32_t value = 0;
        // Lowest byte first: 0x44 0xAC gives 0xAC44, which is 44100.
        for (std::size_t index = 0; index < width; ++index)
            value |= std::uint32_t{bytes[at + index]} << (8 * index);
        return value;
    }
}

WavFileSamples ReadWavFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    WavFileSamples wav;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    std::uint32_t channels = 0;
    std::uint32_t bits = 0;
    for (std::size_t chunk = 12; chunk + 8 <= bytes.size();)
    {
        const std::uint32_t size = WavLittleEndian(bytes, chunk + 4, 4);
        const std::size_t body = chunk + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap.
        if (size > bytes.size() - body)
            return WavFileSamples();
        if (std::memcmp(bytes.data() + chunk, "fmt ", 4) == 0 && size >= 16)
        {
            if (WavLittleEndian(bytes, body, 2) != 1)
                return WavFileSamples();
            channels = WavLittleEndian(bytes, body + 2, 2);
            wav.rate = WavLittleEndian(bytes, body + 4, 4);
            bits = WavLittleEndian(bytes, body + 14, 2);
        }
        else if (std::memcmp(bytes.data() + chunk, "data", 4) == 0)
        {
            if (channels == 0 || bits != 16)
                return WavFileSamples();
            wav.channels = channels;
            // An odd last byte is left out; -32768 becomes -1 and 16384 becomes 0.5.
            for (std::size_t at = body; at + 2 <= body + size; at += 2)
                wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(WavLittleEndian(bytes, at, 2))) /
                                      32768.0f);
            return wav;
        }
        // Chunks start at even offsets: after a size of 5 comes one padding byte.
        chunk = body + size + (size & 1);
    }
    return WavFileSamples();
}

/*
 * Lays out a sound as a RIFF header, a format chunk and a data chunk holding the samples in their
 * given order.
 */
#include "WavFileWriter.h"

#include "LittleEndianBytes.h"

namespace
{
    constexpr std::uint32_t kFormatChunkSize = 16;
    constexpr std::uint32_t kIntegerPcm = 1;
    constexpr std::uint32_t kBitsPerSample = 16;
}

std::vector<std::uint8_t> WavFileWriter::Bytes(const PcmSound& sound)
{
    const auto dataSize = static_cast<std::uint32_t>(sound.samples.size() * sizeof(std::int16_t));
    // Bytes for one sample of every channel: stereo gives 2 * 16 / 8 = 4.
    const std::uint32_t frameSize = sound.channels * kBitsPerSample / 8;
    LittleEndianBytes bytes;
    bytes.Raw("RIFF", 4);
    // Counts all that follows this field, 36 bytes and the data, so it is the file's length less
    // 8.
    bytes.U32(4 + 8 + kFormatChunkSize + 8 + dataSize);
    bytes.Raw("WAVE", 4);
    bytes.Raw("fmt ", 4);
    bytes.U32(kFormatChunkSize);
    bytes.U16(static_cast<std::uint16_t>(kIntegerPcm));
    bytes.U16(static_cast<std::uint16_t>(sound.channels));
    bytes.U32(sound.sampleRate);
    bytes.U32(sound.sampleRate * frameSize);
    bytes.U16(static_cast<std::uint16_t>(frameSize));
    bytes.U16(static_cast<std::uint16_t>(kBitsPerSample));
    bytes.Raw("data", 4);
    bytes.U32(dataSize);
    for (const std::int16_t sample : sound.samples)
        bytes.U16(static_cast<std::uint16_t>(sample));
    return bytes.Take();
}

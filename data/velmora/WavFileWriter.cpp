#include "WavFileWriter.h"

#include "WindowsFileFields.h"

namespace
{
    constexpr std::uint32_t kFormatChunkSize = 16;
    constexpr std::uint32_t kIntegerPcm = 1;
    constexpr std::uint32_t kBitsPerSample = 16;

    void PutTag(std::vector<std::uint8_t>& bytes, const char* tag)
    {
        bytes.insert(bytes.end(), tag, tag + 4);
    }
}

std::vector<std::uint8_t> WavFileWriter::Bytes(const PcmSound& sound)
{
    const auto dataSize = static_cast<std::uint32_t>(sound.samples.size() * sizeof(std::int16_t));
    const std::uint32_t frameSize = sound.channels * kBitsPerSample / 8;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataSize);
    PutTag(bytes, "RIFF");
    WindowsFileFields::PutU32(bytes, 4 + 8 + kFormatChunkSize + 8 + dataSize);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    WindowsFileFields::PutU32(bytes, kFormatChunkSize);
    WindowsFileFields::PutU16(bytes, kIntegerPcm);
    WindowsFileFields::PutU16(bytes, sound.channels);
    WindowsFileFields::PutU32(bytes, sound.sampleRate);
    WindowsFileFields::PutU32(bytes, sound.sampleRate * frameSize);
    WindowsFileFields::PutU16(bytes, frameSize);
    WindowsFileFields::PutU16(bytes, kBitsPerSample);
    PutTag(bytes, "data");
    WindowsFileFields::PutU32(bytes, dataSize);
    for (const std::int16_t sample : sound.samples)
        WindowsFileFields::PutU16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}

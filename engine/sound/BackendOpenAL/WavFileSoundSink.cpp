/*
 * Turns float blocks into little-endian 16-bit samples behind a 44-byte header. Open writes a
 * provisional header with a data size of zero, Write appends samples and adds to dataBytes_, and
 * Close seeks back and writes the header again with the final count. While no file is open, Write
 * does nothing and GetRoom reports zero frames, so a failed Open leaves a sink that takes nothing.
 */
#include "sound/BackendOpenAL/WavFileSoundSink.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr std::uint32_t kWavHeaderBytes = 44;
    constexpr std::uint32_t kBytesPerSample = 2;
    // The RIFF size counts everything after its own field.
    constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - (kWavHeaderBytes - 8);

    // Bytes go out one by one, lowest first, so the result does not depend on the machine's byte
    // order: 44100 in 4 bytes becomes 44 AC 00 00.
    void StoreLittleEndian(std::uint8_t* out, std::uint32_t value, std::uint32_t bytes)
    {
        for (std::uint32_t i = 0; i < bytes; ++i)
            out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    std::int16_t ToPcm16(float sample)
    {
        // Scaling by 32767 keeps both ends within 16 bits: 1.0 gives 32767, -1.0 gives -32767 and
        // 0.5 gives 16384, rounded from 16383.5.
        const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
        return static_cast<std::int16_t>(std::lround(scaled));
    }
}

WavFileSoundSink::WavFileSoundSink(std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t framesPerStep)
    : sampleRate_(sampleRate), channels_(channels), framesPerStep_(framesPerStep)
{
}

WavFileSoundSink::~WavFileSoundSink()
{
    Close();
}

bool WavFileSoundSink::Open(const char* path)
{
    Close();
    // A frame of zero bytes would make Write divide by zero.
    if (channels_ == 0)
        return false;
    file_ = std::fopen(path, "wb");
    if (file_ == nullptr)
        return false;
    dataBytes_ = 0;
    if (WriteHeader())
        return true;
    std::fclose(file_);
    file_ = nullptr;
    return false;
}

void WavFileSoundSink::Close()
{
    if (file_ == nullptr)
        return;
    if (std::fseek(file_, 0, SEEK_SET) == 0)
        WriteHeader();
    std::fclose(file_);
    file_ = nullptr;
}

void WavFileSoundSink::Write(const float* samples, std::uint32_t frames)
{
    if (file_ == nullptr)
        return;
    const std::uint32_t frameBytes = channels_ * kBytesPerSample;
    // Room is counted in whole frames, so the limit cuts between frames; at 4 bytes a frame an
    // empty file has room for 1073741814.
    const std::uint32_t room = (kMaxDataBytes - dataBytes_) / frameBytes;
    const std::uint32_t count = std::min(frames, room) * channels_;
    block_.resize(static_cast<std::size_t>(count) * kBytesPerSample);
    for (std::uint32_t i = 0; i < count; ++i)
        StoreLittleEndian(&block_[i * kBytesPerSample], static_cast<std::uint16_t>(ToPcm16(samples[i])),
                          kBytesPerSample);
    if (std::fwrite(block_.data(), 1, block_.size(), file_) == block_.size())
        dataBytes_ += count * kBytesPerSample;
}

bool WavFileSoundSink::WriteHeader()
{
    const std::uint32_t frameBytes = channels_ * kBytesPerSample;
    std::uint8_t header[kWavHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                         'f', 'm', 't', ' ', 0, 0, 0, 0, 0, 0, 0, 0,
                                         0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                                         'd', 'a', 't', 'a', 0, 0, 0, 0};
    StoreLittleEndian(header + 4, kWavHeaderBytes - 8 + dataBytes_, 4);
    StoreLittleEndian(header + 16, 16, 4);
    StoreLittleEndian(header + 20, 1, 2); // integer PCM
    StoreLittleEndian(header + 22, channels_, 2);
    StoreLittleEndian(header + 24, sampleRate_, 4);
    StoreLittleEndian(header + 28, sampleRate_ * frameBytes, 4);
    StoreLittleEndian(header + 32, frameBytes, 2);
    StoreLittleEndian(header + 34, kBytesPerSample * 8, 2);
    StoreLittleEndian(header + 40, dataBytes_, 4);
    return std::fwrite(header, 1, sizeof(header), file_) == sizeof(header);
}

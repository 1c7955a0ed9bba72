#pragma once

#include "core/String.h"

#include <cstdint>

// Turns one source into little-endian PCM frames for one sound: 16-bit for
// files, 8-, 16- or 32-bit for user streams. Everything runs on the sound
// thread except Write of a user stream.
class SoundDecoder
{
public:
    // A user stream's length: it never ends.
    static constexpr std::uint32_t kEndlessFrames = 0x7FFFFFFF;

    SoundDecoder() = default;
    virtual ~SoundDecoder() = default;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Queues PCM bytes; user streams only.
    virtual bool Write(const void* data, std::uint32_t bytes);
    // Frames written to buffer from firstFrame on, 0 at the end, -1 on a
    // decoding error. With loop, firstFrame wraps at the length and a short
    // read goes on from frame 0 until the request is filled.
    virtual std::int32_t Read(std::uint32_t firstFrame, void* buffer, std::uint32_t frames, bool loop) = 0;
    // The decoder has a source to read.
    virtual bool IsOpen() const = 0;
    // False while the file is still loading; the sound asks again next step.
    virtual bool Prepare() = 0;

    const String& GetName() const { return name_; }
    std::uint32_t GetChannels() const { return channels_; }
    std::uint32_t GetSampleRate() const { return sampleRate_; }
    std::uint32_t GetBits() const { return bits_; }
    std::uint32_t GetTotalFrames() const { return totalFrames_; }
    std::uint32_t GetFrameSize() const { return channels_ * ((bits_ + 7) / 8); }

protected:
    // The frames of a request whose bytes fit a single 32-bit read.
    std::uint32_t FramesThatFit(std::uint32_t frames) const;

    String name_;
    std::uint32_t channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t bits_ = 0;
    std::uint32_t totalFrames_ = 0;
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The sound a Theora stream writes its 16-bit PCM into: a user-stream sound
// of the sound system, or what a test puts in its place.
class VideoSound
{
public:
    // The sound system's states: new, stopped, playing, paused, finished.
    static constexpr std::int32_t kNew = 0;
    static constexpr std::int32_t kStopped = 1;
    static constexpr std::int32_t kPlaying = 2;
    static constexpr std::int32_t kPaused = 3;

    virtual ~VideoSound() = default;
    virtual bool Write(const void* data, std::uint32_t bytes) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual std::int32_t GetState() = 0;
    virtual bool NeedsData() = 0;
    virtual void SetVolume(float volume) = 0;
};

// Makes the sound for a track of sampleRate frames a second, in format 4
// (mono) or 8 (stereo) of 16-bit samples; null when it cannot.
using VideoSoundFactory =
    std::function<std::unique_ptr<VideoSound>(std::uint32_t sampleRate, std::uint32_t formatCode)>;

// A user-stream sound of the engine's sound manager (made on first use).
std::unique_ptr<VideoSound> CreateUserStreamVideoSound(std::uint32_t sampleRate, std::uint32_t formatCode);

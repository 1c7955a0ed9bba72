#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace DirectShow
{
// Where the graph's audio renderer plays 16-bit interleaved PCM; the
// graph's owner supplies it.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    virtual bool Write(const void* data, std::uint32_t bytes) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Linear gain, 0..1.
    virtual void SetGain(float gain) = 0;
    // True once a started output has played all it was given and stopped:
    // it plays again only when told to.
    virtual bool HasRunDry() = 0;
};

// An output for a track of sampleRate frames a second of one or two
// channels; null when there is none.
using AudioOutputFactory =
    std::function<std::unique_ptr<AudioOutput>(std::uint32_t sampleRate, std::uint16_t channels)>;
} // namespace DirectShow

#pragma once

#include "core/String.h"

#include <cstdint>
#include <memory>

class SoundCapture;
class SoundClock;
class SoundSink;

// Where the OpenAL device sends its mix. The choice is made at start-up,
// before the sound thread creates its device, and is read by every device
// creation after that.
enum class SoundOutputKind
{
    // The sound card; the null output when there is no audio device.
    SoundCard,
    // Thrown away at the pace of a sound card.
    Null,
    // Collected in the choice's capture, framesPerStep frames per update.
    Memory,
    // Written to the WAV file at wavPath, framesPerStep frames per update.
    WavFile,
};

struct SoundOutputChoice
{
    static constexpr std::uint32_t kDefaultFramesPerStep = 1024;

    SoundOutputKind kind = SoundOutputKind::SoundCard;
    String wavPath;
    std::shared_ptr<SoundCapture> capture;
    std::uint32_t framesPerStep = kDefaultFramesPerStep;
};

void SetSoundOutput(const SoundOutputChoice& choice);
SoundOutputChoice GetSoundOutput();

// The sink for an output of this rate and channel count. Null when the WAV
// file cannot be created or a memory output has no capture.
std::unique_ptr<SoundSink> MakeSoundSink(const SoundOutputChoice& choice, std::uint32_t sampleRate,
                                         std::uint32_t channels, const SoundClock& clock);

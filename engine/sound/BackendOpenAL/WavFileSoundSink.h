#pragma once

#include "sound/BackendOpenAL/SoundSink.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Writes the mix to a 16-bit PCM WAV file, a fixed number of frames per
// update, so a run without a sound card leaves a file anyone can play.
// Samples beyond full scale are clipped there, as a sound card would. The
// header's sizes are written when the sink is closed; a file stops growing
// before its sizes would pass the format's 32-bit fields.
class WavFileSoundSink final : public SoundSink
{
public:
    WavFileSoundSink(std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t framesPerStep);
    ~WavFileSoundSink() override;
    WavFileSoundSink(const WavFileSoundSink&) = delete;
    WavFileSoundSink& operator=(const WavFileSoundSink&) = delete;

    // Creates or truncates the file and writes its header; false when it
    // cannot be written.
    bool Open(const char* path);
    // Completes the header and closes the file.
    void Close();

    std::uint32_t GetRoom() override { return file_ != nullptr ? framesPerStep_ : 0; }
    void Write(const float* samples, std::uint32_t frames) override;

private:
    bool WriteHeader();

    std::uint32_t sampleRate_;
    std::uint32_t channels_;
    std::uint32_t framesPerStep_;
    std::FILE* file_ = nullptr;
    std::uint32_t dataBytes_ = 0;
    std::vector<std::uint8_t> block_;
};

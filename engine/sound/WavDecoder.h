#pragma once

#include "sound/FileSoundDecoder.h"

#include <cstdint>

// RIFF/WAVE files of integer PCM, read as they are: from the shared memory
// copy when small, else straight from the file.
class WavDecoder : public FileSoundDecoder
{
public:
    WavDecoder(const String& path, bool keepInMemory, Copy copy = Copy::kFound);

private:
    void OnDataReady() override;
    bool OpenLarge() override;
    bool SeekFrame(std::uint32_t frame) override;
    std::int32_t ReadOn(std::uint8_t* buffer, std::uint32_t frames) override;

    std::uint64_t dataStart_ = 0;
    std::uint64_t dataEnd_ = 0;
    std::uint32_t nextFrame_ = 0;
};

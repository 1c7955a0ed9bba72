#pragma once

#include "support/FfmpegVideoFixture.h"

#include <cstdint>
#include <filesystem>
#include <string>

// A "wmv" picture of 32 x 16 at 25 frames a second at the physical path,
// its folders made first; false when it could not be written.
inline bool WriteGameVideoFile(const std::string& path, std::uint32_t frames = 5)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FfmpegVideoFixture::Options options;
    options.container = "asf";
    options.video = FfmpegVideoFixture::VideoCodec::Wmv2;
    options.width = 32;
    options.height = 16;
    options.frames = frames;
    return FfmpegVideoFixture::EncodeToFile(options, path);
}

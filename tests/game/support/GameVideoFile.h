#pragma once

#include "tools/FfmpegVideoEncoder.h"

#include <cstdint>
#include <filesystem>
#include <string>

// A "wmv" picture of 32 x 16 at 25 frames a second at the physical path,
// its folders made first; false when it could not be written.
inline bool WriteGameVideoFile(const std::string& path, std::uint32_t frames = 5)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FfmpegVideoEncoder::Options options;
    options.container = "asf";
    options.video = FfmpegVideoEncoder::VideoCodec::Wmv2;
    options.width = 32;
    options.height = 16;
    options.frames = frames;
    return FfmpegVideoEncoder::EncodeToFile(options, path);
}

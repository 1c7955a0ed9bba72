#pragma once

#include "support/FfmpegVideoFixture.h"

#include <filesystem>
#include <string>

// A five-frame "wmv" picture of 32 x 16 at the physical path, its folders
// made first; false when it could not be written.
inline bool WriteGameVideoFile(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FfmpegVideoFixture::Options options;
    options.container = "asf";
    options.video = FfmpegVideoFixture::VideoCodec::Wmv2;
    options.width = 32;
    options.height = 16;
    return FfmpegVideoFixture::EncodeToFile(options, path);
}

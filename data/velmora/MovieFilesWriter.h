#pragma once

#include "DemoSetFolder.h"

#include <cstdint>

// The "wmv" movies, WMV2 pictures with WMA2 sound: the intro the game plays
// while it loads ("Videos/Intro/intro1.wmv": the emblem coming closer
// through the stars) and the mission logic's first cutscene
// ("Videos/Cutscene/cutscene1.wmv": a fighter passing a planet).
class MovieFilesWriter
{
public:
    static constexpr const char* kIntroFile = "Videos/Intro/intro1.wmv";
    static constexpr const char* kCutsceneFile = "Videos/Cutscene/cutscene1.wmv";
    static constexpr std::uint32_t kWidth = 160;
    static constexpr std::uint32_t kHeight = 120;
    static constexpr std::uint32_t kFramesPerSecond = 15;
    static constexpr std::uint32_t kSeconds = 3;
    static constexpr std::uint32_t kAudioRate = 22050;

    static bool Write(const DemoSetFolder& folder);
};

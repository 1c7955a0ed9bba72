#pragma once

#include "DemoSetFolder.h"

#include <cstdint>

// The story transmissions' portrait videos "Videos/Dialogs/D_<n>.ogv": Ogg
// Theora pictures of the speaking character with the dialog's lines spoken
// on a Vorbis track, each from its subtitle's start, as long as the last
// subtitle.
class PortraitVideosWriter
{
public:
    static constexpr std::uint32_t kWidth = 160;
    static constexpr std::uint32_t kHeight = 120;
    static constexpr std::uint32_t kFramesPerSecond = 10;
    static constexpr std::uint32_t kQuality = 16;

    static bool Write(const DemoSetFolder& folder);
};

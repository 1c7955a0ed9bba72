#pragma once

#include "ScreenRegion.h"

#include <optional>

struct ScreenPoint
{
    int x = 0;
    int y = 0;
};

// The picked target's frame as a player's eye finds it: a square outline in
// the raiders' full red, drawn around the target wherever it stands ahead.
// The other raiders' frames are drawn fainter and do not count; a raider's
// red hull is no outline.
class TargetFrameOnScreen
{
public:
    // Where the frames may stand: the view without the HUD's top strip,
    // whose radars and readouts draw no frame.
    static constexpr ScreenRegion kView{0, 150, 1280, 570};

    static std::optional<ScreenPoint> Find(const GoldenImage::Picture& screen);
    static bool IsFrameRed(const Colour& pixel);
};

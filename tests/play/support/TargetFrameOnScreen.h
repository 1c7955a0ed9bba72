#pragma once

#include "ScreenRegion.h"

#include <optional>

struct ScreenPoint
{
    int x = 0;
    int y = 0;
};

// A raider's frame as a player's eye finds it: a square outline in the
// raiders' red, drawn around each raider that stands ahead, the picked
// target's in full red, the others' fainter. A raider's red hull and the
// red rim of a hit's flash are no hollow outline.
class TargetFrameOnScreen
{
public:
    // Where the frames may stand: anywhere on the 1280x720 screen.
    static constexpr ScreenRegion kView{0, 0, 1280, 720};
    // The red of the picked target's frame at least, and of any raider's.
    static constexpr float kTargetRed = 215.0f;
    static constexpr float kRaiderRed = 140.0f;

    static std::optional<ScreenPoint> Find(const GoldenImage::Picture& screen, float leastRed = kTargetRed);
};

#pragma once

#include "ScreenRegion.h"

#include "support/GoldenImage.h"

// The launcher's demo layout as it shows on a 1280x720 screen: its 800x600
// window in the middle, the boxes of its buttons and their colours.
namespace LauncherLayoutOnScreen
{
constexpr ScreenRegion kPlayBox{360, 260, 240, 64};
constexpr ScreenRegion kPlayCaption{360, 276, 240, 32};
constexpr ScreenRegion kQuitBox{360, 348, 240, 64};
// The chosen language's button is the green one.
constexpr ScreenRegion kEnglishBox{360, 428, 112, 48};
constexpr ScreenRegion kGermanBox{488, 428, 112, 48};

inline bool IsGreen(const Colour& colour)
{
    return colour.green > 100.0f && colour.red < 80.0f && colour.blue < 80.0f;
}

inline bool IsRed(const Colour& colour)
{
    return colour.red > 90.0f && colour.green < 60.0f && colour.blue < 60.0f;
}

// The layout's first screen is up: the green Play and the red Quit.
inline bool Shown(const GoldenImage::Picture& screen)
{
    return IsGreen(MeanColour(screen, kPlayBox)) && IsRed(MeanColour(screen, kQuitBox));
}
} // namespace LauncherLayoutOnScreen

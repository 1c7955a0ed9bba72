#pragma once

#include "support/GoldenImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A rectangle of the screen in pixels and what a check reads from it.
struct ScreenRegion
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Colour
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;

    float Brightness() const { return (red + green + blue) / 3.0f; }
};

// The light blue-white of the menus' texts and the flight's prompts.
bool IsMenuText(const Colour& pixel);
// One pixel of the picture; the point must lie inside it.
Colour PixelAt(const GoldenImage::Picture& picture, int x, int y);
std::string Describe(const ScreenRegion& region);
// The region's mean colour, each channel 0..255.
Colour MeanColour(const GoldenImage::Picture& picture, const ScreenRegion& region);
// How many of the region's pixels pass the test.
int CountPixels(const GoldenImage::Picture& picture, const ScreenRegion& region,
                const std::function<bool(const Colour&)>& test);
GoldenImage::Picture Crop(const GoldenImage::Picture& picture, const ScreenRegion& region);
// The region as black and white: white where a pixel is brighter than the
// threshold. A text's shape without what moves behind it.
GoldenImage::Picture TextMask(const GoldenImage::Picture& picture, const ScreenRegion& region, float threshold);
// The box round a text's ink, the pixels brighter than the threshold. Ink
// columns further apart than maxGap belong to different runs, and the run
// with the most ink is the text's (a star beside a title is not part of
// it). Width 0 without ink.
ScreenRegion InkBox(const GoldenImage::Picture& picture, const ScreenRegion& region, float threshold, int maxGap);
// Where the region's pixels pass the test, row by row.
std::vector<bool> InkMask(const GoldenImage::Picture& picture, const ScreenRegion& region,
                          bool (*isInk)(const Colour&));
// The share of pixels (0..1) of two same-sized pictures that differ.
float DifferingShare(const GoldenImage::Picture& one, const GoldenImage::Picture& other);

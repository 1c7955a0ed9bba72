/*
 * Reads colours, ink and differences out of RGBA pictures held as four bytes a pixel, row by row.
 * Regions are first cut to the picture by Clipped, so callers may pass ones that hang over an edge
 * or miss it altogether. MeanColour, CountPixels and InkBox then walk the pixels through
 * ForEachPixel, while TextMask and InkMask work on a copy made by Crop. PixelAt alone takes a bare
 * point and does no clipping.
 */
#include "ScreenRegion.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

bool IsMenuText(const Colour& pixel)
{
    return pixel.blue > 200.0f && pixel.green > 170.0f;
}

Colour PixelAt(const GoldenImage::Picture& picture, int x, int y)
{
    // The casts come before the multiplication so that the offset is worked out in std::size_t. In
    // a picture 1280 wide, the point (2, 1) starts at byte (1280 + 2) * 4 = 5128.
    const std::size_t at = (static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)) * 4;
    return {static_cast<float>(picture.rgba[at]), static_cast<float>(picture.rgba[at + 1]),
            static_cast<float>(picture.rgba[at + 2])};
}

namespace
{
// The part of the region inside the picture.
ScreenRegion Clipped(const GoldenImage::Picture& picture, const ScreenRegion& region)
{
    const int left = std::clamp(region.x, 0, static_cast<int>(picture.width));
    const int top = std::clamp(region.y, 0, static_cast<int>(picture.height));
    // The lower bound is the left edge already clamped, so the width can't turn negative: x -10
    // with width 30 gives 0 to 20, and a region wholly outside gives width 0.
    const int right = std::clamp(region.x + region.width, left, static_cast<int>(picture.width));
    const int bottom = std::clamp(region.y + region.height, top, static_cast<int>(picture.height));
    return {left, top, right - left, bottom - top};
}

template <typename Visit>
void ForEachPixel(const GoldenImage::Picture& picture, const ScreenRegion& region, Visit visit)
{
    const ScreenRegion inside = Clipped(picture, region);
    for (int y = inside.y; y < inside.y + inside.height; ++y)
    {
        for (int x = inside.x; x < inside.x + inside.width; ++x)
            visit(x, y, PixelAt(picture, x, y));
    }
}
} // namespace

std::string Describe(const ScreenRegion& region)
{
    return std::to_string(region.width) + "x" + std::to_string(region.height) + " at (" +
           std::to_string(region.x) + ", " + std::to_string(region.y) + ")";
}

Colour MeanColour(const GoldenImage::Picture& picture, const ScreenRegion& region)
{
    Colour sum;
    int count = 0;
    ForEachPixel(picture, region, [&](int, int, const Colour& pixel) {
        sum.red += pixel.red;
        sum.green += pixel.green;
        sum.blue += pixel.blue;
        ++count;
    });
    // A region with no pixel inside the picture gives black instead of a division by zero.
    if (count == 0)
        return sum;
    return {sum.red / count, sum.green / count, sum.blue / count};
}

int CountPixels(const GoldenImage::Picture& picture, const ScreenRegion& region,
                const std::function<bool(const Colour&)>& test)
{
    int count = 0;
    ForEachPixel(picture, region, [&](int, int, const Colour& pixel) { count += test(pixel) ? 1 : 0; });
    return count;
}

GoldenImage::Picture Crop(const GoldenImage::Picture& picture, const ScreenRegion& region)
{
    const ScreenRegion inside = Clipped(picture, region);
    GoldenImage::Picture crop;
    crop.width = static_cast<std::uint32_t>(inside.width);
    crop.height = static_cast<std::uint32_t>(inside.height);
    for (int y = inside.y; y < inside.y + inside.height; ++y)
    {
        // Whole rows are copied from the first byte of the clipped row. The crop takes the clipped
        // size, so it may be smaller than the region asked for, or empty.
        const std::size_t row = (static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(inside.x)) * 4;
        crop.rgba.insert(crop.rgba.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(row),
                         picture.rgba.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(inside.width) * 4));
    }
    return crop;
}

GoldenImage::Picture TextMask(const GoldenImage::Picture& picture, const ScreenRegion& region, float threshold)
{
    GoldenImage::Picture mask = Crop(picture, region);
    for (std::size_t at = 0; at < mask.rgba.size(); at += 4)
    {
        // The three bytes add up as int, so bright pixels don't wrap round at 255.
        const float brightness = (mask.rgba[at] + mask.rgba[at + 1] + mask.rgba[at + 2]) / 3.0f;
        const std::uint8_t value = brightness > threshold ? 255 : 0;
        std::fill_n(mask.rgba.begin() + static_cast<std::ptrdiff_t>(at), 3, value);
        // The mask is opaque whatever alpha the picture had.
        mask.rgba[at + 3] = 255;
    }
    return mask;
}

// Works in two passes: ink is counted per column to choose the run with the most, then the rows of
// that run alone are searched for its top and bottom, so ink beside the run can't stretch the box.
ScreenRegion InkBox(const GoldenImage::Picture& picture, const ScreenRegion& region, float threshold, int maxGap)
{
    const ScreenRegion inside = Clipped(picture, region);
    const auto lit = [threshold](const Colour& pixel) { return pixel.Brightness() > threshold; };
    std::vector<int> inkInColumn(static_cast<std::size_t>(inside.width), 0);
    ForEachPixel(picture, inside, [&](int x, int, const Colour& pixel) {
        inkInColumn[static_cast<std::size_t>(x - inside.x)] += lit(pixel) ? 1 : 0;
    });
    int bestLeft = -1;
    int bestRight = -1;
    int bestInk = 0;
    int left = -1;
    int right = -1;
    int ink = 0;
    // Keeps the run just ended if it has more ink than the best so far; on a tie the one further
    // left stays. Setting left to -1 marks that no run is open.
    const auto closeRun = [&] {
        if (ink > bestInk)
        {
            bestLeft = left;
            bestRight = right;
            bestInk = ink;
        }
        left = -1;
        ink = 0;
    };
    for (int column = 0; column < inside.width; ++column)
    {
        const int count = inkInColumn[static_cast<std::size_t>(column)];
        if (count == 0)
            continue;
        // Compares column numbers, not blank columns: with maxGap 30, ink at 10 and 40 is one run,
        // while ink at 10 and 41 is two.
        if (left >= 0 && column - right > maxGap)
            closeRun();
        left = left < 0 ? column : left;
        right = column;
        ink += count;
    }
    // The last run has no later ink to close it. Without any ink this call changes nothing and
    // bestLeft stays -1.
    closeRun();
    if (bestLeft < 0)
        return {inside.x, inside.y, 0, 0};
    const ScreenRegion run{inside.x + bestLeft, inside.y, bestRight - bestLeft + 1, inside.height};
    int top = -1;
    int bottom = -1;
    ForEachPixel(picture, run, [&](int, int y, const Colour& pixel) {
        if (!lit(pixel))
            return;
        top = top < 0 ? y : std::min(top, y);
        bottom = std::max(bottom, y);
    });
    return {run.x, top, run.width, bottom - top + 1};
}

float DifferingShare(const GoldenImage::Picture& one, const GoldenImage::Picture& other)
{
    // Pictures that can't be compared, or hold no pixels, count as wholly different, which also
    // keeps the division below from a zero count.
    if (one.width != other.width || one.height != other.height || one.rgba.empty())
        return 1.0f;
    std::size_t differing = 0;
    // Compares red, green and blue exactly and leaves alpha out; one step in one channel makes the
    // pixel differ.
    for (std::size_t at = 0; at < one.rgba.size(); at += 4)
        differing += std::equal(one.rgba.begin() + static_cast<std::ptrdiff_t>(at),
                                one.rgba.begin() + static_cast<std::ptrdiff_t>(at + 3),
                                other.rgba.begin() + static_cast<std::ptrdiff_t>(at)) ? 0 : 1;
    return static_cast<float>(differing) / static_cast<float>(one.rgba.size() / 4);
}

std::vector<bool> InkMask(const GoldenImage::Picture& picture, const ScreenRegion& region, bool (*isInk)(const Colour&))
{
    // The result follows the clipped region, so its rows are shorter than region.width where the
    // region passes the picture's side.
    const GoldenImage::Picture crop = Crop(picture, region);
    std::vector<bool> ink;
    for (std::size_t at = 0; at < crop.rgba.size(); at += 4)
        ink.push_back(isInk({static_cast<float>(crop.rgba[at]), static_cast<float>(crop.rgba[at + 1]),
                             static_cast<float>(crop.rgba[at + 2])}));
    return ink;
}

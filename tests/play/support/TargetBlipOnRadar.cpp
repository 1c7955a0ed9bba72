#include "TargetBlipOnRadar.h"

namespace
{
// The ring's few pixels: fewer are a star's glint or a dot's edge.
constexpr int kLeastPixels = 4;

// The radar line's blue tinted by the target blip's yellow: green, little
// blue. The allies' dots are green with more blue, the stars grey.
bool IsTargetBlip(const Colour& pixel)
{
    return pixel.green > 140.0f && pixel.green > 2.4f * pixel.blue && pixel.red < pixel.green - 40.0f;
}

std::optional<TargetBlipOnRadar::Blip> FindAround(const GoldenImage::Picture& screen, int middleX, bool ahead)
{
    const int reach = TargetBlipOnRadar::kBlipReach + 8;
    int count = 0;
    int sumX = 0;
    int sumY = 0;
    for (int y = TargetBlipOnRadar::kRadarY - reach; y <= TargetBlipOnRadar::kRadarY + reach; ++y)
    {
        for (int x = middleX - reach; x <= middleX + reach; ++x)
        {
            if (!IsTargetBlip(PixelAt(screen, x, y)))
                continue;
            ++count;
            sumX += x;
            sumY += y;
        }
    }
    if (count < kLeastPixels)
        return std::nullopt;
    return TargetBlipOnRadar::Blip{ahead, sumX / count - middleX, sumY / count - TargetBlipOnRadar::kRadarY};
}
} // namespace

std::optional<TargetBlipOnRadar::Blip> TargetBlipOnRadar::Find(const GoldenImage::Picture& screen)
{
    if (auto blip = FindAround(screen, kFrontX, true))
        return blip;
    return FindAround(screen, kRearX, false);
}

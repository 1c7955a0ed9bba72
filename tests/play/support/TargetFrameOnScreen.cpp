#include "TargetFrameOnScreen.h"

#include <cstdlib>
#include <vector>

namespace
{
// The frame's sides on a 1280x720 screen: the small frame is some 43
// pixels, the large one twice that; a frame cut by the screen's edge is
// shorter.
constexpr int kShortestSide = 14;
constexpr int kLongestSide = 110;
// How much of an outline's side must show: the scene behind shines through.
constexpr float kSideShare = 0.7f;
constexpr int kSlack = 3;

struct Run
{
    int left;
    int right;
    int y;
};

bool Red(const GoldenImage::Picture& screen, int x, int y)
{
    return TargetFrameOnScreen::IsFrameRed(PixelAt(screen, x, y));
}

// Rows' runs of frame red as long as a frame's side.
std::vector<Run> HorizontalRuns(const GoldenImage::Picture& screen)
{
    const ScreenRegion& view = TargetFrameOnScreen::kView;
    std::vector<Run> runs;
    for (int y = view.y; y < view.y + view.height; ++y)
    {
        int start = -1;
        for (int x = view.x; x <= view.x + view.width; ++x)
        {
            const bool red = x < view.x + view.width && Red(screen, x, y);
            if (red && start < 0)
                start = x;
            if (!red && start >= 0)
            {
                if (x - start >= kShortestSide && x - start <= kLongestSide)
                    runs.push_back({start, x - 1, y});
                start = -1;
            }
        }
    }
    return runs;
}

// The share of a column's pixels between two rows that are frame red.
float ColumnShare(const GoldenImage::Picture& screen, int x, int top, int bottom)
{
    int red = 0;
    for (int y = top; y <= bottom; ++y)
    {
        bool near = false;
        for (int dx = -1; dx <= 1 && !near; ++dx)
            near = Red(screen, std::clamp(x + dx, 0, static_cast<int>(screen.width) - 1), y);
        red += near ? 1 : 0;
    }
    return static_cast<float>(red) / static_cast<float>(bottom - top + 1);
}
} // namespace

bool TargetFrameOnScreen::IsFrameRed(const Colour& pixel)
{
    return pixel.red > 215.0f && pixel.green < 110.0f && pixel.blue < 100.0f;
}

std::optional<ScreenPoint> TargetFrameOnScreen::Find(const GoldenImage::Picture& screen)
{
    const std::vector<Run> runs = HorizontalRuns(screen);
    // A top side, a bottom side of the same span about a square's height
    // below it, and the two sides between them.
    for (const Run& top : runs)
    {
        const int width = top.right - top.left + 1;
        for (const Run& bottom : runs)
        {
            const int height = bottom.y - top.y;
            if (height < width * 7 / 10 || height > width * 13 / 10)
                continue;
            if (std::abs(bottom.left - top.left) > kSlack || std::abs(bottom.right - top.right) > kSlack)
                continue;
            if (ColumnShare(screen, top.left, top.y, bottom.y) < kSideShare ||
                ColumnShare(screen, top.right, top.y, bottom.y) < kSideShare)
                continue;
            return ScreenPoint{(top.left + top.right) / 2, (top.y + bottom.y) / 2};
        }
    }
    return std::nullopt;
}

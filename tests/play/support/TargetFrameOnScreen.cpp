#include "TargetFrameOnScreen.h"

#include <algorithm>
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
// How much of the inside may be red: an outline is hollow.
constexpr float kInsideShare = 0.3f;
constexpr int kSlack = 3;
// A gauge figure drawn over a side, its strokes edged dark, breaks the red
// for a figure's height down a side and a stroke's width along a top or
// bottom; the eye reads the outline on through such gaps.
constexpr int kGapAlongSide = 16;
constexpr int kGapAlongRow = 12;

struct Run
{
    int left;
    int right;
    int y;
};

// One look over the screen for outlines of at least a given red.
class FrameSearch
{
public:
    FrameSearch(const GoldenImage::Picture& screen, float leastRed) : screen_(screen), leastRed_(leastRed) {}

    std::optional<ScreenPoint> Find() const
    {
        const std::vector<Run> runs = HorizontalRuns();
        // A top side, a bottom side of the same span about a square's
        // height below it, the two sides between them, and little inside.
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
                if (ColumnShare(top.left, top.y, bottom.y) < kSideShare ||
                    ColumnShare(top.right, top.y, bottom.y) < kSideShare ||
                    InsideShare(top.left, top.right, (top.y + bottom.y) / 2) > kInsideShare)
                    continue;
                return ScreenPoint{(top.left + top.right) / 2, (top.y + bottom.y) / 2};
            }
        }
        return std::nullopt;
    }

private:
    bool Red(int x, int y) const
    {
        const Colour pixel = PixelAt(screen_, x, y);
        return pixel.red > leastRed_ && pixel.green < 110.0f && pixel.blue < 100.0f && pixel.red > 2.5f * pixel.green;
    }

    // Rows' runs of red as long as a frame's side: each unbroken piece, and
    // each chain of pieces parted by short gaps, as where a figure cuts a
    // side. Both, since a chain may run on into other red beside a frame.
    std::vector<Run> HorizontalRuns() const
    {
        const ScreenRegion& view = TargetFrameOnScreen::kView;
        std::vector<Run> runs;
        const auto add = [&runs](const Run& run) {
            const int length = run.right - run.left + 1;
            if (length >= kShortestSide && length <= kLongestSide)
                runs.push_back(run);
        };
        for (int y = view.y; y < view.y + view.height; ++y)
        {
            std::optional<Run> piece;
            std::optional<Run> chain;
            bool chained = false;
            const auto endChain = [&] {
                if (chain && chained)
                    add(*chain);
                chain.reset();
                chained = false;
            };
            for (int x = view.x; x <= view.x + view.width; ++x)
            {
                if (x < view.x + view.width && Red(x, y))
                {
                    if (!piece)
                        piece = Run{x, x, y};
                    piece->right = x;
                    continue;
                }
                if (!piece)
                    continue;
                add(*piece);
                if (chain && piece->left - chain->right - 1 > kGapAlongRow)
                    endChain();
                chained = chain.has_value();
                chain = chain ? Run{chain->left, piece->right, y} : *piece;
                piece.reset();
            }
            endChain();
        }
        return runs;
    }

    // The share of a column's pixels between two rows that are red, give
    // or take a pixel sideways, short gaps between red bridged.
    float ColumnShare(int x, int top, int bottom) const
    {
        int red = 0;
        int gap = 0;
        bool seen = false;
        for (int y = top; y <= bottom; ++y)
        {
            bool near = false;
            for (int dx = -1; dx <= 1 && !near; ++dx)
                near = Red(std::clamp(x + dx, 0, static_cast<int>(screen_.width) - 1), y);
            if (!near)
            {
                ++gap;
                continue;
            }
            red += 1 + (seen && gap <= kGapAlongSide ? gap : 0);
            gap = 0;
            seen = true;
        }
        return static_cast<float>(red) / static_cast<float>(bottom - top + 1);
    }

    // The share of a row inside the frame's sides that is red.
    float InsideShare(int left, int right, int y) const
    {
        int red = 0;
        int all = 0;
        for (int x = left + 4; x <= right - 4; ++x, ++all)
            red += Red(x, y) ? 1 : 0;
        return all > 0 ? static_cast<float>(red) / static_cast<float>(all) : 1.0f;
    }

    const GoldenImage::Picture& screen_;
    float leastRed_;
};
} // namespace

std::optional<ScreenPoint> TargetFrameOnScreen::Find(const GoldenImage::Picture& screen, float leastRed)
{
    return FrameSearch(screen, leastRed).Find();
}

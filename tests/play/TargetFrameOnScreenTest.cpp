#include "support/TargetFrameOnScreen.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

struct Box
{
    int x;
    int y;
    int width;
    int height;
};

// A frame as large as a near raider's.
constexpr Box kFrame{600, 300, 44, 44};

class Screen
{
public:
    Screen() { picture_.rgba.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4, 0); }

    void Fill(const Box& box, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
            {
                const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) * 4;
                picture_.rgba[at] = red;
                picture_.rgba[at + 1] = green;
                picture_.rgba[at + 2] = blue;
            }
    }

    // A target's frame: a red outline two pixels thick.
    void Outline(const Box& box)
    {
        Fill({box.x, box.y, box.width, 2}, 230, 30, 30);
        Fill({box.x, box.y + box.height - 2, box.width, 2}, 230, 30, 30);
        Fill({box.x, box.y, 2, box.height}, 230, 30, 30);
        Fill({box.x + box.width - 2, box.y, 2, box.height}, 230, 30, 30);
    }

    // A gauge figure's stroke, edged dark, lying over what is there.
    void Stroke(const Box& box)
    {
        Fill({box.x - 1, box.y - 1, box.width + 2, box.height + 2}, 0, 0, 0);
        Fill(box, 255, 180, 100);
    }

    const GoldenImage::Picture& Picture() const { return picture_; }

private:
    GoldenImage::Picture picture_{kScreenWidth, kScreenHeight, {}};
};
} // namespace

// The eye reads a frame on through a figure drawn over it, down a side or
// along the top, and beside other red, but a filled red patch or an outline
// with a side mostly gone is no frame.
TEST(TargetFrameOnScreenTest, ReadsAFrameThroughAFigureButNoPatchOrBrokenOutline)
{
    struct Case
    {
        const char* name;
        void (*draw)(Screen&);
        bool found;
    };
    const Case cases[] = {
        {"outline", [](Screen& screen) { screen.Outline(kFrame); }, true},
        {"a figure's stem down the left side",
         [](Screen& screen) {
             screen.Outline(kFrame);
             screen.Stroke({kFrame.x, kFrame.y + 10, 2, 14});
         },
         true},
        {"a figure's bar along the top",
         [](Screen& screen) {
             screen.Outline(kFrame);
             screen.Stroke({kFrame.x + 12, kFrame.y, 9, 2});
         },
         true},
        {"red just beside the top's end",
         [](Screen& screen) {
             screen.Outline(kFrame);
             screen.Fill({kFrame.x + kFrame.width + 5, kFrame.y - 1, 6, 4}, 230, 30, 30);
         },
         true},
        {"a filled red patch", [](Screen& screen) { screen.Fill(kFrame, 230, 30, 30); }, false},
        {"the left side half gone",
         [](Screen& screen) {
             screen.Outline(kFrame);
             screen.Fill({kFrame.x, kFrame.y + 8, 2, 26}, 0, 0, 0);
         },
         false},
    };
    for (const Case& test : cases)
    {
        Screen screen;
        test.draw(screen);
        const std::optional<ScreenPoint> frame = TargetFrameOnScreen::Find(screen.Picture());
        ASSERT_EQ(frame.has_value(), test.found) << test.name;
        if (frame)
        {
            EXPECT_NEAR(frame->x, kFrame.x + kFrame.width / 2, 2) << test.name;
            EXPECT_NEAR(frame->y, kFrame.y + kFrame.height / 2, 2) << test.name;
        }
    }
}

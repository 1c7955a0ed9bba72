#include "support/ScreenGrab.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A play test whose X server did not start fails on its own check that the
// screen is ready, not inside the fixture that would grab it: a grab without
// a server is an empty picture, also into one kept from an earlier take, and
// shows no window.
TEST(ScreenGrabTest, WithoutAnXServerThereIsNothingToGrabAndNoCrash)
{
    const XConnection none(":none");
    ASSERT_FALSE(none.Open());
    const ScreenGrab screen(none);
    const GoldenImage::Picture picture = screen.Take();
    EXPECT_EQ(picture.width, 0u);
    EXPECT_EQ(picture.height, 0u);
    EXPECT_TRUE(picture.rgba.empty());
    GoldenImage::Picture kept{2, 2, std::vector<std::uint8_t>(16, 7)};
    screen.Take(kept);
    EXPECT_EQ(kept.width, 0u);
    EXPECT_TRUE(kept.rgba.empty());
    EXPECT_FALSE(screen.WindowShown("velmora"));
}

/*
 * Checks how a requested mode turns into calls on a window, using a fake that records them.
 * Windowed modes size the outer frame around the client area, fullscreen drops the frame and
 * switches the display, and refused sizes reach the window with no change at all.
 */
#include "dal/DAL_WindowMode.h"
#include "support/FakeWindow.h"

#include <gtest/gtest.h>

TEST(WindowModeTest, SizesBelowEightAreRefusedUntouched)
{
    FakeWindow window(800, 600, 16, 39);
    EXPECT_FALSE(DAL_ApplyWindowMode(&window, 7, 600, false, 0));
    EXPECT_FALSE(DAL_ApplyWindowMode(&window, 800, 7, true, 0));
    EXPECT_FALSE(DAL_ApplyWindowMode(nullptr, 800, 600, false, 0));
    // The sum is 0 only if none of the three kinds of call was made.
    EXPECT_EQ(window.resizes + window.styleChanges + window.displayRestores, 0);
}

TEST(WindowModeTest, WindowedSizeAddsTheFrameAndKeepsThePlace)
{
    FakeWindow window(800, 600, 16, 39);
    EXPECT_TRUE(DAL_ApplyWindowMode(&window, 1280, 720, false, 0));
    // The frame is added: 1280 + 16 = 1296 and 720 + 39 = 759.
    EXPECT_EQ(window.OuterWidth(), 1296);
    EXPECT_EQ(window.OuterHeight(), 759);
    EXPECT_FALSE(window.movedToOrigin);
    EXPECT_FALSE(window.popupStyle);
    EXPECT_EQ(window.displayRestores, 1);
}

TEST(WindowModeTest, FullscreenGoesBorderlessToTheOriginAndSwitchesTheDisplay)
{
    FakeWindow window(800, 600, 16, 39);
    EXPECT_TRUE(DAL_ApplyWindowMode(&window, 1920, 1080, true, kDAL_WindowToolWindow));
    // The fake still reports its 16-pixel frame, which must not be added here.
    EXPECT_EQ(window.OuterWidth(), 1920);
    EXPECT_TRUE(window.movedToOrigin);
    EXPECT_TRUE(window.popupStyle);
    EXPECT_TRUE(window.toolStyle);
    // The fake declines the display mode by default, and the call above succeeds all the same.
    EXPECT_EQ(window.displayModeWidth, 1920);
    EXPECT_EQ(window.displayModeHeight, 1080);
    EXPECT_EQ(window.displayRestores, 0);
}

TEST(WindowModeTest, KeepStyleFlagLeavesTheStyleAlone)
{
    FakeWindow window(800, 600, 0, 0);
    EXPECT_TRUE(DAL_ApplyWindowMode(&window, 640, 480, false, kDAL_WindowKeepStyle));
    EXPECT_EQ(window.styleChanges, 0);
    EXPECT_EQ(window.OuterWidth(), 640);
}

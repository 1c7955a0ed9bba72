/*
 * Drives a splash screen through show, replacement, failure and hide, and checks the results on
 * the SDL window behind it. The fixture writes bitmaps into a temporary folder, each pixel's
 * colour telling its own coordinates, so that one sample proves both what was painted and where.
 * Both tests reach the window through its raw handle, which is null while the splash has no
 * window.
 */
#include "app/SplashScreen.h"

#include "support/HeadlessVideoTest.h"

#include "TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
    class SplashScreenTest : public HeadlessVideoTest
    {
    protected:
        // A bitmap whose pixel (x, y) has red x, green y and blue 0x5A.
        String WriteBitmap(const std::string& name, int width, int height) const
        {
            // Three bytes a pixel, with rows stepped by the surface's pitch because SDL pads them
            // to four bytes: 10 pixels fill 30 bytes but their row takes 32.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    auto* pixel = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
                    pixel[0] = static_cast<Uint8>(x);
                    pixel[1] = static_cast<Uint8>(y);
                    pixel[2] = 0x5A;
                }
            const std::string path = folder_.PathOf(name);
            SDL_SaveBMP(surface, path.c_str());
            SDL_FreeSurface(surface);
            return String(path.c_str());
        }

        static SDL_Window* HandleOf(const SplashScreen& splash)
        {
            return splash.GetWindow() ? splash.GetWindow()->GetWindowObject().GetHandle() : nullptr;
        }

        TempFolder folder_;
    };
}

TEST_F(SplashScreenTest, ShowsTheBitmapCentredInABorderlessWindowWithoutTaskbarButton)
{
    SplashScreen splash;
    EXPECT_STREQ(splash.GetBitmapPath().CStr(), "NONE");
    ASSERT_TRUE(splash.Show(WriteBitmap("Splash.bmp", 120, 50)));
    SDL_Window* handle = HandleOf(splash);
    ASSERT_NE(handle, nullptr);

    int width = 0;
    int height = 0;
    SDL_GetWindowSize(handle, &width, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 50);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(handle, &x, &y);
    // The two centres coincide: half of 120 is 60 and half of 50 is 25, counted from the display's
    // own origin.
    EXPECT_EQ(x, display.w / 2 + display.x - 60);
    EXPECT_EQ(y, display.h / 2 + display.y - 25);
    const Uint32 flags = SDL_GetWindowFlags(handle);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_SKIP_TASKBAR);

    // Painted before Show returned.
    SDL_Surface* shown = SDL_GetWindowSurface(handle);
    ASSERT_NE(shown, nullptr);
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    // Column 33 of row 7 must read back as red 33 and green 7; unequal coordinates betray swapped
    // axes or channels.
    const auto* pixel = static_cast<const Uint8*>(shown->pixels) + 7 * shown->pitch + 33 * shown->format->BytesPerPixel;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(pixel), shown->format, &red, &green, &blue);
    EXPECT_EQ(red, 33);
    EXPECT_EQ(green, 7);
    EXPECT_EQ(blue, 0x5A);

    EXPECT_TRUE(splash.Hide());
    EXPECT_FALSE(splash.IsShown());
    EXPECT_EQ(SDL_GetWindowFromID(SDL_GetWindowID(handle)), nullptr);
    EXPECT_TRUE(splash.Hide());
}

TEST_F(SplashScreenTest, ShowingAgainReplacesTheWindowAndAFailureLeavesNone)
{
    SplashScreen splash;
    ASSERT_TRUE(splash.Show(WriteBitmap("first.bmp", 10, 10)));
    // The id is taken now because the next Show destroys this window, after which its handle is of
    // no use.
    const Uint32 firstId = SDL_GetWindowID(HandleOf(splash));
    ASSERT_TRUE(splash.Show(WriteBitmap("second.bmp", 20, 10)));
    EXPECT_EQ(SDL_GetWindowFromID(firstId), nullptr);
    EXPECT_NE(HandleOf(splash), nullptr);

    const String missing(folder_.PathOf("missing.bmp").c_str());
    EXPECT_FALSE(splash.Show(missing));
    EXPECT_FALSE(splash.IsShown());
    // The path asked for is kept even when its file cannot be loaded.
    EXPECT_EQ(splash.GetBitmapPath(), missing);

    // This file exists, so the failure here lies in decoding it and not in opening it.
    folder_.Write("text.bmp", std::string("not a bitmap"));
    EXPECT_FALSE(splash.Show(String(folder_.PathOf("text.bmp").c_str())));
    EXPECT_FALSE(splash.IsShown());
}

#include "platform/CrashDisplay.h"
#include "support/ScopedEnvironment.h"

#include <SDL.h>

#include <gtest/gtest.h>

// A crash before SDL's video part starts, or after it has stopped, must not
// open a display connection of its own from inside the signal handler.
TEST(CrashDisplayTest, WithoutSdlsVideoPartRunningThereIsNoDisplayToAskThrough)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ScopedEnvironment environment;
    environment.Set("DISPLAY", ":0");
    environment.Set("WAYLAND_DISPLAY", "wayland-0");
    environment.Unset("SDL_VIDEODRIVER");
    EXPECT_FALSE(CrashDisplay::HasDisplay());
}

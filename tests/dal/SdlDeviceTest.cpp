/*
 * Opens a device on a hidden 96x64 SDL window, clears it to blue with direct GL calls and checks
 * that the backbuffer reads back blue.
 */
#include "dal/DAL_SdlWindow.h"
#include "support/HeadlessDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

// A real SDL window, headless under SDL's offscreen driver.
TEST(SdlDeviceTest, OpensOnAnSdlWindowAndReadsBackTheClearColour)
{
    // SDL picks its video driver during initialization, so the hint must come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* sdlWindow = SDL_CreateWindow("dal", 0, 0, 96, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    {
        // The inner scope ends the device and this wrapper before SDL destroys the window
        // underneath them.
        DAL_SdlWindow window(sdlWindow);
        DevicePtr device = CreateHeadlessDevice(window);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetWidth(), 96);
        EXPECT_EQ(device->GetHeight(), 64);
        DAL_GLSL_Device& gl = AsGlsl(device);
        ASSERT_EQ(gl.AcquireForDeviceWork(), DAL_GLSL_DeviceWork::Borrowed);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        gl.ReleaseDeviceWork();
        std::vector<std::uint8_t> pixels(96 * 64 * 4);
        ASSERT_TRUE(device->ReadBackbuffer(pixels.data(), 96, 64, 0));
        // Four bytes per pixel, red first, so byte 2 is blue.
        EXPECT_EQ(pixels[2], 255);
        EXPECT_EQ(pixels[0], 0);
    }
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
}

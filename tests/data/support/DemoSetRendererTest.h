#pragma once

#include "VelmoraSetTest.h"

#include "core/SystemInfo.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Renderer.h"
#include "support/GlobalRendererTeardown.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

// The demo set with the renderer started off screen on the Direct3D 11
// stand-in or on GL, as the engine's start does: the renderer and the
// caches it filled go again after the test.
class DemoSetRendererTest : public VelmoraSetTest
{
protected:
    // From the derived fixture's SetUp, after VelmoraSetTest::SetUp.
    bool StartRenderer(std::uint32_t deviceKind, std::int32_t width, std::int32_t height)
    {
        GetSystemInfo().Detect(0);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        DAL_Device::SetRequestedType(deviceKind);
        window_ = std::make_unique<DAL_HeadlessWindow>(width, height);
        Renderer* renderer = GetRenderer();
        renderer->bootImageSleep = [](std::chrono::milliseconds) {};
        return renderer->Init(width, height, false, 0, 0, window_.get(), Renderer::kPathForward, 1, 0, 0, false, 2,
                              false, 1);
    }

    void TearDown() override
    {
        StopGlobalRenderer();
        VelmoraSetTest::TearDown();
    }

private:
    std::unique_ptr<DAL_HeadlessWindow> window_;
};

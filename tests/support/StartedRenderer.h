#pragma once

#include "TempFolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "render/Renderer.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

// A renderer started on a headless window of the given size, on the
// Direct3D 11 stand-in (whose command log shows the draws) or on GL (whose
// back buffer is read back), over an empty resource root: every effect comes
// from the built-in table.
class StartedRenderer : public ::testing::Test
{
protected:
    StartedRenderer()
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        renderer_.bootImageSleep = [](std::chrono::milliseconds) {};
    }
    ~StartedRenderer() override
    {
        if (renderer_.context)
            renderer_.context->Unacquire();
        renderer_.Shutdown();
        SDL_ResetHints();
    }

    // With shadows the renderer makes the sun's shadow maps.
    bool Start(std::uint32_t deviceKind, std::int32_t width, std::int32_t height, bool shadows = false,
               std::int32_t hdrKind = 1, std::int32_t pathKind = Renderer::kPathForward, std::uint32_t multisample = 0,
               std::int32_t quality = 2)
    {
        DAL_Device::SetRequestedType(deviceKind);
        window_ = std::make_unique<DAL_HeadlessWindow>(width, height);
        return renderer_.Init(width, height, false, 0, 0, window_.get(), pathKind, hdrKind, multisample, 0, shadows,
                              quality, false, 1);
    }

    DAL_DX11_CommandLog& Log() { return static_cast<DAL_DX11_Device&>(*renderer_.device).GetCommandLog(); }
    // Vertex counts of the draws logged since the last call.
    std::vector<std::uint32_t> TakeDraws()
    {
        std::vector<std::uint32_t> counts;
        for (const DAL_DX11_CommandLog::Work& work : Log().GetWork())
            counts.push_back(work.count);
        Log().Clear();
        return counts;
    }

    // Owns the immediate command buffer with the back buffer cleared to
    // transparent black.
    void BeginBackbuffer()
    {
        ASSERT_TRUE(renderer_.context->Acquire());
        renderer_.context->BeginBackbuffer(0, true, false, false, 1.0f, 0, DAL_Colour{});
        DAL_Rect full;
        full.right = static_cast<std::int32_t>(renderer_.width);
        full.bottom = static_cast<std::int32_t>(renderer_.height);
        renderer_.context->SetViewport(full, 0.0f, 1.0f);
    }

    // Ends the back buffer and reads it: RGBA bytes, top row first.
    std::vector<std::uint8_t> EndAndReadBackbuffer()
    {
        renderer_.context->EndFramebuffer();
        const std::size_t rowBytes = std::size_t{renderer_.width} * 4;
        std::vector<std::uint8_t> bottomUp(rowBytes * renderer_.height);
        EXPECT_TRUE(renderer_.device->ReadBackbuffer(bottomUp.data(), static_cast<std::int32_t>(renderer_.width),
                                                     static_cast<std::int32_t>(renderer_.height),
                                                     static_cast<std::uint32_t>(rowBytes)));
        std::vector<std::uint8_t> topDown(bottomUp.size());
        for (std::uint32_t row = 0; row < renderer_.height; ++row)
            std::copy_n(&bottomUp[(renderer_.height - 1 - row) * rowBytes], rowBytes, &topDown[row * rowBytes]);
        return topDown;
    }

    TempFolder folder_;
    std::unique_ptr<DAL_HeadlessWindow> window_;
    Renderer renderer_;
};

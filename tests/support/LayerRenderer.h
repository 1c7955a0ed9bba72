#pragma once

#include "TempFolder.h"
#include "core/VectorMath.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/Layer2D.h"
#include "ui/Layer2DStack.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The renderer singleton started the way the application starts it, on an
// empty resource root (no boot image), whose 2D layers the tests draw with.
// The global canvas and the renderer go with the test.
class LayerRenderer : public ::testing::Test
{
protected:
    static constexpr std::int32_t kWidth = 16;
    static constexpr std::int32_t kHeight = 16;

    LayerRenderer()
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        renderer_.bootImageSleep = [](std::chrono::milliseconds) {};
    }
    ~LayerRenderer() override
    {
        Canvas2D::DeleteInstance();
        DeleteRenderer();
        SDL_ResetHints();
    }

    // Stereo mode 2 (anaglyph) makes the Direct3D 11 stand-in draw two eyes.
    bool Start(std::uint32_t deviceKind, std::uint32_t stereoMode = 0, std::int32_t width = kWidth,
               std::int32_t height = kHeight)
    {
        DAL_Device::SetRequestedType(deviceKind);
        window_.Resize(width, height, false);
        // The layers draw over the back buffer alone, with no scene beneath.
        return renderer_.Init(width, height, false, 0, 0, &window_, Renderer::kPathNull, 1, 0, stereoMode, false, 2,
                              false, 1);
    }

    Layer2D& Layer(std::int32_t id) { return *Layer2DStack::Find(renderer_, id); }
    Layer2D& Overlay() { return Layer(Layer2D::kOverlayId); }

    // The layer flushed on the renderer's command buffer, as the renderer
    // flushes layers 0..3.
    void Flush(Layer2D& layer, bool resetAfter = true)
    {
        const Matrix4 identity = IdentityMatrix();
        ASSERT_TRUE(renderer_.context->Acquire());
        layer.Flush(renderer_.context, resetAfter, 0.0f, identity, identity, nullptr);
        renderer_.context->Unacquire();
    }

    // Layer defaults of a frame: alpha blending, layer units of the height.
    static void BeginFrame(Layer2D& layer, const Vector4& killColor = {})
    {
        layer.Begin({}, killColor, true, 0.0f, 0.0f);
    }

    RefHolder<DAL_Texture2D> SolidTexture(std::uint32_t texel, std::uint32_t size = 2)
    {
        return Texture(std::vector<std::uint32_t>(std::size_t{size} * size, texel), size, size);
    }
    // Texels R | G << 8 | B << 16 | A << 24, rows from the top.
    RefHolder<DAL_Texture2D> Texture(const std::vector<std::uint32_t>& texels, std::uint32_t width,
                                     std::uint32_t height)
    {
        RefHolder<DAL_Texture2D> texture;
        renderer_.device->CreateTexture2D(&texture, width, height, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false,
                                          false, 0, 0);
        EXPECT_TRUE(texture && texture->Upload(0, texels.data(), DAL_FORMAT_R8G8B8A8_UNORM, width * 4));
        return texture;
    }

    TempFolder folder_;
    DAL_HeadlessWindow window_{kWidth, kHeight};
    Renderer& renderer_ = *GetRenderer();
};

#include "render/VolumeRenderer.h"

#include "core/VectorMath.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "render/Camera.h"
#include "render/EffectManager.h"
#include "render/Sky.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using VolumeDraws = std::vector<std::uint32_t>;

void AddVolumeTriangles(VolumeRenderer& volumes, std::uint32_t triangles, float z = 0.0f, std::uint32_t colour = 0)
{
    for (std::uint32_t triangle = 0; triangle < triangles; ++triangle)
    {
        volumes.AddVertex({-1.0f, -1.0f, z, 1.0f}, colour);
        volumes.AddVertex({1.0f, -1.0f, z, 1.0f}, colour + triangle);
        volumes.AddVertex({-1.0f, 1.0f, z, 1.0f}, colour);
    }
}

// The renderer's volumes on the Direct3D 11 stand-in, whose log holds the
// draws and whose vertex buffer shows which copy was written last.
class VolumeRendererTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 64));
        ASSERT_NE(renderer_.GetVolumeRenderer(), nullptr);
        BeginBackbuffer();
        Log().Clear();
    }

    VolumeRenderer& Volumes() { return *renderer_.GetVolumeRenderer(); }
    VolumeDraws Render()
    {
        Volumes().Render(renderer_.context, RefHolder<DAL_Texture>());
        return TakeDraws();
    }
    const DAL_DX11_BufferCopies& Copies()
    {
        return static_cast<const DAL_DX11_VertexBuffer&>(*Volumes().GetVertexBuffer()).GetCopies();
    }
    const VolumeVertex* LastUpload() { return reinterpret_cast<const VolumeVertex*>(Copies().GetCurrent()->GetMemory()); }
};
}

TEST_F(VolumeRendererTest, AFrameCopiesItsListOnceAndDrawsItInEveryPass)
{
    EXPECT_TRUE(Render().empty());

    // A spot light's cone: a reflection pass and the main pass.
    AddVolumeTriangles(Volumes(), 36);
    const std::uint32_t copyBefore = Copies().GetCurrentCopy();
    EXPECT_EQ(Render(), (VolumeDraws{108}));
    EXPECT_EQ(Render(), (VolumeDraws{108}));
    EXPECT_EQ(Copies().GetCurrentCopy(), (copyBefore + 1) % VolumeRenderer::kBufferCopies);
    EXPECT_EQ(LastUpload()[4].colour, 1u);

    // The next frame starts empty and copies anew.
    Volumes().BeginFrame();
    EXPECT_TRUE(Render().empty());
    AddVolumeTriangles(Volumes(), 1, 0.0f, 7);
    EXPECT_EQ(Render(), (VolumeDraws{3}));
    EXPECT_EQ(Copies().GetCurrentCopy(), copyBefore);
    EXPECT_EQ(LastUpload()[0].colour, 7u);
}

TEST_F(VolumeRendererTest, ListsBeyondTheBufferAreDrawnInPiecesOfWholeTriangles)
{
    constexpr std::uint32_t full = VolumeRenderer::kBufferVertices / 3;
    AddVolumeTriangles(Volumes(), full);
    EXPECT_EQ(Render(), (VolumeDraws{VolumeRenderer::kBufferVertices}));

    Volumes().BeginFrame();
    AddVolumeTriangles(Volumes(), 2 * full + 1);
    // Each pass copies every piece again, the last one holding the rest.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(Render(), (VolumeDraws{VolumeRenderer::kBufferVertices, VolumeRenderer::kBufferVertices, 3}));
        EXPECT_EQ(LastUpload()[1].colour, 2 * full);
    }
}

TEST_F(VolumeRendererTest, WithoutItsEffectTheListFillsButNothingIsDrawn)
{
    // The renderer's own volumes hold the only reference to the effect.
    renderer_.volumeRenderer.reset();
    EffectManager::Instance().SetDevice(nullptr);
    VolumeRenderer inert(renderer_);
    EffectManager::Instance().SetDevice(renderer_.device);
    EXPECT_FALSE(inert.GetVertexBuffer());
    AddVolumeTriangles(inert, 2);
    EXPECT_EQ(inert.GetVertices().size(), 6u);
    inert.Render(renderer_.context, RefHolder<DAL_Texture>());
    EXPECT_TRUE(TakeDraws().empty());
    inert.BeginFrame();
    EXPECT_TRUE(inert.GetVertices().empty());
}

TEST_F(VolumeRendererTest, EachTickEmptiesTheVolumesAndMovesTheClouds)
{
    AddVolumeTriangles(Volumes(), 1);
    renderer_.Tick(200.0);
    renderer_.Update();
    EXPECT_TRUE(Volumes().GetVertices().empty());
    // From 0 to 200 seconds is a jump; half a second more moves the clouds
    // by five times the wind.
    Sky& sky = *renderer_.GetSky();
    EXPECT_FLOAT_EQ(sky.GetWindOffset().x, 0.0f);
    renderer_.Tick(200.5);
    EXPECT_FLOAT_EQ(sky.GetWindOffset().x, 5.0f);
    EXPECT_FLOAT_EQ(sky.GetWindOffset().y, -0.5f);

    renderer_.context->EndFramebuffer();
    renderer_.context->Unacquire();
    renderer_.Shutdown();
    EXPECT_EQ(renderer_.GetSky(), nullptr);
    EXPECT_EQ(renderer_.GetVolumeRenderer(), nullptr);
}

namespace
{
// Volumes drawn over a grey back buffer whose depth is cleared to 0.7, on
// the headless GL device, with the camera's matrix the identity.
class VolumeRendererGlTest : public StartedRenderer
{
protected:
    static constexpr std::int32_t kEdge = 32;

    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, kEdge, kEdge));
        renderer_.camera->viewProjectionMatrix = IdentityMatrix();
        renderer_.camera->dirty = false;
        ASSERT_TRUE(renderer_.context->Acquire());
        renderer_.context->BeginBackbuffer(0, true, true, false, 0.7f, 0, DAL_Colour{0.2f, 0.2f, 0.2f, 1.0f});
        renderer_.context->SetViewport(DAL_Rect{0, kEdge, 0, kEdge}, 0.0f, 1.0f);
    }

    static std::vector<int> Rgb(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        const std::size_t at = (static_cast<std::size_t>(y) * kEdge + static_cast<std::size_t>(x)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
};
}

TEST_F(VolumeRendererGlTest, OverlappingVolumesAddUpAndDepthHidesThoseBehind)
{
    VolumeRenderer& volumes = *renderer_.GetVolumeRenderer();
    // The lower-left half in a quarter red, the lower-right half in green
    // 0x30, and a blue triangle over everything behind the cleared depth.
    volumes.AddVertex({-1, -1, 0.1f, 1}, 0x00000040);
    volumes.AddVertex({1, -1, 0.1f, 1}, 0x00000040);
    volumes.AddVertex({-1, 1, 0.1f, 1}, 0x00000040);
    volumes.AddVertex({-1, -1, 0.1f, 1}, 0x00003000);
    volumes.AddVertex({1, -1, 0.1f, 1}, 0x00003000);
    volumes.AddVertex({1, 1, 0.1f, 1}, 0x00003000);
    volumes.AddVertex({-1, -1, 0.9f, 1}, 0x00FF0000);
    volumes.AddVertex({3, -1, 0.9f, 1}, 0x00FF0000);
    volumes.AddVertex({-1, 3, 0.9f, 1}, 0x00FF0000);
    volumes.Render(renderer_.context, RefHolder<DAL_Texture>());
    const std::vector<std::uint8_t> rgba = EndAndReadBackbuffer();
    EXPECT_EQ(Rgb(rgba, 16, 28), (std::vector<int>{51 + 64, 51 + 48, 51}));
    EXPECT_EQ(Rgb(rgba, 4, 8), (std::vector<int>{51 + 64, 51, 51}));
    EXPECT_EQ(Rgb(rgba, 27, 8), (std::vector<int>{51, 51 + 48, 51}));
    EXPECT_EQ(Rgb(rgba, 16, 2), (std::vector<int>{51, 51, 51}));
}

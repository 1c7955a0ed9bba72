/*
 * Checks what the canvas passes on to the renderer and its layers: sizes, clear colours, matrices,
 * clip rectangles, batches and textures, without looking at pixels. The canvas starts the renderer
 * itself, and the tests then inspect the state of the renderer and of the layer chosen by Begin.
 * That layer stays current until End or another Begin, and drawing calls depend on it. One test
 * replaces the renderer between Begin and End to check that the canvas does not hold on to the old
 * layer.
 */
#include "render/Sky.h"
#include "support/LayerRenderer.h"
#include "support/LayerVertices.h"
#include "ui/Canvas2D.h"
#include "ui/Layer2DStack.h"
#include "ui/Quad2D.h"
#include "ui/Triangle2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
// A canvas that started the renderer itself on a 1280 x 720 Direct3D 11
// stand-in.
class Canvas2DTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        // The device type is requested first because InitRenderer takes no type of its own.
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        window_.Resize(1280, 720, false);
        ASSERT_TRUE(canvas_.InitRenderer(1280, 720, false, &window_, 0, 0, 0, 0));
    }

    Canvas2D canvas_;
};

TEST_F(Canvas2DTest, TheFacadeStartsAPlainForwardRendererAndClearsToThePackedColour)
{
    EXPECT_EQ(canvas_.GetScreenWidth(), 1280u);
    EXPECT_EQ(canvas_.GetScreenHeight(), 720u);
    // Aspect is height over width, 720 / 1280 = 0.5625, and ratio is its inverse, about 1.78.
    EXPECT_FLOAT_EQ(canvas_.GetScreenAspect(), 0.5625f);
    EXPECT_FLOAT_EQ(canvas_.GetScreenRatio(), 1280.0f / 720.0f);
    EXPECT_EQ(renderer_.quality, Canvas2D::kRendererQuality);
    EXPECT_TRUE(renderer_.shadowsOff);
    EXPECT_FALSE(renderer_.stereoActive);
    EXPECT_FALSE(renderer_.GetSky()->skyBoxVisible);

    // The low byte is red: 0x80FF0033 means red 0x33, green 0, blue 0xFF and alpha 0x80.
    canvas_.BeginFrame(0x80FF0033u);
    EXPECT_TRUE(renderer_.frameBegun);
    EXPECT_FLOAT_EQ(renderer_.clearColor[0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(renderer_.clearColor[1], 0.0f);
    EXPECT_FLOAT_EQ(renderer_.clearColor[2], 1.0f);
    EXPECT_FLOAT_EQ(renderer_.clearColor[3], 0x80 / 255.0f);
    canvas_.PresentFrame(nullptr, false, nullptr);
    EXPECT_FALSE(renderer_.frameBegun);
    // Without an argument the colour is zero in all four channels. The previous frame left three
    // of them non-zero, so a stale colour would be noticed.
    canvas_.BeginFrame();
    for (const float channel : renderer_.clearColor)
        EXPECT_EQ(channel, 0.0f);

    canvas_.ShutdownRenderer();
    EXPECT_EQ(renderer_.GetDevice(), nullptr);
}

TEST_F(Canvas2DTest, ACanvasOnTheSingletonFollowsARendererMadeAgainAndLeavesTheDeletedOnesLayer)
{
    // Leaves a layer of the first renderer current on purpose, so that the canvas still has it
    // when that renderer is deleted.
    canvas_.Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    ASSERT_NE(canvas_.GetCurrentLayer(), nullptr);
    // Programs and tests delete the renderer and make a new one while the
    // global canvas lives on.
    DeleteRenderer();
    ASSERT_TRUE(canvas_.InitRenderer(640, 360, false, &window_, 0, 0, 0, 0));
    EXPECT_EQ(canvas_.GetScreenWidth(), 640u);
    EXPECT_TRUE(canvas_.CreateTexture(2, 2, nullptr));
    // This End belongs to a Begin on the deleted renderer's layer. It must clear the current layer
    // without touching the old one.
    canvas_.End();
    EXPECT_EQ(canvas_.GetCurrentLayer(), nullptr);
    canvas_.Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    EXPECT_EQ(canvas_.GetCurrentLayer(), Layer2DStack::Find(*GetRenderer(), Canvas2D::kOverlay));
    canvas_.End();
}

TEST_F(Canvas2DTest, EachSpaceHandsItsMatrixToTheLayerAndTheBottomEdgeIsTheAspect)
{
    // Half of what the 0.5625 high screen lacks to a unit square, 0.21875. Added to y, it centres
    // the picture: 0 to 0.5625 becomes 0.21875 to 0.78125.
    const float k = (1.0f - 0.5625f) / 2.0f;
    canvas_.Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    Layer2D& overlay = Overlay();
    ASSERT_EQ(canvas_.GetCurrentLayer(), &overlay);
    ExpectSameVector(overlay.GetGlobalMatrix().rows[0], {1, 0, 0, 0});
    ExpectSameVector(overlay.GetGlobalMatrix().rows[3], {0, k, 0, 1});
    EXPECT_EQ(overlay.GetDepth(), Canvas2D::kBeginDepth);
    EXPECT_EQ(overlay.GetBlendMode(), kLayer2DAlpha);
    EXPECT_FLOAT_EQ(canvas_.GetAspect(), 0.5625f);
    // The second pair is the far corner, not a size: the bottom is 0.25 * 1280 = 320, where a size
    // would have given (0.125 + 0.25) * 1280 = 480. As elsewhere, y is scaled by the width.
    canvas_.SetClipRect(std::array{0.25f, 0.125f}.data(), std::array{0.5f, 0.25f}.data());
    EXPECT_EQ(overlay.GetClipRect().left, 320);
    EXPECT_EQ(overlay.GetClipRect().bottom, 320);
    canvas_.ResetClipRect();
    EXPECT_EQ(overlay.GetClipRect().right, 1280);
    EXPECT_EQ(overlay.GetClipRect().bottom, 720);

    // A new Begin may follow without an End and replaces the matrix. In pixel space both axes
    // shrink by 1 / 1280 and move by half the screen, so the middle pixel (640, 360) lands on (0,
    // 0). The zero third row drops z.
    canvas_.Begin(Canvas2D::kOverlay, nullptr, true, true, nullptr);
    EXPECT_TRUE(overlay.IsKillColorEnabled());
    ExpectSameVector(overlay.GetGlobalMatrix().rows[0], {1.0f / 1280, 0, 0, 0});
    ExpectSameVector(overlay.GetGlobalMatrix().rows[1], {0, 1.0f / 1280, 0, 0});
    ExpectSameVector(overlay.GetGlobalMatrix().rows[2], {0, 0, 0, 0});
    ExpectSameVector(overlay.GetGlobalMatrix().rows[3], {-0.5f, -0.5f * 0.5625f, 0, 1});

    const float angle = 0.5f;
    canvas_.BeginRotated(Canvas2D::kOverlay, nullptr, angle, false, nullptr);
    const Matrix4& turned = overlay.GetGlobalMatrix();
    ExpectSameVector(turned.rows[1], {-std::sin(angle), std::cos(angle), 0, 0});
    // The centring offset (0, k) is turned along with the axes. For 0.5 radians it becomes about
    // (-0.105, 0.192).
    ExpectSameVector(turned.rows[3], {-k * std::sin(angle), k * std::cos(angle), 0, 1});
    canvas_.End();
    EXPECT_EQ(canvas_.GetCurrentLayer(), nullptr);
}

TEST_F(Canvas2DTest, LayerChoicesAndStateFollowTheLayersRules)
{
    canvas_.Begin(2, nullptr, false, false, nullptr);
    EXPECT_EQ(canvas_.GetCurrentLayer(), &Layer(2));
    // The depth test is ignored on a numbered layer, while the overlay below accepts it.
    canvas_.SetDepthTest(true);
    EXPECT_FALSE(Layer(2).IsDepthTest());
    canvas_.Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    canvas_.SetDepthTest(true);
    EXPECT_TRUE(Overlay().IsDepthTest());

    const std::uint32_t overlayWidth = Overlay().GetWidth();
    // The overlay keeps its width when asked to resize, unlike layer 1 below.
    Canvas2D::ResizeLayer(Canvas2D::kOverlay, 64, 64);
    EXPECT_EQ(Overlay().GetWidth(), overlayWidth);
    Canvas2D::ResizeLayer(1, 64, 32);
    EXPECT_EQ(Layer(1).GetHeight(), 32u);

    // A number with no layer behind it leaves no current layer, rather than keeping the overlay
    // from the Begin before.
    canvas_.Begin(7, nullptr, false, false, nullptr);
    EXPECT_EQ(canvas_.GetCurrentLayer(), nullptr);
}

TEST_F(Canvas2DTest, QuadsAndTrianglesOfAnUnknownTypeDrawNothingAndLeaveGrayOff)
{
    canvas_.Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    Quad2D quad({0.5f, 0.25f, 0, 0}, {0.1f, 0.1f, 0, 0}, 0xFFFFFFFFu);
    quad.SetGray(true);
    Triangle2D triangle({0, 0, 0, 0}, 0xFFFFFFFFu, {0.1f, 0, 0, 0}, 0xFFFFFFFFu, {0, 0.1f, 0, 0}, 0xFFFFFFFFu);
    triangle.SetGray(true);
    // Both shapes ask for gray, so the flag must be back off even on the path that draws nothing.
    // Otherwise it would leak into whatever is drawn next.
    for (const std::int32_t type : {0, 4, 6})
    {
        quad.SetType(type);
        triangle.SetType(type);
        canvas_.DrawQuad(quad);
        canvas_.DrawTriangle(triangle);
        EXPECT_FALSE(Overlay().IsGray());
    }
    EXPECT_TRUE(Overlay().GetFrameBatches().empty());

    for (const std::int32_t type : {1, 2, 3})
    {
        quad.SetType(type);
        triangle.SetType(type);
        canvas_.DrawQuad(quad);
        canvas_.DrawTriangle(triangle);
        EXPECT_FALSE(Overlay().IsGray());
    }
    // Three types with one quad and one triangle each make six, so a quad counts as a single
    // primitive. The unknown types above added none.
    EXPECT_EQ(Overlay().GetPrimitiveCount(), 6u);
    // The gray variant of the one-texture pass.
    EXPECT_EQ(Overlay().GetFrameBatches()[0]->pass, Overlay().GetPass(Layer2D::kDrawSimpleGray));
}

TEST_F(Canvas2DTest, TexturesAreMadeDynamicInRgbaAndFilesThatAreMissingGiveNone)
{
    // Null texels are allowed and give a texture of the requested size.
    const RefHolder<DAL_Texture2D> empty = canvas_.CreateTexture(3, 2, nullptr);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsDynamic());
    EXPECT_EQ(empty->GetFormat(), static_cast<DAL_FormatWord>(DAL_FORMAT_R8G8B8A8_UNORM));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Canvas2D::GetTextureSize(empty, width, height);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    void* texels = Canvas2D::LockTexture(empty);
    EXPECT_NE(texels, nullptr);
    Canvas2D::UnlockTexture(empty);

    EXPECT_FALSE(canvas_.LoadTexture("Textures/none.png"));
    // An empty handle is accepted by these helpers and answered with zero or null.
    EXPECT_EQ(Canvas2D::GetTextureWidth({}), 0u);
    EXPECT_EQ(Canvas2D::LockTexture({}), nullptr);
}

TEST_F(Canvas2DTest, DrawingOutsideBeginAndEndDoesNothing)
{
    const Quad2D quad({0.5f, 0.25f, 0, 0}, {0.1f, 0.1f, 0, 0}, 0xFFFFFFFFu);
    // In a debug build the call must abort with this message, and it runs in a child process. In a
    // release build it simply runs here and must have no effect, which is why the batch check at
    // the end holds for both.
    EXPECT_DEBUG_DEATH(canvas_.DrawQuad(quad), "outside Begin and End");
    EXPECT_DEBUG_DEATH(canvas_.SetDepth(3), "outside Begin and End");
#ifdef NDEBUG
    EXPECT_EQ(canvas_.GetWidth(), 0u);
#endif
    EXPECT_TRUE(Overlay().GetFrameBatches().empty());
}
} // namespace

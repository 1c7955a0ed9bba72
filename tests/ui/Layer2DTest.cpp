/*
 * Checks how a 2D layer turns recorded quads, lines and triangles into Direct3D 11 draw calls:
 * when primitives share a batch, in what order batches draw, how they split over the vertex
 * buffer, and what outlives a frame. A case starts a frame on the overlay or a numbered layer,
 * records primitives, then inspects the open batches or flushes them and compares the command log.
 * Call recording is switched on only around a flush, so what setup and drawing into the layer
 * cause stays out of the comparison. The stereo cases start the device themselves, since they
 * differ in whether stereo output is on.
 */
#include "core/Fingerprint.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "render/Camera.h"
#include "render/EffectPass.h"
#include "support/LayerRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

// Edges in the order left, right, top, bottom. A quad becomes six vertices, which is where Draw(6,
// ...) and Draw(12, ...) below come from.
constexpr Layer2DRect kSquare = {0.1f, 0.3f, 0.2f, 0.4f};

// Layers on the Direct3D 11 stand-in, whose command log shows every draw.
class Layer2DTest : public LayerRenderer
{
protected:
    void SetUp() override { ASSERT_TRUE(Start(DAL_DEVICE_DX11)); }

    // The cast holds only because SetUp starts the Direct3D 11 device; with another device type it
    // would be undefined behaviour.
    DAL_DX11_CommandLog& Log() { return static_cast<DAL_DX11_Device&>(*renderer_.device).GetCommandLog(); }

    // The calls of one flush whose names start with one of the prefixes.
    Calls FlushCalls(Layer2D& layer, const std::vector<std::string>& prefixes = {"Draw("}, bool resetAfter = true)
    {
        // The log is emptied first and records only around the flush, so calls made while creating
        // textures or recording primitives cannot appear in the result.
        Log().Clear();
        Log().SetRecordingCalls(true);
        Flush(layer, resetAfter);
        Log().SetRecordingCalls(false);
        Calls kept;
        // The result keeps the order of the log. An empty prefix compares equal to every call, so
        // passing one returns the whole log; a call that matched two prefixes would be listed
        // twice.
        for (const std::string& call : Log().GetCalls())
            for (const std::string& prefix : prefixes)
                if (call.compare(0, prefix.size(), prefix) == 0)
                    kept.push_back(call);
        return kept;
    }

    // n quads in one batch of the texture.
    void Quads(Layer2D& layer, const RefHolder<DAL_Texture2D>& texture, std::uint32_t n)
    {
        // Equal texture, clamping and colour let the quads join: n = 167 gives one batch of 1002
        // vertices.
        for (std::uint32_t quad = 0; quad < n; ++quad)
            layer.DrawTextureRect(texture, false, 0xFFFFFFFF, kSquare);
    }
};

TEST_F(Layer2DTest, EqualStatesShareABatchAcrossAnotherTextureUnlessBatchingBreaks)
{
    const RefHolder<DAL_Texture2D> a = SolidTexture(0xFF0000FF);
    const RefHolder<DAL_Texture2D> b = SolidTexture(0xFF00FF00);
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    overlay.DrawTextureRect(a, false, 0xFFFFFFFF, kSquare);
    overlay.DrawTextureRect(b, false, 0xFFFFFFFF, kSquare);
    overlay.DrawTextureRect(a, false, 0xFFFFFFFF, kSquare);
    // Two batches but three primitives: the third call finds the batch of the first, although the
    // batch of b was opened in between. In the buffer the 12 vertices of a therefore start at 0
    // and the 6 of b at 12.
    EXPECT_EQ(overlay.GetFrameBatches().size(), 2u);
    EXPECT_EQ(overlay.GetPrimitiveCount(), 3u);
    // The first and third draw together, before the second.
    EXPECT_EQ(FlushCalls(overlay), (Calls{"Draw(12, 0)", "Draw(6, 12)"}));

    BeginFrame(overlay);
    overlay.DrawTextureRect(a, false, 0xFFFFFFFF, kSquare);
    // After the break the next quad may not join the earlier batch despite its equal state, so the
    // same twelve vertices go out as two draws.
    overlay.BreakBatching();
    overlay.DrawTextureRect(a, false, 0xFFFFFFFF, kSquare);
    EXPECT_EQ(FlushCalls(overlay), (Calls{"Draw(6, 0)", "Draw(6, 6)"}));
}

TEST_F(Layer2DTest, GreaterDepthDrawsEarlierAndEqualDepthsInOpeningOrder)
{
    const RefHolder<DAL_Texture2D> a = SolidTexture(0xFF0000FF);
    const RefHolder<DAL_Texture2D> b = SolidTexture(0xFF00FF00);
    const RefHolder<DAL_Texture2D> c = SolidTexture(0xFFFF0000);
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    overlay.SetDepth(1);
    Quads(overlay, a, 1);
    // b is recorded second but lies deepest, so its 12 vertices lead, followed by the 6 of a at 12
    // and the 18 of c at 18. A signed comparison would read 0xFFFFFFF0 as -16 and draw b last.
    overlay.SetDepth(0xFFFFFFF0u);
    Quads(overlay, b, 2);
    overlay.SetDepth(1);
    Quads(overlay, c, 3);
    // Depths compare unsigned: the huge one is deepest.
    EXPECT_EQ(FlushCalls(overlay), (Calls{"Draw(12, 0)", "Draw(6, 12)", "Draw(18, 18)"}));
}

TEST_F(Layer2DTest, BatchesSplitIntoWholePrimitivesAcrossTheVertexBuffer)
{
    // Draws are written as vertex count, then first vertex. 667 triangles make 2001 vertices, 1536
    // + 465, and 801 lines make 1602, 1536 + 66. Because 1536 divides by 2, 3 and 6, a full buffer
    // ends on a whole line, triangle or quad.
    struct Case
    {
        const char* what;
        std::uint32_t lines;
        // Quads per batch. After 167 quads, 1002 vertices, 534 places are free, less than half of
        // 1536, so the next batch starts again at 0. After 100 quads 936 are free, more than half:
        // 156 quads of the next batch go there, and its last 11, 66 vertices, start at 0.
        std::vector<std::uint32_t> quadBatches;
        Calls draws;
    };
    // Layer 0 holds 1536 vertices.
    const Case cases[] = {
        {"667 triangles", 0, {}, {"Draw(1536, 0)", "Draw(465, 0)"}},
        {"801 lines", 801, {}, {"Draw(1536, 0)", "Draw(66, 0)"}},
        {"a batch that does not fit less than half the buffer", 0, {167, 167}, {"Draw(1002, 0)", "Draw(1002, 0)"}},
        {"the rest filled when more than half is free", 0, {100, 167}, {"Draw(600, 0)", "Draw(936, 600)", "Draw(66, 0)"}},
    };
    Layer2D& layer = Layer(0);
    layer.Resize(8, 8);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BeginFrame(layer);
        // The triangle row has no field of its own: it is recognised by having no lines and a
        // first draw that fills the buffer. A new row with both traits would get the 667 triangles
        // as well.
        if (c.draws.front() == "Draw(1536, 0)" && c.lines == 0)
            for (int triangle = 0; triangle < 667; ++triangle)
                layer.DrawTextureTriangle({}, false, {0, 0, 0, 1}, {}, {1, 0, 0, 1}, {}, {0, 1, 0, 1}, {});
        for (std::uint32_t line = 0; line < c.lines; ++line)
            layer.DrawLine({0, 0, 0, 1}, 0xFFFFFFFF, {1, 1, 0, 1}, 0xFFFFFFFF);
        std::uint32_t colour = 0xFF000000;
        for (std::uint32_t quads : c.quadBatches)
        {
            // A colour texture per batch keeps them apart.
            const RefHolder<DAL_Texture2D> texture = SolidTexture(++colour);
            Quads(layer, texture, quads);
            layer.BreakBatching();
        }
        EXPECT_EQ(FlushCalls(layer), c.draws);
    }
}

TEST_F(Layer2DTest, UnknownBlendModesDrawOpaque)
{
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    overlay.SetBlendMode(kLayer2DOpaque);
    Quads(overlay, {}, 1);
    // Neither 7 nor -1 is a known mode. Both resolve to the opaque state, so the three quads share
    // one batch instead of opening new ones.
    overlay.SetBlendMode(7);
    Quads(overlay, {}, 1);
    overlay.SetBlendMode(-1);
    Quads(overlay, {}, 1);
    ASSERT_EQ(overlay.GetFrameBatches().size(), 1u);
    overlay.SetBlendMode(kLayer2DAlpha);
    Quads(overlay, {}, 1);
    ASSERT_EQ(overlay.GetFrameBatches().size(), 2u);
    // Before each check the variable holds the opposite of the expected answer, so a getter that
    // wrote nothing would fail.
    bool enabled = true;
    overlay.GetFrameBatches()[0]->blendState->GetBlendEnable(0, &enabled);
    EXPECT_FALSE(enabled);
    overlay.GetFrameBatches()[1]->blendState->GetBlendEnable(0, &enabled);
    EXPECT_TRUE(enabled);
}

TEST_F(Layer2DTest, AlphaAndMultipliedBlendsAskForHighPrecision)
{
    Layer2D& overlay = Overlay();
    const std::pair<std::int32_t, bool> modes[] = {
        {kLayer2DOpaque, false}, {kLayer2DAlpha, true}, {kLayer2DAdditive, false}, {kLayer2DMultiply, true}};
    for (const auto& [mode, precise] : modes)
    {
        // The mode changes the layer's current blend state at once, so it can be read without a
        // frame or a draw.
        overlay.SetBlendMode(mode);
        // Starts as the wrong answer, so the getter has to write the right one.
        bool on = !precise;
        overlay.GetBlendState()->GetHighPrecisionBlend(0, &on);
        EXPECT_EQ(on, precise) << mode;
    }
}

TEST_F(Layer2DTest, AFlushWithoutPrimitivesLeavesTheGuiTargetAlone)
{
    Layer2D& layer = Layer(1);
    layer.Resize(4, 4);
    // Red is the clear colour. It reads back as 0xFF0000FF because red sits in the lowest byte of
    // a texel.
    layer.Begin({1, 0, 0, 1}, {}, true, 0.0f, 0.0f);
    Quads(layer, {}, 1);
    // Three calls in all: one draw and the framebuffer pair around it, since this layer draws into
    // a target of its own.
    EXPECT_EQ(FlushCalls(layer, {"BeginFramebuffer", "Draw(", "EndFramebuffer"}).size(), 3u);
    RefHolder<DAL_Texture2D> target;
    layer.GetTarget(&target);
    ASSERT_TRUE(target);
    std::vector<std::uint32_t> texels(16);
    ASSERT_TRUE(renderer_.device->ReadTextureData(texels.data(), RefHolder<DAL_Texture>(target), 0, 0, 0));
    EXPECT_EQ(texels[0], 0xFF0000FFu);

    // Green is asked for but nothing is recorded, so the flush skips even the clear: the log stays
    // empty and the texels stay red.
    layer.Begin({0, 1, 0, 1}, {}, true, 0.0f, 0.0f);
    EXPECT_TRUE(FlushCalls(layer, {""}).empty());
    ASSERT_TRUE(renderer_.device->ReadTextureData(texels.data(), RefHolder<DAL_Texture>(target), 0, 0, 0));
    EXPECT_EQ(texels, std::vector<std::uint32_t>(16, 0xFF0000FFu));

    // A new size drops the target; the next flush makes another.
    layer.Resize(8, 8);
    RefHolder<DAL_Texture2D> dropped;
    EXPECT_FALSE(*layer.GetTarget(&dropped));
}

TEST_F(Layer2DTest, ALayerWithoutASizeNeverDraws)
{
    Layer2D& layer = Layer(2);
    // This layer gets no Resize, so it has no target to draw into. Its flush makes no call, and
    // the recorded batch survives although FlushCalls asks for a reset.
    BeginFrame(layer);
    Quads(layer, {}, 1);
    EXPECT_TRUE(FlushCalls(layer, {""}).empty());
    RefHolder<DAL_Texture2D> target;
    EXPECT_FALSE(*layer.GetTarget(&target));
    EXPECT_EQ(layer.GetFrameBatches().size(), 1u) << "its batches stay";
}

TEST_F(Layer2DTest, NamedTexturesGoAfterAHundredFlushesWithoutARequest)
{
    Layer2D& overlay = Overlay();
    // Names match without regard to case: the upper-case requests below keep this entry alive
    // instead of adding another, and the entry keeps the spelling it was created with.
    overlay.GetNamedTexture(String("Icons/Kept.png"));
    overlay.GetNamedTexture(String("Icons/Dropped.png"));
    // Each of the 99 flushes is followed by a request for the kept name alone. The other entry has
    // then gone 99 flushes without a request and still exists; the next flush is its hundredth and
    // removes it, while the kept entry has waited for just one.
    for (int frame = 0; frame < 99; ++frame)
    {
        Flush(overlay);
        overlay.GetNamedTexture(String("ICONS/KEPT.PNG"));
    }
    EXPECT_EQ(overlay.GetNamedTextures().size(), 2u);
    Flush(overlay);
    ASSERT_EQ(overlay.GetNamedTextures().size(), 1u);
    EXPECT_EQ(overlay.GetNamedTextures()[0].name, String("Icons/Kept.png"));
    // There is no such file: the entry stays empty.
    EXPECT_FALSE(overlay.GetNamedTextures()[0].texture);
}

TEST_F(Layer2DTest, ListFormsWithoutElementsOpenAnEmptyBatchThatTheFlushSkips)
{
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    // The call itself opens a batch and counts as one primitive even without an element. The flush
    // has to pass over that batch, or it would issue a draw of 0 vertices.
    overlay.DrawTextureRects({}, false, {}, {});
    EXPECT_EQ(overlay.GetPrimitiveCount(), 1u);
    ASSERT_EQ(overlay.GetFrameBatches().size(), 1u);
    EXPECT_EQ(overlay.GetFrameBatches()[0]->vertexCount, 0u);
    EXPECT_TRUE(FlushCalls(overlay).empty());

    // Arrays shorter than the list draw nothing rather than reading past
    // their end.
    BeginFrame(overlay);
    const Layer2DRect rects[2] = {kSquare, kSquare};
    const std::uint32_t colours[1] = {0xFFFFFFFF};
    // Two rectangles but one colour: the mismatch drops the whole list, including the first
    // rectangle, which does have a colour.
    overlay.DrawTextureRects({}, false, colours, rects);
    const Vector4 corners[2] = {{0, 0, 0, 1}, {1, 1, 0, 1}};
    const Layer2DUV uvs[2] = {};
    // Two quads with a colour for each corner would need eight, so four are too few and neither
    // quad is drawn.
    const Vector4 quadColours[4] = {};
    overlay.DrawQuads({}, false, corners, uvs, corners, uvs, quadColours);
    EXPECT_EQ(overlay.GetFrameBatches()[0]->vertexCount, 0u);
}

TEST_F(Layer2DTest, VertexChunksShrinkBackAfterAnOversizedFrame)
{
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    // 2000 quads are 12000 vertices and grow the chain beyond 16 default chunks. The first
    // BeginFrame after them keeps that memory; the second, which follows a frame of one quad, cuts
    // it back to the capacity of one default chunk.
    Quads(overlay, {}, 2000);
    EXPECT_GT(overlay.GetArena().GetChainCapacity(), 16u * VertexChunk::kDefaultSize);
    BeginFrame(overlay);
    Quads(overlay, {}, 1);
    EXPECT_GT(overlay.GetArena().GetChainCapacity(), 16u * VertexChunk::kDefaultSize) << "kept for one more frame";
    BeginFrame(overlay);
    EXPECT_EQ(overlay.GetArena().GetChainCapacity(), VertexChunk::kDefaultSize);
    EXPECT_EQ(overlay.GetArena().GetChainUsed(), 0u);
}

TEST_F(Layer2DTest, ClipRectanglesBecomeTheScissorOfNewBatches)
{
    Layer2D& overlay = Overlay();
    overlay.Begin({}, {}, false, 0.0f, 0.0f);
    // A new frame is clipped to the whole back buffer, so the right edge starts at its full width
    // in pixels.
    EXPECT_EQ(overlay.GetClipRect().right, kWidth);
    // Fractions in the order left, right, top, bottom become pixels of the 16 x 16 back buffer:
    // 0.25 and 0.5 give 4 and 8, 0.125 and 0.75 give 2 and 12.
    overlay.SetClipRect({0.25f, 0.5f, 0.125f, 0.75f});
    Quads(overlay, {}, 1);
    EXPECT_EQ(FlushCalls(overlay, {"SetScissorRect"}), (Calls{"SetScissorRect({4 8 2 12})"}));
}

TEST_F(Layer2DTest, FingerprintsDifferExactlyWhenAFlushWouldDrawSomethingElse)
{
    const RefHolder<DAL_Texture2D> red = SolidTexture(0xFF0000FF);
    const RefHolder<DAL_Texture2D> green = SolidTexture(0xFF00FF00);
    Layer2D& overlay = Overlay();
    // Each picture begins with the same red quad, applies the change, and takes the fingerprint of
    // the recorded frame without flushing it.
    const auto picture = [&](const std::function<void(Layer2D&)>& draw) {
        BeginFrame(overlay);
        overlay.DrawTextureRect(red, false, 0xFFFFFFFF, kSquare);
        draw(overlay);
        Fingerprint fingerprint;
        overlay.AddTo(fingerprint);
        return fingerprint.Get();
    };
    const std::uint64_t plain = picture([](Layer2D&) {});
    // The same frame recorded again, on batches the layer recycled.
    EXPECT_EQ(picture([](Layer2D&) {}), plain);

    const struct
    {
        const char* change;
        std::function<void(Layer2D&)> draw;
    } changes[] = {
        {"a second quad",
         [&](Layer2D& layer) {
             layer.DrawTextureRect(red, false, 0xFFFFFFFF, {0.5f, 0.6f, 0.2f, 0.4f});
         }},
        {"another texture", [&](Layer2D& layer) { layer.DrawTextureRect(green, false, 0xFFFFFFFF, kSquare); }},
        {"another colour", [&](Layer2D& layer) { layer.DrawTextureRect(red, false, 0xFFFFFFFE, kSquare); }},
        {"clamped", [&](Layer2D& layer) { layer.DrawTextureRect(red, true, 0xFFFFFFFF, kSquare); }},
        {"moved",
         [&](Layer2D& layer) {
             layer.DrawTextureRect(red, false, 0xFFFFFFFF, {0.1f, 0.3f, 0.25f, 0.4f});
         }},
        {"added",
         [&](Layer2D& layer) {
             layer.SetBlendMode(kLayer2DAdditive);
             layer.DrawTextureRect(red, false, 0xFFFFFFFF, kSquare);
         }},
        {"clipped",
         [&](Layer2D& layer) {
             layer.SetClipRectPixels(0, 8, 0, 8);
             layer.DrawTextureRect(red, false, 0xFFFFFFFF, kSquare);
         }},
        {"deeper",
         [&](Layer2D& layer) {
             layer.SetDepth(5);
             layer.DrawTextureRect(red, false, 0xFFFFFFFF, kSquare);
         }},
    };
    // insert reports false for a value already in the set, so a change has to differ from the
    // plain frame and also from the changes before it.
    std::set<std::uint64_t> seen = {plain};
    for (const auto& change : changes)
        EXPECT_TRUE(seen.insert(picture(change.draw)).second) << change.change;
}

TEST_F(Layer2DTest, TheOverlayGivesTheWholeBackBufferItsViewportBackAfterDrawingInAnother)
{
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    Quads(overlay, {}, 1);
    const DAL_Rect viewport = {1, 9, 2, 10};
    const Matrix4 identity = IdentityMatrix();
    Log().Clear();
    Log().SetRecordingCalls(true);
    // The layer is flushed directly so that a viewport can be passed. The context is held around
    // the flush and given back before the log is read.
    ASSERT_TRUE(renderer_.context->Acquire());
    overlay.Flush(renderer_.context, true, 0.0f, identity, identity, &viewport);
    renderer_.context->Unacquire();
    Log().SetRecordingCalls(false);
    Calls viewports;
    for (const std::string& call : Log().GetCalls())
        if (call.rfind("SetViewport", 0) == 0)
            viewports.push_back(call);
    // Exactly two viewports, in this order: the one passed in, then the whole back buffer. Without
    // the second, whatever draws next would stay confined to the first.
    EXPECT_EQ(viewports, (Calls{DAL_DX11_FormatCall("SetViewport", viewport, 0.0f, 1.0f),
                                DAL_DX11_FormatCall("SetViewport", DAL_Rect{0, kWidth, 0, kHeight}, 0.0f, 1.0f)}));
}

TEST_F(Layer2DTest, TheWhiteTextureIsRefilledAfterADeviceRestore)
{
    const RefHolder<DAL_Texture2D>& white = Overlay().GetWhiteTexture();
    // The zero fill stands for contents lost with a device. The buffer for the read starts as
    // zeros too, so white texels can only come from the refill.
    ASSERT_TRUE(white && white->Fill(0, 0));
    Overlay().RestoreWhiteTexture();
    std::vector<std::uint32_t> texels(16);
    ASSERT_TRUE(renderer_.device->ReadTextureData(texels.data(), RefHolder<DAL_Texture>(white), 0, 0, 0));
    EXPECT_EQ(texels, std::vector<std::uint32_t>(16, 0xFFFFFFFFu));
}

// There is no SetUp here: each case calls Start itself, with or without stereo output.
class Layer2DStereoTest : public LayerRenderer
{
};

TEST_F(Layer2DStereoTest, StereoDepthsStayInFrontOfTheCameraOnTheOverlayOnly)
{
    ASSERT_TRUE(Start(DAL_DEVICE_DX11, 2));
    ASSERT_TRUE(renderer_.stereoActive);
    const float farthest = renderer_.camera->farDistance - 1.0f;
    const struct
    {
        // The value is limited when it is set: 0.5 and -3 are raised to 1.1, 1e9 is lowered to one
        // unit short of the far distance, and 50 passes. The tiny 0.00005 is kept as it is rather
        // than raised.
        float asked;
        float kept;
    } cases[] = {{0.5f, 1.1f}, {0.00005f, 0.00005f}, {50.0f, 50.0f}, {1e9f, farthest}, {-3.0f, 1.1f}};
    Layer2D& overlay = Overlay();
    for (const auto& c : cases)
    {
        overlay.SetStereoDepth(c.asked);
        EXPECT_FLOAT_EQ(overlay.GetStereoDepth(), c.kept) << c.asked;
    }
    Layer(0).SetStereoDepth(5.0f);
    EXPECT_EQ(Layer(0).GetStereoDepth(), 0.0f);

    // A stereo depth is part of the key; such a batch draws with the stereo
    // shift's vertex stage.
    BeginFrame(overlay);
    overlay.SetStereoDepth(10.0f);
    overlay.DrawTextureRect({}, false, 0xFFFFFFFF, kSquare);
    overlay.SetStereoDepth(0.0f);
    overlay.DrawTextureRect({}, false, 0xFFFFFFFF, kSquare);
    ASSERT_EQ(overlay.GetFrameBatches().size(), 2u);
    RefHolder<DAL_VertexShader> shift;
    RefHolder<DAL_VertexShader> plain;
    overlay.GetPass(Layer2D::kDrawStereoShift)->GetVertexShader(&shift);
    overlay.GetPass(Layer2D::kDrawSimple)->GetVertexShader(&plain);
    // Were both shaders the same object, the expected calls could not tell the two stages apart.
    ASSERT_TRUE(shift && plain && shift.Get() != plain.Get());
    DAL_DX11_CommandLog& log = static_cast<DAL_DX11_Device&>(*renderer_.device).GetCommandLog();
    // Both batches have the same depth, so they draw in opening order: the shifted quad from
    // vertex 0, then the plain one from vertex 6.
    const Calls expected = {DAL_DX11_FormatCall("SetVertexShader", shift), "Draw(6, 0)",
                            DAL_DX11_FormatCall("SetVertexShader", plain), "Draw(6, 6)"};
    // The left eye keeps the batches for the right eye, which drops them.
    for (const bool resetAfter : {false, true})
    {
        log.Clear();
        log.SetRecordingCalls(true);
        Flush(overlay, resetAfter);
        log.SetRecordingCalls(false);
        Calls calls;
        // Calls that bind a null vertex shader are left out, so only the shaders chosen for the
        // two batches are compared.
        for (const std::string& call : log.GetCalls())
            if (call.rfind("Draw(", 0) == 0 || (call.rfind("SetVertexShader(", 0) == 0 && call != "SetVertexShader(null)"))
                calls.push_back(call);
        EXPECT_EQ(calls, expected);
    }
    EXPECT_EQ(overlay.GetPrimitiveCount(), 0u);

    BeginFrame(overlay);
    overlay.DrawTextureRect({}, false, 0xFFFFFFFF, kSquare);
    renderer_.Render(nullptr, false, false, nullptr);
    EXPECT_EQ(overlay.GetPrimitiveCount(), 0u) << "the right eye's flush empties the overlay";
}

TEST_F(Layer2DStereoTest, WithoutStereoOutputNoStereoDepthIsKept)
{
    // Start gets no stereo argument here, so the overlay's setter has no effect and the depth
    // stays 0.
    ASSERT_TRUE(Start(DAL_DEVICE_DX11));
    Overlay().SetStereoDepth(5.0f);
    EXPECT_EQ(Overlay().GetStereoDepth(), 0.0f);
}
} // namespace

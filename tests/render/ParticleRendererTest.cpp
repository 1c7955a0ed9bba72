/*
 * Exercises particle queueing from its paged vertex storage up to the draws and shader parameters
 * that reach the device. The first tests work on a batch, an arena and the selection functions
 * alone. The later ones start a renderer on a Direct3D 11 device that logs its commands: quads are
 * queued into batches by key, a render call streams them, and the log gives back the vertex count
 * of each draw. Queued batches outlive a render call, so tests that need a fresh sequence reset
 * the particle renderer first.
 */
#include "render/ParticleRenderer.h"

#include "core/HalfFloat.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "render/Effect.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/ShadowMaps.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using ParticleDraws = std::vector<std::uint32_t>;

// n vertices whose x counts them up from 0.
std::vector<ParticleVertex> CountedParticleCorners(std::uint32_t n)
{
    // The x value works as a serial number: after queueing and copying it still tells which corner
    // a vertex came from.
    std::vector<ParticleVertex> vertices(n);
    for (std::uint32_t index = 0; index < n; ++index)
        vertices[index].x = static_cast<float>(index);
    return vertices;
}

// Reduces vertices to their serial numbers, so that order and origin can be compared with a plain
// list.
std::vector<float> ParticleXs(const std::vector<ParticleVertex>& vertices)
{
    std::vector<float> xs;
    for (const ParticleVertex& vertex : vertices)
        xs.push_back(vertex.x);
    return xs;
}

// A batch drawing from a chain of its own.
class ParticleBatchTest : public ::testing::Test
{
protected:
    // The arena must be declared before the batch, since members are constructed in this order and
    // the batch is given the arena.
    VertexChunk arena_{ParticleRenderer::kArenaBytes};
    ParticleBatch batch_{arena_};

    // Appends vertices up to index end, x counting on from the last.
    void AppendUpTo(std::uint32_t end)
    {
        // The whole range is built but only the part from the batch's present count is appended,
        // so calls can follow each other: 129 and then 256 adds the vertices 129 to 255.
        const std::vector<ParticleVertex> vertices = CountedParticleCorners(end);
        for (std::uint32_t index = batch_.vertexCount; index < end; ++index)
            ASSERT_TRUE(batch_.AppendVertex(vertices[index]));
    }
};

// A page takes 128 vertices, so vertex 129 is the first that needs a second page linked behind the
// first.
TEST_F(ParticleBatchTest, PagesChainPast128VerticesAndCopiesCrossThem)
{
    AppendUpTo(129);
    ASSERT_NE(batch_.firstPage, nullptr);
    EXPECT_EQ(batch_.firstPage->count, 128u);
    ASSERT_NE(batch_.firstPage->next, nullptr);
    EXPECT_EQ(batch_.currentPage, batch_.firstPage->next);
    EXPECT_EQ(batch_.currentPage->count, 1u);
    // This fills the second page exactly, 2 * 128 vertices, so the chain ends at a page border for
    // the copies below.
    AppendUpTo(256);
    EXPECT_EQ(batch_.vertexCount, 256u);

    // 28 from the first page, 32 from the second.
    std::vector<ParticleVertex> copied(60);
    batch_.CopyVertices(copied.data(), 100, 60);
    std::vector<float> expected;
    for (int x = 100; x < 160; ++x)
        expected.push_back(static_cast<float>(x));
    EXPECT_EQ(ParticleXs(copied), expected);

    // A copy past the end stops where the chain does.
    std::vector<ParticleVertex> tail(20);
    // A marker just behind the last vertex the copy may write. From 250 only the six vertices up
    // to 255 exist, so tail[5] is the last one written and the marker must survive.
    tail[6].x = -1.0f;
    batch_.CopyVertices(tail.data(), 250, 20);
    EXPECT_EQ(tail[5].x, 255.0f);
    EXPECT_EQ(tail[6].x, -1.0f);
}

TEST_F(ParticleBatchTest, AnArenaBlockHolds255PagesAndAnExactFitStaysInIt)
{
    // The pages keep their link pointers aligned; 528 bytes stay idle.
    EXPECT_EQ(sizeof(VertexPage), 4624u);
    // 255 pages of 4624 bytes take 1179120 bytes. The remaining 528 cannot hold another page, so
    // the next vertex after these has to open a second block.
    AppendUpTo(255 * 128);
    EXPECT_EQ(arena_.GetUsed(), 255u * sizeof(VertexPage));
    EXPECT_EQ(arena_.GetNext(), nullptr);
    AppendUpTo(255 * 128 + 1);
    ASSERT_NE(arena_.GetNext(), nullptr);
    EXPECT_EQ(arena_.GetUsed(), ParticleRenderer::kArenaBytes - 528u);
    EXPECT_EQ(arena_.GetNext()->GetUsed(), sizeof(VertexPage));
    // Walks the chain across both blocks, since the start of a new block must suit the page's
    // alignment as well.
    for (const VertexPage* page = batch_.firstPage; page != nullptr; page = page->next)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(page) % alignof(VertexPage), 0u);

    // Plain byte counts show the border without pages: 60 + 40 fills the 100 bytes exactly, while
    // 60 + 41 does not fit. The second argument reports which block of the chain served the
    // request.
    VertexChunk small(100);
    VertexChunk* servedBy = nullptr;
    ASSERT_NE(small.Alloc(60, servedBy), nullptr);
    EXPECT_NE(small.Alloc(40, servedBy), nullptr);
    EXPECT_EQ(servedBy, &small) << "exactly the rest fits";
    // A request larger than the block size is refused outright instead of growing the chain.
    EXPECT_EQ(small.Alloc(101, servedBy), nullptr) << "never fits a block";
    VertexChunk other(100);
    ASSERT_NE(other.Alloc(60, servedBy), nullptr);
    EXPECT_NE(other.Alloc(41, servedBy), nullptr);
    EXPECT_EQ(servedBy, other.GetNext()) << "one byte more moves on";
    // The block that was too full keeps its count; the 41 bytes are charged to the next one.
    EXPECT_EQ(other.GetUsed(), 60u);
}

TEST(ParticleOffsetHalfTest, OffsetsRoundToHalvesAndStopAtTheLargestFiniteOne)
{
    struct Case
    {
        float value;
        std::uint16_t expected;
    };
    // 65504 is the largest finite half. 65520 would round up to infinity, so it is held at 0x7BFF,
    // and large negative values stop at 0xFBFF. 5.9604645e-8 is 2^-24, the smallest subnormal
    // half. 1.00146484375 lies midway between 0x3C01 and 0x3C02 and goes to the even one.
    const Case cases[] = {
        {1.0f, 0x3C00},      {-2.5f, 0xC100},     {65504.0f, 0x7BFF}, {65519.0f, 0x7BFF},
        {65520.0f, 0x7BFF},  {-1.0e6f, 0xFBFF},   {1.0e30f, 0x7BFF},  {5.9604645e-8f, 0x0001},
        {1.0009766f, 0x3C01}, {1.00146484375f, 0x3C02},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ParticleOffsetToHalf(test.value), test.expected) << test.value;
}

// Checks two pure functions in turn: the first maps flags and the presence of a second texture to
// a class, the second maps class, kind of draw and presence of scene depth to a pass index.
TEST(ParticleClassTest, FlagsAndTexturesPickTheClassAndEachDrawItsPass)
{
    using R = ParticleRenderer;
    struct ClassCase
    {
        std::int32_t flags;
        bool texture2;
        std::int32_t expected;
    };
    // The rows fix the precedence. 0x0012 wins even over a second texture, a second texture wins
    // over 0x0008 and 0x4000, and both 0x0004 and 0x0008 win over 0x4000. 0x0009 is secondary but
    // 0x000B is plain, so bit 0x0002 rules the secondary class out.
    const ClassCase classes[] = {
        {0x0012, false, R::BlendClassAfterFinalCopy}, {0x0012, true, R::BlendClassAfterFinalCopy},
        {0x0009, false, R::BlendClassSecondary},      {0x000D, false, R::BlendClassSecondaryDepthFaded},
        {0x000B, false, R::BlendClassPlain},          {0x0009, true, R::BlendClassTwoTexture},
        {0x0005, false, R::BlendClassDepthFaded},     {0x0004, true, R::BlendClassTwoTextureDepthFaded},
        {0x4001, false, R::BlendClassDepthBiased},    {0x4004, false, R::BlendClassDepthFaded},
        {0x4000, true, R::BlendClassTwoTexture},      {0x4009, false, R::BlendClassSecondary},
    };
    for (const ClassCase& test : classes)
        EXPECT_EQ(R::SelectBlendClass(test.flags, test.texture2), test.expected) << std::hex << test.flags;

    struct PassCase
    {
        std::int32_t blendClass;
        R::DrawKind kind;
        std::int32_t withDepth;
        std::int32_t withoutDepth;
    };
    // A pass of -1 means that the class is not drawn in that kind of draw. Without scene depth the
    // fading passes 2, 3 and 5 fall back to 0, 1 and 4. The secondary classes have a pass in both
    // the main and the secondary draw.
    const PassCase passes[] = {
        {R::BlendClassPlain, R::DrawKind::Main, 0, 0},
        {R::BlendClassDepthFaded, R::DrawKind::Main, 2, 0},
        {R::BlendClassTwoTexture, R::DrawKind::Main, 1, 1},
        {R::BlendClassTwoTextureDepthFaded, R::DrawKind::Main, 3, 1},
        {R::BlendClassSecondary, R::DrawKind::Main, 0, 0},
        {R::BlendClassSecondaryDepthFaded, R::DrawKind::Main, 2, 0},
        {R::BlendClassDepthBiased, R::DrawKind::Main, 7, 7},
        {R::BlendClassAfterFinalCopy, R::DrawKind::Main, -1, -1},
        {R::BlendClassSecondary, R::DrawKind::Secondary, 4, 4},
        {R::BlendClassSecondaryDepthFaded, R::DrawKind::Secondary, 5, 4},
        {R::BlendClassPlain, R::DrawKind::Secondary, -1, -1},
        {R::BlendClassAfterFinalCopy, R::DrawKind::Post, 6, 6},
        {R::BlendClassPlain, R::DrawKind::Post, -1, -1},
    };
    for (const PassCase& test : passes)
    {
        EXPECT_EQ(R::SelectPass(test.blendClass, test.kind, true), test.withDepth) << test.blendClass;
        EXPECT_EQ(R::SelectPass(test.blendClass, test.kind, false), test.withoutDepth) << test.blendClass;
    }
}

// The renderer's own particle renderer on the Direct3D 11 stand-in, whose
// command log shows the draws.
class ParticleRendererTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 64));
        ASSERT_NE(renderer_.particleRenderer, nullptr);
        ASSERT_TRUE(Particles().IsReady());
        // The back buffer is opened before the log is cleared, so the commands of starting up do
        // not count among a test's draws.
        BeginBackbuffer();
        Log().Clear();
        device_ = renderer_.device;
        RefHolder<DAL_Texture2D> white;
        renderer_.GetWhiteTexture(white);
        textureA_ = white;
        // A second texture distinct from the white one, so that tests can queue quads whose batch
        // keys differ by texture alone.
        renderer_.device->CreateTexture2D(&textureB_, 4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false,
                                          0, 0);
        renderer_.device->CreateTexture2D(&depth_, 4, 4, 1, DAL_FORMAT_R32_FLOAT, false, false, false, false, 0, 0);
    }

    ParticleRenderer& Particles() { return *renderer_.particleRenderer; }

    // Queues counted corners, with the number of vertices given as corners before they are
    // expanded into triangles.
    void Quads(const RefHolder<DAL_Texture2D>& texture, std::int32_t flags, std::uint32_t vertices)
    {
        const std::vector<ParticleVertex> corners = CountedParticleCorners(vertices);
        Particles().AddQuads(texture, flags, corners.data(), vertices);
    }

    // Renders without shadow maps and returns the vertex count of each draw in the order issued.
    // The queue is left as it was.
    ParticleDraws RenderMain(const RefHolder<DAL_Texture2D>& linearDepth = {})
    {
        Particles().Render(renderer_.context, linearDepth, true, nullptr, false);
        return TakeDraws();
    }

    // The calls of one draw function that start with prefix.
    template <typename Draw>
    std::vector<std::string> CallsOf(Draw draw, const std::string& prefix)
    {
        // Earlier entries are dropped first, and the log is emptied again at the end, so neither
        // side sees the other's calls. An empty prefix keeps every call.
        Log().Clear();
        Log().SetRecordingCalls(true);
        draw();
        Log().SetRecordingCalls(false);
        std::vector<std::string> kept;
        for (const std::string& call : Log().GetCalls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                kept.push_back(call);
        Log().Clear();
        return kept;
    }

    // The shader bindings a pass makes, as the log writes them.
    std::string ShaderOf(std::uint32_t pass)
    {
        // The pixel shader comes before the vertex shader here, and the comparison with the logged
        // calls depends on that order.
        return DAL_DX11_FormatCall("SetPixelShader", Particles().GetPass(pass)->GetPixelShader()) +
               DAL_DX11_FormatCall("SetVertexShader", Particles().GetPass(pass)->GetVertexShader());
    }

    // Reads 16 raw bytes of a parameter from the effect that pass 0 belongs to. An unknown name or
    // a parameter without a value gives four zeros. An integer parameter arrives as its bit
    // pattern, not as a converted number.
    std::array<float, 4> Vector(const char* name)
    {
        std::array<float, 4> value = {};
        EffectPass* pass = Particles().GetPass(0);
        RefHolder<Effect> effect;
        pass->GetEffect(&effect);
        const EffectParameter* parameter = effect->FindParameter(name);
        if (parameter != nullptr && parameter->GetValue() != nullptr)
            std::memcpy(value.data(), parameter->GetValue(), sizeof(value));
        return value;
    }

    DAL_Device* device_ = nullptr;
    RefHolder<DAL_Texture2D> textureA_;
    RefHolder<DAL_Texture2D> textureB_;
    RefHolder<DAL_Texture2D> depth_;
};

// Seven corners hold one whole quad; the three left over are dropped. The quad's four corners
// become six vertices.
TEST_F(ParticleRendererTest, WholeQuadsAreQueuedAsTwoTriangles)
{
    Quads(textureA_, ParticleRenderer::kFlagAlphaBlend, 3);
    EXPECT_TRUE(Particles().GetDrawList().empty()) << "no batch for fewer than four";
    EXPECT_EQ(Particles().GetMainTriangles(), 0);

    Quads(textureA_, ParticleRenderer::kFlagAlphaBlend, 7);
    ASSERT_EQ(Particles().GetDrawList().size(), 1u);
    const ParticleBatch& batch = *Particles().GetDrawList()[0];
    EXPECT_EQ(batch.vertexCount, 6u);
    EXPECT_EQ(Particles().GetMainTriangles(), 2);
    std::vector<ParticleVertex> copied(6);
    batch.CopyVertices(copied.data(), 0, 6);
    // The two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(ParticleXs(copied), (std::vector<float>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(batch.blendState, Particles().GetAlphaState());
    EXPECT_EQ(RenderMain(), (ParticleDraws{6}));
    EXPECT_EQ(Particles().GetDrawCalls(), 1);
    EXPECT_EQ(Particles().GetTrianglesDrawn(), 2);

    // What was streamed is what was queued.
    const auto& buffer = static_cast<const DAL_DX11_VertexBuffer&>(*Particles().GetVertexBuffer());
    // The cast to the Direct3D 11 buffer holds because the fixture starts that device. The
    // streamed vertices can be read only after the render call above has written them.
    const auto* streamed = reinterpret_cast<const ParticleVertex*>(buffer.GetCopies().GetCurrent()->GetMemory());
    EXPECT_EQ(ParticleXs({streamed, streamed + 6}), (std::vector<float>{0, 1, 2, 0, 2, 3}));
}

TEST_F(ParticleRendererTest, EqualKeysShareTheFirstBatchAndLongBatchesDrawInBufferSizedPieces)
{
    // Eight corners give 12 vertices, and the last call with the same key adds 6 to the same
    // batch, which makes 18. The batches are drawn in the order in which their keys first
    // appeared.
    Quads(textureA_, ParticleRenderer::kFlagAlphaBlend, 8);
    Quads(textureB_, ParticleRenderer::kFlagAlphaBlend, 4);
    Quads(textureA_, ParticleRenderer::kFlagAdditive, 4);
    // Flag bits outside the key do not split a batch.
    Quads(textureA_, ParticleRenderer::kFlagAlphaBlend | 0x0100, 4);
    ASSERT_EQ(Particles().GetDrawList().size(), 3u);
    EXPECT_EQ(RenderMain(), (ParticleDraws{18, 6, 6}));

    Particles().Reset();
    EXPECT_EQ(Particles().GetFreeBatchCount(), 3u);
    // Creating the batch up front yields a pointer for appending directly. The quad queued next
    // has the same key and lands in it, which is why the loop counts on from 6.
    ParticleBatch* batch = Particles().FindOrCreateBatch(textureA_, {}, ParticleRenderer::kFlagAdditive);
    Quads(textureA_, ParticleRenderer::kFlagAdditive, 4);
    for (std::uint32_t vertex = 6; vertex < 20000; ++vertex)
        batch->AppendVertex(ParticleVertex{});
    // A piece holds 8190 vertices, a multiple of three, so no triangle is split between draws.
    // 20000 - 2 * 8190 leaves 3620, which counts as 1206 whole triangles.
    EXPECT_EQ(RenderMain(), (ParticleDraws{8190, 8190, 3620}));
    EXPECT_EQ(Particles().GetTrianglesDrawn(), 2730 + 2730 + 1206);
    EXPECT_EQ(Particles().GetFreeBatchCount(), 2u) << "a free batch was taken again";
}

// Quads with the key of the last ones queued still find a batch of the
// lookup list once it has been emptied, not the batch found before.
TEST_F(ParticleRendererTest, AnEmptiedLookupListForgetsTheLastBatchFound)
{
    // Clearing the lookup leaves the first batch in the draw list, so an equal key must create a
    // second one there.
    Quads(textureA_, ParticleRenderer::kFlagAlphaBlend, 4);
    Particles().ClearLookup();
    Quads(textureA_, ParticleRenderer::kFlagAlphaBlend, 4);
    EXPECT_EQ(Particles().GetDrawList().size(), 2u);

    Particles().Reset();
    // After a full reset equal keys are joined again: 12 vertices and then 6 in one batch.
    Quads(textureA_, ParticleRenderer::kFlagAlphaBlend, 8);
    Quads(textureA_, ParticleRenderer::kFlagAlphaBlend, 4);
    ASSERT_EQ(Particles().GetDrawList().size(), 1u);
    EXPECT_EQ(Particles().GetDrawList()[0]->vertexCount, 18u);
    EXPECT_EQ(RenderMain(), (ParticleDraws{18}));
}

TEST_F(ParticleRendererTest, ThePostClassDrawsOnlyAfterTheFinalCopy)
{
    // The after-copy flag overrides the additive one: the batch gets the opaque state, and of the
    // four flags only the extrusion is kept on it.
    Quads(textureA_, ParticleRenderer::kFlagAdditive | ParticleRenderer::kFlagAfterFinalCopy | ParticleRenderer::kFlagExtrusion1 |
                         ParticleRenderer::kFlagFogAffected,
          4);
    ASSERT_EQ(Particles().GetDrawList().size(), 1u);
    const ParticleBatch& post = *Particles().GetDrawList()[0];
    EXPECT_EQ(post.blendClass, ParticleRenderer::BlendClassAfterFinalCopy);
    EXPECT_EQ(post.blendState, Particles().GetOpaqueState());
    EXPECT_EQ(post.flags, ParticleRenderer::kFlagExtrusion1);
    EXPECT_EQ(Particles().GetPostTriangles(), 2);
    // The main render must pass over this batch although it is in the same draw list.
    EXPECT_EQ(RenderMain(), ParticleDraws{});

    Particles().RenderPost(renderer_.context, textureB_, depth_, false);
    EXPECT_EQ(TakeDraws(), (ParticleDraws{6}));
    EXPECT_EQ(Vector("IN_ParticleFogCtrl"), (std::array<float, 4>{2, 2, 2, 1}));
    EXPECT_EQ(Vector("IN_ExtrusionType")[0], 1.0f);

    // Without post geometry nothing is set, and a reset only follows a
    // queued sequence.
    Particles().ResetIfQueued();
    // The post batch is gone by now, so the additive quad queued next stands alone in the list.
    EXPECT_TRUE(Particles().GetDrawList().empty());
    Quads(textureA_, ParticleRenderer::kFlagAdditive | ParticleRenderer::kFlagExtrusion2, 4);
    // The queued quad is not of the post class, so the post render must return before making a
    // single device call, not merely before drawing.
    const auto calls = CallsOf([&] { Particles().RenderPost(renderer_.context, textureB_, depth_, false); }, "");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RenderMain(), (ParticleDraws{6}));
    EXPECT_EQ(Vector("IN_ParticleFogCtrl"), (std::array<float, 4>{1, 1, 1, 0})) << "additive";
    EXPECT_EQ(Vector("IN_ExtrusionType")[0], 2.0f);
}

TEST_F(ParticleRendererTest, EachClassDrawsWithItsPass)
{
    struct Case
    {
        std::int32_t flags;
        bool linearDepth;
        std::uint32_t pass;
    };
    const Case cases[] = {
        {ParticleRenderer::kFlagAlphaBlend | ParticleRenderer::kFlagDepthFaded, true, 2},
        {ParticleRenderer::kFlagAlphaBlend | ParticleRenderer::kFlagDepthFaded, false, 0},
        {ParticleRenderer::kFlagAlphaBlend | ParticleRenderer::kFlagDepthBiased, false, 7},
        {ParticleRenderer::kFlagAlphaBlend, true, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.flags);
        // Each case must leave exactly one batch, because the shader bindings of a second one
        // would be added to the string compared below.
        Particles().Reset();
        Quads(textureA_, test.flags, 4);
        const RefHolder<DAL_Texture2D> depth = test.linearDepth ? depth_ : RefHolder<DAL_Texture2D>();
        // Collects the shader bindings of the render in call order. Calls that bind null only
        // clear a stage and are left out, so one pixel and one vertex shader should remain.
        std::string shaders;
        for (const std::string& call :
             CallsOf([&] { Particles().Render(renderer_.context, depth, true, nullptr, false); }, "Set"))
            if ((call.rfind("SetVertexShader", 0) == 0 || call.rfind("SetPixelShader", 0) == 0) &&
                call.find("(null)") == std::string::npos)
                shaders += call;
        EXPECT_EQ(shaders, ShaderOf(test.pass));
    }
    // Makes sure that the passes told apart above really use different shaders; with equal ones
    // the comparison would also accept the wrong pass.
    EXPECT_NE(ShaderOf(0), ShaderOf(2));
    EXPECT_NE(ShaderOf(0), ShaderOf(7));
}

TEST_F(ParticleRendererTest, OnlyBatchesAskingForShadowReceiveItAndOnlyWhileShadowMapsAreBound)
{
    const std::uint32_t sizes[ShadowMaps::kMaxMaps] = {64, 64, 64, 64, 64, 64, 64, 64};
    // The maps only have to exist for this test, as nothing is drawn into them. Passing them or
    // null to the render call is what switches between the cases.
    ShadowMaps maps(renderer_, ShadowMaps::kCascades, 3, sizes, nullptr);
    using R = ParticleRenderer;
    struct Case
    {
        std::int32_t flags;
        const ShadowMaps* shadowMaps;
        float receives;
    };
    const Case cases[] = {
        {R::kFlagAlphaBlend | R::kFlagReceivesShadow, &maps, 1.0f},
        {R::kFlagAlphaBlend | R::kFlagReceivesShadow, nullptr, 0.0f},
        {R::kFlagAlphaBlend, &maps, 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.flags << (test.shadowMaps != nullptr ? " with maps" : ""));
        Particles().Reset();
        Quads(textureA_, test.flags, 4);
        Particles().Render(renderer_.context, {}, true, test.shadowMaps, false);
        std::int32_t receives = -1;
        // The parameter is an integer, so its bits are copied back out of the float array instead
        // of being converted. The temporary array lives until the end of this statement, long
        // enough for the copy.
        std::memcpy(&receives, Vector("IN_ReceivesShadow").data(), sizeof(receives));
        EXPECT_EQ(static_cast<float>(receives), test.receives);
        // Empties the log of this case's draw before the next one starts.
        TakeDraws();
    }
}

// Extrusion moves all six vertices to the quad's centre and stores the way from each corner as two
// offset pairs. For corner 0 at (-1, 1) the pairs are (0, 1) and (2, 0), which add up to (2, 1),
// the step to the centre (1, 2). The fourth coordinate, u and the colour stay those of the source
// corner.
TEST_F(ParticleRendererTest, ExtrudedQuadsKeepTheirCentreAndOffsetsToTheCorners)
{
    // A rectangle 4 wide and 2 high around (1, 2, 3).
    std::vector<ParticleVertex> corners(4);
    const float xs[4] = {-1, 3, 3, -1};
    const float ys[4] = {1, 1, 3, 3};
    for (int corner = 0; corner < 4; ++corner)
    {
        corners[corner] = {xs[corner], ys[corner], 3.0f, 0.5f, float(corner), 0.0f, {}, 0x11223344u + corner};
    }
    Particles().AddQuads(textureA_, ParticleRenderer::kFlagAlphaBlend | ParticleRenderer::kFlagExtrusion1, corners.data(), 4);
    std::vector<ParticleVertex> expanded(6);
    Particles().GetDrawList()[0]->CopyVertices(expanded.data(), 0, 6);
    const int sources[6] = {0, 1, 2, 0, 2, 3};
    for (int vertex = 0; vertex < 6; ++vertex)
    {
        SCOPED_TRACE(vertex);
        const ParticleVertex& got = expanded[vertex];
        const ParticleVertex& source = corners[sources[vertex]];
        EXPECT_EQ((std::array<float, 4>{got.x, got.y, got.z, got.w}), (std::array<float, 4>{1, 2, 3, 0.5f}));
        EXPECT_EQ(got.u, source.u);
        EXPECT_EQ(got.colour, source.colour);
        // Together the offsets lead from the vertex to the centre.
        EXPECT_EQ(HalfToFloat(got.offsets[0]) + HalfToFloat(got.offsets[2]), 1.0f - source.x);
        EXPECT_EQ(HalfToFloat(got.offsets[1]) + HalfToFloat(got.offsets[3]), 2.0f - source.y);
    }

    // Final vertices are kept as they are.
    Particles().Reset();
    // With the final-vertices flag the extrusion is skipped but the quad is still split into
    // triangles: vertex 1 keeps x = 3 instead of the centre's 1, and its offsets stay zero.
    Particles().AddQuads(textureA_, ParticleRenderer::kFlagExtrusion1 | ParticleRenderer::kFlagFinalVertices, corners.data(), 4);
    Particles().GetDrawList()[0]->CopyVertices(expanded.data(), 0, 6);
    EXPECT_EQ(expanded[1].x, 3.0f);
    EXPECT_EQ(expanded[1].offsets[0], 0);
}

// Every corner's offsets are the halves of the signed extents, bit for bit,
// whatever their size: a flat quad's negated zero, extents past the largest
// half and quads whose six vertices straddle two of the batch's pages.
TEST_F(ParticleRendererTest, ExtrudedOffsetsAreTheHalvesOfTheSignedExtentsOnEveryPage)
{
    // The x extent changes with every quad and the y extent with every second one, which pairs
    // different sizes. 70000 and -1e9 exceed the largest finite half of 65504.
    const float extents[] = {0.5f, 0.0f, -3.25f, 1e-6f, 70000.0f, -1e9f, 2.0f};
    // 50 quads make 300 vertices on three pages. Quad 21 covers the vertices 126 to 131 and quad
    // 42 covers 252 to 257, so both lie across a page border.
    constexpr std::uint32_t kQuads = 50;
    std::vector<ParticleVertex> corners(kQuads * 4);
    for (std::uint32_t quad = 0; quad < kQuads; ++quad)
    {
        const float ax = extents[quad % std::size(extents)];
        const float by = extents[(quad / 2) % std::size(extents)];
        const float xs[4] = {-ax, ax, ax, -ax};
        const float ys[4] = {-by, -by, by, by};
        for (std::uint32_t corner = 0; corner < 4; ++corner)
            corners[quad * 4 + corner] = {
                xs[corner] + static_cast<float>(quad), ys[corner], 1.0f, 0.0f, 0.0f, 0.0f, {}, quad};
    }
    Particles().AddQuads(textureA_, ParticleRenderer::kFlagAlphaBlend | ParticleRenderer::kFlagExtrusion1,
                         corners.data(), kQuads * 4);
    std::vector<ParticleVertex> expanded(kQuads * 6);
    Particles().GetDrawList()[0]->CopyVertices(expanded.data(), 0, kQuads * 6);
    const int sources[6] = {0, 1, 2, 0, 2, 3};
    // Per corner, whether A and B point ahead.
    const bool ahead[4][2] = {{false, false}, {false, true}, {true, true}, {true, false}};
    for (std::uint32_t quad = 0; quad < kQuads; ++quad)
    {
        const ParticleVertex* v = &corners[quad * 4];
        // The expected values are computed from the stored corners, not from ax and by, because
        // adding the quad number has already rounded them. In quad 5 the extent of -1e9 swallows
        // the shift altogether.
        const float cx = (v[0].x + v[2].x) * 0.5f;
        const float cy = (v[0].y + v[2].y) * 0.5f;
        // h1 leads from the centre to the middle of the edge between corners 0 and 1, and h3 to
        // the middle of the edge between corners 0 and 3. Each corner's two pairs are these
        // vectors, negated unless they point ahead.
        const float h1[2] = {(v[0].x + v[1].x) * 0.5f - cx, (v[0].y + v[1].y) * 0.5f - cy};
        const float h3[2] = {(v[0].x + v[3].x) * 0.5f - cx, (v[0].y + v[3].y) * 0.5f - cy};
        for (int vertex = 0; vertex < 6; ++vertex)
        {
            SCOPED_TRACE(testing::Message() << "quad " << quad << ", vertex " << vertex);
            const ParticleVertex& got = expanded[quad * 6 + vertex];
            const bool* signs = ahead[sources[vertex]];
            // The colour holds the quad's number, which shows that the vertices stayed with their
            // own quad.
            EXPECT_EQ(got.colour, quad);
            // The half bits are compared rather than floats, since a float comparison would treat
            // zero and negated zero as equal.
            EXPECT_EQ(got.offsets[0], ParticleOffsetToHalf(signs[0] ? h1[0] : -h1[0]));
            EXPECT_EQ(got.offsets[1], ParticleOffsetToHalf(signs[0] ? h1[1] : -h1[1]));
            EXPECT_EQ(got.offsets[2], ParticleOffsetToHalf(signs[1] ? h3[0] : -h3[0]));
            EXPECT_EQ(got.offsets[3], ParticleOffsetToHalf(signs[1] ? h3[1] : -h3[1]));
        }
    }
}

TEST_F(ParticleRendererTest, ResetFreesSpareArenaBlocksOnlyWhenASequenceUsedLittle)
{
    const std::uint64_t block = ParticleRenderer::kArenaBytes;
    // These two counts enclose the limit: after 30 pages, 138720 bytes, the spare block is freed,
    // and after 31 pages, 143344 bytes, it is kept.
    for (const std::uint32_t pages : {30u, 31u})
    {
        SCOPED_TRACE(pages);
        // A sequence that needs two blocks, then one of the given pages.
        for (const std::uint32_t vertices : {256u * 128u, pages * 128u})
        {
            // The reset comes before the batch is fetched, as it returns the previous batch to the
            // free list. After the large sequence it must not trim, so that the small one starts
            // with two blocks.
            Particles().Reset();
            ParticleBatch* batch = Particles().FindOrCreateBatch(textureA_, {}, ParticleRenderer::kFlagAlphaBlend);
            for (std::uint32_t vertex = 0; vertex < vertices; ++vertex)
                batch->AppendVertex(ParticleVertex{});
        }
        // 256 pages are one more than a block holds, and the second block is still there after the
        // small sequence because only a reset frees it.
        ASSERT_EQ(Particles().GetArena().GetChainCapacity(), 2 * block);
        Particles().Reset();
        EXPECT_EQ(Particles().GetArena().GetChainCapacity(), pages == 30 ? block : 2 * block);
        EXPECT_EQ(Particles().GetArena().GetChainUsed(), 0u);
    }
}

// The renderer is never started, so the particle renderer has no effect to draw with. Both ways of
// adding get enough vertices for whole triangles, so an empty list can only come from the refusal
// to queue.
TEST(ParticleRendererIdleTest, WithoutItsEffectNothingIsQueued)
{
    Renderer stopped;
    ParticleRenderer particles(stopped);
    EXPECT_FALSE(particles.IsReady());
    const std::vector<ParticleVertex> corners = CountedParticleCorners(8);
    particles.AddQuads({}, ParticleRenderer::kFlagAlphaBlend, corners.data(), 8);
    particles.AddTriangles({}, ParticleRenderer::kFlagAlphaBlend, corners.data(), 6);
    EXPECT_TRUE(particles.GetDrawList().empty());
    EXPECT_EQ(particles.GetMainTriangles(), 0);
}
} // namespace

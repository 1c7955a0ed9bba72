/*
 * Draws one sprite emitter through ParticleEffectData::DrawScreenSpace and reads back the vertices
 * that the overlay layer recorded. The fixture wires a runtime, one emitter state and one
 * definition together. Tests edit the shared definition, start a frame, draw, and measure the
 * result as a box in virtual-screen pixels. They cover placement, layer choice, colour packing and
 * clipping. The last test goes through the effect system and an instance instead, loading an
 * effect from a file and stepping it before it is drawn.
 */
#include "support/LayerRenderer.h"
#include "support/ParticleRuntimeFixture.h"
#include "support/LayerVertices.h"

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectSystem.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleScreenDrawing.h"
#include "particles/ParticleScreenTriangles.h"
#include "particles/ParticleState.h"

#include "core/VectorMath.h"
#include "dal/DAL_TextureHandle.h"
#include "scene/VisualEffectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Bit 3 keeps the colour curves out of the result: the colour test clears it when it wants its red
// curve of 2 to count. With all three bits set, a sprite depends only on its definition, position,
// size and mask colour.
constexpr std::int32_t kFixedLook = kNoRotationCurve | kNoSizeCurves | (1 << 3);

// The box of what the overlay layer recorded, in pixels of the virtual
// screen.
struct ScreenBox
{
    // The box starts inside out, so the first vertex replaces every edge. With no vertices it
    // stays inside out, which no real sprite can match.
    float left = 1e9f;
    float right = -1e9f;
    float top = 1e9f;
    float bottom = -1e9f;
};

// One screen-space emitter of one sprite definition, drawn into the
// overlay layer of a renderer on the Direct3D 11 stand-in.
class ParticleScreenDrawingTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        ResetParticleStateForTests();
        ASSERT_TRUE(Start(DAL_DEVICE_DX11));
        BeginFrame(Overlay());
        // The drawing code takes its layer from this global target and not from an argument, so it
        // has to be set before any draw.
        SetParticleScreenTarget(&Overlay());
        definition_.flags = kFixedLook;
        definition_.spriteWidth = 20.0f;
        definition_.spriteHeight = 10.0f;
        definition_.alphaBlend = true;
        // One step of v spans the whole texture, so v runs from 0 to 1 down the sprite. The clip
        // test relies on this when it expects 0.5 for a half sprite.
        definition_.sheetStepV = 1.0f;
        definition_.textures.push_back(SolidTexture(0xFFFFFFFFu));
        runtime_.reset(new ParticleEffectRuntime);
        ASSERT_NE(runtime_, nullptr);
        state_ = new EmitterState;
        ASSERT_NE(state_, nullptr);
        runtime_->emitters.push_back(state_);
        // The state points at the fixture's own definition, so a change that a test makes to
        // definition_ applies to the next draw without any new set-up.
        state_->particleDef = &definition_;
    }
    void TearDown() override
    {
        // The runtime refers to definition_, so it is released here while the fixture's members
        // still exist, and before the global particle state is reset.
        runtime_.reset();
        ResetParticleStateForTests();
    }

    Particle& AddParticle(float x, float y)
    {
        Particle& particle = *state_->AddParticle();
        particle.position[0] = x;
        particle.position[1] = y;
        // A size of 1 leaves the sprite at the definition's 20 x 10 pixels, so expected boxes
        // follow directly from those numbers.
        particle.size = 1.0f;
        particle.life = 30;
        particle.age = 0;
        return particle;
    }

    bool Draw(float x, float y, float scaleX = 1.0f, float scaleY = 1.0f)
    {
        // The pair of -1 sets no layer range, and the null pointer means no clip. The result tells
        // whether anything was drawn.
        return data_.DrawScreenSpace(*runtime_, x, y, -1, -1, 0xFFFFFFFFu, nullptr, scaleX, scaleY);
    }

    std::vector<Layer2DVertex> Recorded() { return FrameVertices(Overlay()); }

    ScreenBox RecordedBox()
    {
        ScreenBox box;
        for (const Layer2DVertex& vertex : Recorded())
        {
            // Recorded positions are fractions of the virtual screen, so they are scaled back to
            // pixels: 0.5 across becomes 640 on a width of 1280.
            box.left = std::min(box.left, vertex.position[0] * kParticleScreenWidth);
            box.right = std::max(box.right, vertex.position[0] * kParticleScreenWidth);
            box.top = std::min(box.top, vertex.position[1] * kParticleScreenHeight);
            box.bottom = std::max(box.bottom, vertex.position[1] * kParticleScreenHeight);
        }
        return box;
    }

    ParticleEffectData data_;
    ModelEmitterData definition_;
    std::unique_ptr<ParticleEffectRuntime> runtime_;
    EmitterState* state_ = nullptr;
};

TEST_F(ParticleScreenDrawingTest, SpritesArePlacedAroundTheEffectByTheScaleFactors)
{
    AddParticle(10.0f, 20.0f);
    definition_.offsetX = 3.0f;
    definition_.offsetY = 4.0f;
    struct Case
    {
        const char* label;
        float scaleX;
        float scaleY;
        ScreenBox expected;
    };
    // Centre: the effect + the particle x scale, + offsetX x scale, and
    // offsetY upwards; the half sizes 10 and 5 times the scales.
    const std::vector<Case> cases = {
        {"unscaled", 1.0f, 1.0f, {643.0f, 663.0f, 371.0f, 381.0f}},
        {"twice as wide", 2.0f, 1.0f, {646.0f, 686.0f, 371.0f, 381.0f}},
    };
    // In the wide case the centre is 640 + 10 x 2 + 3 x 2 = 666 and the half width is 10 x 2 = 20,
    // which gives 646 to 686. Vertically both cases have 360 + 20 - 4 = 376, give or take 5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new frame drops what the last case recorded, so the count and the box below belong to
        // this case alone.
        BeginFrame(Overlay());
        EXPECT_TRUE(Draw(640.0f, 360.0f, c.scaleX, c.scaleY));
        // One sprite is two triangles of three vertices each, with no vertices shared between
        // them.
        EXPECT_EQ(Recorded().size(), 6u);
        const ScreenBox box = RecordedBox();
        EXPECT_NEAR(box.left, c.expected.left, 0.01f);
        EXPECT_NEAR(box.right, c.expected.right, 0.01f);
        EXPECT_NEAR(box.top, c.expected.top, 0.01f);
        EXPECT_NEAR(box.bottom, c.expected.bottom, 0.01f);
    }
    // The particle matrix is left as it was found.
    EXPECT_EQ(GetParticleMatrixDepth(), 0);
}

TEST_F(ParticleScreenDrawingTest, OnlyLayersZeroToEightAreDrawn)
{
    AddParticle(0.0f, 0.0f);
    // 0 and 8 are the ends that still draw, 9 and -1 their neighbours outside. A layer of -1 is
    // refused even though -1 as a range bound leaves the range open.
    for (const std::int32_t layer : {0, 8, 9, -1})
    {
        SCOPED_TRACE(layer);
        BeginFrame(Overlay());
        definition_.layer = layer;
        const bool drawable = layer >= 0 && layer <= 8;
        EXPECT_EQ(Draw(640.0f, 360.0f), drawable);
        EXPECT_EQ(Recorded().size(), drawable ? 6u : 0u);
    }
    // A layer range leaves out what lies outside it.
    definition_.layer = 3;
    BeginFrame(Overlay());
    // The definition is on layer 3, so 4 to 6 misses it while 3 to 6 on the next line draws it:
    // the lower bound is part of the range.
    EXPECT_FALSE(data_.DrawScreenSpace(*runtime_, 0.0f, 0.0f, 4, 6, 0xFFFFFFFFu, nullptr, 1.0f, 1.0f));
    EXPECT_TRUE(data_.DrawScreenSpace(*runtime_, 0.0f, 0.0f, 3, 6, 0xFFFFFFFFu, nullptr, 1.0f, 1.0f));
}

TEST_F(ParticleScreenDrawingTest, ColourWordsFollowTheBlendingAndNeverSpillOver)
{
    Particle& particle = AddParticle(0.0f, 0.0f);
    particle.maskColour = 0x80FFFFFFu;
    struct Case
    {
        const char* label;
        bool alphaBlend;
        bool brightCurve;
        Vector4 expected;
    };
    // The mask alpha 0x80 is 128 of 255, slightly more than one half, so the exact fraction is
    // needed for the comparison.
    const float half = 128.0f / 255.0f;
    const std::vector<Case> cases = {
        {"alpha blended", true, false, {1.0f, 1.0f, 1.0f, half}},
        // Additive words carry no alpha and premultiply the channels.
        {"additive", false, false, {half, half, half, 0.0f}},
        // A red curve of 2 stays within its byte.
        {"too bright", true, true, {1.0f, 1.0f, 1.0f, half}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        BeginFrame(Overlay());
        definition_.alphaBlend = c.alphaBlend;
        // Only the bright case clears bit 3. The other two ignore the curves set below, which is
        // why the additive red stays at one half although its curve says 2.
        definition_.flags = c.brightCurve ? kFixedLook & ~(1 << 3) : kFixedLook;
        const float channels[4] = {2.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t k = 0; k < 4; ++k)
        {
            // Curves 12, 14, 16 and 18 go with pairs 3 to 6, so the pair is (curve - 6) / 2 here.
            // In the emitter's curves, used further down, it is simply half the curve number: 12
            // goes with pair 6.
            definition_.curves.curves[12 + 2 * k] = ParticleCurve::Constant(channels[k]);
            definition_.curves.fixedPairs[3 + k] = true;
        }
        ASSERT_TRUE(Draw(100.0f, 100.0f));
        const std::vector<Layer2DVertex> vertices = Recorded();
        ASSERT_FALSE(vertices.empty());
        // A red of 2 would be 510 in a field that holds 255 and would carry into the neighbouring
        // channel. It has to be limited before the word is packed, so red reads 1 and the others
        // are unchanged.
        ExpectSameVector(UnpackLayer2DColour(vertices[0].colour), c.expected);
    }
}

TEST_F(ParticleScreenDrawingTest, TurnedOrClippedSpritesStayInsideTheClip)
{
    AddParticle(0.0f, 0.0f);
    // The order is left, right, top, bottom. The sprite covers 355 to 365 vertically, so this band
    // keeps its upper five pixel rows and leaves its sides alone.
    const ParticleScreenClip clip = {0, 1280, 355, 360};
    EXPECT_TRUE(data_.DrawScreenSpace(*runtime_, 640.0f, 360.0f, -1, -1, 0xFFFFFFFFu, &clip, 1.0f, 1.0f));
    ScreenBox box = RecordedBox();
    EXPECT_FLOAT_EQ(box.top, 355.0f);
    EXPECT_FLOAT_EQ(box.bottom, 360.0f);
    EXPECT_FLOAT_EQ(box.left, 630.0f);
    // The texture is cut with it: half of v is left.
    float highestV = 0.0f;
    for (const Layer2DVertex& vertex : Recorded())
        highestV = std::max(highestV, vertex.uv[1]);
    // The cut falls at (360 - 355) / 10 = 0.5 of the height, and v has to stop there too, or the
    // whole texture would be squeezed into the half that is left.
    EXPECT_FLOAT_EQ(highestV, 0.5f);

    const ParticleScreenClip away = {0, 100, 0, 100};
    BeginFrame(Overlay());
    // The sprite lies wholly outside this clip, so nothing is recorded and the call reports false.
    EXPECT_FALSE(data_.DrawScreenSpace(*runtime_, 640.0f, 360.0f, -1, -1, 0xFFFFFFFFu, &away, 1.0f, 1.0f));

    // A turned sprite goes through the band cut.
    definition_.flags = kNoSizeCurves | (1 << 3);
    // Angles run to 256 a turn, so 32 is an eighth of a turn. The half height grows to (10 + 5) x
    // 0.707, about 10.6 pixels, and the sprite then sticks out of the band both above and below.
    state_->particles.Front().angles[0] = 32.0f;
    BeginFrame(Overlay());
    EXPECT_TRUE(data_.DrawScreenSpace(*runtime_, 640.0f, 360.0f, -1, -1, 0xFFFFFFFFu, &clip, 1.0f, 1.0f));
    box = RecordedBox();
    // Cut corners are computed along slanted edges, so a small rounding error is allowed. The
    // upright cut above lands exactly on the band.
    EXPECT_GE(box.top, 355.0f - 0.01f);
    EXPECT_LE(box.bottom, 360.0f + 0.01f);
}

TEST_F(ParticleScreenDrawingTest, OnlyScreenSpaceInstancesDrawIntoTheLayerTheyAreGiven)
{
    EffectParts parts = PointEmitterParts();
    parts.particle.spriteWidth = 8.0f;
    parts.particle.spriteHeight = 8.0f;
    // One particle a step.
    parts.emitter.curves.curves[12] = ParticleCurve::Constant(1.0f);
    parts.emitter.curves.fixedPairs[6] = true;
    folder_.Write("point.prt", WriteEffectFile(parts, {parts.entry}));
    ParticleEffectSystem& system = StartParticleEffects(
        *GetVisualEffectManager(), [](const String&) { return RefHolder<DAL_TextureHandle>(); });
    const Matrix4 identity = IdentityMatrix();
    for (const bool screenSpace : {true, false})
    {
        SCOPED_TRACE(screenSpace);
        BeginFrame(Overlay());
        // The target starts out null, so the check after Draw2D shows that the instance does not
        // leave the overlay behind as the global target.
        SetParticleScreenTarget(nullptr);
        const RefHolder<VisualEffect> effect = GetVisualEffectManager()->GetEffect("point.prt", screenSpace, false, false);
        ASSERT_TRUE(effect);
        // Instance and effect are locals of the loop body, so both are gone before the system and
        // the manager are shut down after the loop.
        const std::unique_ptr<VisualEffectInstance> instance(effect->CreateInstance(nullptr, 0));
        // The emitter makes its particles as the effect steps, so the clock has to move on between
        // updates before there is anything to draw.
        for (std::uint32_t now = 1000; now <= 1300; now += 100)
        {
            system.SetClock(now);
            instance->Update(identity, identity, 0.0f, 1.0f);
        }
        // The place is given in fractions of the screen: 0.5 x 1280 = 640 and 0.5 x 720 = 360, the
        // centre of the box expected below.
        instance->Draw2D(identity, identity, &Overlay(), 0.5f, 0.5f, 1.0f, 1.0f);
        EXPECT_EQ(GetParticleScreenTarget(), nullptr);
        if (!screenSpace)
        {
            EXPECT_TRUE(Recorded().empty());
            continue;
        }
        // The 8 x 8 sprite of the particle at the emitter, around the
        // middle of the virtual screen.
        const ScreenBox box = RecordedBox();
        EXPECT_NEAR(box.left, 636.0f, 0.01f);
        EXPECT_NEAR(box.right, 644.0f, 0.01f);
        EXPECT_NEAR(box.top, 356.0f, 0.01f);
        EXPECT_NEAR(box.bottom, 364.0f, 0.01f);
    }
    // The system was started on the manager, so it is stopped before the manager is destroyed.
    StopParticleEffects();
    DestroyVisualEffectManager();
}
} // namespace

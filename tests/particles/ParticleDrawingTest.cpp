/*
 * Particles with hand-set values are drawn through the fixture, and the queued quads are compared
 * with corners worked out on paper. Each test changes the fixture's shared definition, emitter
 * state, runtime or camera and then calls Draw, often several times over a table of cases. Later
 * tests go below that level: one hands corners straight to EmitParticleQuad, and the last three
 * call SelectParticleTexture on bare particles and need no renderer.
 */
#include "support/ParticleDrawFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleColour.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleQuad.h"
#include "render/ParticleRenderer.h"
#include "support/ParticleRuntimeFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace
{
using R = ParticleRenderer;

// Positions are compared with an absolute tolerance, since many expected values are 0 and
// rotations leave small remainders. Tests with larger coordinates or more turning pass a wider
// one.
void ExpectAt(const ParticleVertex& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// The eight values are u, v pairs in vertex order, so vertex 2 is compared with entries 4 and 5.
void ExpectUvs(const QueuedParticleQuad& quad, std::array<float, 8> uvs)
{
    for (int vertex = 0; vertex < 4; ++vertex)
    {
        EXPECT_FLOAT_EQ(quad.vertices[vertex].u, uvs[2 * vertex]) << "vertex " << vertex;
        EXPECT_FLOAT_EQ(quad.vertices[vertex].v, uvs[2 * vertex + 1]) << "vertex " << vertex;
    }
}

// A particle with a sheet frame and sequence, for texture selection alone.
Particle SheetParticle(std::uint16_t frame, std::int16_t sequence)
{
    Particle particle;
    particle.frame = frame;
    particle.sequence = sequence;
    return particle;
}

// A full turn is 256 units, so a spin of 64 is a quarter. It takes a corner (x, y) to (y, -x):
// vertex 0 moves from (-0.1, 0.05) to (0.05, 0.1). With an offset of 0.3 the same corner lands at
// 0.35, 0.1, which shows that the offset itself is not turned, only the square around it.
TEST_F(ParticleDrawTest, ABillboardIsACameraFacingSquareAroundItsParticleAndSpinsAboutItsOffsetPoint)
{
    struct Case
    {
        const char* name;
        float spin;
        float offsetX;
        // Vertices 0..3 as (x, y) offsets from the particle.
        std::array<float, 8> corners;
    };
    // Half width 0.1, half height 0.05.
    const Case cases[] = {
        {"square", 0.0f, 0.0f, {-0.1f, 0.05f, 0.1f, 0.05f, 0.1f, -0.05f, -0.1f, -0.05f}},
        {"quarter turn", 64.0f, 0.0f, {0.05f, 0.1f, 0.05f, -0.1f, -0.05f, -0.1f, -0.05f, 0.1f}},
        {"offset, turned about the offset point", 64.0f, 0.3f,
         {0.35f, 0.1f, 0.35f, -0.1f, 0.25f, -0.1f, 0.25f, 0.1f}},
    };
    AddParticle(0.5f, 0.25f, 0.3f);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The two values differ in bit 0x02 alone. It is cleared when the case has a spin, so that
        // curve 20 is taken into account.
        Definition().flags = test.spin != 0.0f ? 0x1D : 0x1F;
        Definition().curves.curves[20] = ParticleCurve::Constant(test.spin);
        Definition().curves.fixedPairs[8] = true;
        Definition().offsetX = test.offsetX;
        const std::vector<QueuedParticleQuad> quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        for (int vertex = 0; vertex < 4; ++vertex)
            ExpectAt(quads[0].vertices[vertex], 0.5f + test.corners[2 * vertex], 0.25f + test.corners[2 * vertex + 1],
                     0.3f);
        EXPECT_EQ(quads[0].vertices[0].colour, 0xFFFFFFFFu);
        EXPECT_EQ(quads[0].flags, R::kFlagAlphaBlend | R::kFlagFogAffected);
        ExpectUvs(quads[0], {0, 0, 1, 0, 1, 1, 0, 1});
    }
}

TEST_F(ParticleDrawTest, EmittersArePlacedInTheOwnersFrameOrAtTheRuntimesOrigin)
{
    FakeSceneObject owner;
    owner.world = TranslationMatrix(-0.3f, 0.0f, 0.0f);
    Runtime().origin = {0.1f, 0.2f, 0.0f, 1.0f};
    State().worldPosition[0] = 0.25f;
    AddParticle(0.0f, 0.0f, 0.5f);
    struct Case
    {
        const char* name;
        std::int32_t space;
        bool hasOwner;
        std::uint16_t runtimeFlags;
        std::int32_t attachKind;
        // The particle's centre.
        float x;
        float y;
    };
    const Case cases[] = {
        {"at the origin", 0, false, 0, 0, 0.35f, 0.2f},
        {"with the owner", 0, true, 0, 0, -0.05f, 0.0f},
        {"placed explicitly", 0, true, ParticleEffectRuntime::kExplicitPosition, 0, 0.35f, 0.2f},
        {"following the emitter alone", 0, true, 0, 1, 0.25f, 0.0f},
        {"in the world", 1, true, 0, 0, 0.0f, 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Each case sets all four switches again, so nothing carries over from the one before.
        Definition().space = test.space;
        Runtime().owner = test.hasOwner ? &owner : nullptr;
        Runtime().flags = test.runtimeFlags;
        Emitter().attachKind = test.attachKind;
        const std::vector<QueuedParticleQuad> quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        // Vertex 0 is the upper left corner, half a sprite away from the centre: 0.1 to the left
        // and 0.05 up.
        ExpectAt(quads[0].vertices[0], test.x - 0.1f, test.y + 0.05f, 0.5f);
    }
}

// The emitter lies 10 to the right of the origin, at (110, 50). The rectangle is left, right, top,
// bottom, and its right edge is exclusive: a limit of 100 gives 99, while a top of 60 lifts y from
// 50 to 60. A yaw of 64 turns the 10 units from +x to -y, giving (100, 40), and comes back as the
// heading.
TEST_F(ParticleDrawTest, TheScreenPlacementOfTheFirstEmitterStaysInsideItsRectangle)
{
    Runtime().origin = {100.0f, 50.0f, 0.0f, 1.0f};
    State().worldPosition[0] = 10.0f;
    // Particles in the world do not change where the emitter is.
    Definition().space = 1;
    struct Case
    {
        std::uint8_t yaw;
        std::int32_t rect[4];
        float x;
        float y;
        std::uint8_t heading;
    };
    const Case cases[] = {
        {0, {0, 1000, 0, 1000}, 110.0f, 50.0f, 0},
        {0, {0, 100, 60, 200}, 99.0f, 60.0f, 0},
        {64, {0, 1000, 0, 1000}, 100.0f, 40.0f, 64},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "yaw " << int{test.yaw} << ", right " << test.rect[1]);
        Runtime().angles[0] = test.yaw;
        Vector4 position;
        // Starting from 1 shows that all three angles are written, including the two that end up
        // 0.
        std::uint8_t angles[3] = {1, 1, 1};
        ASSERT_TRUE(data_.GetScreenPlacement(Runtime(), test.rect, position, angles));
        EXPECT_NEAR(position.x, test.x, 1e-3f);
        EXPECT_NEAR(position.y, test.y, 1e-3f);
        EXPECT_EQ(angles[0], test.heading);
        EXPECT_EQ(angles[1], 0);
        EXPECT_EQ(angles[2], 0);
        // The placement is computed with the shared matrix stack, so each push must have been
        // matched by a pop. A leftover matrix would shift whatever is drawn next.
        EXPECT_EQ(GetParticleMatrixDepth(), 0);
    }
    // Without emitters there is nothing to place, and the call reports that. The fixture's emitter
    // is put back afterwards, so the runtime ends with the list it started with.
    Runtime().emitters.clear();
    Vector4 position;
    std::uint8_t angles[3] = {};
    EXPECT_FALSE(data_.GetScreenPlacement(Runtime(), {0, 1, 0, 1}, position, angles));
    Runtime().emitters.push_back(state_);
}

// Kinds 2 and 7 keep the particle's depth of 0.5 and pass zOffset on in w, while kind 3 moves the
// quad itself to 0.7 and leaves w at 0. The last strip has a half width of 0.001, which is raised
// to 0.025 so that it does not vanish.
TEST_F(ParticleDrawTest, QuadKindsLieInTheirPlanesAndAStripKeepsItsLeastWidth)
{
    AddParticle(0.0f, 0.0f, 0.5f);
    Definition().zOffset = 0.2f;
    struct Case
    {
        std::int32_t kind;
        float spriteWidth;
        // Vertices 0 and 2 as offsets from the particle, and w.
        std::array<float, 6> corners;
        float w;
    };
    const Case cases[] = {
        // In the XY plane, with zOffset as its depth bias.
        {2, 0.2f, {-0.1f, 0.05f, 0.0f, 0.1f, -0.05f, 0.0f}, 0.2f},
        // Lifted by zOffset, without a depth bias.
        {3, 0.2f, {-0.1f, 0.05f, 0.2f, 0.1f, -0.05f, 0.2f}, 0.0f},
        // Widened along the camera's right axis by the half width.
        {7, 0.2f, {-0.1f, 0.05f, 0.0f, 0.1f, -0.05f, 0.0f}, 0.2f},
        // A tiny strip still 0.025 each side.
        {7, 0.002f, {-0.025f, 0.05f, 0.0f, 0.025f, -0.05f, 0.0f}, 0.2f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << test.kind << " width " << test.spriteWidth);
        Definition().particleType = test.kind;
        Definition().spriteWidth = test.spriteWidth;
        const std::vector<QueuedParticleQuad> quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        // Vertices 0 and 2 are opposite corners, so together they fix the position and size of the
        // quad.
        ExpectAt(quads[0].vertices[0], test.corners[0], test.corners[1], 0.5f + test.corners[2]);
        ExpectAt(quads[0].vertices[2], test.corners[3], test.corners[4], 0.5f + test.corners[5]);
        EXPECT_FLOAT_EQ(quads[0].vertices[0].w, test.w);
        EXPECT_EQ(quads[0].flags, R::kFlagAlphaBlend | R::kFlagFogAffected);
        EXPECT_EQ(quads[0].blendClass, R::BlendClassDepthBiased);
    }
}

// The direction of motion comes from the positions around the current age. At age 0 there is no
// earlier one and at age 4 no later one, so the single neighbour has to do for both sides. The
// expected corners are the same at all three ages apart from the shift along x.
TEST_F(ParticleDrawTest, AMotionAlignedBillboardMirrorsItsOnlyNeighbourAtEitherEndOfLife)
{
    Definition().particleType = 8;
    Definition().curveDriven = 1;
    // Bit 0x01 is clear here, in contrast to 0x1F, so the position curves count. The particle's
    // own x stays 0, and the drawn centre follows the table instead: 0.2 at age 2.
    Definition().flags = 0x1E;
    // Moving along +x, 0.1 a step, over a life of 4.
    Definition().curves.curves[0] = ParticleCurve::Table({0.0f, 0.1f, 0.2f, 0.3f, 0.4f});
    Definition().curves.fixedPairs[0] = true;
    Definition().curves.fixedPairs[1] = true;
    Definition().curves.fixedPairs[2] = true;
    Particle& particle = AddParticle(0.0f, 0.0f, 0.5f);
    // A life of 4 matches the table's five samples for ages 0 to 4, so the last age reads the last
    // sample.
    particle.life = 4;
    for (std::int16_t age : {0, 2, 4})
    {
        SCOPED_TRACE(testing::Message() << "age " << age);
        particle.age = age;
        const std::vector<QueuedParticleQuad> quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        // A quarter turn: the sprite's width runs along the motion.
        const float x = 0.1f * static_cast<float>(age);
        ExpectAt(quads[0].vertices[0], x + 0.05f, 0.1f, 0.5f);
        ExpectAt(quads[0].vertices[2], x - 0.05f, -0.1f, 0.5f);
    }
}

// Culling needs two conditions at once: the far end off the screen and the directions disagreeing.
// The four cases combine them, and only the one where both hold draws nothing.
TEST_F(ParticleDrawTest, AStreakOnTheScreenIsNeverCulledAndOneLeavingItIsWhenItsDirectionsDisagree)
{
    Definition().particleType = 6;
    struct Case
    {
        float x;
        float cameraYaw;
        std::size_t quads;
    };
    // The streak runs from the origin to the particle turned a quarter turn
    // (by its world heading from the emitter), so (0.5, 0) ends at (0, -0.5)
    // and (2.5, 0) off the screen.
    const Case cases[] = {
        {0.5f, 0.0f, 1},
        {0.5f, 64.0f, 1},
        {2.5f, 0.0f, 1},
        {2.5f, 64.0f, 0},
    };
    Particle& particle = AddParticle(0.0f, 0.0f, 0.5f);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.x << " at camera yaw " << test.cameraYaw);
        // One particle is moved from case to case, so each draw has a single streak to look at.
        particle.position[0] = test.x;
        SetCameraYaw(test.cameraYaw);
        const std::vector<QueuedParticleQuad> quads = Draw();
        ASSERT_EQ(quads.size(), test.quads);
        // A culled streak leaves no quad, so there are no vertices to read.
        if (test.quads == 0)
            continue;
        // The emitter's end at the origin, 0.1 wide; the far end 0.1 wide.
        ExpectAt(quads[0].vertices[0], -0.1f, 0.0f, 0.0f, 1e-3f);
        ExpectAt(quads[0].vertices[1], 0.1f, 0.0f, 0.0f, 1e-3f);
        ExpectAt(quads[0].vertices[2], 0.1f, -test.x, 0.5f, 1e-3f);
    }
}

TEST_F(ParticleDrawTest, TransparentParticlesAreSkippedAndOthersDrawnWithTheirMaskAndTint)
{
    // Bit 0x08 is clear, so the colour curves are used. Curves 12, 14, 16 and 18 give red 1, green
    // 0.5, blue 0.25 and alpha 1, which are different enough to tell the channels apart.
    Definition().flags = 0x17;
    Definition().curves.curves[12] = ParticleCurve::Constant(1.0f);
    Definition().curves.curves[14] = ParticleCurve::Constant(0.5f);
    Definition().curves.curves[16] = ParticleCurve::Constant(0.25f);
    Definition().curves.curves[18] = ParticleCurve::Constant(1.0f);
    for (int pair : {3, 4, 5, 6})
        Definition().curves.fixedPairs[static_cast<std::size_t>(pair)] = true;
    Particle& masked = AddParticle(0.0f, 0.0f, 0.5f);
    masked.maskColour = 0x00FFFFFFu;
    // The mask is written as alpha, red, green, blue, while the packed vertex colour has alpha,
    // blue, green, red. Alpha 0x80 is 128, halved by the tint to 64, which is 0x40 in the top byte
    // of the result.
    AddParticle(0.5f, 0.0f, 0.5f).maskColour = 0x80FF0000u;
    SetParticleTint({1.0f, 1.0f, 1.0f, 0.5f});
    const std::vector<QueuedParticleQuad> quads = Draw();
    ASSERT_EQ(quads.size(), 1u) << "the particle masked to alpha 0 is not drawn";
    // Red 255, green and blue masked out, alpha 128 x 0.5.
    EXPECT_EQ(quads[0].vertices[0].colour, 0x400000FFu);
    // The left edge at 0.5 - 0.1 = 0.4 shows that the quad belongs to the second particle.
    EXPECT_NEAR(quads[0].vertices[0].x, 0.4f, 1e-5f);
}

// Channels come in as 0 to 255 floats, are limited to that range and cut to whole numbers. For
// additive blending the colour is multiplied by alpha beforehand: 127.5 / 255 = 0.5 turns red 255
// into 127 (0x7F) and green 128 into 64 (0x40), with the packed alpha at full. With alpha 0 such a
// quad would add nothing, so it is dropped, whereas an alpha-blended one is still queued.
TEST_F(ParticleDrawTest, QuadsPackTheirColoursByBlendAndLimitEveryChannel)
{
    AddParticle(0.0f, 0.0f, 0.5f);
    struct Case
    {
        const char* name;
        bool alphaBlend;
        Vector4 colour;
        std::size_t quads;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {"alpha-blended, alpha 0", true, {255, 128, 0, 0}, 1, 0x000080FFu},
        {"additive, alpha 0", false, {255, 128, 0, 0}, 0, 0},
        {"additive, premultiplied", false, {255, 128, 0, 127.5f}, 1, 0xFF00407Fu},
        {"over 255 in every channel", true, {300, 256, 255.9f, 1000}, 1, 0xFFFFFFFFu},
        {"below 0", true, {-5, 10, 20, -1}, 1, 0x00140A00u},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // EmitParticleQuad is called directly here, without Draw, so the queue must be emptied by
        // hand for each case.
        renderer_.particleRenderer->Reset();
        Definition().alphaBlend = test.alphaBlend;
        // Corners and texture coordinates run in the same order: both start at (0, 0), go to (0,
        // 1), then (1, 0) and (1, 1). This differs from the order around the edge in which the
        // quads are compared above.
        const ParticleCorners corners = {ParticleCorner{0, 0, 0, 0.01f}, ParticleCorner{0, 1, 0, 0.01f},
                                         ParticleCorner{1, 0, 0, 0.01f}, ParticleCorner{1, 1, 0, 0.01f}};
        const ParticleUvs uvs = {0, 0, 0, 1, 1, 0, 1, 1};
        EmitParticleQuad(target_, {}, corners, test.colour, test.colour, uvs, Definition(), 0.0f);
        const auto& batches = renderer_.particleRenderer->GetDrawList();
        ASSERT_EQ(batches.size(), test.quads);
        if (test.quads == 0)
            continue;
        // A quad is stored as two triangles, so its batch yields six vertices.
        ParticleVertex vertices[6];
        batches[0]->CopyVertices(vertices, 0, 6);
        EXPECT_EQ(vertices[0].colour, test.packed);
        const std::uint8_t none[8] = {};
        EXPECT_EQ(std::memcmp(vertices[0].offsets, none, sizeof(none)), 0) << "no extrusion";
    }
}

// Full steps select a cell and ignore the sequence: frame 5 in four columns is column 1, row 1. A
// step of 0.5 scrolls instead: column 1 and sequence 3 give (1 + 3) * 0.5 / 4 = 0.5, with a width
// of 0.5 / 4 = 0.125. Sequence 7 would start at 1.0 and wraps to 0. Column counts of 0 or below
// act as 1, which avoids a division by zero; frame 3 is then row 3, and v is not wrapped.
TEST(ParticleTextureSelection, SheetsStepByCellOrScrollBySequenceAndSurviveNoCells)
{
    struct Case
    {
        const char* name;
        std::int32_t columns;
        std::int32_t rows;
        float stepU;
        float stepV;
        std::uint16_t frame;
        std::int16_t sequence;
        // ua, va, ub, vb.
        std::array<float, 4> rect;
    };
    const Case cases[] = {
        {"cell 5 of 4 x 2", 4, 2, 1.0f, 1.0f, 5, 3, {0.25f, 0.5f, 0.5f, 1.0f}},
        {"half a cell per sequence", 4, 1, 0.5f, 1.0f, 1, 3, {0.5f, 0.0f, 0.625f, 1.0f}},
        {"scrolled past the end wraps", 4, 1, 0.5f, 1.0f, 1, 7, {0.0f, 0.0f, 0.125f, 1.0f}},
        {"no columns or rows", 0, 0, 1.0f, 1.0f, 3, 0, {0.0f, 3.0f, 1.0f, 4.0f}},
        {"negative columns as one", -2, 1, 0.5f, 1.0f, 1, 1, {0.5f, 1.0f, 1.0f, 2.0f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ModelEmitterData definition;
        definition.sheetColumns = test.columns;
        definition.sheetRows = test.rows;
        definition.sheetStepU = test.stepU;
        definition.sheetStepV = test.stepV;
        ParticleUvs uvs = {};
        EXPECT_FALSE(SelectParticleTexture(SheetParticle(test.frame, test.sequence), 1, definition, uvs));
        // Spreads the rectangle over the four corners: left top, left bottom, right top, right
        // bottom.
        const auto [ua, va, ub, vb] = test.rect;
        const ParticleUvs expected = {ua, va, ua, vb, ub, va, ub, vb};
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(uvs[i], expected[i]) << i;
    }
}

// A rotation reassigns the corners without computing new values. Rotation 1 gives c1, c3, c0, c2,
// rotation 2 reverses the order and rotation 3 gives c2, c0, c3, c1. Rotation 4 looks the same as
// 0. The flip exchanges the left pair with the right pair.
TEST(ParticleTextureSelection, FlipsAndQuarterTurnsMoveWholeCorners)
{
    // c0 = (0, 0), c1 = (0, 1), c2 = (1, 0), c3 = (1, 1) before turning.
    struct Case
    {
        std::int32_t rotation;
        bool flipU;
        ParticleUvs uvs;
    };
    const Case cases[] = {
        {0, false, {0, 0, 0, 1, 1, 0, 1, 1}},
        {1, false, {0, 1, 1, 1, 0, 0, 1, 0}},
        {2, false, {1, 1, 1, 0, 0, 1, 0, 0}},
        {3, false, {1, 0, 0, 0, 1, 1, 0, 1}},
        {4, false, {0, 0, 0, 1, 1, 0, 1, 1}},
        {0, true, {1, 0, 1, 1, 0, 0, 0, 1}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "rotation " << test.rotation << (test.flipU ? " flipped" : ""));
        ModelEmitterData definition;
        definition.sheetStepV = 1.0f;
        definition.uvRotation = test.rotation;
        definition.flipU = test.flipU;
        ParticleUvs uvs = {};
        SelectParticleTexture(SheetParticle(0, 0), 1, definition, uvs);
        // An exact comparison works here, because the values are whole corners that have only
        // changed places.
        EXPECT_EQ(uvs, test.uvs);
    }
}

// With more than one texture the frame goes to choosing a texture, so it must not pick a sheet
// cell as well, even though four columns are set. Frame 4 lies past the three textures and still
// gives the full 0 to 1 range.
TEST(ParticleTextureSelection, SeveralTexturesGoByFrameAndTheUvRectangleByMode)
{
    ModelEmitterData definition;
    // The holders stay empty, since the coordinates depend on how many textures there are and not
    // on their content.
    definition.textures.resize(3);
    definition.uvRect[0] = 0.25f;
    definition.uvRect[1] = 0.5f;
    definition.uvRect[2] = 0.75f;
    definition.uvRect[3] = 1.0f;
    definition.sheetColumns = 4;
    ParticleUvs uvs = {};
    SelectParticleTexture(SheetParticle(4, 0), 1, definition, uvs);
    EXPECT_EQ(uvs, (ParticleUvs{0, 0, 0, 1, 1, 0, 1, 1})) << "the whole texture, not a sheet cell";
    // The same definition is used again with one change, which shows that UV mode 1 takes the
    // rectangle even when several textures are present.
    definition.uvMode = 1;
    SelectParticleTexture(SheetParticle(4, 0), 1, definition, uvs);
    EXPECT_EQ(uvs, (ParticleUvs{0.25f, 0.5f, 0.25f, 1.0f, 0.75f, 0.5f, 0.75f, 1.0f}));
}
} // namespace

/*
 * Checks where new particles and emitters are put: on the emitter's shape, in the chosen space,
 * and relative to the owner, its parent's locators or a parent emitter. ShapeParts builds a
 * definition, StartOwned turns it into a runtime with one emitter in a fixed pose, and the tests
 * spawn or place from there. Broad coverage comes from comparing exact text dumps with a golden
 * table; the other tests pin single rules such as angle wrapping and the number of random draws.
 * Angles count 256 units to a full turn.
 */
#include "support/ParticleRuntimeFixture.h"

#include "ParticlePlacementGolden.h"

#include "particles/BoxFaceTable.h"
#include "particles/Particle.h"
#include "particles/ParticleAssets.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleShapeSample.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
using Table = std::array<std::int16_t, 6>;

Table FaceTable(float a, float b, float c, std::int32_t mask)
{
    Table table{};
    ComputeBoxFaceTable(table.data(), a, b, c, mask);
    return table;
}

// A pair is a base curve followed by its range curve, so pair 7 lives in curves 14 and 15. The
// pair counts as fixed only when the range is zero, since otherwise values still vary between
// particles.
void SetPair(ParticleEmitterData::Fields& emitter, std::size_t pair, float base, float range)
{
    emitter.curves.curves[2 * pair] = ParticleCurve::Constant(base);
    emitter.curves.curves[2 * pair + 1] = ParticleCurve::Constant(range);
    emitter.curves.fixedPairs[pair] = range == 0.0f;
}

// An emitter of the shape with spread in its sizes and directions.
EffectParts ShapeParts(std::int32_t kind, std::int32_t space, std::int32_t attachKind, bool curveDriven)
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.kind = kind;
    parts.emitter.attachKind = attachKind;
    parts.emitter.locatorNames = {String("NOSE")};
    parts.emitter.radius = 1.5f;
    // All six face bits are set, so no side of a box is left out.
    parts.emitter.boxFaceMask = 63;
    parts.emitter.separateRandom[3] = true;
    SetPair(parts.emitter, 7, 2.0f, 1.0f);
    SetPair(parts.emitter, 15, 2.0f, 0.5f);
    SetPair(parts.emitter, 16, 1.0f, 0.5f);
    SetPair(parts.emitter, 17, 1.0f, 0.0f);
    SetPair(parts.emitter, 18, 0.0f, 0.0f);
    SetPair(parts.emitter, 19, 256.0f, 0.0f);
    SetPair(parts.emitter, 20, -10.0f, 0.0f);
    SetPair(parts.emitter, 21, 30.0f, 0.0f);
    parts.particle.space = space;
    parts.particle.curveDriven = curveDriven ? 1 : 0;
    parts.particle.speedFactor = 15.0f;
    return parts;
}

std::string PlacementHex(float value)
{
    char text[32];
    // Hexadecimal notation writes a float without rounding, so the golden comparison is exact to
    // the last bit.
    std::snprintf(text, sizeof text, "%a ", static_cast<double>(value));
    return text;
}

// The order of the values and the closing separator are part of the golden strings; changing
// either invalidates the whole table. The matrix adds its three rotation rows only, and only for
// particles that have one.
std::string DescribeParticle(const Particle& particle)
{
    std::string text;
    for (float v : particle.position)
        text += PlacementHex(v);
    for (float v : particle.angles)
        text += PlacementHex(v);
    for (float v : particle.velocity)
        text += PlacementHex(v);
    if (particle.hasMatrix != 0)
        for (int row = 0; row < 3; ++row)
            for (float v : {particle.matrix->rows[row].x, particle.matrix->rows[row].y, particle.matrix->rows[row].z})
                text += PlacementHex(v);
    return text + "| ";
}

class PlacementAssets final : public ParticleAssets
{
public:
    ParticleMaskPoints mask;
    std::span<ParticleModel* const> ModelsOf(const ModelEmitterData&) const override { return {}; }
    // Hands the same mask to whichever emitter asks, so a test can resize it between runs.
    const ParticleMaskPoints* MaskOf(const ParticleEmitterData&) const override { return &mask; }
};

// The owner hangs on a model with a "NOSE" and a "CENTER" locator; the
// owner is turned a quarter about z.
class ParticlePlacement : public ParticleRuntimeTest
{
protected:
    void SetUp() override
    {
        ParticleRuntimeTest::SetUp();
        model_.locators = {{"NOSE", 3}, {"CENTER", 5}};
        model_.bones = {{3, TranslationMatrix(0.0f, 4.0f, 1.0f)}, {5, TranslationMatrix(0.0f, 0.0f, 2.0f)}};
        model_.world = TranslationMatrix(50.0f, 60.0f, 5.0f);
        owner_.type = FakeSceneObject::kVisualEffectObject;
        owner_.world = IdentityMatrix();
        owner_.world.rows[0] = {0.0f, 1.0f, 0.0f, 0.0f};
        owner_.world.rows[1] = {-1.0f, 0.0f, 0.0f, 0.0f};
        owner_.world.rows[3] = {100.0f, 200.0f, 30.0f, 1.0f};
        owner_.parent = &model_;
    }

    // Overwrites runtime_ without deleting the earlier one, so a test that starts several must
    // call TearDown() between them. The framework calls TearDown() once more after the test body,
    // and SetUp() isn't repeated in between, so changes to owner_ and model_ carry over to the
    // next round.
    EmitterState& StartOwned(const EffectParts& parts)
    {
        data_ = WriteAndRead(parts);
        runtime_ = new ParticleEffectRuntime;
        runtime_->effectData.Assign(data_.get());
        runtime_->owner = &owner_;
        runtime_->angles[0] = 10;
        runtime_->angles[1] = 20;
        auto* state = new EmitterState;
        runtime_->emitters.push_back(state);
        runtime_->InitEmitterState(*state, 0, nullptr, 0, 0);
        const float position[3] = {1.0f, 2.0f, 3.0f};
        const float angles[3] = {16.0f, 8.0f, 4.0f};
        // Set after the initialisation, so that the tests work from this pose whatever the
        // initialisation chose.
        std::copy(position, position + 3, state->worldPosition);
        std::copy(angles, angles + 3, state->worldAngles);
        return *state;
    }

    FakeSceneObject model_;
    FakeSceneObject owner_;
};
} // namespace

// The table holds running totals of the faces' shares of 32767, so a random draw can be looked up
// in it. For a 2 by 1 by 1 box the faces have areas 2, 2, 2, 1, 2 and 1, in all 10. An area of 2
// adds 6553 and an area of 1 adds 3276, both cut to whole numbers. The sum would end at 32764, so
// the last entry is raised to 32767 to leave no draw without a face.
TEST(BoxFaceTable, SharesFacesByAreaAndEndsAtTheWhole)
{
    struct Case
    {
        float a, b, c;
        std::int32_t mask;
        Table table;
    };
    const Case cases[] = {
        {2, 1, 1, 63, {6553, 13106, 19659, 22935, 29488, 32767}},
        {2, 1, 0, 3, {0x3FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}},
        {2, 1, 0, 2, {0, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}},
        // Flat, with only side faces: by edge length.
        {2, 1, 0, 0x3C, {0, 0, 10922, 16383, 27305, 32767}},
        {0, 1, 1, 0x28, {0, 0, 0, 0x3FFF, 0x3FFF, 0x7FFF}},
        // Some faces of a solid box share by area.
        {2, 1, 1, 0x05, {16383, 16383, 32766, 32766, 32766, 32767}},
        {2, 1, 1, 0, {0, 0, 0, 0, 0, 32767}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaceTable(c.a, c.b, c.c, c.mask), c.table) << c.a << " " << c.b << " " << c.c << " " << c.mask;
}

TEST(ParticleShape, LargestDrawGivesThePoleNotNaN)
{
    // The largest draw must give a full quarter turn, 64 of 256. A NaN would fail here because it
    // equals nothing, itself included.
    EXPECT_EQ(HemispherePitch256(32767), 64.0f);
    EXPECT_EQ(HemispherePitch256(0), 0.0f);
}

TEST_F(ParticlePlacement, GoldenListsOfEveryShapeAndFrame)
{
    struct Frame
    {
        std::int32_t space, attachKind;
    };
    // The position in this list is part of the golden index: with 4 kinds and 5 frames, the
    // curve-driven run of kind 2 in the third frame is entry 20 + 10 + 2 = 32. Adding or moving a
    // frame shifts the entries after it.
    const Frame frames[] = {{0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 2}};
    std::size_t index = 0;
    for (bool curveDriven : {false, true})
        for (std::int32_t kind = 0; kind < 4; ++kind)
            for (const Frame& frame : frames)
            {
                EmitterState& state = StartOwned(ShapeParts(kind, frame.space, frame.attachKind, curveDriven));
                for (int i = 0; i < 3; ++i)
                    ASSERT_TRUE(runtime_->SpawnParticle(state));
                std::string actual;
                for (const Particle& p : state.particles)
                    actual += DescribeParticle(p);
                // Stops before reading past the table when the loops outgrow it.
                ASSERT_LT(index, std::size(kPlacementGolden));
                EXPECT_EQ(actual, kPlacementGolden[index])
                    << "shape " << kind << " space " << frame.space << " attach " << frame.attachKind
                    << (curveDriven ? " curve-driven" : " moving");
                ++index;
                TearDown();
            }
}

TEST_F(ParticlePlacement, YawTurnsHalfAndWrapsOnlyAboveAFullTurn)
{
    // Half a turn is 128 units. 200 + 128 = 328 is above 256 and wraps to 72, while 128 + 128 is
    // exactly 256 and is kept.
    for (auto [yaw, expected] : {std::pair{200.0f, 72.0f}, std::pair{128.0f, 256.0f}})
    {
        EffectParts parts = ShapeParts(0, 0, 0, false);
        // Pairs 18 and 19 get the same value and no range, so the random draw can't spread the
        // yaw.
        SetPair(parts.emitter, 18, yaw, 0.0f);
        SetPair(parts.emitter, 19, yaw, 0.0f);
        SetPair(parts.emitter, 20, 0.0f, 0.0f);
        SetPair(parts.emitter, 21, 0.0f, 0.0f);
        EmitterState& state = StartOwned(parts);
        ASSERT_TRUE(runtime_->SpawnParticle(state));
        EXPECT_EQ(state.particles.Front().angles[0], expected) << yaw;
        EXPECT_EQ(state.particles.Front().angles[1], 64.0f) << yaw;
        TearDown();
    }
}

TEST_F(ParticlePlacement, LargeMasksTakeTwoDrawsPerIndex)
{
    // Declared outside the loop because the runtime keeps a pointer to it until TearDown().
    PlacementAssets assets;
    assets.mask.width = 1000;
    assets.mask.height = 1000;
    for (std::size_t points : {std::size_t{1}, std::size_t{200000}})
    {
        // The points are identical, so the position doesn't depend on which index is drawn and
        // only the number of draws differs.
        assets.mask.points.assign(points, {500, 250});
        EffectParts parts = ShapeParts(2, 0, 0, false);
        SetPair(parts.emitter, 15, 4.0f, 0.0f);
        SetPair(parts.emitter, 16, 2.0f, 0.0f);
        EmitterState& state = StartOwned(parts);
        runtime_->assets = &assets;
        Particle particle;
        std::int32_t expected = state.seed;
        // A single draw reaches no further than 32767, too few to address 200000 points.
        const std::int32_t draws = points > 32767 ? 2 : 1;
        for (std::int32_t i = 0; i < draws; ++i)
            NextRandomFrom(expected);
        // Called directly instead of through SpawnParticle, so the seed moves only by the draws of
        // the placement. Equal seeds then prove the exact count.
        runtime_->PlaceParticle(state, particle, *state.emitter, *state.particleDef);
        EXPECT_EQ(state.seed, expected) << points;
        EXPECT_EQ(particle.position[0], 0.0f);
        // Column 500 of 1000 is the middle, so x is 0. Row 250 lies a quarter of the height from
        // the middle, and with a height of 2 that is 0.5, towards positive y for low rows.
        EXPECT_EQ(particle.position[1], 0.5f);
        TearDown();
    }
}

TEST_F(ParticlePlacement, GroundedWorldParticlesOfOwnerEmittersSitOnTheGround)
{
    EffectParts parts = ShapeParts(3, 1, 1, false);
    parts.particle.onGround = true;
    EmitterState& state = StartOwned(parts);
    // Far above the expected 0.1, so a height taken from the emitter would show.
    state.worldPosition[2] = 50.0f;
    ASSERT_TRUE(runtime_->SpawnParticle(state));
    EXPECT_FLOAT_EQ(state.particles.Front().position[2], 0.1f);
}

TEST_F(ParticlePlacement, ShapelessEmittersStartParticlesStill)
{
    // Kind 7 is outside the four shapes of the golden test, so no shape sets a position or
    // direction.
    EffectParts parts = ShapeParts(7, 1, 0, false);
    parts.particle.constantVelocity[2] = 3.0f;
    EmitterState& state = StartOwned(parts);
    ASSERT_TRUE(runtime_->SpawnParticle(state));
    const Particle& particle = state.particles.Front();
    EXPECT_EQ(particle.position[0], 0.0f);
    EXPECT_EQ(particle.angles[1], 0.0f);
    EXPECT_EQ(particle.velocity[0], 0.0f);
    // The constant velocity is still applied, scaled to a thirtieth: 3 becomes 0.1.
    EXPECT_FLOAT_EQ(particle.velocity[2], 0.1f);
}

TEST_F(ParticlePlacement, LocatorsResolveOnTheOwnersParent)
{
    EffectParts parts = ShapeParts(3, 2, 2, false);
    struct Case
    {
        const char* name;
        bool loaded;
        std::int32_t locator;
        bool center;
    };
    // The lower-case "center" must still find "CENTER" and also set the centre flag. An unknown
    // name and a skeleton that isn't loaded both end in -1.
    for (const Case& c : {Case{"NOSE", true, 3, false}, Case{"center", true, 5, true}, Case{"TAIL", true, -1, false},
                          Case{"NOSE", false, -1, false}})
    {
        parts.emitter.locatorNames = {String(c.name)};
        model_.skeletonLoaded = c.loaded;
        EmitterState& state = StartOwned(parts);
        EXPECT_EQ(state.locatorId, c.locator) << c.name;
        EXPECT_EQ((state.flags & EmitterState::kCenterLocator) != 0, c.center) << c.name;
        TearDown();
    }

    // The locator's world matrix times the model's gives the origin.
    model_.skeletonLoaded = true;
    parts.emitter.locatorNames = {String("NOSE")};
    EmitterState& state = StartOwned(parts);
    Vector4 origin;
    std::uint8_t angles[3];
    runtime_->GetEmitterOrigin(state, origin, angles);
    // The model stands at (50, 60, 5) and the bone at (0, 4, 1), so the origin is (50, 64, 6).
    EXPECT_EQ(origin.x, 50.0f);
    EXPECT_EQ(origin.y, 64.0f);
    EXPECT_EQ(origin.z, 6.0f);
    EXPECT_EQ(angles[0], 10);
    EXPECT_EQ(runtime_->GetLocatorOffset(state).y, 4.0f);

    // Without a parent the owner's translation is the origin.
    owner_.parent = nullptr;
    runtime_->GetEmitterOrigin(state, origin, angles);
    EXPECT_EQ(origin.x, 100.0f);
    EXPECT_EQ(origin.z, 30.0f);
    EXPECT_EQ(runtime_->GetLocatorOffset(state).y, 0.0f);
}

TEST_F(ParticlePlacement, StartedEmittersLookAlongTheirDirection)
{
    EffectParts parts = ShapeParts(3, 0, 1, false);
    EmitterState& state = StartOwned(parts);
    const Vector4 point = {5.0f, 6.0f, 7.0f, 1.0f};
    const Vector4 along = {1.0f, 0.0f, 0.0f, 0.0f};
    runtime_->PlaceStartedEmitter(state, point, &along);
    EXPECT_NE(state.flags & EmitterState::kStartedExplicitly, 0);
    EXPECT_EQ(state.worldPosition[0], 5.0f);
    EXPECT_EQ(state.worldPosition[2], 7.0f);
    // Looking along positive x is 192, three quarters of a turn.
    EXPECT_FLOAT_EQ(state.worldAngles[0], 192.0f);
    EXPECT_FLOAT_EQ(state.worldAngles[1], 0.0f);

    // No rotation looks straight up or along nothing: the owner's is taken.
    for (const Vector4& direction : {Vector4{0.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, 0.0f, -2.0f, 0.0f}})
    {
        runtime_->PlaceStartedEmitter(state, point, &direction);
        ASSERT_TRUE(state.matrix);
        EXPECT_EQ(state.matrix->rows[0].y, 1.0f);
        // Only the owner's rotation is taken; its translation of 100 must not come along.
        EXPECT_EQ(state.matrix->rows[3].x, 0.0f);
        EXPECT_EQ(state.worldAngles[0], 10.0f);
        EXPECT_FALSE(std::isnan(state.worldAngles[1]));
    }
}

TEST_F(ParticlePlacement, ChildEmittersStartOnTheirParentsShape)
{
    EffectParts parts = ShapeParts(1, 0, 1, false);
    parts.emitter.spawnFlags = 1;
    parts.emitter.emitterLift = true;
    EmitterState& parent = StartOwned(parts);
    auto* child = new EmitterState;
    // The list holds pointers, so growing it leaves the reference to the parent valid.
    runtime_->emitters.push_back(child);
    runtime_->InitEmitterState(*child, 0, &parent, 77, 0);
    EXPECT_NE(child->flags & EmitterState::kStartedExplicitly, 0);

    const std::int32_t seedBefore = parent.seed;
    runtime_->PlaceChildEmitter(*child, parent);
    // The spot on the shape is drawn with the parent's random seed, so placing a child changes
    // what the parent draws next.
    EXPECT_NE(parent.seed, seedBefore);
    ASSERT_TRUE(child->matrix);
    // On the box around the parent, lifted by the ground rule.
    EXPECT_NEAR(child->localPosition[0], 1.0f, 1.5f);
    EXPECT_GE(child->localPosition[2], 3.0f - 0.01f);
    EXPECT_FLOAT_EQ(child->worldPosition[2], child->localPosition[2] + 0.1f);
}

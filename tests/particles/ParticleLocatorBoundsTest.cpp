/*
 * Checks how an emitter takes the frame of a named locator on the model its owner hangs from, and
 * where an effect's bounding box comes from. The fixture wires a fake owner to a fake model; Play
 * writes the given parts, reads them back and starts a runtime on the result, which the tests then
 * hand to the attach and bounds functions. Attached frames are read from the shared particle
 * matrix stack, so a successful attach has to be paired with a pop.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleEffectBounds.h"
#include "particles/ParticleLocators.h"
#include "particles/ParticleMatrixStack.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

namespace
{
// Compares exactly, without a tolerance. Columns are reached by stepping on from x, so a row must
// keep its four floats side by side.
bool SameMatrix(const Matrix4& a, const Matrix4& b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if ((&a.rows[row].x)[column] != (&b.rows[row].x)[column])
                return false;
    return true;
}

class ParticleLocatorBoundsTest : public ParticleStateTest
{
protected:
    void SetUp() override
    {
        ParticleStateTest::SetUp();
        owner_.parent = &model_;
        // FOOT gets an id but no bone below, which makes it a locator that is known by name yet
        // has no frame.
        model_.locators = {{"HAND", 3}, {"CENTER", 7}, {"FOOT", 9}};
        hand_ = IdentityMatrix();
        // A quarter turn about z plus a translation, so the whole frame and the translation alone
        // are different matrices.
        hand_.rows[0] = {0.0f, 1.0f, 0.0f, 0.0f};
        hand_.rows[1] = {-1.0f, 0.0f, 0.0f, 0.0f};
        hand_.rows[3] = {1.0f, 2.0f, 3.0f, 1.0f};
        model_.bones = {{3, hand_}, {7, TranslationMatrix(10.0f, 0.0f, 0.0f)}};
    }

    void TearDown() override { delete runtime_; }

    ParticleEffectRuntime& Play(const EffectParts& parts)
    {
        // The old runtime goes before data_ is replaced, because it was initialised from that
        // data. References from an earlier Play are dead after this.
        delete runtime_;
        data_ = WriteAndRead(parts);
        runtime_ = new ParticleEffectRuntime;
        runtime_->Init(&owner_, data_.get());
        return *runtime_;
    }

    FakeSceneObject owner_;
    FakeSceneObject model_;
    Matrix4 hand_;
    std::unique_ptr<ParticleEffectData> data_;
    ParticleEffectRuntime* runtime_ = nullptr;
};

TEST_F(ParticleLocatorBoundsTest, AttachmentTakesTheLocatorFrameByKind)
{
    Matrix4 handTranslationOnly = TranslationMatrix(1.0f, 2.0f, 3.0f);
    // The bone of CENTER sits at x = 10, yet 20 is expected: with kind 2 this locator's
    // translation counts twice.
    Matrix4 doubledCenter = TranslationMatrix(20.0f, 0.0f, 0.0f);
    struct Case
    {
        const char* locator;
        std::int32_t attachKind;
        bool pushed;
        const Matrix4* expected;
    };
    const Matrix4 identity = IdentityMatrix();
    const Case cases[] = {
        {"HAND", 2, true, &hand_},
        {"HAND", 3, true, &handTranslationOnly},
        // A locator the model has no bone for leaves the effect's frame.
        {"FOOT", 2, false, &identity},
        {"NOWHERE", 2, false, &identity},
        {"HAND", 1, false, &identity},
        {"CENTER", 2, true, &doubledCenter},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.locator << " kind " << c.attachKind);
        EffectParts parts = PointEmitterParts();
        parts.emitter.attachKind = c.attachKind;
        parts.emitter.locatorNames = {String(c.locator)};
        ParticleEffectRuntime& runtime = Play(parts);
        ASSERT_EQ(runtime.emitters.size(), 1u);
        // With the identity on top, whatever is there after the call is the locator's contribution
        // alone.
        GetParticleMatrix() = IdentityMatrix();
        const int depth = GetParticleMatrixDepth();
        EXPECT_EQ(AttachToLocator(runtime, *runtime.emitters[0]), c.pushed);
        EXPECT_TRUE(SameMatrix(GetParticleMatrix(), *c.expected));
        EXPECT_EQ(GetParticleMatrixDepth(), depth + (c.pushed ? 1 : 0));
        if (c.pushed)
            PopParticleMatrix();
    }
}

TEST_F(ParticleLocatorBoundsTest, EffectAttachedToSeveralLocatorsGetsOneEmitterEach)
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.attachKind = 3;
    // FOOT has no bone but still gets its emitter, hence three.
    parts.emitter.locatorNames = {String("HAND"), String("CENTER"), String("FOOT")};
    ParticleEffectRuntime& runtime = Play(parts);
    ASSERT_EQ(runtime.emitters.size(), 3u);
    EXPECT_EQ(runtime.emitters[0]->locatorId, 3);
    EXPECT_EQ(runtime.emitters[1]->locatorId, 7);
}

TEST_F(ParticleLocatorBoundsTest, BoundsComeFromStreaksOrMeasuredParticlesOnly)
{
    EffectParts parts = PointEmitterParts();
    // Curves 12 and 13 make up pair 6; the fixed value 6 yields the six live particles expected
    // after one step.
    parts.emitter.curves.curves[12] = ParticleCurve::Constant(6.0f);
    parts.emitter.curves.fixedPairs[6] = true;
    parts.emitter.radius = 3.0f;
    parts.particle.space = 1;
    ParticleEffectRuntime& runtime = Play(parts);
    runtime.Step(1);
    ASSERT_EQ(runtime.emitters[0]->liveCount, 6);

    Vector4 boxMin, boxMax;
    // Starts out true so that the refused call has to write false.
    bool measured = true;
    EXPECT_FALSE(GetEffectBounds(runtime, {}, boxMin, boxMax, measured));
    EXPECT_FALSE(measured);

    runtime.SetDynamicBounds(true);
    ASSERT_TRUE(GetEffectBounds(runtime, {}, boxMin, boxMax, measured));
    EXPECT_TRUE(measured);
    // The oldest sets the height; the samples only widen x and y.
    const ParticleList& particles = runtime.emitters[0]->particles;
    const Particle& head = particles.Front();
    EXPECT_EQ(boxMin.z, head.position[2]);
    EXPECT_EQ(boxMax.z, head.position[2]);
    for (const Particle* p : {&particles.Front(), &particles.Back()})
        for (int axis = 0; axis < 2; ++axis)
        {
            EXPECT_LE((&boxMin.x)[axis], p->position[axis]);
            EXPECT_GE((&boxMax.x)[axis], p->position[axis]);
        }

    parts.particle.particleType = 6;
    // Deletes the first runtime, so runtime, particles and head must not be used below.
    ParticleEffectRuntime& streaks = Play(parts);
    streaks.offset = {4.0f, -1.0f, 2.0f, 0.0f};
    // The box spans the offset and the given point: (4, -1, 2) and (1, 3, -2) give a lower corner
    // of (1, -1, -2) and an upper y of 3. No step has run, so this needs no particles.
    ASSERT_TRUE(GetEffectBounds(streaks, {1.0f, 3.0f, -2.0f, 1.0f}, boxMin, boxMax, measured));
    EXPECT_FALSE(measured);
    EXPECT_EQ(boxMin.x, 1.0f);
    EXPECT_EQ(boxMin.y, -1.0f);
    EXPECT_EQ(boxMax.y, 3.0f);
    EXPECT_EQ(boxMin.z, -2.0f);
    EXPECT_EQ(boxMax.w, 1.0f);
}

TEST(ParticleDefinitionBoundsTest, DefaultBoxKeepsTheFourthComponents)
{
    Vector4 boxMin{1.0f, 1.0f, 1.0f, 7.0f}, boxMax{2.0f, 2.0f, 2.0f, 8.0f};
    ParticleEffectData::InitDefaultBounds(boxMin, boxMax);
    EXPECT_EQ(boxMin.x, -5.0f);
    EXPECT_EQ(boxMin.z, 0.0f);
    EXPECT_EQ(boxMax.z, 10.0f);
    EXPECT_EQ(boxMin.w, 7.0f);
    EXPECT_EQ(boxMax.w, 8.0f);
}
} // namespace

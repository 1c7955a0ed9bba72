/*
 * Checks that a model particle moves, scales and animates the model assigned to it, and leaves
 * that model alone when the particle can't be seen. A fake model records what is set on it and a
 * fake asset source hands it to the runtime. The tests spawn one particle, overwrite its state by
 * hand and then call the placement function directly or run the whole model pass. Both routes must
 * leave the matrix stack at the depth they found it.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleAssets.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleModelPlacement.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class FakeParticleModel final : public ParticleModel
{
public:
    bool HasAnimation() const override { return span >= 0; }
    bool HasModelResource() const override { return true; }
    void WaitModelLoaded() override {}
    void WaitAnimationLoaded() override {}
    void Update() override {}
    std::int32_t AnimationFrameSpan() const override { return span; }
    bool HasAnimationTime() const override { return true; }
    float AnimationTime() const override { return time; }
    bool HasPendingReset() const override { return pendingReset; }
    // Setting the time also clears the pending reset, and the counter tells a repeated set to the
    // same value from no set at all.
    void SetAnimationTime(float value) override
    {
        time = value;
        pendingReset = false;
        ++timeChanges;
    }
    void SetLocalMatrix(const Matrix4& matrix) override { local = matrix; }
    void SetActive() override { active = true; }

    std::int32_t span = 10;
    float time = 0.0f;
    bool pendingReset = false;
    int timeChanges = 0;
    // Starts away from the origin, so that a placement is told from an untouched matrix.
    Matrix4 local = TranslationMatrix(-1.0f, -1.0f, -1.0f);
    bool active = false;
};

class FakeAssets final : public ParticleAssets
{
public:
    // The span covers the one pointer member itself, so it stays valid as long as this object does
    // and follows later changes of model.
    std::span<ParticleModel* const> ModelsOf(const ModelEmitterData&) const override { return {&model, 1}; }
    const ParticleMaskPoints* MaskOf(const ParticleEmitterData&) const override { return nullptr; }

    ParticleModel* model = nullptr;
};

class ParticleModelPlacementTest : public ParticleRuntimeTest
{
protected:
    Particle& Spawned(const EffectParts& parts)
    {
        EmitterState& state = Start(parts);
        assets_.model = &model_;
        // The assets must be in place before the spawn and outlive the runtime's use of them,
        // which is why the fixture holds them.
        runtime_->assets = &assets_;
        runtime_->SpawnParticle(state);
        return state.particles.Front();
    }

    FakeParticleModel model_;
    FakeAssets assets_;
};

EffectParts ModelParts(float alpha)
{
    EffectParts parts = PointEmitterParts();
    parts.particle.particleType = 0;
    parts.particle.flags = 0x13; // no position or rotation curves, colour curves kept
    // Curve 18 is the base of pair 9 and carries the alpha; marking the pair fixed makes it
    // constant over the particle's life.
    parts.particle.curves.curves[18] = ParticleCurve::Constant(alpha);
    parts.particle.curves.fixedPairs[9] = true;
    return parts;
}

TEST_F(ParticleModelPlacementTest, TransparentParticleLeavesItsModelAlone)
{
    Particle& particle = Spawned(ModelParts(0.0f));
    // A copy, since the comparison below needs the value from before the call.
    const Matrix4 before = model_.local;
    EXPECT_FALSE(PlaceModelParticle(*runtime_, *runtime_->emitters[0], particle, *runtime_->emitters[0]->particleDef));
    EXPECT_EQ(model_.local.rows[3].x, before.rows[3].x);
    EXPECT_FALSE(model_.active);
    EXPECT_EQ(model_.timeChanges, 0);
}

TEST_F(ParticleModelPlacementTest, VisibleParticlePlacesAndAnimatesItsModel)
{
    EffectParts parts = ModelParts(1.0f);
    parts.particle.flags |= 0x4; // sizes from the particle alone
    Particle& particle = Spawned(parts);
    particle.position[0] = 3.0f;
    particle.position[1] = 4.0f;
    particle.position[2] = 5.0f;
    particle.size = 2.0f;
    // The animation spans 10 frames, so age 13 from frame 0 wraps to time 3.
    particle.age = 13;
    particle.frame = 0;
    GetParticleMatrix() = IdentityMatrix();
    ASSERT_TRUE(PlaceModelParticle(*runtime_, *runtime_->emitters[0], particle, *runtime_->emitters[0]->particleDef));
    EXPECT_TRUE(model_.active);
    EXPECT_EQ(model_.time, 3.0f);
    EXPECT_EQ(model_.local.rows[3].x, 3.0f);
    EXPECT_EQ(model_.local.rows[3].y, 4.0f);
    EXPECT_EQ(model_.local.rows[3].z, 5.0f);
    // The length of a matrix row is the scale, here the particle's size of 2.
    EXPECT_FLOAT_EQ(std::sqrt(Dot3(model_.local.rows[0], model_.local.rows[0])), 2.0f);
    EXPECT_EQ(GetParticleMatrixDepth(), 0);
}
// A model already at the particle's time is left alone unless its
// animation waits to be reset.
TEST_F(ParticleModelPlacementTest, AModelAtTheParticlesTimeIsSetOnlyWhenItsResetIsPending)
{
    Particle& particle = Spawned(ModelParts(1.0f));
    particle.age = 3;
    particle.frame = 0;
    // Age 3 from frame 0 already gives time 3, so the first call has nothing to change.
    model_.time = 3.0f;
    const ModelEmitterData& definition = *runtime_->emitters[0]->particleDef;
    ASSERT_TRUE(PlaceModelParticle(*runtime_, *runtime_->emitters[0], particle, definition));
    EXPECT_EQ(model_.timeChanges, 0);
    model_.pendingReset = true;
    ASSERT_TRUE(PlaceModelParticle(*runtime_, *runtime_->emitters[0], particle, definition));
    EXPECT_EQ(model_.timeChanges, 1);
    EXPECT_FALSE(model_.pendingReset);
}

TEST_F(ParticleModelPlacementTest, TheModelPassPlacesModelParticlesInTheEffectsFrame)
{
    EffectParts parts = ModelParts(1.0f);
    parts.particle.flags |= 0x4;
    Particle& particle = Spawned(parts);
    particle.position[0] = 3.0f;
    particle.position[1] = 4.0f;
    particle.position[2] = 5.0f;
    particle.size = 1.0f;
    EmitterState& state = *runtime_->emitters[0];
    state.worldPosition[0] = 0.5f;
    state.worldPosition[1] = 0.0f;
    state.worldPosition[2] = 0.0f;
    // Effect origin, emitter position and particle position add up: x is 1 + 0.5 + 3 = 4.5, y is 2
    // + 0 + 4 = 6 and z stays 5.
    runtime_->origin = {1.0f, 2.0f, 0.0f, 1.0f};
    data_->PlaceModelParticles(*runtime_);
    EXPECT_TRUE(model_.active);
    // The effect's turn of 0 through the fast sine is a hair off the identity.
    EXPECT_NEAR(model_.local.rows[3].x, 4.5f, 1e-4f);
    EXPECT_NEAR(model_.local.rows[3].y, 6.0f, 1e-4f);
    EXPECT_NEAR(model_.local.rows[3].z, 5.0f, 1e-4f);
    EXPECT_EQ(GetParticleMatrixDepth(), 0);
}
} // namespace

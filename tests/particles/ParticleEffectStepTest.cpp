/*
 * Tests the particle runtime step by step, without an effect instance, a clock or an owner. Play
 * writes small effect parts to file form, reads them back and starts a runtime on the result; the
 * tests then call Step and look at live counts, flags and return values. Step returns whether the
 * effect goes on. The fixture keeps one definition and one runtime at a time, so a reference
 * returned by Play is dead after the next Play. The last tests cover path angles, parameter checks
 * and memory counts.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/Particle.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
constexpr std::int32_t kEmissionBase = 12;
// Half of the emission curve's index, as two neighbouring curves share one flag.
constexpr std::size_t kEmissionPairIndex = 6;

EffectParts EmittingParts(const ParticleCurve& emission)
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.curves.curves[kEmissionBase] = emission;
    parts.emitter.curves.fixedPairs[kEmissionPairIndex] = true;
    return parts;
}

class ParticleEffectStepTest : public ParticleStateTest
{
protected:
    // Deletes the runtime while data_ still exists. The runtime holds a counted reference to the
    // definition and gives it back on destruction.
    void TearDown() override { delete runtime_; }

    // Starts the particle code afresh, dropping any runtime played before.
    ParticleEffectRuntime& Play(const EffectParts& parts)
    {
        // The old runtime has to go before data_ is replaced below, as it still refers to the old
        // definition. On the first call the pointer is null and nothing happens.
        delete runtime_;
        ResetParticleStateForTests();
        data_ = WriteAndRead(parts);
        runtime_ = new ParticleEffectRuntime;
        runtime_->Init(nullptr, data_.get());
        return *runtime_;
    }

    // Particles made in each of the given number of steps (none die within
    // the particle life of 30 steps).
    std::vector<int> SpawnsPerStep(int steps)
    {
        std::vector<int> spawns;
        int before = Live();
        for (int i = 0; i < steps; ++i)
        {
            EXPECT_TRUE(runtime_->Step(1)) << "step " << i;
            spawns.push_back(Live() - before);
            before = Live();
        }
        return spawns;
    }

    int Live() const
    {
        int count = 0;
        for (const EmitterState* state : runtime_->emitters)
            count += state->liveCount;
        return count;
    }

    std::unique_ptr<ParticleEffectData> data_;
    ParticleEffectRuntime* runtime_ = nullptr;
};

TEST_F(ParticleEffectStepTest, EffectWithOnlyDisabledEntriesHasNoEmittersAndEndsAtOnce)
{
    EffectParts parts = EmittingParts(ParticleCurve::Constant(10.0f));
    parts.entry.disabled = true;
    ParticleEffectRuntime& runtime = Play(parts);
    EXPECT_TRUE(runtime.emitters.empty());
    // Without emitters the very first step already reports the end.
    EXPECT_FALSE(runtime.Step(1));
}

TEST_F(ParticleEffectStepTest, EmissionCountsCarryTheirRemainder)
{
    struct Case
    {
        const char* name;
        ParticleCurve emission;
        std::vector<int> spawns;
    };
    // At 0.5 a step the first sum is 0.5, which makes none, and the second is 1.0, which makes
    // one. At 1.5 the first step makes one and keeps 0.5, so the next has 2.0 and makes two. A
    // constant curve is not a rate: its whole count comes in the first step and nothing follows.
    const std::vector<Case> cases = {
        {"constant table bursts once", ParticleCurve::Constant(10.0f), {10, 0, 0, 0, 0, 0}},
        {"half a particle a step", ParticleCurve::Table(std::vector<float>(31, 0.5f)), {0, 1, 0, 1, 0, 1}},
        {"one and a half a step", ParticleCurve::Table(std::vector<float>(31, 1.5f)), {1, 2, 1, 2, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Play(EmittingParts(c.emission));
        EXPECT_EQ(SpawnsPerStep(static_cast<int>(c.spawns.size())), c.spawns);
        EXPECT_EQ(runtime_->step, static_cast<std::int32_t>(c.spawns.size()));
    }
}

// An emission count from a damaged or hostile file: no number, or one
// beyond int32, emits nothing (the x86 answer); a count past what an emitter
// can hold fills it to its most and no further, and steps on.
TEST_F(ParticleEffectStepTest, OutsizedEmissionCountsStayWithinWhatAnEmitterHolds)
{
    struct Case
    {
        const char* name;
        float emission;
        std::int32_t live;
    };
    const Case cases[] = {
        {"no number", std::numeric_limits<float>::quiet_NaN(), 0},
        {"beyond int32", 1e30f, 0},
        {"a billion", 1e9f, EmitterState::kMostParticles},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleEffectRuntime& runtime = Play(EmittingParts(ParticleCurve::Constant(c.emission)));
        // The second step shows that an emitter filled to its limit, or one that got no usable
        // count, goes on stepping normally.
        for (int step = 0; step < 2; ++step)
            EXPECT_TRUE(runtime.Step(1));
        const EmitterState& state = *runtime.emitters[0];
        EXPECT_EQ(state.liveCount, c.live);
        // The counter and the list are kept separately, so both are checked against the limit.
        EXPECT_EQ(state.particles.Size(), static_cast<std::size_t>(c.live));
    }
}

TEST_F(ParticleEffectStepTest, LoopGapKeepsTheEmitterSilentAndTheEffectAlive)
{
    // One sample for each of the frames 0 to 3: a run of 3 frames has 4 emitting steps, as both
    // ends count.
    EffectParts parts = EmittingParts(ParticleCurve::Table(std::vector<float>(4, 1.0f)));
    parts.emitter.lifeSeconds = 0.1f;
    parts.emitter.lifeFrames = 3;
    parts.entry.loopMode = 2;
    parts.entry.loopGapSeconds = 5.0f / 30.0f;
    ParticleEffectRuntime& runtime = Play(parts);
    ASSERT_EQ(runtime.emitters.size(), 1u);
    // The gap is given in seconds and counted in steps, at 30 steps a second: 5/30 s gives 5.
    ASSERT_EQ(runtime.emitters[0]->loopGap, 5);

    // Frames 0-3 emit; the step ending the run and four countdown steps are
    // silent; the next run starts again at frame 0.
    EXPECT_EQ(SpawnsPerStep(13), (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
    // Thirteen steps are 4 emitting, 5 silent and 4 emitting again, so the second run stands at
    // its last frame.
    EXPECT_EQ(runtime.emitters[0]->frame, 3);
}

TEST_F(ParticleEffectStepTest, EndedEmitterLeavesOnlyWhenStartedExplicitly)
{
    for (const bool explicitly : {false, true})
    {
        SCOPED_TRACE(explicitly ? "started explicitly" : "from the entry");
        ParticleEffectRuntime& runtime = Play(EmittingParts(ParticleCurve::Constant(0.0f)));
        ASSERT_EQ(runtime.emitters.size(), 1u);
        // Set by hand after Init, so that the two passes differ in nothing but this flag.
        if (explicitly)
            runtime.emitters[0]->flags |= EmitterState::kStartedExplicitly;
        // A silent run of 30 frames: the idle first step and 30 advancing
        // steps keep it active; the next one ends it.
        for (int i = 0; i < 31; ++i)
            ASSERT_TRUE(runtime.Step(1)) << "step " << i;
        // The effect ends in both cases. Only the explicitly started emitter is also taken out of
        // the list; the one from the entry stays there.
        EXPECT_FALSE(runtime.Step(1));
        EXPECT_EQ(runtime.emitters.size(), explicitly ? 0u : 1u);
    }
}

TEST_F(ParticleEffectStepTest, StoppedEffectLetsOnlyStoppableEmittersDieOut)
{
    EffectParts parts = EmittingParts(ParticleCurve::Table(std::vector<float>(31, 1.0f)));
    parts.entry.loopMode = 2;
    for (const bool stoppable : {false, true})
    {
        SCOPED_TRACE(stoppable ? "stops on request" : "ignores the stop");
        // This entry flag decides whether the emitter obeys the stop below.
        parts.entry.entryFlag3 = stoppable;
        ParticleEffectRuntime& runtime = Play(parts);
        for (int i = 0; i < 5; ++i)
            runtime.Step(1);
        runtime.SetEmissionStopped(true, false);
        const int before = Live();
        // With every emitter stoppable only the particles advance, and the
        // effect is left for its instance to end.
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(runtime.Step(1));
        if (stoppable)
            EXPECT_EQ(Live(), 0);
        else
            EXPECT_GT(Live(), before);
    }
}

TEST_F(ParticleEffectStepTest, FrozenEffectNeitherStepsNorEnds)
{
    ParticleEffectRuntime& runtime = Play(EmittingParts(ParticleCurve::Constant(3.0f)));
    runtime.Step(1);
    runtime.flags |= ParticleEffectRuntime::kFrozen;
    const Particle* head = &runtime.emitters[0]->particles.Front();
    const float x = head->position[0];
    // Fifty steps are longer than both the run and the particle life of 30. Unfrozen, the effect
    // would have ended and the particle behind head would be gone.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(runtime.Step(1));
    EXPECT_EQ(runtime.step, 1);
    EXPECT_EQ(head->position[0], x);
}
TEST_F(ParticleEffectStepTest, CompletionIgnoresEndlessEmitters)
{
    ParticleEffectRuntime empty;
    // A runtime that was never given an effect counts as complete.
    EXPECT_TRUE(empty.IsComplete());

    EffectParts parts = EmittingParts(ParticleCurve::Table(std::vector<float>(31, 1.0f)));
    parts.entry.loopMode = 2;
    ParticleEffectRuntime& endless = Play(parts);
    endless.Step(1);
    EXPECT_TRUE(endless.HasParticles());
    // An endless emitter would never finish, so it is left out of the question even while it has
    // live particles.
    EXPECT_TRUE(endless.IsComplete());

    parts.entry.loopMode = 0;
    // This deletes the runtime behind endless, which must not be used from here on.
    ParticleEffectRuntime& once = Play(parts);
    once.Step(1);
    EXPECT_FALSE(once.IsComplete());
    once.StopAndClear();
    EXPECT_TRUE(once.IsComplete());
}

TEST_F(ParticleEffectStepTest, SetScaleRescalesLiveParticlesOnlyWhenTheScaleChanges)
{
    struct Case
    {
        float from, to;
        bool rescale;
        float factor;
    };
    // The factor is the new scale over the old: 3 / 2 = 1.5. From 0 the particles grow 2000 times,
    // the same as from a scale of 0.001, which avoids a division by zero. In the last row the
    // scale changes, but rescaling is not asked for, so the live particles stay as they are.
    for (const Case& c : {Case{0.0f, 2.0f, true, 2000.0f}, Case{2.0f, 2.0f, true, 1.0f}, Case{2.0f, 3.0f, true, 1.5f},
                          Case{2.0f, 3.0f, false, 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ParticleEffectRuntime& runtime = Play(EmittingParts(ParticleCurve::Constant(2.0f)));
        runtime.Step(1);
        // Written directly rather than through SetScale, so that the particle's speed and size are
        // not touched before they are noted down.
        runtime.particleScale = c.from;
        Particle& particle = runtime.emitters[0]->particles.Front();
        const float speed = particle.speed;
        const float size = particle.size;
        runtime.SetScale(5.0f, c.to, c.rescale);
        EXPECT_EQ(runtime.spatialScale, 5.0f);
        // The new scale is stored in every case, even when the live particles are not rescaled, so
        // later calls start from it.
        EXPECT_EQ(runtime.particleScale, c.to);
        EXPECT_FLOAT_EQ(particle.speed, speed * c.factor);
        EXPECT_FLOAT_EQ(particle.size, size * c.factor);
    }
}

TEST_F(ParticleEffectStepTest, StopAndClearKeepsOnlyTheParticlesOfKeepingEmitters)
{
    for (const bool keeps : {false, true})
    {
        SCOPED_TRACE(keeps ? "keeps its particles" : "loses its particles");
        EffectParts parts = EmittingParts(ParticleCurve::Constant(4.0f));
        parts.entry.keepParticlesOnStop = keeps;
        // Made endless so that the flag checked below is set beforehand and its clearing can be
        // seen.
        parts.entry.loopMode = 2;
        ParticleEffectRuntime& runtime = Play(parts);
        runtime.Step(1);
        runtime.StopAndClear();
        EXPECT_EQ(Live(), keeps ? 4 : 0);
        EXPECT_NE(runtime.flags & ParticleEffectRuntime::kParticlesOnly, 0);
        EXPECT_EQ(runtime.flags & ParticleEffectRuntime::kEndless, 0);
        // Only the particles advance from now on; an empty effect ends.
        const Particle* head = runtime.emitters[0]->particles.begin();
        // With four particles left the effect goes on; with none this step reports the end. The
        // unchanged first particle and count show that nothing new is emitted.
        EXPECT_EQ(runtime.Step(1), keeps);
        EXPECT_EQ(runtime.emitters[0]->particles.begin(), head);
        EXPECT_EQ(Live(), keeps ? 4 : 0);
    }
}

TEST_F(ParticleEffectStepTest, RuntimeHoldsItsDefinitionCounted)
{
    ParticleEffectRuntime& runtime = Play(EmittingParts(ParticleCurve::Constant(1.0f)));
    ParticleEffectData& data = *data_;
    // The first requester's reference and the runtime's.
    EXPECT_EQ(runtime.effectData.UseCount(), 2);

    // With the runtime as its only holder, taking the same definition again
    // must not let its count touch 0 on the way.
    data.ReleaseUse();
    // A marker: the release that brings the count to 0 sets idleTicks to 0, so a 9 that survives
    // Init proves the count never got there. Init must therefore take the new reference before it
    // lets go of the old one.
    data.idleTicks = 9;
    runtime.Init(nullptr, &data);
    EXPECT_EQ(data.useCount, 1);
    EXPECT_EQ(data.idleTicks, 9);

    const auto other = WriteAndRead(PointEmitterParts());
    runtime.Init(nullptr, other.get());
    EXPECT_EQ(data.useCount, 0);
    EXPECT_EQ(data.idleTicks, 0) << "the last release restarts the ageing";
    EXPECT_EQ(other->useCount, 2);

    runtime.ReleaseEffectData();
    EXPECT_FALSE(runtime.effectData);
    EXPECT_EQ(runtime.effectData.UseCount(), 0);
    EXPECT_EQ(other->useCount, 1);

    runtime.Init(nullptr, other.get());
    // Destruction gives the reference back just as ReleaseEffectData does. It also has to happen
    // inside the test, because other is local and would be gone before TearDown. The null pointer
    // keeps TearDown from deleting twice.
    delete runtime_;
    runtime_ = nullptr;
    EXPECT_EQ(other->useCount, 1);
}

TEST_F(ParticleEffectStepTest, PathAngleFollowsTheQuarterAndSenseTheEmitterStartsOutIn)
{
    struct Case
    {
        const char* name;
        std::vector<float> x, y;
        float spatialScale;
        bool positionFixed;
        std::uint8_t angle;
    };
    // Three steps of a 30-step run are 25 units of the turn.
    const std::vector<Case> cases = {
        {"fixed position", {4, 4, 4}, {1, 0, -1}, 1.0f, true, 25},
        {"x leads, y falls", {4, 4, 4}, {1, 0, -1}, 1.0f, false, 64 + 25},
        {"x leads, y rises", {4, 4, 4}, {-1, 0, 1}, 1.0f, false, 64 - 25},
        {"-x leads, y rises", {-4, -4, -4}, {-1, 0, 1}, 1.0f, false, 192 + 25},
        {"-x leads, y falls", {-4, -4, -4}, {1, 0, -1}, 1.0f, false, 192 - 25},
        {"scale turns x round", {4, 4, 4}, {1, 0, -1}, -1.0f, false, 192 + 25},
        {"y leads, x rises", {-1, 0, 1}, {4, 4, 4}, 1.0f, false, 25},
        {"y leads, x falls", {1, 0, -1}, {4, 4, 4}, 1.0f, false, 256 - 25},
        {"-y leads, x falls", {1, 0, -1}, {-4, -4, -4}, 1.0f, false, 128 + 25},
        {"-y leads, x rises", {-1, 0, 1}, {-4, -4, -4}, 1.0f, false, 128 - 25},
        {"equal x and y go by y", {2, 2, 2}, {2, 2, 2}, 1.0f, false, 256 - 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EffectParts parts = EmittingParts(ParticleCurve::Constant(0.0f));
        // An effect that does not loop yields no angle at all.
        parts.entry.loopMode = 1;
        parts.emitter.curves.curves[0] = ParticleCurve::Table(c.x);
        parts.emitter.curves.curves[2] = ParticleCurve::Table(c.y);
        // With the position fixed the quarter and sense are not looked at, and the plain 25 comes
        // out although the curves are those of the next row.
        parts.emitter.spawnFlags = c.positionFixed ? 1 : 0;
        ParticleEffectRuntime& runtime = Play(parts);
        runtime.spatialScale = c.spatialScale;
        ASSERT_EQ(runtime.emitters[0]->duration, 30);
        // Set directly instead of stepping, so that the progress is exactly 3 of 30.
        runtime.emitters[0]->frame = 3;
        std::uint8_t angle = 0xAA;
        EXPECT_TRUE(runtime.GetPathAngle(angle));
        EXPECT_EQ(angle, c.angle);
    }
}

TEST_F(ParticleEffectStepTest, PathAngleTakesOnlyAnEmitterLoopingLikeTheEffect)
{
    for (const std::int32_t loopMode : {0, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "loop mode " << loopMode);
        EffectParts parts = EmittingParts(ParticleCurve::Constant(0.0f));
        parts.entry.loopMode = loopMode;
        parts.emitter.spawnFlags = 1;
        ParticleEffectRuntime& runtime = Play(parts);
        runtime.emitters[0]->frame = 15;
        std::uint8_t angle = 0xAA;
        EXPECT_EQ(runtime.GetPathAngle(angle), loopMode != 0);
        // Frame 15 of 30 is half a turn, 128. On failure the angle is set to 0 and does not keep
        // the 0xAA it came in with.
        EXPECT_EQ(angle, loopMode != 0 ? 128 : 0);

        // An endless effect looks only at emitters that loop for ever.
        runtime.flags ^= ParticleEffectRuntime::kEndless;
        EXPECT_EQ(runtime.GetPathAngle(angle), false);
    }
}

TEST(ParticleParameters, ValidWhenBothIndicesAreSetAndTheValueIsPositive)
{
    struct Case
    {
        std::int32_t first, second;
        float value;
        bool valid;
    };
    // Zero is a valid index and any negative one is not. The value has to be truly above zero:
    // 1e-30 passes without a tolerance, while 0, -0 and NaN fail.
    for (const Case& c : {Case{0, 0, 0.5f, true}, Case{3, 7, 1e-30f, true}, Case{-1, 0, 1.0f, false},
                          Case{0, -1, 1.0f, false}, Case{0, 0, 0.0f, false}, Case{0, 0, -0.0f, false},
                          Case{0, 0, std::numeric_limits<float>::quiet_NaN(), false}})
    {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second << " " << c.value);
        EXPECT_EQ(AreParticleParametersValid(c.first, c.second, c.value), c.valid);
        EXPECT_EQ(ParticleEffectRuntime().AreParametersValid(c.first, c.second, c.value), c.valid);
    }
}

TEST_F(ParticleEffectStepTest, MemoryCountsStatesParticlesAndTheirMatrices)
{
    ParticleEffectRuntime& runtime = Play(EmittingParts(ParticleCurve::Constant(3.0f)));
    runtime.Step(1);
    // Asking for the matrix gives this one particle a matrix of its own; the other two have none.
    runtime.emitters[0]->particles.Front().Matrix();
    std::int32_t emitterCount, emitterBytes, particleCount, particleBytes;
    runtime.CountMemory(emitterCount, emitterBytes, particleCount, particleBytes);
    EXPECT_EQ(emitterCount, 1);
    EXPECT_EQ(emitterBytes, runtime.emitters[0]->matrix ? 172 + 64 : 172);
    EXPECT_EQ(particleCount, 3);
    // Three particles of 112 bytes and one matrix of 16 floats, 64 bytes, make 400. An emitter's
    // matrix is counted the same way on top of its 172 bytes.
    EXPECT_EQ(particleBytes, 3 * 112 + 64);
}
} // namespace

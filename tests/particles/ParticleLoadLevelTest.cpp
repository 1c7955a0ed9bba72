/*
 * Checks how the number of drawn particles sets a global load level, how that level thins drawing,
 * and how emitters offer a pulse to the frame. CountDrawnParticles adds to the counters,
 * UpdateParticleLoadLevel turns them into a level and clears them, and ShouldDrawParticle then
 * reads that level. The pulse works alike: offers compete until ResetFramePulse, and the getters
 * report the one that was kept.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleLoadLevel.h"
#include "particles/ParticleState.h"

#include <gtest/gtest.h>

#include <vector>

class ParticleLoadLevelTest : public ParticleStateTest
{
protected:
    // One frame that drew count particles of effects with an owner.
    void Frame(std::int32_t count)
    {
        // The owner must be set before counting, since particles of an effect without one do not
        // raise the level.
        owned_.owner = &owner_;
        CountDrawnParticles(owned_, count);
        UpdateParticleLoadLevel();
    }

    void Frames(std::int32_t frames, std::int32_t count)
    {
        for (std::int32_t i = 0; i < frames; ++i)
            Frame(count);
    }

    FakeSceneObject owner_;
    ParticleEffectRuntime owned_;
};

TEST_F(ParticleLoadLevelTest, TwoLevelsOrMoreAreTakenAtOnce)
{
    struct Case
    {
        std::int32_t drawn;
        std::int32_t level;
    };
    // The budget is 8192; below it and at it, twice and eight times it.
    const Case cases[] = {{8191, 0}, {16384, 6}, {65536, 9}, {8192 * 3, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.drawn);
        ResetParticleLoadLevel();
        Frame(c.drawn);
        EXPECT_EQ(GetParticleLoadLevel(), c.level);
    }
    // The same rule from a level other than 0: two frames at twice the budget hold level 6, and a
    // single frame at five times goes straight to 9.
    ResetParticleLoadLevel();
    Frames(2, 8192 * 2);
    Frame(8192 * 5);
    EXPECT_EQ(GetParticleLoadLevel(), 9);
}

TEST_F(ParticleLoadLevelTest, OneLevelMovesOnlyAfterTwentyOneOfThirtyFrames)
{
    // A frame at exactly the budget asks for level 1, only one step away, so it has to win 21
    // frames. The first frame and the next 19 make 20, and one more tips it.
    Frame(8192);
    EXPECT_EQ(GetParticleLoadLevel(), 0);
    Frames(19, 8192);
    EXPECT_EQ(GetParticleLoadLevel(), 0);
    Frame(8192);
    EXPECT_EQ(GetParticleLoadLevel(), 1);

    // Back down: the 21 frames of level 1 must leave the window first.
    Frames(20, 0);
    // The last 30 frames now hold 20 asking for level 0 and 10 asking for level 1, one short of
    // the 21 needed.
    EXPECT_EQ(GetParticleLoadLevel(), 1);
    Frame(0);
    EXPECT_EQ(GetParticleLoadLevel(), 0);
}

TEST_F(ParticleLoadLevelTest, CountersOfEffectsWithoutOwnerDoNotLoad)
{
    ParticleEffectRuntime unowned;
    CountDrawnParticles(unowned, 100000);
    EXPECT_EQ(GetDrawnUnownedParticles(), 100000);
    UpdateParticleLoadLevel();
    EXPECT_EQ(GetParticleLoadLevel(), 0);
    EXPECT_EQ(GetDrawnUnownedParticles(), 0);

    // The budget never falls below 10.
    SetParticleBudget(3);
    // The budget of 3 was raised to 10, so 20 particles are twice the budget and give level 6.
    // Measured against 3 they would be more than six times over and give 9.
    Frame(20);
    EXPECT_EQ(GetParticleLoadLevel(), 6);
    // Switching adaptation off drops the level at once, without waiting for an update.
    SetParticleLoadAdaptation(false);
    EXPECT_EQ(GetParticleLoadLevel(), 0);
    Frame(100000);
    EXPECT_EQ(GetParticleLoadLevel(), 0);
}

TEST_F(ParticleLoadLevelTest, ThinningSkipsByTheSequenceOnlyForBusyOwnedEmitters)
{
    owned_.owner = &owner_;
    EmitterState state;
    // Five live particles are the fewest that get thinned; with four, further down, everything is
    // drawn.
    state.liveCount = 5;
    Particle particle;
    Frames(2, 8192 * 5);
    ASSERT_EQ(GetParticleLoadLevel(), 9);
    std::vector<std::int16_t> drawn;
    for (std::int16_t sequence = -20; sequence < 20; ++sequence)
    {
        particle.sequence = sequence;
        if (ShouldDrawParticle(owned_, state, particle))
            drawn.push_back(sequence);
    }
    // Wrapped sequences keep the pattern of their positive neighbours.
    EXPECT_EQ(drawn, (std::vector<std::int16_t>{-18, -8, 2, 12}));
    // The lowest 16-bit value has no positive counterpart, so negating it would not work. It is 2
    // more than -32770 and thus drawn.
    particle.sequence = -32768;
    EXPECT_TRUE(ShouldDrawParticle(owned_, state, particle));

    // Sequence 0 is skipped at this level, so being drawn here can only come from the low live
    // count, and below from the missing owner.
    particle.sequence = 0;
    state.liveCount = 4;
    EXPECT_TRUE(ShouldDrawParticle(owned_, state, particle));
    state.liveCount = 5;
    const ParticleEffectRuntime unowned;
    EXPECT_TRUE(ShouldDrawParticle(unowned, state, particle));
}

class ParticleFramePulseTest : public ParticleRuntimeTest
{
};

TEST_F(ParticleFramePulseTest, PulsesWeighByDistanceAndTheStrongestStays)
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.pulseStrength = 1.0f;
    EmitterState& state = Start(parts);
    struct Case
    {
        float x;
        float weight;
    };
    // Distance 7.5 along one axis, then a nearer one, then out of reach.
    const Case cases[] = {{7.5f, 0.5f}, {4.0f, 1.0f}, {10.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        ResetFramePulse();
        OfferFramePulse(*runtime_, state, c.x, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(GetFramePulseWeight(), c.weight);
    }
    // The stronger offer comes first, so this shows that a later, weaker one does not replace it.
    ResetFramePulse();
    OfferFramePulse(*runtime_, state, 4.0f, 0.0f, 0.0f);
    OfferFramePulse(*runtime_, state, 7.5f, 0.0f, 0.0f);
    float strength = 0.0f;
    std::int32_t frames = 0;
    std::int32_t elapsed = -1;
    GetFramePulse(strength, frames, elapsed);
    EXPECT_FLOAT_EQ(GetFramePulseWeight(), 1.0f);
    EXPECT_FLOAT_EQ(strength, 1.0f);
    // Without pulse seconds the pulse lasts as long as the emitter.
    EXPECT_EQ(frames, state.duration);
    EXPECT_EQ(elapsed, 0);

    SetFramePulseEnabled(false);
    ResetFramePulse();
    OfferFramePulse(*runtime_, state, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(GetFramePulseWeight(), 0.0f);
}

TEST_F(ParticleFramePulseTest, ATimedPulseFadesOverItsFrames)
{
    EffectParts parts = PointEmitterParts();
    // One second becomes 30 frames, and the emitter's frame 15 is reported as the elapsed part.
    // The weight stays 1 halfway through, because it reflects distance and not age.
    parts.emitter.pulseStrength = 2.0f;
    parts.emitter.pulseSeconds = 1.0f;
    EmitterState& state = Start(parts);
    state.frame = 15;
    OfferFramePulse(*runtime_, state, 0.0f, 0.0f, 0.0f);
    float strength = 0.0f;
    std::int32_t frames = 0;
    std::int32_t elapsed = 0;
    GetFramePulse(strength, frames, elapsed);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(elapsed, 15);
    EXPECT_FLOAT_EQ(GetFramePulseWeight(), 1.0f);

    ResetFramePulse();
    // At frame 30 the pulse has run its full length, so the offer is not taken even at distance 0.
    state.frame = 30;
    OfferFramePulse(*runtime_, state, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(GetFramePulseWeight(), 0.0f);
    // The value fits the largest part plus half the middle and a quarter of the smallest: 4 + 1 +
    // 0.25. The true distance is about 4.58.
    EXPECT_FLOAT_EQ(ApproxDistance3(1.0f, 4.0f, 2.0f), 5.25f);
}

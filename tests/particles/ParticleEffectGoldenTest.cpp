/*
 * Plays three effects from a fixed random state for 100 steps each, on the bare runtime without an
 * effect system or renderer, and compares the outcome with recorded text. Describe flattens the
 * runtime into one line and Hex writes its floats exactly, so a one-bit change in a described
 * value shows as a text difference. Effects and golden strings are matched by index alone, so both
 * lists must keep the same order.
 */
#include "support/ParticleRuntimeFixture.h"

#include "ParticleEffectGolden.h"

#include "particles/Particle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A float has 23 fraction bits, so %a needs at most six hex digits after the point to write it
// exactly. The longest text is 17 characters, which fits the buffer.
std::string Hex(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a ", static_cast<double>(value));
    return text;
}

// Emitter timelines and positions, and the oldest and newest particle of
// each emitter.
std::string Describe(const ParticleEffectRuntime& runtime)
{
    std::string text = "step " + std::to_string(runtime.step) + " flags " + std::to_string(runtime.flags) + " | ";
    for (const EmitterState* state : runtime.emitters)
    {
        text += std::to_string(state->frame) + " " + std::to_string(state->frame2) + " " +
                std::to_string(state->runsPlayed) + " " + std::to_string(state->gapCountdown) + " " +
                std::to_string(state->liveCount) + " " + Hex(state->emissionRemainder);
        for (const float value : state->worldPosition)
            text += Hex(value);
        for (const float value : state->worldAngles)
            text += Hex(value);
        // An emitter without particles writes no particle part. With a single particle, front and
        // back are the same one and it is written twice.
        if (!state->particles.Empty())
            for (const Particle* particle : {&state->particles.Front(), &state->particles.Back()})
            {
                text += "/ ";
                for (const float value : particle->position)
                    text += Hex(value);
                for (const float value : particle->velocity)
                    text += Hex(value);
            }
        text += "| ";
    }
    return text;
}

// Curve 0 moves the emitter one unit a frame, and the goldens show finished runs adding up: 3 runs
// and frame 6 give x = 3 * 30 + 6 = 96 (0x1.8p+6), 2 runs and frame 23 give 83 (0x1.4cp+6).
EffectParts MovingSpray()
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.kind = 0;
    parts.emitter.radius = 2.0f;
    parts.emitter.curves.curves[0] = ParticleCurve::Table({0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f,
                                                          10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f,
                                                          18.0f, 19.0f, 20.0f, 21.0f, 22.0f, 23.0f, 24.0f, 25.0f,
                                                          26.0f, 27.0f, 28.0f, 29.0f, 30.0f});
    parts.emitter.curves.fixedPairs[0] = true;
    parts.emitter.curves.curves[6] = ParticleCurve::Constant(64.0f);
    parts.emitter.curves.fixedPairs[3] = true;
    // A count of 0.7 a step leaves a fraction to carry, which the golden's remainder field covers.
    parts.emitter.curves.curves[12] = ParticleCurve::Table(std::vector<float>(31, 0.7f));
    parts.emitter.curves.fixedPairs[6] = true;
    parts.emitter.curves.curves[14] = ParticleCurve::Constant(3.0f);
    parts.emitter.curves.curves[15] = ParticleCurve::Constant(1.0f);
    parts.particle.speedFactor = 30.0f;
    parts.particle.gravity = -9.8f;
    return parts;
}

TEST(ParticleEffectGolden, HundredStepsOfFixedSeedEffectsReproduce)
{
    std::vector<EffectParts> effects;
    EffectParts endless = MovingSpray();
    endless.entry.loopMode = 2;
    effects.push_back(endless);
    EffectParts gapped = MovingSpray();
    gapped.entry.loopMode = 1;
    gapped.entry.runCount = 3;
    gapped.entry.loopGapSeconds = 0.25f;
    effects.push_back(gapped);
    // Its emitter follows the owner to (5, -3, 1), while its particles, of
    // the relative space, keep positions relative to the emitter: the
    // drawing places them at the emitter.
    EffectParts burst = PointEmitterParts();
    burst.emitter.curves.curves[12] = ParticleCurve::Constant(12.0f);
    burst.emitter.curves.fixedPairs[6] = true;
    burst.emitter.attachKind = 1;
    burst.particle.lifeFrames = 120;
    burst.particle.gravity = -2.0f;
    effects.push_back(burst);

    FakeSceneObject owner;
    owner.world = TranslationMatrix(5.0f, -3.0f, 1.0f);
    for (std::size_t i = 0; i < effects.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "effect " << i);
        // Must come before the definition is read and the runtime made, or the random state left
        // by the previous effect would change the numbers.
        ResetParticleStateForTests();
        const auto data = WriteAndRead(effects[i]);
        // Declared after the definition it holds, so it is destroyed first and can still give its
        // reference back.
        auto runtime = std::unique_ptr<ParticleEffectRuntime>(new ParticleEffectRuntime);
        runtime->Init(&owner, data.get());
        for (int step = 0; step < 100; ++step)
            runtime->Step(1);
        const std::string actual = Describe(*runtime);
        ASSERT_LT(i, std::size(kEffectGolden));
        EXPECT_EQ(actual, kEffectGolden[i]);
    }
}
} // namespace

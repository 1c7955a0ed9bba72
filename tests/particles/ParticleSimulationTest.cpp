/*
 * Runs emitters and particles step by step without drawing and compares their fields with numbers
 * worked out by hand or with a second way of computing them. The random generator comes first,
 * since seeds decide what an emitter spawns; then follow the timeline set-up and seeking,
 * spawning, ageing and dying, and frame animation. Tests that need a whole effect start one
 * through the fixture and call TearDown themselves before starting another, which ends the emitter
 * state they were using. The animation tests use a bare state and definition instead.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleAnimation.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
// The state comes in by value, so the generator moves a local copy on and the caller can pass a
// plain number.
std::vector<std::int32_t> Draws(std::int32_t state, int count)
{
    std::vector<std::int32_t> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(NextRandomFrom(state));
    return draws;
}

// A plain copy of what a particle drew and where it went, which outlives the runtime it was taken
// from.
struct ParticleRecord
{
    std::int16_t life;
    std::vector<std::int16_t> randoms;
    float speed, size;
    float position[3];
    float velocity[3];
    float angles[3];

    // Floats are compared exactly on purpose: a replay from the same seed has to give the same
    // values, not merely close ones.
    bool operator==(const ParticleRecord& other) const
    {
        return life == other.life && randoms == other.randoms && speed == other.speed && size == other.size &&
               std::equal(position, position + 3, other.position) &&
               std::equal(velocity, velocity + 3, other.velocity) && std::equal(angles, angles + 3, other.angles);
    }
};

std::vector<ParticleRecord> Records(const EmitterState& state)
{
    // Records follow the order of the particle list, so two runs are equal only if they also
    // spawned in the same order.
    std::vector<ParticleRecord> records;
    for (const Particle& p : state.particles)
    {
        ParticleRecord record{p.life, {p.randoms, p.randoms + 14}, p.speed, p.size, {}, {}, {}};
        std::copy(p.position, p.position + 3, record.position);
        std::copy(p.velocity, p.velocity + 3, record.velocity);
        std::copy(p.angles, p.angles + 3, record.angles);
        records.push_back(record);
    }
    return records;
}

// A moving direction emitter with spread in every value it draws.
EffectParts SprayParts()
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.kind = 0;
    parts.emitter.radius = 2.0f;
    parts.emitter.curves.curves[14] = ParticleCurve::Constant(3.0f); // speed
    parts.emitter.curves.curves[15] = ParticleCurve::Constant(1.0f);
    parts.emitter.curves.curves[36] = ParticleCurve::Constant(0.0f); // yaw 0..256
    parts.emitter.curves.curves[38] = ParticleCurve::Constant(256.0f);
    parts.emitter.curves.curves[40] = ParticleCurve::Constant(-20.0f); // pitch -20..40
    parts.emitter.curves.curves[42] = ParticleCurve::Constant(40.0f);
    // A pair is half its curve number, so 18 to 21 cover the curves 36, 38, 40 and 42 set above.
    for (std::size_t pair : {18u, 19u, 20u, 21u})
        parts.emitter.curves.fixedPairs[pair] = true;
    parts.particle.speedFactor = 30.0f;
    parts.particle.gravity = -9.8f;
    parts.particle.turbulence = 3.0f;
    return parts;
}

// Steps a particle once per call and records its frame.
std::vector<int> Frames(EmitterState& state, Particle& particle, int steps)
{
    // The starting frame is stored first, so the result has one entry more than there are steps.
    std::vector<int> frames{particle.frame};
    for (int i = 0; i < steps; ++i)
    {
        // AdvanceParticleFrame does not age the particle, so that is done here, before the call,
        // as the frame can depend on the age.
        ++particle.age;
        AdvanceParticleFrame(state, particle);
        frames.push_back(particle.frame);
    }
    return frames;
}
} // namespace

TEST(ParticleRandom, FollowsTheLinearCongruentialRule)
{
    // Each step computes state x 214013 + 2531011 and returns the 15 bits from bit 16 up. From
    // state 1 that is 2745024, and 2745024 / 65536 gives 41; from state 0 it is 2531011, which
    // gives 38.
    EXPECT_EQ(Draws(1, 5), (std::vector<std::int32_t>{41, 18467, 6334, 26500, 19169}));
    EXPECT_EQ(Draws(0, 3), (std::vector<std::int32_t>{38, 7719, 21238}));
    // The largest draw gives slightly more than 1, so a value scaled by this fraction can pass its
    // upper bound by a hair. Code that turns it into an index must allow for that.
    EXPECT_FLOAT_EQ(RandomFraction(32767), 1.0000305f);
    EXPECT_EQ(RandomFraction(0), 0.0f);
}

using ParticleSimulation = ParticleRuntimeTest;

TEST_F(ParticleSimulation, FixedSeedEmittersReplayTheirParticles)
{
    // The argument is the state of the runtime's own generator. The emitter's seed is the same in
    // every run, so the two sources of random numbers can be told apart.
    auto run = [this](std::int32_t runtimeRandomState) {
        EmitterState& state = Start(SprayParts(), runtimeRandomState);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(runtime_->SpawnParticle(state));
        for (int step = 0; step < 6; ++step)
            for (Particle& p : state.particles)
                EXPECT_TRUE(runtime_->StepParticle(state, p));
        // The records are copied out before TearDown, because the state reference is dead after
        // it.
        std::vector<ParticleRecord> records = Records(state);
        TearDown();
        return records;
    };
    std::vector<ParticleRecord> first = run(0);
    std::vector<ParticleRecord> second = run(0);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_TRUE(first == second);

    // Only the colour triple and r9 come from the runtime's generator.
    std::vector<ParticleRecord> shifted = run(5);
    for (std::vector<ParticleRecord>* records : {&first, &shifted})
        for (ParticleRecord& record : *records)
            for (int i = 6; i < 10; ++i)
                record.randoms[static_cast<std::size_t>(i)] = 0;
    // With entries 6 to 9 blanked in both runs, everything else must match: life, speed, size,
    // path and angles do not depend on the runtime's generator.
    EXPECT_TRUE(first == shifted);
}

TEST_F(ParticleSimulation, SetUpTakesTheEntrysTimeline)
{
    EffectParts parts = PointEmitterParts();
    parts.entry.startDelaySeconds = 0.5f;
    parts.entry.loopMode = 2;
    parts.entry.loopGapSeconds = 0.2f;
    parts.entry.entryFlag3 = true;
    parts.emitter.periodDivisor = 3.0f;
    EmitterState& state = Start(parts);
    // Seconds become steps at 30 a second: 0.5 s is 15 and the gap of 0.2 s is 6. The period is
    // the run of 30 divided by 3.
    EXPECT_EQ(state.startFrame, 15);
    EXPECT_EQ(state.duration, 30);
    EXPECT_EQ(state.period, 10);
    EXPECT_EQ(state.loopGap, 6);
    // Loop mode 2 has no run count of its own: the counter gets the largest 16-bit number and the
    // runtime is marked endless.
    EXPECT_EQ(state.loopCount, 0x7FFF);
    EXPECT_NE(runtime_->flags & ParticleEffectRuntime::kEndless, 0);
    // The whole low byte is compared, so a flag set by mistake fails the test as much as a missing
    // one.
    EXPECT_EQ(state.flags & 0x00FF, EmitterState::kStopsOnRequest | EmitterState::kIdle | EmitterState::kJustStarted);

    // Steps before the beginning are brought up to 0.
    runtime_->Seek(INT32_MIN, false, false);
    EXPECT_EQ(runtime_->step, 0);
    runtime_->Seek(INT32_MAX, false, false);
    // A cycle is the run, the gap and one more step: 30 + 6 + 1 = 37. The largest step lands 6
    // into its cycle, so the expected frame is 6; anything past 30 would lie in the gap and read
    // 0.
    const std::int32_t intoCycle = (INT32_MAX - 15) % 37;
    EXPECT_EQ(state.frame, intoCycle > 30 ? 0 : intoCycle);

    // The fixed seed is one step of the rule on (seed + instance random).
    std::int32_t word = 1234;
    EXPECT_EQ(state.seed2, NextRandomFrom(word));
    TearDown();

    // The run count is a 16-bit number: its low half less one.
    parts.entry.loopMode = 1;
    // INT32_MIN has only its top bit set, so its low 16 bits are 0 and the count becomes 0 - 1 =
    // -1.
    parts.entry.runCount = INT32_MIN;
    EXPECT_EQ(Start(parts).loopCount, -1);
}

TEST_F(ParticleSimulation, WillEmitSumsTheEmissionLeftOnTheTimeline)
{
    EffectParts parts = PointEmitterParts();
    // A quarter particle a frame is exact in binary, so four frames add up to exactly 1 and no
    // rounding can shift the frame in which a particle is due.
    parts.emitter.curves.curves[12] = ParticleCurve::Table(std::vector<float>(30, 0.25f));
    parts.emitter.curves.fixedPairs[6] = true;
    EmitterState& state = Start(parts);
    std::int32_t count = 0;
    // The count tells how many frames were looked at until the sum reached one whole particle: 4 x
    // 0.25 from an empty remainder.
    EXPECT_TRUE(state.WillEmit(0, count));
    EXPECT_EQ(count, 4);
    state.emissionRemainder = 0.5f;
    EXPECT_TRUE(state.WillEmit(10, count));
    // Starting with 0.5 left over, two more quarters are enough.
    EXPECT_EQ(count, 2);
    state.emissionRemainder = 0.25f;
    // Only frames 28 and 29 are left, and 0.25 + 2 x 0.25 = 0.75 falls short of a particle. The
    // count still reports the two frames looked at.
    EXPECT_FALSE(state.WillEmit(28, count));
    EXPECT_EQ(count, 2);
    TearDown();

    // A freezable emitter emits nothing, and leaves the shared emitter as it is.
    parts.entry.entryFlag2 = true;
    EmitterState& frozen = Start(parts);
    EXPECT_FALSE(frozen.WillEmit(0, count));
    // All 30 frames were searched without finding any emission.
    EXPECT_EQ(count, 30);
    EXPECT_NE(runtime_->flags & ParticleEffectRuntime::kFrozen, 0);
    // The table in the shared effect data still holds its 0.25, so silencing one instance does not
    // silence others made from the same data.
    EXPECT_EQ(data_->emitters[0]->curves.curves[12].samples[5], 0.25f);
}

TEST_F(ParticleSimulation, SeekPlacesEveryTimelineCase)
{
    EffectParts parts = PointEmitterParts();
    parts.entry.startDelaySeconds = 10.0f / 30.0f;
    parts.entry.loopGapSeconds = 5.0f / 30.0f;
    parts.emitter.periodDivisor = 3.0f;
    EmitterState& state = Start(parts);
    ASSERT_EQ(state.startFrame, 10);
    ASSERT_EQ(state.period, 10);

    struct Case
    {
        std::int32_t step;
        std::int16_t frame, frame2, countdown;
        bool idle;
    };
    // Run of 30 frames, a gap of 5, 36 steps a cycle.
    for (const Case& c : {Case{4, 0, 0, 0, true}, Case{25, 15, 4, 0, false}, Case{10 + 33, 0, 0, 2, true},
                          Case{10 + 36, 0, 3, 0, true}, Case{10 + 37, 1, 4, 0, false}})
    {
        // Both flags are cleared first, so what the checks below find was set by this Seek and not
        // left over from the case before.
        state.flags &= ~(EmitterState::kIdle | EmitterState::kJustStarted);
        runtime_->Seek(c.step, false, false);
        // The frame counts from the start at step 10: step 25 gives 15. Step 46 is 36 in, a full
        // cycle, so it reads 0 again, and step 47 reads 1.
        EXPECT_EQ(state.frame, c.frame) << c.step;
        // frame2 wraps after period + 1 = 11 steps and keeps counting across runs: 15 % 11 = 4, 36
        // % 11 = 3 and 37 % 11 = 4. Before the start and inside the gap it is 0.
        EXPECT_EQ(state.frame2, c.frame2) << c.step;
        // Step 43 is 33 into the cycle, so 30 + 5 - 33 = 2 steps of the gap remain.
        EXPECT_EQ(state.gapCountdown, c.countdown) << c.step;
        EXPECT_EQ((state.flags & EmitterState::kIdle) != 0, c.idle) << c.step;
        // Only a seek to before the start delay marks the emitter as just started; the gap and the
        // first step of a later run leave the flag clear.
        EXPECT_EQ((state.flags & EmitterState::kJustStarted) != 0, c.step < 10) << c.step;
        EXPECT_EQ(runtime_->step, c.step);
    }
}

TEST_F(ParticleSimulation, SeekSurvivesTimelinesOfMinusOneFrames)
{
    EffectParts parts = PointEmitterParts();
    // Cycles are one step longer than their frame count, so -1 frames without a gap make a cycle
    // of 0 steps. Taking a remainder by that would divide by zero; Seek has to come out at frame 0
    // instead.
    parts.emitter.lifeFrames = -1;
    EmitterState& state = Start(parts);
    ASSERT_TRUE(runtime_->SpawnParticle(state));
    runtime_->Seek(50, false, true);
    EXPECT_EQ(state.frame, 0);
    EXPECT_EQ(state.frame2, 0);
    EXPECT_EQ(state.liveCount, 0);
    EXPECT_TRUE(state.particles.Empty());
    // The seek removed the live particle, but the peak keeps the highest count reached.
    EXPECT_EQ(state.peakCount, 1);
}

TEST_F(ParticleSimulation, SpawnSkipsWhatCannotLive)
{
    EffectParts box = PointEmitterParts();
    box.emitter.kind = 1;
    // With no face of the box allowed there is no place to spawn, and the call reports failure.
    box.emitter.boxFaceMask = 0;
    EmitterState& boxState = Start(box);
    EXPECT_FALSE(runtime_->SpawnParticle(boxState));
    EXPECT_EQ(boxState.liveCount, 0);
    TearDown();

    EffectParts dead = PointEmitterParts();
    dead.particle.lifeFrames = 0;
    EmitterState& deadState = Start(dead);
    // A particle with no life is left out, yet the call still returns true. Callers must look at
    // liveCount to learn whether one was added.
    EXPECT_TRUE(runtime_->SpawnParticle(deadState));
    EXPECT_EQ(deadState.liveCount, 0);
    TearDown();

    // A life factor of exactly 1 keeps lifeFrames even where the seconds differ.
    EffectParts odd = PointEmitterParts();
    odd.particle.lifeFrames = 7;
    EmitterState& oddState = Start(odd);
    EXPECT_TRUE(runtime_->SpawnParticle(oddState));
    ASSERT_FALSE(oddState.particles.Empty());
    EXPECT_EQ(oddState.particles.Front().life, 7);
}

TEST_F(ParticleSimulation, ParticleDiesAfterItsLife)
{
    EffectParts parts = PointEmitterParts();
    parts.particle.lifeFrames = 2;
    EmitterState& state = Start(parts);
    ASSERT_TRUE(runtime_->SpawnParticle(state));
    Particle& particle = state.particles.Front();
    // A new particle is one step short of age 0, because each step ages it before anything is
    // tested.
    EXPECT_EQ(particle.age, -1);
    // The three steps bring the age to 0, 1 and 2, which are all within the life of 2. The fourth
    // makes it 3 and the particle dies, so a life of n lasts n + 1 steps.
    for (int step = 0; step < 3; ++step)
        EXPECT_TRUE(runtime_->StepParticle(state, particle)) << step;
    EXPECT_FALSE(runtime_->StepParticle(state, particle));
}

// The emitter step takes a shorter path for particles moved by gravity and
// wind alone; it must leave every particle exactly as the full particle step
// does, dying in the same step.
TEST_F(ParticleSimulation, BallisticParticlesCullExactlyAsTheFullStepMovesThem)
{
    struct Case
    {
        const char* name;
        float windFactor;
        std::int32_t animMode;
        std::int32_t lastFrame;
    };
    const Case cases[] = {
        {"still air, frames over life", 0.0f, 0, 9},
        {"wind, frames over life", 1.5f, 0, 9},
        {"wind, frames by rate", -2.0f, 1, 5},
        {"one frame", 1.0f, 0, 0},
    };
    GetParticleState().windX = 0.75f;
    GetParticleState().windY = -1.25f;
    for (const Case& c : cases)
    {
        EffectParts parts = SprayParts();
        // Turbulence has to be 0, or the particles are no longer moved by gravity and wind alone
        // and the short path would not be tested.
        parts.particle.turbulence = 0.0f;
        parts.particle.windFactor = c.windFactor;
        parts.particle.animMode = c.animMode;
        // At 30 steps a second this is 1.5 frames a step, so the fraction carried in frameTime
        // matters in the case that plays by rate.
        parts.particle.animFps = 45.0f;
        parts.particle.lastFrame = c.lastFrame;
        parts.particle.lifeFrames = 12;
        EmitterState& state = Start(parts);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(runtime_->SpawnParticle(state)) << c.name;
        // Each particle lives a step less than the one before it.
        std::vector<std::unique_ptr<Particle>> expected;
        for (Particle& p : state.particles)
        {
            // The number of copies made so far is taken off, so the lives run 12, 11, 10, 9, 8 and
            // the deaths fall in five different steps.
            p.life = static_cast<std::int16_t>(p.life - static_cast<std::int16_t>(expected.size()));
            expected.push_back(std::make_unique<Particle>());
            expected.back()->CopyFrom(p);
        }

        // The longest life of 12 survives 13 steps and ends in the 14th, so the list must be empty
        // after this loop.
        for (int step = 0; step < 14; ++step)
        {
            runtime_->CullParticles(state);
            // Culling moves the survivors together, so the walk starts again at the head in every
            // step, and no pointer from the step before is kept.
            const Particle* culled = state.particles.begin();
            for (auto& particle : expected)
            {
                // A copy that has died is reset to null and skipped from then on, so the remaining
                // copies line up with the survivors in the emitter.
                if (particle == nullptr || !runtime_->StepParticle(state, *particle))
                {
                    particle.reset();
                    continue;
                }
                ASSERT_NE(culled, state.particles.end()) << c.name << " step " << step;
                EXPECT_EQ(culled->age, particle->age) << c.name;
                EXPECT_EQ(culled->speed, particle->speed) << c.name;
                EXPECT_TRUE(std::equal(culled->position, culled->position + 3, particle->position)) << c.name;
                EXPECT_EQ(culled->frame, particle->frame) << c.name << " step " << step;
                EXPECT_EQ(culled->frameTime, particle->frameTime) << c.name;
                EXPECT_EQ(culled->frameCount, particle->frameCount) << c.name;
                ++culled;
            }
            // Reaching the end exactly shows that the short path kept no particle that the full
            // step had killed.
            EXPECT_EQ(culled, state.particles.end()) << c.name << " step " << step;
        }
        EXPECT_TRUE(state.particles.Empty()) << c.name;
        TearDown();
    }
}

// The short path closes up behind the dead as it walks. Losing particles at
// the head, in the middle and at the newest end, the rest must still come out
// as the full step leaves them, in order, with the newest last and the count
// kept.
TEST_F(ParticleSimulation, BallisticCullClosesUpBehindTheDeadInOrder)
{
    // One single-frame sprite and one whose frames change, as the short path must close up
    // correctly in both.
    const std::int32_t lastFrames[] = {0, 9};
    for (const std::int32_t lastFrame : lastFrames)
    {
        EffectParts parts = SprayParts();
        parts.particle.turbulence = 0.0f;
        parts.particle.windFactor = 1.0f;
        parts.particle.lastFrame = lastFrame;
        parts.particle.lifeFrames = 12;
        EmitterState& state = Start(parts);
        for (int i = 0; i < 7; ++i)
            ASSERT_TRUE(runtime_->SpawnParticle(state));
        // The head dies first, then the newest, then positions 3 and 4 together.
        const std::int16_t lives[] = {2, 12, 12, 4, 4, 12, 3};
        std::vector<std::unique_ptr<Particle>> expected;
        for (std::size_t i = 0; i < std::size(lives); ++i)
        {
            Particle& particle = state.particles[i];
            particle.life = lives[i];
            expected.push_back(std::make_unique<Particle>());
            expected.back()->CopyFrom(particle);
        }

        for (int step = 0; step < 14; ++step)
        {
            runtime_->CullParticles(state);
            const Particle* culled = state.particles.begin();
            // Follows the last survivor matched, which must be the emitter's newest. It stays null
            // once all are dead, as newest does below.
            const Particle* last = nullptr;
            std::int16_t count = 0;
            for (auto& particle : expected)
            {
                if (particle == nullptr || !runtime_->StepParticle(state, *particle))
                {
                    particle.reset();
                    continue;
                }
                ASSERT_NE(culled, state.particles.end()) << "frames to " << lastFrame << ", step " << step;
                EXPECT_EQ(culled->speed, particle->speed);
                EXPECT_TRUE(std::equal(culled->position, culled->position + 3, particle->position));
                EXPECT_EQ(culled->frame, particle->frame) << "frames to " << lastFrame << ", step " << step;
                last = culled;
                ++culled;
                ++count;
            }
            EXPECT_EQ(culled, state.particles.end()) << "frames to " << lastFrame << ", step " << step;
            // Back is asked for only when the list holds something.
            const Particle* newest = state.particles.Empty() ? nullptr : &state.particles.Back();
            EXPECT_EQ(newest, last) << "frames to " << lastFrame << ", step " << step;
            EXPECT_EQ(state.liveCount, count) << "frames to " << lastFrame << ", step " << step;
        }
        TearDown();
    }
}

// A replaying emitter places its newest particle anew in every step, also
// in one where the older particles before it die and it closes up behind
// them.
TEST_F(ParticleSimulation, AReplayingEmittersNewestIsPlacedAnewWhenTheOlderOnesDie)
{
    EffectParts parts = PointEmitterParts();
    parts.particle.lifeFrames = 12;
    EmitterState& state = Start(parts);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(runtime_->SpawnParticle(state));
    // At age 5 the two older particles, given a life of 5 below, die in the next step, while the
    // newest with its life of 12 would live on.
    for (Particle& particle : state.particles)
        particle.age = 5;
    state.particles[0].life = 5;
    state.particles[1].life = 5;
    state.flags |= EmitterState::kReplay;
    EXPECT_TRUE(runtime_->CullParticles(state));
    ASSERT_EQ(state.liveCount, 1);
    ASSERT_EQ(state.particles.Size(), 1u);
    // One replay, and an age of 0 where plain ageing would have made it 6: the newest was
    // restarted although its place in the list moved from 2 to 0 in the same step.
    EXPECT_EQ(state.particles.Front().replayCount, 1);
    EXPECT_EQ(state.particles.Front().age, 0);
}

TEST_F(ParticleSimulation, KillTestTruncatesTowardZeroEveryFourthStep)
{
    EffectParts parts = PointEmitterParts();
    parts.particle.space = 1;
    parts.particle.killOutside = true;
    // The life is long enough that a particle lost in four steps can only have been killed by its
    // position.
    parts.particle.lifeFrames = 100;
    // Cutting -0.5 toward zero gives 0, which is still inside, while -1 stays -1 and is outside.
    // Rounding down would give -1 for both and kill the first one too.
    for (float x : {-0.5f, -1.0f})
    {
        EmitterState& state = Start(parts);
        ASSERT_TRUE(runtime_->SpawnParticle(state));
        Particle& particle = state.particles.Front();
        particle.position[0] = x;
        particle.position[1] = 5.0f;
        particle.position[2] = 5.0f;
        particle.age = 0;
        // Ages 1 to 3 pass even for the particle outside, as the position is tested only when the
        // age is a multiple of 4. The call after the loop reaches 4.
        for (int age = 1; age < 4; ++age)
            EXPECT_TRUE(runtime_->StepParticle(state, particle)) << x << " at " << age;
        EXPECT_EQ(runtime_->StepParticle(state, particle), x == -0.5f) << x;
        TearDown();
    }
}

TEST_F(ParticleSimulation, EmitRingOfNoArcSpawnsOneStillParticle)
{
    EffectParts parts = PointEmitterParts();
    EmitterState& state = Start(parts);
    // The last two arguments are the ends of the arc in radians. Equal ends leave no arc to spread
    // particles over, and one particle is made rather than none or a division by zero.
    runtime_->EmitRing(state, 10, 20, 0, 1.0f, 1.0f);
    ASSERT_EQ(state.liveCount, 1);
    const Particle& particle = state.particles.Front();
    EXPECT_FLOAT_EQ(particle.position[0], 10.0f);
    EXPECT_FLOAT_EQ(particle.position[1], 20.0f);
    // A turn is 256 units, so 1 radian is 256 / 6.283 = 40.7, and the fraction is dropped.
    EXPECT_EQ(particle.angles[0], 40.0f); // 1 radian
    EXPECT_EQ(particle.velocity[0], 0.0f);
    EXPECT_EQ(particle.maskColour, 0xFFFFFFFFu);
    EXPECT_EQ(particle.replayCount, 0);
    // A ring does not raise the peak count, unlike SpawnParticle, which leaves it at 1 after one
    // particle.
    EXPECT_EQ(state.peakCount, 0);
    TearDown();

    // A ring of particles that would not live makes none.
    parts.particle.lifeFrames = 0;
    EmitterState& dead = Start(parts);
    runtime_->EmitRing(dead, 0, 0, 100, 0.0f, 3.0f);
    EXPECT_EQ(dead.liveCount, 0);
}

TEST_F(ParticleStateTest, RateAnimationLoopsAndReflects)
{
    ModelEmitterData definition;
    definition.animMode = 1;
    definition.animFps = 30.0f;
    EmitterState state;
    state.particleDef = &definition;

    struct Case
    {
        std::int32_t first, last;
        bool pingPong;
        float fps;
        std::uint16_t start;
        std::vector<int> frames;
    };
    // At 30 frames a second a step moves one frame, so the first two cases wrap at the end,
    // forward and backward. At 60 it moves two: from 4 it would reach 6, reflects at 5 back to 4,
    // goes down to 2, and reflects there from 0 to 4.
    const Case cases[] = {
        {0, 3, false, 30.0f, 0, {0, 1, 2, 3, 0}},
        {5, 2, false, 30.0f, 5, {5, 4, 3, 2, 5}},
        {2, 5, true, 60.0f, 4, {4, 4, 2, 4}},
    };
    for (const Case& c : cases)
    {
        definition.firstFrame = c.first;
        definition.lastFrame = c.last;
        definition.pingPong = c.pingPong;
        definition.animFps = c.fps;
        Particle particle;
        particle.life = 100;
        particle.age = 0;
        InitParticleAnimation(state, particle, nullptr);
        // The start is set after InitParticleAnimation, which prepares the frame fields itself, so
        // each case begins at the frame it names.
        particle.frame = c.start;
        EXPECT_EQ(Frames(state, particle, static_cast<int>(c.frames.size()) - 1), c.frames)
            << c.first << ".." << c.last;
    }
}

TEST_F(ParticleStateTest, SpreadAnimationDividesTheAgeOverTheLife)
{
    ModelEmitterData definition;
    definition.firstFrame = 7;
    EmitterState state;
    state.particleDef = &definition;

    struct Case
    {
        std::int16_t frameCount, life, age;
        std::uint16_t frame;
    };
    // The offset from frame 7 is frameCount x age / life cut toward zero: 4 x 3 / 10 = 1 gives 8,
    // and -7 x 8 / 50 = -1 gives 6. Past the end of its life a particle stays on its last frame.
    // The smallest count gives -16384, and the sum wraps into the unsigned 16-bit frame.
    const Case cases[] = {
        {1, 10, 0, 7},  {1, 10, 9, 7},  {1, 10, 50, 7},  {4, 10, 2, 7},   {4, 10, 3, 8},
        {5, 10, 2, 8},  {4, 10, 9, 10}, {4, 10, 40, 10}, {-7, 50, 7, 7},  {-7, 50, 8, 6},
        {-5, 10, 2, 6}, {INT16_MIN, 2, 1, static_cast<std::uint16_t>(7 - 16384)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frameCount << " frames, age " << c.age << " of " << c.life);
        Particle particle;
        particle.frameCount = c.frameCount;
        particle.life = c.life;
        particle.age = c.age;
        AdvanceParticleFrame(state, particle);
        EXPECT_EQ(particle.frame, c.frame);
    }
}

// A particle that never dies ages by itself and starts its life over once
// past it, so its spread frames run round.
TEST_F(ParticleStateTest, ALoopingParticleRunsItsFramesRound)
{
    ModelEmitterData definition;
    definition.firstFrame = 7;
    EmitterState state;
    state.particleDef = &definition;
    Particle particle;
    particle.frameCount = 4;
    particle.life = 4;
    particle.age = 0;
    std::vector<int> frames;
    std::vector<int> ages;
    for (int step = 0; step < 7; ++step)
    {
        // This call ages the particle itself, so unlike in Frames above nothing is added to the
        // age here.
        AdvanceLoopingParticleFrame(state, particle);
        frames.push_back(particle.frame);
        ages.push_back(particle.age);
    }
    // The age goes back to 0 only after passing the life of 4, so one round takes five steps.
    EXPECT_EQ(ages, (std::vector<int>{1, 2, 3, 4, 0, 1, 2}));
    // At age 4 the quotient 4 x 4 / 4 is 4, one past the last offset, so frame 10 is held for a
    // second step before 7 comes round again.
    EXPECT_EQ(frames, (std::vector<int>{8, 9, 10, 10, 7, 8, 9}));
}

// Every form of the ground query finds the same flat ground, a tenth of a
// unit up: the height effects were made for, written here on its own so that
// a changed constant shows.
TEST(ParticleGround, EveryQueryFormFindsTheSameFlatGround)
{
    constexpr float kFlatGround = 0.1f;
    Vector4 normal;
    EXPECT_EQ(ParticleGroundHeight(-50.0f, 3.0f), kFlatGround);
    EXPECT_EQ(ParticleGroundHeight(Vector4{12.0f, -4.0f, 300.0f, 1.0f}), kFlatGround);
    EXPECT_EQ(ParticleGroundHeight(7.0f, 7.0f, normal), kFlatGround);
    EXPECT_EQ(normal.z, 1.0f);
    // A sum of squares is 0 only if each part is, so with z at 1 this fixes the normal as pointing
    // straight up.
    EXPECT_EQ(normal.x * normal.x + normal.y * normal.y + normal.w * normal.w, 0.0f);
}

TEST_F(ParticleStateTest, AnimationFieldsFromFileDataStayInRange)
{
    ModelEmitterData definition;
    definition.animMode = 1;
    definition.animFps = 1.0e9f;
    definition.lastFrame = 3;
    EmitterState state;
    state.particleDef = &definition;
    Particle particle;
    InitParticleAnimation(state, particle, nullptr);
    // The rate asks for far more frames a step than 16 bits can hold, so the step stops at the
    // largest value instead of wrapping to a random or negative one.
    EXPECT_EQ(particle.frameStep, INT16_MAX);
    EXPECT_EQ(particle.frameCount, 4);

    // Frame numbers at the ends of 32 bits play without overflow.
    definition.firstFrame = INT32_MAX;
    definition.lastFrame = INT32_MIN;
    definition.randomStartFrame = true;
    definition.animFps = 90.0f;
    InitParticleAnimation(state, particle, nullptr);
    // The distance from the largest to the smallest 32-bit number does not fit into 32 bits
    // itself. It has to be taken in a wider type and then limited to 16 bits.
    EXPECT_EQ(particle.frameCount, INT16_MIN);
    particle.age = 1;
    particle.life = 10;
    // No value is checked here: the call only has to get through with these extreme frame numbers.
    AdvanceParticleFrame(state, particle);

    // Spread over a life of 0 (a ring of such particles) changes nothing.
    definition.animMode = 0;
    // The spread divides by the life, so a life of 0 must be caught first; the frame then keeps
    // the 2 it had.
    particle.life = 0;
    particle.frame = 2;
    AdvanceParticleFrame(state, particle);
    EXPECT_EQ(particle.frame, 2);
}

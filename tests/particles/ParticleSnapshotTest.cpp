/*
 * Checks that a running particle effect can be written as a binary record, read back and stepped
 * on with equal results. SnapshotWriter lays the bytes down field by field, ParticleStreamReader
 * feeds them to the reading code, and the ExpectSame helpers compare source and result. Running()
 * prepares the source in runtime_, so each test calls it before writing. Truncated records, a
 * false emitter count and direct copies are covered too. The record carries no field names, so
 * writer and reader must agree on every width and position.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleSnapshot.h"
#include "particles/ParticleStreamReader.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Writes runtime, emitter-state and particle records in the order the
// readers take them, little-endian as this machine stores its values;
// booleans are 32-bit.
class SnapshotWriter
{
public:
    SnapshotWriter()
    {
        stream_.Open(nullptr, 0, OpenMode::kWrite);
    }

    // The count is passed in rather than taken from runtime.emitters, so a test can announce more
    // emitters than the record holds.
    void Runtime(const ParticleEffectRuntime& runtime, std::int32_t count)
    {
        out_.WriteU16(runtime.flags);
        // Walks from x over four consecutive floats, so it relies on the vector keeping its
        // components side by side.
        Floats(&runtime.origin.x, 4);
        for (const std::uint8_t angle : runtime.angles)
            out_.WriteBYT(angle);
        Floats(&runtime.offset.x, 4);
        out_.WriteI32(runtime.step);
        out_.WriteI32(count);
        for (const EmitterState* state : runtime.emitters)
            State(*state);
        out_.WriteI16(runtime.instanceRandom);
        out_.WriteFLT(runtime.carriedValue);
        out_.WriteI32(runtime.carriedIndex);
        Floats(runtime.heightOffsets, 2);
    }

    void State(const EmitterState& state)
    {
        out_.WriteU16(state.flags);
        for (const std::int16_t value : {state.emitterIndex, state.particleDefIndex, state.entryIndex,
                                         state.locatorCursor, state.locatorSlot})
            out_.WriteI16(value);
        // The field is unsigned, so any negative id is stored as the one marker value; -1 comes
        // back as -1, but another negative id would not keep its value.
        out_.WriteU16(state.locatorId < 0 ? kSnapshotNoLocator : static_cast<std::uint16_t>(state.locatorId));
        for (const std::int16_t value : {state.startFrame, state.duration, state.period, state.loopGap, state.loopCount})
            out_.WriteI16(value);
        Shorts(state.emitterRandoms, 12);
        out_.WriteI16(state.sharedRandom);
        Matrix(state.matrix.get());
        // The flag tells the reader whether a table of kFaceTableSize values follows; without one,
        // the next field comes directly after the flag.
        out_.WriteI32(state.faceTable ? 1 : 0);
        if (state.faceTable)
            Shorts(state.faceTable.get(), EmitterState::kFaceTableSize);
        out_.WriteI16(state.faceTableFrame);
        out_.WriteFLT(state.rateScale);
        Floats(state.localPosition, 3);
        Floats(state.localAngles, 3);
        out_.WriteI32(state.seed);
        out_.WriteI32(state.seed2);
        Floats(state.worldPosition, 3);
        Floats(state.worldAngles, 3);
        for (const std::int16_t value : {state.runsPlayed, state.frame, state.frame2, state.gapCountdown})
            out_.WriteI16(value);
        // The list has no length in front. Each particle is preceded by a 1 and a 0 ends the list,
        // so two particles give 1, particle, 1, particle, 0.
        for (const Particle& particle : state.particles)
        {
            out_.WriteI32(1);
            Write(particle);
        }
        out_.WriteI32(0);
        // Written as it stands, even when it disagrees with the list above.
        out_.WriteI16(state.liveCount);
        out_.WriteFLT(state.emissionRemainder);
        out_.WriteI16(state.nextSequence);
    }

    void Write(const Particle& particle)
    {
        out_.WriteI16(particle.life);
        // Separate from the presence flag that Matrix() writes below, which follows the pointer
        // and not this field.
        out_.WriteBYT(particle.hasMatrix);
        out_.WriteI16(particle.frameStep);
        out_.WriteI16(particle.frameCount);
        Matrix(particle.matrix.get());
        Shorts(particle.randoms, 14);
        out_.WriteI16(particle.nextEmissionSteps);
        out_.WriteI16(particle.replayCount);
        out_.WriteFLT(particle.speed);
        out_.WriteFLT(particle.size);
        Floats(particle.velocity, 3);
        out_.WriteBYT(particle.variant);
        out_.WriteI16(particle.sequence);
        out_.WriteU32(particle.maskColour);
        out_.WriteI16(particle.frameTime);
        out_.WriteU16(particle.frame);
        out_.WriteI16(particle.age);
        Floats(particle.position, 3);
        Floats(particle.angles, 3);
    }

    // Returns a copy, so the bytes stay valid after the writer is gone or has written more.
    std::vector<std::uint8_t> Bytes()
    {
        const auto* data = static_cast<const std::uint8_t*>(stream_.GetData());
        return std::vector<std::uint8_t>(data, data + stream_.Size());
    }

private:
    void Floats(const float* values, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            out_.WriteFLT(values[i]);
    }

    // No length goes into the stream, so the count each caller gives must equal the number the
    // reader takes at that place; otherwise every later field shifts.
    void Shorts(const std::int16_t* values, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            out_.WriteI16(values[i]);
    }

    // A null matrix takes four bytes, the 0 flag alone; otherwise the flag is 1 and the rows
    // follow, four floats each.
    void Matrix(const Matrix4* matrix)
    {
        out_.WriteI32(matrix != nullptr ? 1 : 0);
        if (matrix == nullptr)
            return;
        for (const Vector4& row : matrix->rows)
            Floats(&row.x, 4);
    }

    // The value as the machine holds it.
    class LittleEndianOut
    {
    public:
        explicit LittleEndianOut(MemoryStream& stream) : stream_(stream) {}
        void WriteBYT(std::uint8_t value) { Put(value); }
        void WriteI16(std::int16_t value) { Put(value); }
        void WriteU16(std::uint16_t value) { Put(value); }
        void WriteI32(std::int32_t value) { Put(value); }
        void WriteU32(std::uint32_t value) { Put(value); }
        void WriteFLT(float value) { Put(value); }

    private:
        template <typename T>
        void Put(T value)
        {
            // The width comes from T, which the named methods fix by their parameter type:
            // WriteI16 puts two bytes even when handed an int.
            stream_.Write(&value, sizeof value);
        }

        MemoryStream& stream_;
    };

    MemoryStream stream_;
    // Keeps a reference to stream_, so what it writes lands in the buffer that Bytes() copies.
    LittleEndianOut out_{stream_};
};

// Floats are compared exactly, since storing and reading raw values involves no rounding.
void ExpectSameParticle(const Particle& a, const Particle& b)
{
    EXPECT_EQ(a.life, b.life);
    EXPECT_EQ(a.age, b.age);
    EXPECT_EQ(a.sequence, b.sequence);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.maskColour, b.maskColour);
    EXPECT_EQ(std::vector<std::int16_t>(a.randoms, a.randoms + 14), std::vector<std::int16_t>(b.randoms, b.randoms + 14));
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.size, b.size);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(a.position[axis], b.position[axis]);
        EXPECT_EQ(a.velocity[axis], b.velocity[axis]);
        EXPECT_EQ(a.angles[axis], b.angles[axis]);
    }
    // Both must have a matrix or neither, or the dereference of b.matrix below could hit null. A
    // failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(a.matrix != nullptr, b.matrix != nullptr);
    if (a.matrix)
    {
        EXPECT_EQ(a.matrix->rows[3].x, b.matrix->rows[3].x);
    }
}

void ExpectSameState(const EmitterState& a, const EmitterState& b)
{
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.entryIndex, b.entryIndex);
    EXPECT_EQ(a.locatorId, b.locatorId);
    EXPECT_EQ(a.startFrame, b.startFrame);
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.seed2, b.seed2);
    EXPECT_EQ(a.emissionRemainder, b.emissionRemainder);
    EXPECT_EQ(a.nextSequence, b.nextSequence);
    EXPECT_EQ(a.worldPosition[0], b.worldPosition[0]);
    ASSERT_EQ(a.liveCount, b.liveCount);
    // Stops before the loop when the lengths differ, because the loop indexes b's list by a's
    // size.
    ASSERT_EQ(a.particles.Size(), b.particles.Size());
    for (std::size_t i = 0; i < a.particles.Size(); ++i)
        ExpectSameParticle(a.particles[i], b.particles[i]);
}
} // namespace

class ParticleSnapshotTest : public ParticleRuntimeTest
{
protected:
    // A burst effect stepped until it has particles, one with a matrix.
    EmitterState& Running()
    {
        EffectParts parts = PointEmitterParts();
        parts.emitter.curves.curves[12] = ParticleCurve::Constant(3.0f);
        EmitterState& state = Start(parts);
        for (int step = 0; step < 4; ++step)
            runtime_->Step(1);
        // These values are set after the last step, so no stepping comes between them and the
        // snapshot. Tests look for them again: step 4, origin.z 3, carriedIndex 7, and 1 in the
        // translation row of the emitter matrix.
        runtime_->step = 4;
        runtime_->origin = {1.0f, 2.0f, 3.0f, 1.0f};
        runtime_->carriedIndex = 7;
        state.particles.Front().Matrix().rows[3] = {5.0f, 6.0f, 7.0f, 1.0f};
        state.matrix = std::make_unique<Matrix4>(TranslationMatrix(1.0f, 1.0f, 1.0f));
        return state;
    }

    // Returns the result of ReadSnapshot, so tests can expect failure as well as success; opening
    // the bytes must work in either case.
    bool Read(const std::vector<std::uint8_t>& bytes, ParticleEffectRuntime& into)
    {
        ParticleStreamReader reader;
        EXPECT_TRUE(reader.OpenBytes(bytes.data(), bytes.size(), String("snapshot")));
        return into.ReadSnapshot(reader);
    }
};

TEST_F(ParticleSnapshotTest, ASnapshotReadBackEqualsTheRunningRuntime)
{
    EmitterState& state = Running();
    // With at least two particles, the comparison also covers the list's order and its
    // continuation flags.
    ASSERT_GT(state.liveCount, 1);
    SnapshotWriter writer;
    writer.Runtime(*runtime_, 1);
    ParticleEffectRuntime copy;
    ASSERT_TRUE(Read(writer.Bytes(), copy));
    EXPECT_EQ(copy.step, 4);
    EXPECT_EQ(copy.origin.z, 3.0f);
    EXPECT_EQ(copy.carriedIndex, 7);
    ASSERT_EQ(copy.emitters.size(), 1u);
    ExpectSameState(state, *copy.emitters[0]);
    // The definition records wait for the runtime to be bound again.
    EXPECT_EQ(copy.emitters[0]->emitter, nullptr);
    EXPECT_EQ(copy.emitters[0]->entry, nullptr);
    ASSERT_NE(copy.emitters[0]->matrix, nullptr);
    EXPECT_EQ(copy.emitters[0]->matrix->rows[3].y, 1.0f);
}

TEST_F(ParticleSnapshotTest, NoLocatorReadsBackAsNoLocatorAndTheListSetsTheLiveCount)
{
    EmitterState& state = Running();
    state.locatorId = -1;
    const std::int16_t live = state.liveCount;
    // A deliberately false count: the record says 99, yet the reader must report the number of
    // particles it found in the list.
    state.liveCount = 99;
    SnapshotWriter writer;
    writer.State(state);
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    ParticleStreamReader reader;
    ASSERT_TRUE(reader.OpenBytes(bytes.data(), bytes.size(), String("snapshot")));
    EmitterState read;
    ASSERT_TRUE(ReadEmitterStateSnapshot(reader, read));
    EXPECT_EQ(read.locatorId, -1);
    EXPECT_EQ(read.liveCount, live);
}

TEST_F(ParticleSnapshotTest, ACutOrOverlongRecordLeavesTheRuntimeAsItWas)
{
    Running();
    SnapshotWriter writer;
    writer.Runtime(*runtime_, 1);
    std::vector<std::uint8_t> bytes = writer.Bytes();
    ParticleEffectRuntime target;
    target.step = 11;
    target.emitters.push_back(new EmitterState);
    // Three bytes end inside the first float, after the two-byte flags. The last cut removes one
    // byte of the final height offset, when every emitter record is already complete, so the
    // target's step and emitter list may change only once the whole record has been read.
    for (const std::size_t cut : {std::size_t{3}, std::size_t{60}, bytes.size() - 1})
    {
        SCOPED_TRACE(cut);
        const std::vector<std::uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Read(shorter, target));
        EXPECT_EQ(target.step, 11);
        EXPECT_EQ(target.emitters.size(), 1u);
    }
    SnapshotWriter overlong;
    // Announces a million emitters but supplies one, so the read has to fail without touching the
    // target's list.
    overlong.Runtime(*runtime_, 1000000);
    EXPECT_FALSE(Read(overlong.Bytes(), target));
    EXPECT_EQ(target.emitters.size(), 1u);
}

TEST_F(ParticleSnapshotTest, ReadingAndCopyingLeaveExactlyTheSourcesEmitters)
{
    EmitterState& state = Running();
    ParticleEffectRuntime target;
    // Three emitters against one in the source: the copy must drop the surplus as well as
    // overwrite what it keeps.
    for (int i = 0; i < 3; ++i)
        target.emitters.push_back(new EmitterState);
    target.emitters[2]->frame = 17;
    ASSERT_TRUE(target.CopyFrom(*runtime_));
    ASSERT_EQ(target.emitters.size(), 1u);
    ExpectSameState(state, *target.emitters[0]);
    // Unlike a snapshot read, a direct copy keeps the pointers to the shared definitions and needs
    // no Rebind.
    EXPECT_EQ(target.emitters[0]->emitter, state.emitter);
    EXPECT_EQ(target.effectData.Get(), runtime_->effectData.Get());
    // Deep: no matrix or particle is shared.
    EXPECT_NE(target.emitters[0]->matrix.get(), state.matrix.get());
    EXPECT_NE(target.emitters[0]->particles.begin(), state.particles.begin());
    EXPECT_NE(target.emitters[0]->particles.Front().matrix.get(), state.particles.Front().matrix.get());

    for (int i = 0; i < 2; ++i)
        target.emitters.push_back(new EmitterState);
    SnapshotWriter writer;
    writer.Runtime(*runtime_, 1);
    ASSERT_TRUE(Read(writer.Bytes(), target));
    EXPECT_EQ(target.emitters.size(), 1u);
}

TEST_F(ParticleSnapshotTest, ASnapshotBoundAgainStepsOnLikeTheRuntime)
{
    Running();
    SnapshotWriter writer;
    writer.Runtime(*runtime_, 1);
    ParticleEffectRuntime copy;
    ASSERT_TRUE(Read(writer.Bytes(), copy));
    // Reading leaves the definition pointers null, so binding has to come before the first Step.
    copy.Rebind(nullptr, data_.get());
    ASSERT_EQ(copy.emitters.size(), 1u);

    // Both draw the same random numbers from here.
    copy.randomState = runtime_->randomState;
    // One runtime takes its five steps before the other starts, so equal results depend on each
    // drawing from its own randomState.
    for (ParticleEffectRuntime* runtime : {runtime_, &copy})
        for (int step = 0; step < 5; ++step)
            runtime->Step(1);
    EXPECT_EQ(copy.step, runtime_->step);
    ExpectSameState(*runtime_->emitters[0], *copy.emitters[0]);
}

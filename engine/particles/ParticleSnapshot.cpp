/*
 * Restores particles and emitter states from a stream of fields in a fixed order. The order and
 * width of the reads are the format itself, so moving or resizing one shifts everything after it.
 * ReadEmitterStateSnapshot reads the state's own fields, then replaces its particle list, calling
 * ReadParticleSnapshot for each entry. The reader remembers a failure and it is checked at the end
 * of a record, so the fields mean something only after a true result.
 */
#include "particles/ParticleSnapshot.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleStreamReader.h"

#include <memory>

namespace
{
std::int16_t ReadSnapshotShort(ParticleStreamReader& reader)
{
    return static_cast<std::int16_t>(reader.ReadUInt16());
}

void ReadSnapshotShorts(ParticleStreamReader& reader, std::int16_t* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        values[i] = ReadSnapshotShort(reader);
}

void ReadSnapshotFloats(ParticleStreamReader& reader, float* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        values[i] = reader.ReadFloat();
}

// Null is an ordinary result here: an absent matrix is stored as its flag alone.
std::unique_ptr<Matrix4> ReadSnapshotMatrix(ParticleStreamReader& reader)
{
    if (!reader.ReadBool())
        return nullptr;
    auto matrix = std::make_unique<Matrix4>();
    // Fills four floats from row.x onwards, which relies on Vector4 keeping its components next to
    // each other.
    for (Vector4& row : matrix->rows)
        ReadSnapshotFloats(reader, &row.x, 4);
    return matrix;
}
} // namespace

bool ReadParticleSnapshot(ParticleStreamReader& reader, Particle& particle)
{
    particle.life = ReadSnapshotShort(reader);
    // Stored apart from the matrix's own presence flag, so the two can differ; IsOutside tests
    // both before using the matrix.
    particle.hasMatrix = reader.ReadByte();
    particle.frameStep = ReadSnapshotShort(reader);
    particle.frameCount = ReadSnapshotShort(reader);
    particle.matrix = ReadSnapshotMatrix(reader);
    ReadSnapshotShorts(reader, particle.randoms, 14);
    particle.nextEmissionSteps = ReadSnapshotShort(reader);
    particle.replayCount = ReadSnapshotShort(reader);
    particle.speed = reader.ReadFloat();
    particle.size = reader.ReadFloat();
    ReadSnapshotFloats(reader, particle.velocity, 3);
    particle.variant = reader.ReadByte();
    particle.sequence = ReadSnapshotShort(reader);
    particle.maskColour = static_cast<std::uint32_t>(reader.ReadInt32());
    particle.frameTime = ReadSnapshotShort(reader);
    particle.frame = reader.ReadUInt16();
    particle.age = ReadSnapshotShort(reader);
    ReadSnapshotFloats(reader, particle.position, 3);
    ReadSnapshotFloats(reader, particle.angles, 3);
    return !reader.HasFailed();
}

bool ReadEmitterStateSnapshot(ParticleStreamReader& reader, EmitterState& state)
{
    // Old pointers would no longer match the indices read below. The emitter must be bound again
    // before SpawnParticle, which dereferences it unchecked.
    state.emitter = nullptr;
    state.particleDef = nullptr;
    state.entry = nullptr;
    state.flags = reader.ReadUInt16();
    state.emitterIndex = ReadSnapshotShort(reader);
    state.particleDefIndex = ReadSnapshotShort(reader);
    state.entryIndex = ReadSnapshotShort(reader);
    state.locatorCursor = ReadSnapshotShort(reader);
    state.locatorSlot = ReadSnapshotShort(reader);
    // Kept unsigned for the comparison: as a signed short, 0xFFFF would be -1 and never equal the
    // constant.
    const std::uint16_t locatorId = reader.ReadUInt16();
    state.locatorId = locatorId == kSnapshotNoLocator ? -1 : locatorId;
    std::int16_t timeline[5];
    ReadSnapshotShorts(reader, timeline, 5);
    state.startFrame = timeline[0];
    state.duration = timeline[1];
    state.period = timeline[2];
    state.loopGap = timeline[3];
    state.loopCount = timeline[4];
    ReadSnapshotShorts(reader, state.emitterRandoms, 12);
    state.sharedRandom = ReadSnapshotShort(reader);
    state.matrix = ReadSnapshotMatrix(reader);
    // Dropped first, so a record without a table does not inherit the former one; SampleBox makes
    // a new one when it needs it.
    state.faceTable.reset();
    if (reader.ReadBool())
    {
        state.faceTable = std::make_unique<std::int16_t[]>(EmitterState::kFaceTableSize);
        ReadSnapshotShorts(reader, state.faceTable.get(), EmitterState::kFaceTableSize);
    }
    state.faceTableFrame = ReadSnapshotShort(reader);
    state.rateScale = reader.ReadFloat();
    ReadSnapshotFloats(reader, state.localPosition, 3);
    ReadSnapshotFloats(reader, state.localAngles, 3);
    state.seed = reader.ReadInt32();
    state.seed2 = reader.ReadInt32();
    ReadSnapshotFloats(reader, state.worldPosition, 3);
    ReadSnapshotFloats(reader, state.worldAngles, 3);
    state.runsPlayed = ReadSnapshotShort(reader);
    state.frame = ReadSnapshotShort(reader);
    state.frame2 = ReadSnapshotShort(reader);
    state.gapCountdown = ReadSnapshotShort(reader);
    state.DeleteParticles();
    // A list that runs past the end stops there: a read past it gives false.
    while (reader.ReadBool())
    {
        // Stopping here leaves the emission remainder and the next sequence number, which follow
        // the list, at their former values.
        Particle* particle = state.AddParticle();
        if (particle == nullptr || !ReadParticleSnapshot(reader, *particle))
            return false;
    }
    // The stored count is not trusted: the list read is what there is.
    ReadSnapshotShort(reader);
    state.emissionRemainder = reader.ReadFloat();
    state.nextSequence = ReadSnapshotShort(reader);
    return !reader.HasFailed();
}

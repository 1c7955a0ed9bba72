#include "particles/ParticleEffectRuntime.h"

#include "particles/EmitterState.h"
#include "particles/ParticleSnapshot.h"
#include "particles/ParticleStreamReader.h"

#include <algorithm>
#include <memory>

namespace
{
void ReadEditingFloats(ParticleStreamReader& reader, float* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        values[i] = reader.ReadFloat();
}

Vector4 ReadEditingVector(ParticleStreamReader& reader)
{
    Vector4 vector;
    ReadEditingFloats(reader, &vector.x, 4);
    return vector;
}
} // namespace

bool ParticleEffectRuntime::ReadSnapshot(ParticleStreamReader& reader)
{
    const std::uint16_t readFlags = reader.ReadUInt16();
    const Vector4 readOrigin = ReadEditingVector(reader);
    std::uint8_t readAngles[3];
    for (std::uint8_t& angle : readAngles)
        angle = reader.ReadByte();
    const Vector4 readOffset = ReadEditingVector(reader);
    const std::int32_t readStep = reader.ReadInt32();
    const std::int32_t count = reader.ReadInt32();
    if (!reader.CheckCount(count, kEmitterStateRecordLeast))
        return false;
    std::vector<std::unique_ptr<EmitterState>> states;
    states.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        states.emplace_back(new EmitterState);
        if (!states.back() || !ReadEmitterStateSnapshot(reader, *states.back()))
            return false;
    }
    const auto readRandom = static_cast<std::int16_t>(reader.ReadUInt16());
    const float readCarriedValue = reader.ReadFloat();
    const std::int32_t readCarriedIndex = reader.ReadInt32();
    float readHeights[2];
    ReadEditingFloats(reader, readHeights, 2);
    if (reader.HasFailed())
        return false;

    flags = readFlags;
    origin = readOrigin;
    std::copy(std::begin(readAngles), std::end(readAngles), angles);
    offset = readOffset;
    step = readStep;
    // The peak counts are no part of the record: they stay by position.
    for (std::size_t i = 0; i < states.size() && i < emitters.size(); ++i)
        states[i]->peakCount = emitters[i]->peakCount;
    for (EmitterState* state : emitters)
        delete state;
    emitters.clear();
    for (std::unique_ptr<EmitterState>& state : states)
        emitters.push_back(state.release());
    instanceRandom = readRandom;
    carriedValue = readCarriedValue;
    carriedIndex = readCarriedIndex;
    std::copy(std::begin(readHeights), std::end(readHeights), heightOffsets);
    return true;
}

bool ParticleEffectRuntime::CopyFrom(const ParticleEffectRuntime& other)
{
    if (&other == this)
        return true;
    flags = other.flags;
    owner = other.owner;
    effectData.AssignFrom(other.effectData);
    assets = other.assets;
    origin = other.origin;
    std::copy(std::begin(other.angles), std::end(other.angles), angles);
    offset = other.offset;
    step = other.step;
    // Exactly the other's states: any beyond them would keep stale runs.
    while (emitters.size() > other.emitters.size())
    {
        delete emitters.back();
        emitters.pop_back();
    }
    bool complete = true;
    for (std::size_t i = 0; i < other.emitters.size() && complete; ++i)
    {
        if (i == emitters.size())
        {
            auto* added = new EmitterState;
            if (added == nullptr)
            {
                complete = false;
                break;
            }
            emitters.push_back(added);
        }
        complete = emitters[i]->CopyFrom(*other.emitters[i]);
    }
    instanceRandom = other.instanceRandom;
    carriedValue = other.carriedValue;
    carriedIndex = other.carriedIndex;
    std::copy(std::begin(other.heightOffsets), std::end(other.heightOffsets), heightOffsets);
    return complete;
}

/*
 * Changes a particle runtime outside its normal playing: restoring it from a stream, copying it,
 * adding and trimming emitters, and binding it to another definition. The runtime owns its emitter
 * states through raw pointers, so each path that drops one must also delete it. States remember
 * their entry, emitter and particle definition by index as well as by pointer, which lets Rebind
 * look the pointers up again in a new definition. The adding methods funnel into AddEmitters, and
 * the option setters into RemoveNonLoopingEmitters.
 */
#include "particles/ParticleEffectRuntime.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleAnimation.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectSystem.h"
#include "particles/ParticleSnapshot.h"
#include "particles/ParticleStreamReader.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <numbers>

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

// Emitter states a runtime may hold before AddEmittersWithinLimit stops
// adding, when the definition sets no limit.
constexpr float kEditingDefaultEmitterLimit = 4.0f;

bool IsEditingEntryStartable(const EmitterEntry& entry, const String* name)
{
    // Endless entries are left out, so adding by name or in bulk starts finite ones. An unnamed
    // entry matches any name: asking for "smoke" starts "Smoke" and unnamed entries, but not
    // "fire".
    if (!entry.IsPlayable() || entry.LoopsForEver())
        return false;
    return name == nullptr || name->IsEmpty() || entry.name.IsEmpty() ||
           strcasecmp(entry.name.CStr(), name->CStr()) == 0;
}

bool IsEditingEmitterEndless(const EmitterState& state)
{
    // A state without an emitter or entry counts as not endless, so trimming removes it.
    return state.emitter != nullptr && state.entry != nullptr && state.entry->LoopsForEver();
}

void SetEditingFlag(std::uint16_t& flags, std::uint16_t flag, bool set)
{
    flags = static_cast<std::uint16_t>(set ? flags | flag : flags & ~flag);
}

// The record at index of the definition a runtime is bound to again; null
// when the definition has none there.
template <typename Record>
const Record* ReboundRecord(const std::vector<RefHolder<Record>>& records, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < records.size() ? records[static_cast<std::size_t>(index)].Get()
                                                                           : nullptr;
}
} // namespace

bool ParticleEffectRuntime::ReadSnapshot(ParticleStreamReader& reader)
{
    // Everything is read into locals in stream order and taken over only after the last check, so
    // a refused snapshot leaves the runtime unchanged. The owner, definition, assets and random
    // state are not part of the record.
    const std::uint16_t readFlags = reader.ReadUInt16();
    const Vector4 readOrigin = ReadEditingVector(reader);
    std::uint8_t readAngles[3];
    for (std::uint8_t& angle : readAngles)
        angle = reader.ReadByte();
    const Vector4 readOffset = ReadEditingVector(reader);
    const std::int32_t readStep = reader.ReadInt32();
    const std::int32_t count = reader.ReadInt32();
    // The count must pass before it sizes the reserve below.
    if (!reader.CheckCount(count, kEmitterStateRecordLeast))
        return false;
    std::vector<std::unique_ptr<EmitterState>> states;
    states.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Held by unique_ptr so that an early return frees the states read so far.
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
    // Must run before the old states are deleted. With 3 old states and 5 read ones, the first 3
    // take over a peak and the last 2 keep their own.
    step = readStep;
    // The peak counts are no part of the record: they stay by position.
    for (std::size_t i = 0; i < states.size() && i < emitters.size(); ++i)
        states[i]->peakCount = emitters[i]->peakCount;
    for (EmitterState* state : emitters)
        delete state;
    emitters.clear();
    // Ownership passes from the smart pointers to the runtime's raw list.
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
    // Takes a use of its own, so either runtime can let go of the definition independently.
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
        // States already there are overwritten in place; new ones are made only past the end of
        // the list.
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
    // Copied even when a state failed to copy; the result tells the caller that the emitters are
    // incomplete.
    instanceRandom = other.instanceRandom;
    randomState = other.randomState;
    carriedValue = other.carriedValue;
    carriedIndex = other.carriedIndex;
    std::copy(std::begin(other.heightOffsets), std::end(other.heightOffsets), heightOffsets);
    return complete;
}

void ParticleEffectRuntime::AddEmitters(const Vector4& point, const String* name, const Vector4* direction)
{
    if (!effectData)
        return;
    const std::size_t entryCount = effectData->entries.size();
    // One call may add several states, one for each startable entry.
    for (std::size_t i = 0; i < entryCount; ++i)
    {
        if (!IsEditingEntryStartable(*effectData->entries[i], name))
            continue;
        auto* state = new EmitterState;
        if (state == nullptr)
            return;
        // From here the runtime's list owns the state.
        emitters.push_back(state);
        InitEmitterState(*state, static_cast<std::int32_t>(i), nullptr, 0, 0);
        PlaceStartedEmitter(*state, point, direction);
    }
}

void ParticleEffectRuntime::AddNamedEmitters(const Vector4& point, const String& name)
{
    AddEmitters(point, &name, nullptr);
}

void ParticleEffectRuntime::AddAllEmitters(const Vector4& point)
{
    AddEmitters(point, nullptr, nullptr);
}

void ParticleEffectRuntime::AddEmittersWithinLimit(const Vector4& point, const Vector4* direction)
{
    if (!effectData)
        return;
    const float limit =
        effectData->globals.maxEmitters > 0.0f ? effectData->globals.maxEmitters : kEditingDefaultEmitterLimit;
    // The limit is tested once per call, not per emitter: with a limit of 4, 3 states held and 5
    // startable entries, the call leaves 8. A limit of 0 or less in the definition means the
    // default.
    if (static_cast<float>(emitters.size()) < limit)
        AddEmitters(point, nullptr, direction);
}

void ParticleEffectRuntime::StartEmitterRing(std::int32_t centreX, std::int32_t centreY, std::int32_t radius,
                                             float a0, float a1)
{
    if (!effectData)
        return;
    const auto& entries = effectData->entries;
    // Takes the first playable entry, endless or not, unlike AddEmitters, which passes over
    // endless ones.
    const auto first = std::find_if(entries.begin(), entries.end(),
                                     [](const RefHolder<EmitterEntry>& entry) { return entry->IsPlayable(); });
    if (first == entries.end())
        return;
    auto* state = new EmitterState;
    if (state == nullptr)
        return;
    emitters.push_back(state);
    InitEmitterState(*state, static_cast<std::int32_t>(first - entries.begin()), nullptr, 0, 0);
    EmitRing(*state, centreX, centreY, radius, a0, a1);
}

bool ParticleEffectRuntime::Reinitialise(const ParticleSceneObject* newOwner, ParticleEffectData* data,
                                         std::int32_t ringRadius)
{
    Init(newOwner, data);
    // A radius of 0 asks for an empty runtime, so whatever states exist after Init are deleted.
    // Any other radius sends the first emitter round a full circle, from 0 to 2 pi about (0, 0);
    // without emitters nothing is emitted.
    if (ringRadius == 0)
    {
        for (EmitterState* state : emitters)
            delete state;
        emitters.clear();
    }
    else if (!emitters.empty())
    {
        EmitRing(*emitters.front(), 0, 0, ringRadius, 0.0f, 2.0f * std::numbers::pi_v<float>);
    }
    return true;
}

std::int32_t ParticleEffectRuntime::RemoveNonLoopingEmitters()
{
    // The index moves on only past a kept state, because a deletion puts another state in the same
    // slot. An endless, a finite and an endless emitter leave 2, which is the result.
    for (std::size_t i = 0; i < emitters.size();)
    {
        if (IsEditingEmitterEndless(*emitters[i]))
            ++i;
        else
            DeleteEmitter(i);
    }
    return static_cast<std::int32_t>(emitters.size());
}

void ParticleEffectRuntime::SetHeightOffsetAndTrim(bool apply)
{
    // Trimming follows on each call, even when the flag already had this value.
    SetEditingFlag(flags, kHeightOffset, apply);
    RemoveNonLoopingEmitters();
}

void ParticleEffectRuntime::SetOptionAndTrim(bool option)
{
    SetEditingFlag(flags, kTrimOption, option);
    RemoveNonLoopingEmitters();
}

void ParticleEffectRuntime::Rebind(const ParticleSceneObject* newOwner, ParticleEffectData* data)
{
    owner = newOwner;
    // Compared before the definition is replaced: assets that came from the old definition follow
    // to the new one, while assets from elsewhere stay.
    if (assets == effectData.Get())
        assets = data;
    effectData.Assign(data);
    for (std::size_t i = 0; i < emitters.size();)
    {
        EmitterState& state = *emitters[i];
        // A state that only starts children needs no particle definition, so its missing one is no
        // reason to delete it.
        const bool childrenOnly = (state.flags & EmitterState::kChildrenOnly) != 0;
        const EmitterEntry* entry = data != nullptr ? ReboundRecord(data->entries, state.entryIndex) : nullptr;
        const ParticleEmitterData* emitter =
            data != nullptr ? ReboundRecord(data->emitters, state.emitterIndex) : nullptr;
        const ModelEmitterData* definition =
            data != nullptr && !childrenOnly ? ReboundRecord(data->modelEmitters, state.particleDefIndex) : nullptr;
        // The old pointers lead into the previous definition, so a state whose indices find no
        // match cannot be kept. With null data this removes every emitter.
        if (entry == nullptr || emitter == nullptr || (!childrenOnly && definition == nullptr))
        {
            DeleteEmitter(i);
            continue;
        }
        state.entry = entry;
        state.emitter = emitter;
        state.particleDef = definition;
        ++i;
    }
}

void ParticleEffectRuntime::RebindByName(const ParticleSceneObject* newOwner, const String& path)
{
    // When no definition comes back, Rebind receives null and empties the runtime.
    ParticleEffectData* data = GetParticleEffectData(path);
    Rebind(newOwner, data);
    // The runtime holds its own use now.
    if (data != nullptr)
        ReleaseParticleEffectData(*data);
}

void ParticleEffectRuntime::AdvanceParticleFrames()
{
    for (EmitterState* state : emitters)
        AdvanceParticleFrames(*state);
}

void ParticleEffectRuntime::AdvanceParticleFrames(EmitterState& state)
{
    for (Particle& particle : state.particles)
    {
        // Added in 32 bits so that the step cannot overflow the 16-bit age. Passing the life
        // starts the particle over instead of removing it: a life of 3 runs 0, 1, 2, 3, 0.
        const std::int32_t age = particle.age + 1;
        particle.age = static_cast<std::int16_t>(age > particle.life ? 0 : age);
        // Called after the age is stored, so the frame is worked out for the new age.
        AdvanceParticleFrame(state, particle);
    }
}

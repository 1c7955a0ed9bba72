#pragma once

#include "particles/ParticleEffectDataRef.h"
#include "particles/ParticleRandom.h"

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ModelEmitterData;
class ParticleAssets;
class ParticleEffectData;
class ParticleEmitterData;
class ParticleSceneObject;
class ParticleStreamReader;
class String;
struct EmitterState;
struct Particle;
struct ParticleMotion;

// True when both indices are at least 0 and the value is above 0.
bool AreParticleParametersValid(std::int32_t first, std::int32_t second, float value);

// The simulation state of one playing effect: its emitter states with
// their particles. Comes from EffectRuntimePool (a new-expression yields
// null when the pool is out of memory).
class ParticleEffectRuntime
{
public:
    enum Flags : std::uint16_t
    {
        kExplicitEmittersOnly = 0x0001,
        kEmissionStopped = 0x0002,
        kParticlesOnly = 0x0004,
        kFrozen = 0x0008,
        kEndless = 0x0010,
        kMeasureParticles = 0x0020,
        kAllStoppable = 0x0040,
        kOriginOnGround = 0x0080,
        // Kept for whoever edits the effect; nothing reads it.
        kTrimOption = 0x0100,
        kHeightOffset = 0x0200,
        kExplicitPosition = 0x1000,
    };

    // The origin of emission for one emitter.
    struct Origin
    {
        Vector4 position;
        std::uint8_t angles[3] = {};
        Matrix4 matrix;
        // False when only the runtime's own origin was there.
        bool matrixValid = false;
        // The matrix is the owner's world matrix itself.
        bool ownerMatrix = false;
    };

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* object) noexcept;

    ParticleEffectRuntime() = default;
    ~ParticleEffectRuntime();
    ParticleEffectRuntime(const ParticleEffectRuntime&) = delete;
    ParticleEffectRuntime& operator=(const ParticleEffectRuntime&) = delete;

    // Rebuilds every emitter state from the data: one per playable entry,
    // or one per locator name of an entry attached to two or more locators.
    // Peak counts carry over by position; null data leaves no emitter
    // state. Always true.
    bool Init(const ParticleSceneObject* newOwner, ParticleEffectData* data);
    // A draw from the runtime's own generator.
    std::int32_t NextRandom() { return NextRandomFrom(randomState); }
    // One simulation step (mode 1 from the effect instance; 0 emits
    // nothing); false once nothing of the effect remains.
    bool Step(std::int32_t mode);
    // Advances every emitter's particles without emission.
    bool UpdateParticlesOnly();
    // Steps each particle once and deletes the dead; true while some remain.
    bool CullParticles(EmitterState& state);
    // False when the emitter has ended.
    bool StepEmitter(std::size_t index, std::int32_t mode);
    void SetEmissionStopped(bool stop, bool seekFlagged);

    // Reads a runtime snapshot record: exactly the emitter states it holds,
    // with their definition records unset until the runtime is bound again.
    // False, with the runtime as it was, when the record is cut short or
    // its emitter count cannot fit in the bytes left.
    bool ReadSnapshot(ParticleStreamReader& reader);
    // The state of other, emitter by emitter, sharing its definition; the
    // scales stay. False when the pools ran out part way.
    bool CopyFrom(const ParticleEffectRuntime& other);
    bool HasFixedBounds() const { return false; }

    // Starts one emitter at point for each playable entry that does not
    // loop for ever and, when a non-empty name is given, carries that name
    // (ignoring case) or none at all. A null direction places without one.
    void AddEmitters(const Vector4& point, const String* name, const Vector4* direction);
    void AddNamedEmitters(const Vector4& point, const String& name);
    void AddAllEmitters(const Vector4& point);
    // AddEmitters for every name while fewer emitter states run than the
    // definition's maxEmitters, or 4 when it sets none.
    void AddEmittersWithinLimit(const Vector4& point, const Vector4* direction);
    // The emitter of the first playable entry with one ring of particles
    // around the centre from angle a0 to a1 (radians).
    void StartEmitterRing(std::int32_t centreX, std::int32_t centreY, std::int32_t radius, float a0, float a1);
    // Init, then one full ring of the given radius on the first emitter,
    // or, with radius 0, no emitter at all. Always true.
    bool Reinitialise(const ParticleSceneObject* newOwner, ParticleEffectData* data, std::int32_t ringRadius);
    // Deletes every emitter that does not loop for ever; the number left.
    std::int32_t RemoveNonLoopingEmitters();
    void SetHeightOffsetAndTrim(bool apply);
    void SetOptionAndTrim(bool option);
    // Keeps the running emitters, pointed at the records of data with the
    // same indices; an emitter whose records data lacks is deleted, and
    // null data deletes them all. Assets that were the old definition
    // become the new one.
    void Rebind(const ParticleSceneObject* newOwner, ParticleEffectData* data);
    void RebindKeepOwner(ParticleEffectData* data) { Rebind(owner, data); }
    // Rebind to the shared definition of path; every emitter is deleted
    // when it cannot be had.
    void RebindByName(const ParticleSceneObject* newOwner, const String& path);
    // Every particle one step older (from its life back to 0) with its
    // animation advanced; nothing moves.
    void AdvanceParticleFrames();
    void AdvanceParticleFrames(EmitterState& state);

    // With rescale, live particles' speed and size follow a changed
    // particle scale.
    void SetScale(float spatial, float particle, bool rescale);
    // Every emitter to the end of its last run; from then on only the
    // particles advance.
    void FinishTimelines();
    // The same, and the particles of emitters that do not keep them on a
    // stop are deleted.
    void StopAndClear();
    // Whether every emitter that does not play for ever is over and empty.
    bool IsComplete() const;
    bool HasParticles() const;
    bool HasEmitters() const { return !emitters.empty(); }
    void CountMemory(std::int32_t& emitterCount, std::int32_t& emitterBytes, std::int32_t& particleCount,
                     std::int32_t& particleBytes) const;
    std::int32_t CountVisibleParticles() const;
    void SetRateScale(std::int32_t percent);
    // Moves emitters that follow the owner and particles kept in their
    // effect's space.
    void Offset(std::int32_t dx, std::int32_t dy);
    void SetExplicitPosition(const Vector4& position);
    void SetDynamicBounds(bool measure);
    void ReleaseEffectData() { effectData.Release(); }
    bool HasKeptParticles() const;
    bool HasOwnerSpaceEmitters() const;
    bool HasStoppableEntry() const;
    bool HasParticleType(std::int32_t type) const;
    bool HasPlayedOnce() const;
    bool EndsWithin(std::int32_t steps) const;
    // The heading (256 a turn) along its path of the first emitter that
    // loops like the effect (for ever when the effect is endless, else a
    // counted number of times), from its position curves and how far its
    // run has gone; false, with angle 0, when no emitter qualifies.
    bool GetPathAngle(std::uint8_t& angle) const;
    bool AreParametersValid(std::int32_t first, std::int32_t second, float value) const
    {
        return AreParticleParametersValid(first, second, value);
    }

    // Fills a new state from the entry; a sub-emitter passes its parent and
    // the parent's random.
    void InitEmitterState(EmitterState& state, std::int32_t entryIndex, const EmitterState* parent,
                          std::int32_t parentRandom, std::int32_t locatorSlot);
    void ResolveEmitterLocator(EmitterState& state) const;
    void ResolveAllLocators();

    // False when a box emitter has no face to spawn on; true also when no
    // particle was made.
    bool SpawnParticle(EmitterState& state);
    // False when the particle must die.
    bool StepParticle(EmitterState& state, Particle& particle);
    // Particles evenly on an arc from a0 to a1 (radians).
    void EmitRing(EmitterState& state, std::int32_t centreX, std::int32_t centreY, std::int32_t radius, float a0,
                  float a1);

    // Sets every emitter's timeline to runtime step; onlyFlagged skips
    // emitters that do not stop on request.
    void Seek(std::int32_t step, bool onlyFlagged, bool kill);
    void SeekFlagged(std::int32_t step);

    void PlaceParticle(EmitterState& state, Particle& particle, const ParticleEmitterData& emitter,
                       const ModelEmitterData& definition);
    void PlaceChildEmitter(EmitterState& child, EmitterState& parent);
    // Starts the emitters named by the child names of the emitter's entry,
    // appended after the others; false when no name can be started.
    bool SpawnChildEmitters(std::size_t index);
    // A null direction places without one.
    void PlaceStartedEmitter(EmitterState& state, const Vector4& point, const Vector4* direction);
    void GetEmitterOrigin(const EmitterState& state, Vector4& position, std::uint8_t angles[3]) const;
    Origin GetEmitterOriginMatrix(const EmitterState& state) const;
    Vector4 GetLocatorOffset(const EmitterState& state) const;

    std::uint16_t flags = 0;
    // Not owned; null when the effect plays without a scene object.
    const ParticleSceneObject* owner = nullptr;
    // Counted: released after the emitter states, which read it, are gone.
    ParticleEffectDataRef effectData;
    // The effect's loaded models and masks; null when it has none.
    const ParticleAssets* assets = nullptr;
    Vector4 origin;
    std::uint8_t angles[3] = {};
    Vector4 offset;
    std::int32_t step = 0;
    // Owned, in entry order; sub-emitters at the end.
    std::vector<EmitterState*> emitters;
    std::int16_t instanceRandom = 0;
    // The state word of the runtime's own generator: instanceRandom, the
    // seeds of emitters without a fixed one, the shared and the colour
    // randoms and r9 come from it, so that they do not depend on what other
    // effects drew before.
    std::int32_t randomState = 0;
    float heightOffsets[2] = {};
    float spatialScale = 1.0f;
    float particleScale = 1.0f;
    // Kept only for snapshots of the runtime.
    float carriedValue = 0.0f;
    std::int32_t carriedIndex = -1;

private:
    bool StepParticle(EmitterState& state, Particle& particle, const ParticleMotion& motion);
    void DeleteEmitter(std::size_t index);
    void PlaceOnFirstStep(EmitterState& state);
    void MoveEmitter(EmitterState& state, bool first);
    void Emit(std::size_t index, std::int32_t mode);
    void SpawnTrailAhead(EmitterState& state);
};

#include "FuzzReaders.h"

#include "particles/EmitterState.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleStreamReader.h"

#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void FailSnapshot(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void ExpectCountedLists(const ParticleEffectRuntime& runtime, const char* failure)
{
    for (const EmitterState* state : runtime.emitters)
    {
        if (static_cast<std::size_t>(state->liveCount) != state->particles.Size() || state->emitter != nullptr)
            FailSnapshot(failure);
    }
}

// Reads the bytes as a runtime snapshot record into a runtime that holds
// one state. A refused record must leave that state alone; an accepted one
// unbound states whose live counts are their lists, which a copy repeats.
// Returns the emitter states read.
std::uint32_t ReadParticleSnapshotRecord(const std::uint8_t* data, std::size_t size)
{
    ParticleStreamReader reader;
    if (!reader.OpenBytes(data, size, String("snapshot")))
        FailSnapshot("the reader refused bytes in memory");
    ParticleEffectRuntime runtime;
    runtime.emitters.push_back(new EmitterState);
    runtime.step = -7;
    if (!runtime.ReadSnapshot(reader))
    {
        if (runtime.step != -7 || runtime.emitters.size() != 1)
            FailSnapshot("a refused snapshot changed the runtime");
        return 0;
    }
    ExpectCountedLists(runtime, "a snapshot read back a list its count does not match");
    ParticleEffectRuntime copy;
    if (!copy.CopyFrom(runtime) || copy.emitters.size() != runtime.emitters.size())
        FailSnapshot("a copy lost emitter states");
    ExpectCountedLists(copy, "a copy's lists do not match their counts");
    return static_cast<std::uint32_t>(runtime.emitters.size());
}

const FuzzReaderRegistration particleSnapshotRegistration("ParticleSnapshot", ReadParticleSnapshotRecord);
} // namespace

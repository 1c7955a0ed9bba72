#pragma once

#include "core/RefCounted.h"
#include "core/String.h"

#include <cstdint>
#include <vector>

// An emitter paired with a particle definition, in file order.
struct EmitterEntryFields
{
    // Matched without regard to case.
    String name;
    String names2[3];
    // Indexes into the definition's lists; -1 none.
    std::int32_t emitterIndex = -1;
    std::int32_t modelEmitterIndex = -1;
    float startDelaySeconds = 0.0f;
    // 1 run runCount times, 2 loop endlessly, otherwise once.
    std::int32_t loopMode = 0;
    // Used as a 16-bit number.
    std::int32_t runCount = 0;
    float loopGapSeconds = 0.0f;
    bool randomStart = false;
    bool entryFlag2 = false;
    // The particle definition supplies the hit mask; never played.
    bool isHitMask = false;
    bool disabled = false;
    bool entryFlag3 = false;
    bool keepParticlesOnStop = false;
    // Starts the entries of childNames instead of particles of its own.
    bool childrenOnly = false;
    std::vector<String> childNames;
    bool skip = false;
    bool entryFlag4 = false;

    bool LoopsForEver() const { return loopMode == 2; }
    bool IsPlayable() const
    {
        return emitterIndex >= 0 && (modelEmitterIndex >= 0 || childrenOnly) && !skip && !isHitMask && !disabled;
    }
};

class EmitterEntry final : public RefCounted, public EmitterEntryFields
{
public:
    using Fields = EmitterEntryFields;

    EmitterEntry() = default;
    explicit EmitterEntry(const EmitterEntryFields& fields) : EmitterEntryFields(fields) {}
};

#pragma once

#include <cstdint>

class RenderLight;

// Up to four lights of one render item with their sort keys, nearest
// first. An empty entry has key kEmptyKey and no light. Two items lit by the
// same lights with the same keys share one record of the frame, found by the
// hash of the whole record, so it has no padding bytes.
struct LightSet
{
    static constexpr std::int32_t kSize = 4;
    static constexpr float kEmptyKey = 1024.0f;

    float keys[kSize] = {kEmptyKey, kEmptyKey, kEmptyKey, kEmptyKey};
    RenderLight* lights[kSize] = {};

    bool operator==(const LightSet& other) const;
    // Orders the entries by ascending key, a key moving with its light.
    void Sort();
};

static_assert(sizeof(LightSet) == LightSet::kSize * (sizeof(float) + sizeof(RenderLight*)),
              "a light set is hashed whole and must not hold padding");

// Gathers the lights that reach one render item and keeps the four with the
// smallest keys.
class LightSetBuilder
{
public:
    // A negative key means the light does not reach the item.
    void Offer(float key, RenderLight* light);
    // The record, sorted.
    const LightSet& Finish();

private:
    LightSet set_;
    std::int32_t used_ = 0;
    bool sorted_ = false;
};

#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture.h"

#include <cstdint>

class SkeletonBone;

// One tweakable value of a model: a material tweak of one mesh part, with
// its current value. Each entry gets a serial from one process-wide counter,
// so entries made later always carry larger serials, on any thread.
struct MaterialTweakOverride
{
    // The first serial handed out is 2.
    static std::int32_t NextSerial();

    RefHolder<DAL_Texture> GetTexture() const { return texture; }

    std::uint64_t nameHash = 0;
    std::uint64_t materialNameId = 0;
    std::uint64_t partKey = 0;
    std::int32_t serial = 0;
    std::int32_t type = 0;
    std::uint32_t data[4] = {};
    RefHolder<DAL_Texture> texture;
    // Set once code has given the value.
    std::uint8_t flag = 0;
    // In an object's list: the bone whose local translation drives the
    // value while code has not set it; null when none.
    const SkeletonBone* drivingBone = nullptr;
};

#pragma once

#include "core/String.h"
#include "core/Vector4.h"

#include <cstdint>

class SkeletonBone;

// A named attachment point of a model: a position on one skeleton bone,
// asked for by game code under its game name.
struct ModelLocator
{
    Vector4 localPosition{};
    // Bound by the object that shows the model; not owned.
    const SkeletonBone* bone = nullptr;
    String name;
    std::uint64_t nameId = 0;
    String gameName;
    std::uint64_t gameNameId = 0;
};

#pragma once

#include "core/MemoryStream.h"

#include <cstdint>
#include <memory>
#include <vector>

// One typed piece of a save: a finished stream and the data format of its
// bytes. Parts read from a slot image point into the loaded bytes.
struct SavePart
{
    static constexpr std::int32_t kLogic = 1;
    static constexpr std::int32_t kGameState = 2;
    static constexpr std::int32_t kProfile = 3;

    std::int32_t kind = 0;
    std::int32_t format = 0;
    std::unique_ptr<MemoryStream> stream;
};

using SavePartList = std::vector<SavePart>;

#pragma once

#include "game/world/ShapeTemplate.h"

#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// The collision shapes of the object records, each read once for the whole
// run: the scale of an ID's first load stays, and an ID whose shape file
// could not be read is never tried again.
class ShapeLibrary
{
public:
    // True at once for an ID loaded or failed before; otherwise whether the
    // model's shape file was read.
    bool Load(std::int32_t recordId, const String& modelFile, float scale);
    bool IsKnown(std::int32_t recordId) const;
    // The loaded shape of the ID, or null.
    const ShapeTemplate* Find(std::int32_t recordId) const;
    void Clear();

private:
    std::vector<std::unique_ptr<ShapeTemplate>> templates_;
    std::vector<std::int32_t> failedIds_;
};

ShapeLibrary& GetShapeLibrary();

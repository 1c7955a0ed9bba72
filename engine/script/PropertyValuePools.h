#pragma once

#include "core/ObjectPool.h"

#include <cstdint>

// The storage of every property's fixed-size value: one pool each for
// floats, integers, four-float vectors and 4x4 float matrices, in pages of
// 1024 slots. A value's handle is its page's index times 1024 plus its slot.
class PropertyValuePools
{
public:
    static constexpr std::uint32_t kSlotsPerPage = 1024;

    PropertyValuePools();
    PropertyValuePools(const PropertyValuePools&) = delete;
    PropertyValuePools& operator=(const PropertyValuePools&) = delete;

    // The pool of a property data type; null for the types that are not
    // pooled (texts and unknown types).
    ObjectPool* PoolFor(std::int32_t type);
    // The bytes a value of the type takes; 0 for the types not pooled.
    static std::uint32_t ValueSize(std::int32_t type);

private:
    ObjectPool floats_;
    ObjectPool integers_;
    ObjectPool vectors_;
    ObjectPool matrices_;
};

// The pools every property takes its value from; null while no pool host
// has made them.
PropertyValuePools* GetPropertyPools();
void SetPropertyPools(PropertyValuePools* pools);

/*
 * Routes each pooled data type to its pool and byte size, and holds the one global pointer through
 * which the pools are found.
 */
#include "script/PropertyValuePools.h"

#include "script/PropertyTypes.h"

namespace
{
    PropertyValuePools* g_pools = nullptr;

    constexpr std::uint32_t kVectorSize = 4 * sizeof(float);
    constexpr std::uint32_t kMatrixSize = 16 * sizeof(float);
}

PropertyValuePools::PropertyValuePools()
    : floats_(sizeof(float), kSlotsPerPage), integers_(sizeof(std::int32_t), kSlotsPerPage),
      vectors_(kVectorSize, kSlotsPerPage), matrices_(kMatrixSize, kSlotsPerPage)
{
}

// Has to agree with ValueSize and the constructor's slot sizes: a matrix takes 16 floats in each.
ObjectPool* PropertyValuePools::PoolFor(std::int32_t type)
{
    switch (type)
    {
    case PDT_INTEGER: return &integers_;
    case PDT_FLOAT: return &floats_;
    case PDT_VECTOR: return &vectors_;
    case PDT_MATRIX: return &matrices_;
    default: return nullptr;
    }
}

std::uint32_t PropertyValuePools::ValueSize(std::int32_t type)
{
    switch (type)
    {
    case PDT_INTEGER: return sizeof(std::int32_t);
    case PDT_FLOAT: return sizeof(float);
    case PDT_VECTOR: return kVectorSize;
    case PDT_MATRIX: return kMatrixSize;
    default: return 0;
    }
}

PropertyValuePools* GetPropertyPools()
{
    return g_pools;
}

// Takes no ownership: the caller keeps the pools alive while they are published.
void SetPropertyPools(PropertyValuePools* pools)
{
    g_pools = pools;
}

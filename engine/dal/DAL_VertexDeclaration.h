#pragma once

#include "core/RefCounted.h"

#include <cstdint>

class DAL_VertexDeclaration : public RefCounted
{
public:
    // Sum of the byte sizes of the elements of that stream.
    virtual std::uint32_t GetStride(std::uint32_t stream) const = 0;
};

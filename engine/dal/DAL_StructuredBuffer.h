/*
 * Abstract buffer that reports the structured kind and leaves element count and size to its
 * implementation.
 */
#pragma once

#include "dal/DAL_Buffer.h"

class DAL_StructuredBuffer : public DAL_Buffer
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_STRUCTUREDBUFFER; }
    virtual std::uint32_t GetElementCount() const = 0;
    virtual std::uint32_t GetElementSize() const = 0;
};

#pragma once

#include "core/RefCounted.h"
#include "dal/DAL_Types.h"

#include <cstdint>

// Operations every resource of the device layer begins with.
class DAL_Resource : public RefCounted
{
public:
    virtual DAL_ResourceKind GetKind() const = 0;
    virtual std::uint32_t GetResourceReservedA() const { return 0; }
    virtual std::uint32_t GetResourceReservedB() const { return 0; }
    virtual bool IsResourceReservedFlag() const { return false; }
};

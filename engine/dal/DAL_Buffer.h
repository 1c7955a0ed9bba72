/*
 * Lets callers size, fill and lock a buffer without knowing its kind; DAL_CopiedBuffer implements
 * all of these but Lock, which it leaves to the back end.
 */
#pragma once

#include "dal/DAL_Resource.h"

#include <cstdint>

// Operations the vertex, index and structured buffers share.
class DAL_Buffer : public DAL_Resource
{
public:
    virtual std::uint32_t GetSize() const = 0;
    virtual bool IsDynamic() const = 0;
    virtual bool IsStaging() const = 0;
    virtual std::uint32_t GetCopyCount() const = 0;
    virtual bool Update(const void* data, std::uint32_t offset, std::uint32_t size) = 0;
    virtual void* Lock(std::uint32_t flags, std::uint32_t reserved) = 0;
    virtual void Unlock() = 0;
};

#pragma once

#include "core/RefCounted.h"

#include <cstdint>

class DAL_OcclusionQuery : public RefCounted
{
public:
    static constexpr std::uint32_t kNoResult = 0xFFFFFFFFu;

    virtual const char* GetName() const = 0;
    // Samples that passed in the newest finished ring entry, or kNoResult.
    virtual std::uint32_t GetResult() = 0;
    virtual bool IsQueryReservedFlag() const { return false; }
};

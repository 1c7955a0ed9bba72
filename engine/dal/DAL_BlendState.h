#pragma once

#include "core/RefCounted.h"

#include <cstdint>

// Factors 0-12 (zero, one, source colour, its inverse, source alpha, its
// inverse, destination colour, its inverse, destination alpha, its inverse,
// blend factor, its inverse, source alpha saturated); operations 0 add,
// 1 subtract, 2 reverse subtract, 3 min, 4 max. Targets 8 and above are
// ignored. A target's high-precision switch (off at first) asks for
// blending at the full precision of the target's format; both back ends
// keep it and always blend so, which is the most either device offers.
class DAL_BlendState : public RefCounted
{
public:
    virtual void SetAlphaToCoverage(bool enable) = 0;
    virtual void SetIndependentBlend(bool enable) = 0;
    virtual void SetHighPrecisionBlend(std::uint32_t target, bool enable) = 0;
    virtual void SetBlendEnable(std::uint32_t target, bool enable) = 0;
    virtual void SetColourBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                                std::uint32_t operation) = 0;
    virtual void SetAlphaBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                               std::uint32_t operation) = 0;
    virtual void SetWriteMask(std::uint32_t target, std::uint32_t mask) = 0;
    virtual void Create() = 0;
    virtual bool IsCreated() const = 0;
    virtual bool IsValid() = 0;
    virtual void GetAlphaToCoverage(bool* enable) const = 0;
    virtual void GetIndependentBlend(bool* enable) const = 0;
    virtual void GetHighPrecisionBlend(std::uint32_t target, bool* enable) const = 0;
    virtual void GetBlendEnable(std::uint32_t target, bool* enable) const = 0;
    virtual void GetColourBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                                std::uint32_t* operation) const = 0;
    virtual void GetAlphaBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                               std::uint32_t* operation) const = 0;
    virtual void GetWriteMask(std::uint32_t target, std::uint32_t* mask) const = 0;
};

/*
 * Abstract texture sampling settings in a reference-counted object: filtering, addressing, level
 * of detail, anisotropy and comparison. They are set one by one, Create then makes the state, and
 * the getters write the values through the pointers they are given.
 */
#pragma once

#include "core/RefCounted.h"

#include <cstdint>

// Filters: 0 none, 1 point, 2 linear, 3 anisotropic. Address modes: 0 wrap,
// 1 clamp, 2 mirror.
class DAL_SamplerState : public RefCounted
{
public:
    // Each filter has its own setter: 2, 2 and 1 for min, mag and mip give linear filtering within
    // a level and the nearest level.
    virtual void SetMinFilter(std::uint32_t filter) = 0;
    virtual void SetMagFilter(std::uint32_t filter) = 0;
    virtual void SetMipFilter(std::uint32_t filter) = 0;
    // Axes are independent: 0 for U and 1 for V repeats across and clamps down.
    virtual void SetAddressU(std::uint32_t mode) = 0;
    virtual void SetAddressV(std::uint32_t mode) = 0;
    virtual void SetAddressW(std::uint32_t mode) = 0;
    virtual void SetMipLODBias(float bias) = 0;
    virtual void SetLODRange(float minimum, float maximum) = 0;
    virtual void SetMaxAnisotropy(std::uint32_t anisotropy) = 0;
    virtual void SetComparison(std::uint32_t comparison) = 0;
    virtual void Create() = 0;
    virtual bool IsCreated() const = 0;
    virtual bool IsValid() = 0;
    virtual void GetMinFilter(std::uint32_t* filter) const = 0;
    virtual void GetMagFilter(std::uint32_t* filter) const = 0;
    virtual void GetMipFilter(std::uint32_t* filter) const = 0;
    virtual void GetAddressU(std::uint32_t* mode) const = 0;
    virtual void GetAddressV(std::uint32_t* mode) const = 0;
    virtual void GetAddressW(std::uint32_t* mode) const = 0;
    virtual void GetMipLODBias(float* bias) const = 0;
    virtual void GetLODRange(float* minimum, float* maximum) const = 0;
    virtual void GetMaxAnisotropy(std::uint32_t* anisotropy) const = 0;
    virtual void GetComparison(std::uint32_t* comparison) const = 0;
};

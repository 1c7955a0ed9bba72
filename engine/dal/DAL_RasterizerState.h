/*
 * Abstract cull, fill, depth bias, scissor, multisample and depth clip settings in a
 * reference-counted object. Values go in through the setters, Create then closes them to change,
 * and the getters hand them back through pointers.
 */
#pragma once

#include "core/RefCounted.h"

#include <cstdint>

// Setters do nothing once the state is created.
class DAL_RasterizerState : public RefCounted
{
public:
    virtual void SetCullMode(std::uint32_t mode) = 0;
    virtual void SetFillMode(std::uint32_t mode) = 0;
    virtual void SetDepthBias(std::int32_t bias, float clamp, float slopeScale) = 0;
    virtual void SetScissorEnable(bool enable) = 0;
    virtual void SetMultisampleEnable(bool enable) = 0;
    virtual void SetDepthClipEnable(bool enable) = 0;
    // Call it after the last setter, as later values are ignored.
    virtual void Create() = 0;
    virtual bool IsCreated() const = 0;
    virtual bool IsValid() = 0;
    virtual void GetCullMode(std::uint32_t* mode) const = 0;
    virtual void GetFillMode(std::uint32_t* mode) const = 0;
    virtual void GetDepthBias(std::int32_t* bias, float* clamp, float* slopeScale) const = 0;
    virtual void GetScissorEnable(bool* enable) const = 0;
    virtual void GetMultisampleEnable(bool* enable) const = 0;
    virtual void GetDepthClipEnable(bool* enable) const = 0;
};

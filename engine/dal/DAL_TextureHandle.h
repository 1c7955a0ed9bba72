#pragma once

#include "core/RefCounted.h"

#include <cstdint>

// RGBA texels in main memory: width x height pixels, top row first, 4 bytes
// a pixel, owned by the handle.
class DAL_TextureHandle : public RefCounted
{
public:
    virtual const char* GetName() const = 0;
    virtual std::uint64_t GetNameHash() const = 0;
    virtual bool IsReady() const = 0;
    virtual bool WaitReady() = 0;

    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    const std::uint8_t* GetPixels() const { return pixels_; }

protected:
    ~DAL_TextureHandle() override;

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    // Engine heap block; freed by the destructor.
    std::uint8_t* pixels_ = nullptr;
};

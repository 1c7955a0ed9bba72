#pragma once

#include "dal/DAL_SamplerState.h"
#include "dal/Device_OpenGL/DAL_GLSL_SampledTexture.h"

#include <cstdint>

class DAL_GLSL_Device;
class DAL_Texture;

// Filters, addressing, anisotropy and the highest mip level, packed by the
// first Lock into one key: bits 0-3 the min filter index, 4-7 the mag filter
// index, 8-11, 12-15 and 16-19 the address modes of U, V and W, 20-23 the
// anisotropy, 24-27 the highest mip level. LOD bias, the lowest LOD and
// comparison have no GL form here.
class DAL_GLSL_SamplerState : public DAL_SamplerState
{
public:
    explicit DAL_GLSL_SamplerState(DAL_GLSL_Device& device);

    static void Destroy(DAL_GLSL_SamplerState* state) { DeleteObject(state); }

    // Values outside the filter and address ranges are ignored.
    void SetMinFilter(std::uint32_t filter) override;
    void SetMagFilter(std::uint32_t filter) override;
    void SetMipFilter(std::uint32_t filter) override;
    void SetAddressU(std::uint32_t mode) override;
    void SetAddressV(std::uint32_t mode) override;
    void SetAddressW(std::uint32_t mode) override;
    void SetMipLODBias(float) override {}
    // The highest level is the maximum truncated; 15 and above, negative
    // values and NaN give 15.
    void SetLODRange(float minimum, float maximum) override;
    // Limited by the device and to 1..15; falls back to 1 at Lock unless a
    // filter is anisotropic.
    void SetMaxAnisotropy(std::uint32_t anisotropy) override;
    void SetComparison(std::uint32_t) override {}
    void Create() override;
    bool IsCreated() const override { return locked_; }
    bool IsValid() override { return true; }
    void GetMinFilter(std::uint32_t* filter) const override { *filter = minFilter_; }
    void GetMagFilter(std::uint32_t* filter) const override { *filter = magFilter_; }
    void GetMipFilter(std::uint32_t* filter) const override { *filter = mipFilter_; }
    void GetAddressU(std::uint32_t* mode) const override { *mode = address_[0]; }
    void GetAddressV(std::uint32_t* mode) const override { *mode = address_[1]; }
    void GetAddressW(std::uint32_t* mode) const override { *mode = address_[2]; }
    void GetMipLODBias(float* bias) const override { *bias = 0.0f; }
    void GetLODRange(float* minimum, float* maximum) const override;
    void GetMaxAnisotropy(std::uint32_t* anisotropy) const override { *anisotropy = maxAnisotropy_; }
    void GetComparison(std::uint32_t* comparison) const override { *comparison = 1; }

    // 0 until the first Lock.
    std::uint32_t GetKey() const { return key_; }
    // Locks, makes the unit active and binds the texture there; sends the
    // parameters when the texture last had another sampler. Returns whether
    // it sent them. Needs a current context.
    bool Apply(std::uint32_t unit, const DAL_GLSL_SamplerTarget& texture);
    // The same for a device texture: GL textures give their target, any
    // other texture binds nothing to GL_TEXTURE_2D.
    bool Apply(std::uint32_t unit, DAL_Texture* texture);

protected:
    ~DAL_GLSL_SamplerState() override;

private:
    DAL_GLSL_Device& device_;
    bool locked_ = false;
    std::uint32_t minFilter_ = 2;
    std::uint32_t magFilter_ = 2;
    std::uint32_t mipFilter_ = 2;
    std::uint32_t address_[3] = {0, 0, 0};
    std::uint32_t maxAnisotropy_ = 1;
    std::uint32_t maxMipLevel_ = 15;
    std::uint32_t key_ = 0;
};

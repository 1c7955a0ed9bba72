#pragma once

#include "dal/DAL_SamplerState.h"
#include "dal/Device_DX11/DAL_DX11_PipelineState.h"

// Linear filtering on all three filters, wrapping on U, V and W, no mip
// bias, anisotropy 1, comparison never, a white border and the whole LOD
// range, until set otherwise. The three filters are kept as given; the
// Direct3D filter follows them and the comparison.
class DAL_DX11_SamplerState
    : public DAL_DX11_PipelineState<DAL_SamplerState, d3d11::SamplerDesc, d3d11::SamplerState>
{
public:
    explicit DAL_DX11_SamplerState(DAL_DX11_Device& device);

    static void Destroy(DAL_DX11_SamplerState* state) { DeleteObject(state); }

    void SetMinFilter(std::uint32_t filter) override;
    void SetMagFilter(std::uint32_t filter) override;
    void SetMipFilter(std::uint32_t filter) override;
    void SetAddressU(std::uint32_t mode) override;
    void SetAddressV(std::uint32_t mode) override;
    void SetAddressW(std::uint32_t mode) override;
    void SetMipLODBias(float bias) override;
    void SetLODRange(float minimum, float maximum) override;
    void SetMaxAnisotropy(std::uint32_t anisotropy) override;
    void SetComparison(std::uint32_t comparison) override;
    void GetMinFilter(std::uint32_t* filter) const override;
    void GetMagFilter(std::uint32_t* filter) const override;
    void GetMipFilter(std::uint32_t* filter) const override;
    void GetAddressU(std::uint32_t* mode) const override;
    void GetAddressV(std::uint32_t* mode) const override;
    void GetAddressW(std::uint32_t* mode) const override;
    void GetMipLODBias(float* bias) const override;
    void GetLODRange(float* minimum, float* maximum) const override;
    void GetMaxAnisotropy(std::uint32_t* anisotropy) const override;
    void GetComparison(std::uint32_t* comparison) const override;

protected:
    ~DAL_DX11_SamplerState() override;

private:
    void SetFilters(std::uint32_t minFilter, std::uint32_t magFilter, std::uint32_t mipFilter);

    std::uint32_t minFilter_;
    std::uint32_t magFilter_;
    std::uint32_t mipFilter_;
};

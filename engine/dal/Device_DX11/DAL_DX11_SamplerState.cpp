#include "dal/Device_DX11/DAL_DX11_SamplerState.h"

#include "dal/Device_DX11/DAL_DX11_StateValues.h"

#include <limits>

namespace
{
constexpr std::uint32_t kLinearFilter = 2;
} // namespace

DAL_DX11_SamplerState::DAL_DX11_SamplerState(DAL_DX11_Device& device)
    : DAL_DX11_PipelineState(device), minFilter_(kLinearFilter), magFilter_(kLinearFilter), mipFilter_(kLinearFilter)
{
    desc_.addressU = d3d11::kAddressWrap;
    desc_.addressV = d3d11::kAddressWrap;
    desc_.addressW = d3d11::kAddressWrap;
    desc_.maxAnisotropy = 1;
    desc_.comparisonFunc = d3d11::kComparisonNever;
    for (float& channel : desc_.borderColour)
        channel = 1.0f;
    desc_.minLOD = std::numeric_limits<float>::lowest();
    desc_.maxLOD = std::numeric_limits<float>::max();
    SetFilters(minFilter_, magFilter_, mipFilter_);
}

DAL_DX11_SamplerState::~DAL_DX11_SamplerState()
{
    device_.GetSamplerStates().Remove(this);
}

void DAL_DX11_SamplerState::SetFilters(std::uint32_t minFilter, std::uint32_t magFilter, std::uint32_t mipFilter)
{
    if (!IsOpen())
        return;
    minFilter_ = minFilter;
    magFilter_ = magFilter;
    mipFilter_ = mipFilter;
    desc_.filter = DAL_DX11_ToFilter(minFilter_, magFilter_, mipFilter_, desc_.comparisonFunc != d3d11::kComparisonNever);
}

void DAL_DX11_SamplerState::SetMinFilter(std::uint32_t filter)
{
    SetFilters(filter, magFilter_, mipFilter_);
}

void DAL_DX11_SamplerState::SetMagFilter(std::uint32_t filter)
{
    SetFilters(minFilter_, filter, mipFilter_);
}

void DAL_DX11_SamplerState::SetMipFilter(std::uint32_t filter)
{
    SetFilters(minFilter_, magFilter_, filter);
}

void DAL_DX11_SamplerState::SetAddressU(std::uint32_t mode)
{
    if (IsOpen())
        desc_.addressU = DAL_DX11_ToAddress(mode);
}

void DAL_DX11_SamplerState::SetAddressV(std::uint32_t mode)
{
    if (IsOpen())
        desc_.addressV = DAL_DX11_ToAddress(mode);
}

void DAL_DX11_SamplerState::SetAddressW(std::uint32_t mode)
{
    if (IsOpen())
        desc_.addressW = DAL_DX11_ToAddress(mode);
}

void DAL_DX11_SamplerState::SetMipLODBias(float bias)
{
    if (IsOpen())
        desc_.mipLODBias = bias;
}

void DAL_DX11_SamplerState::SetLODRange(float minimum, float maximum)
{
    if (!IsOpen())
        return;
    desc_.minLOD = minimum;
    desc_.maxLOD = maximum;
}

void DAL_DX11_SamplerState::SetMaxAnisotropy(std::uint32_t anisotropy)
{
    if (IsOpen())
        desc_.maxAnisotropy = anisotropy;
}

void DAL_DX11_SamplerState::SetComparison(std::uint32_t comparison)
{
    if (!IsOpen())
        return;
    desc_.comparisonFunc = DAL_DX11_ToComparison(comparison);
    SetFilters(minFilter_, magFilter_, mipFilter_);
}

void DAL_DX11_SamplerState::GetMinFilter(std::uint32_t* filter) const
{
    *filter = minFilter_;
}

void DAL_DX11_SamplerState::GetMagFilter(std::uint32_t* filter) const
{
    *filter = magFilter_;
}

void DAL_DX11_SamplerState::GetMipFilter(std::uint32_t* filter) const
{
    *filter = mipFilter_;
}

void DAL_DX11_SamplerState::GetAddressU(std::uint32_t* mode) const
{
    *mode = DAL_DX11_FromAddress(desc_.addressU);
}

void DAL_DX11_SamplerState::GetAddressV(std::uint32_t* mode) const
{
    *mode = DAL_DX11_FromAddress(desc_.addressV);
}

void DAL_DX11_SamplerState::GetAddressW(std::uint32_t* mode) const
{
    *mode = DAL_DX11_FromAddress(desc_.addressW);
}

void DAL_DX11_SamplerState::GetMipLODBias(float* bias) const
{
    *bias = desc_.mipLODBias;
}

void DAL_DX11_SamplerState::GetLODRange(float* minimum, float* maximum) const
{
    *minimum = desc_.minLOD;
    *maximum = desc_.maxLOD;
}

void DAL_DX11_SamplerState::GetMaxAnisotropy(std::uint32_t* anisotropy) const
{
    *anisotropy = desc_.maxAnisotropy;
}

void DAL_DX11_SamplerState::GetComparison(std::uint32_t* comparison) const
{
    *comparison = DAL_DX11_FromComparison(desc_.comparisonFunc);
}

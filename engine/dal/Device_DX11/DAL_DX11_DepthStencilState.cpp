/*
 * Records depth and stencil settings in a Direct3D descriptor, translating the engine's operation
 * and comparison values on the way in and back again on the way out. Setters change the descriptor
 * only while the state is open and otherwise return without a sign. Getters read the same
 * descriptor, open or not, so a refused setting shows up as the old value.
 */
#include "dal/Device_DX11/DAL_DX11_DepthStencilState.h"

#include "dal/Device_DX11/DAL_DX11_StateValues.h"

namespace
{
constexpr std::uint8_t kAllBits = 0xFF;

// The values follow the descriptor's field order: stencil fail, depth fail, pass, then comparison.
// ReadFace takes them apart by name.
d3d11::DepthStencilOpDesc MakeFace(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                                   std::uint32_t comparison)
{
    return {DAL_DX11_ToStencilOp(failOp), DAL_DX11_ToStencilOp(depthFailOp), DAL_DX11_ToStencilOp(passOp),
            DAL_DX11_ToComparison(comparison)};
}

void ReadFace(const d3d11::DepthStencilOpDesc& face, std::uint32_t* failOp, std::uint32_t* depthFailOp,
              std::uint32_t* passOp, std::uint32_t* comparison)
{
    *failOp = DAL_DX11_FromStencilOp(face.stencilFailOp);
    *depthFailOp = DAL_DX11_FromStencilOp(face.stencilDepthFailOp);
    *passOp = DAL_DX11_FromStencilOp(face.stencilPassOp);
    *comparison = DAL_DX11_FromComparison(face.stencilFunc);
}
} // namespace

// The two enable switches are not assigned here; they keep the value the descriptor starts with.
DAL_DX11_DepthStencilState::DAL_DX11_DepthStencilState(DAL_DX11_Device& device) : DAL_DX11_PipelineState(device)
{
    desc_.depthWriteMask = d3d11::kDepthWriteMaskZero;
    desc_.depthFunc = d3d11::kComparisonAlways;
    desc_.stencilReadMask = kAllBits;
    desc_.stencilWriteMask = kAllBits;
    // One description serves both sides, so front and back start out equal.
    const d3d11::DepthStencilOpDesc keep{d3d11::kStencilOpKeep, d3d11::kStencilOpKeep, d3d11::kStencilOpKeep,
                                        d3d11::kComparisonAlways};
    desc_.frontFace = keep;
    desc_.backFace = keep;
}

DAL_DX11_DepthStencilState::~DAL_DX11_DepthStencilState()
{
    device_.GetDepthStencilStates().Remove(this);
}

// The comparison and write mask are stored even when enable is false, so GetDepth returns them
// unchanged in meaning.
void DAL_DX11_DepthStencilState::SetDepth(bool enable, bool write, std::uint32_t comparison)
{
    if (!IsOpen())
        return;
    desc_.depthEnable = enable ? 1 : 0;
    desc_.depthWriteMask = write ? d3d11::kDepthWriteMaskAll : d3d11::kDepthWriteMaskZero;
    desc_.depthFunc = DAL_DX11_ToComparison(comparison);
}

// The masks are kept while the stencil test is off, and the faces are left as they were.
void DAL_DX11_DepthStencilState::SetStencil(bool enable, std::uint8_t readMask, std::uint8_t writeMask)
{
    if (!IsOpen())
        return;
    desc_.stencilEnable = enable ? 1 : 0;
    desc_.stencilReadMask = readMask;
    desc_.stencilWriteMask = writeMask;
}

void DAL_DX11_DepthStencilState::SetStencilFront(std::uint32_t failOp, std::uint32_t depthFailOp,
                                                 std::uint32_t passOp, std::uint32_t comparison)
{
    if (IsOpen())
        desc_.frontFace = MakeFace(failOp, depthFailOp, passOp, comparison);
}

void DAL_DX11_DepthStencilState::SetStencilBack(std::uint32_t failOp, std::uint32_t depthFailOp,
                                                std::uint32_t passOp, std::uint32_t comparison)
{
    if (IsOpen())
        desc_.backFace = MakeFace(failOp, depthFailOp, passOp, comparison);
}

// Both calls check for an open state themselves, so none is needed here.
void DAL_DX11_DepthStencilState::SetStencilOps(std::uint32_t failOp, std::uint32_t depthFailOp,
                                               std::uint32_t passOp, std::uint32_t comparison)
{
    SetStencilFront(failOp, depthFailOp, passOp, comparison);
    SetStencilBack(failOp, depthFailOp, passOp, comparison);
}

// The write mask has two values here, all or zero, so comparing with all recovers the switch given
// to SetDepth.
void DAL_DX11_DepthStencilState::GetDepth(bool* enable, bool* write, std::uint32_t* comparison) const
{
    *enable = desc_.depthEnable != 0;
    *write = desc_.depthWriteMask == d3d11::kDepthWriteMaskAll;
    *comparison = DAL_DX11_FromComparison(desc_.depthFunc);
}

void DAL_DX11_DepthStencilState::GetStencil(bool* enable, std::uint8_t* readMask, std::uint8_t* writeMask) const
{
    *enable = desc_.stencilEnable != 0;
    *readMask = desc_.stencilReadMask;
    *writeMask = desc_.stencilWriteMask;
}

void DAL_DX11_DepthStencilState::GetStencilFront(std::uint32_t* failOp, std::uint32_t* depthFailOp,
                                                 std::uint32_t* passOp, std::uint32_t* comparison) const
{
    ReadFace(desc_.frontFace, failOp, depthFailOp, passOp, comparison);
}

// Reads the back face alone; after SetStencilOps it matches GetStencilFront, after SetStencilBack
// it may differ.
void DAL_DX11_DepthStencilState::GetStencilBack(std::uint32_t* failOp, std::uint32_t* depthFailOp,
                                                std::uint32_t* passOp, std::uint32_t* comparison) const
{
    ReadFace(desc_.backFace, failOp, depthFailOp, passOp, comparison);
}

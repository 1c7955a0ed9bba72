/*
 * Keeps blend settings in a Direct3D 11 description that setters edit while the state is open and
 * getters read back. Factors and operations are translated to Direct3D values on the way in and to
 * the engine's codes on the way out, so no second copy of them is held. Per-target setters share
 * one check of openness and range.
 */
#include "dal/Device_DX11/DAL_DX11_BlendState.h"

#include "dal/Device_DX11/DAL_DX11_StateValues.h"

// Fills every target, not just the first, since each entry counts on its own once independent
// blending is switched on.
DAL_DX11_BlendState::DAL_DX11_BlendState(DAL_DX11_Device& device) : DAL_DX11_PipelineState(device)
{
    for (d3d11::RenderTargetBlendDesc& target : desc_.renderTarget)
    {
        // Colour becomes source * a + destination * (1 - a): 200 over 100 at alpha 0.25 gives 125.
        target.sourceBlend = d3d11::kBlendSourceAlpha;
        target.destinationBlend = d3d11::kBlendInverseSourceAlpha;
        target.blendOp = d3d11::kBlendOpAdd;
        // One and zero store the source alpha unchanged, whatever the target held.
        target.sourceBlendAlpha = d3d11::kBlendOne;
        target.destinationBlendAlpha = d3d11::kBlendZero;
        target.blendOpAlpha = d3d11::kBlendOpAdd;
        target.renderTargetWriteMask = d3d11::kColourWriteAll;
    }
}

DAL_DX11_BlendState::~DAL_DX11_BlendState()
{
    // Leaves the device's collection of blend states, which must not go on listing a destroyed
    // object.
    device_.GetBlendStates().Remove(this);
}

d3d11::RenderTargetBlendDesc* DAL_DX11_BlendState::OpenTarget(std::uint32_t target)
{
    // Null tells the calling setter to drop its change, so the range is tested before the array is
    // indexed.
    return IsOpen() && target < d3d11::kBlendTargets ? &desc_.renderTarget[target] : nullptr;
}

void DAL_DX11_BlendState::SetAlphaToCoverage(bool enable)
{
    // Once the state is closed, the request is dropped and the caller is not told.
    if (IsOpen())
        desc_.alphaToCoverageEnable = enable ? 1 : 0;
}

void DAL_DX11_BlendState::SetIndependentBlend(bool enable)
{
    // While this is off, Direct3D applies target 0's settings to all targets and ignores the other
    // entries.
    if (IsOpen())
        desc_.independentBlendEnable = enable ? 1 : 0;
}

void DAL_DX11_BlendState::SetHighPrecisionBlend(std::uint32_t target, bool enable)
{
    // Only the check is wanted here; the flag itself lives outside the description.
    if (OpenTarget(target) != nullptr)
        highPrecision_[target] = enable;
}

void DAL_DX11_BlendState::SetBlendEnable(std::uint32_t target, bool enable)
{
    if (d3d11::RenderTargetBlendDesc* settings = OpenTarget(target))
        settings->blendEnable = enable ? 1 : 0;
}

void DAL_DX11_BlendState::SetColourBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                                         std::uint32_t operation)
{
    // Source, destination and operation change together or not at all.
    if (d3d11::RenderTargetBlendDesc* settings = OpenTarget(target))
    {
        settings->sourceBlend = DAL_DX11_ToBlendFactor(source);
        settings->destinationBlend = DAL_DX11_ToBlendFactor(destination);
        settings->blendOp = DAL_DX11_ToBlendOp(operation);
    }
}

void DAL_DX11_BlendState::SetAlphaBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                                        std::uint32_t operation)
{
    // Alpha has its own factors and operation, so the colour blend stays as it was.
    if (d3d11::RenderTargetBlendDesc* settings = OpenTarget(target))
    {
        settings->sourceBlendAlpha = DAL_DX11_ToBlendFactor(source);
        settings->destinationBlendAlpha = DAL_DX11_ToBlendFactor(destination);
        settings->blendOpAlpha = DAL_DX11_ToBlendOp(operation);
    }
}

void DAL_DX11_BlendState::SetWriteMask(std::uint32_t target, std::uint32_t mask)
{
    d3d11::RenderTargetBlendDesc* settings = OpenTarget(target);
    // The range is tested before the cast to 8 bits, which would turn 0x10F into 0x0F and let a
    // bad mask through.
    if (settings != nullptr && mask <= d3d11::kColourWriteAll)
        settings->renderTargetWriteMask = static_cast<std::uint8_t>(mask);
}

void DAL_DX11_BlendState::GetAlphaToCoverage(bool* enable) const
{
    *enable = desc_.alphaToCoverageEnable != 0;
}

void DAL_DX11_BlendState::GetIndependentBlend(bool* enable) const
{
    *enable = desc_.independentBlendEnable != 0;
}

void DAL_DX11_BlendState::GetHighPrecisionBlend(std::uint32_t target, bool* enable) const
{
    // For a target past the last, the caller's variable keeps its value, so it should be set
    // before the call.
    if (target < d3d11::kBlendTargets)
        *enable = highPrecision_[target];
}

void DAL_DX11_BlendState::GetBlendEnable(std::uint32_t target, bool* enable) const
{
    if (target < d3d11::kBlendTargets)
        *enable = desc_.renderTarget[target].blendEnable != 0;
}

void DAL_DX11_BlendState::GetColourBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                                         std::uint32_t* operation) const
{
    // None of the three outputs is written for a target past the last.
    if (target >= d3d11::kBlendTargets)
        return;
    const d3d11::RenderTargetBlendDesc& settings = desc_.renderTarget[target];
    *source = DAL_DX11_FromBlendFactor(settings.sourceBlend);
    *destination = DAL_DX11_FromBlendFactor(settings.destinationBlend);
    *operation = DAL_DX11_FromBlendOp(settings.blendOp);
}

void DAL_DX11_BlendState::GetAlphaBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                                        std::uint32_t* operation) const
{
    if (target >= d3d11::kBlendTargets)
        return;
    const d3d11::RenderTargetBlendDesc& settings = desc_.renderTarget[target];
    *source = DAL_DX11_FromBlendFactor(settings.sourceBlendAlpha);
    *destination = DAL_DX11_FromBlendFactor(settings.destinationBlendAlpha);
    *operation = DAL_DX11_FromBlendOp(settings.blendOpAlpha);
}

void DAL_DX11_BlendState::GetWriteMask(std::uint32_t target, std::uint32_t* mask) const
{
    if (target < d3d11::kBlendTargets)
        *mask = desc_.renderTarget[target].renderTargetWriteMask;
}

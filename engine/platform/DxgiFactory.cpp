/*
 * Builds the one adapter from the displays SDL lists and checks swap chain descriptions before any
 * buffer is made. CreateFactory1 reads the display list once, turns each display into an Output
 * and hands them to an Adapter that the Factory then shares out, so later display changes need a
 * new factory. CreateSwapChain passes a description on to SwapChain::Make only when it lies within
 * the limits.
 */
#include "platform/DxgiFactory.h"

#include "platform/D3D11Device.h"
#include "platform/D3D11FormatTable.h"
#include "platform/DxgiFormat.h"
#include "platform/SdlDisplays.h"


namespace dxgi
{
namespace
{
constexpr std::size_t kMaxOutputs = 128;
constexpr std::size_t kMaxModes = 1024;
constexpr std::uint32_t kDefaultRefreshRate = 60;
constexpr std::uint32_t kSwapEffectSequential = 1;

std::shared_ptr<Output> MakeOutput(const SdlDisplays::Display& display)
{
    OutputDesc desc;
    desc.deviceName = display.name;
    desc.left = display.left;
    desc.top = display.top;
    // Right and bottom are exclusive: a display at left 1920 that is 1280 wide ends at 3200.
    desc.right = display.left + display.width;
    desc.bottom = display.top + display.height;
    desc.attachedToDesktop = true;
    std::vector<ModeDesc> modes;
    for (const SdlDisplays::Mode& sdlMode : display.modes)
    {
        ModeDesc mode;
        mode.width = static_cast<std::uint32_t>(sdlMode.width);
        mode.height = static_cast<std::uint32_t>(sdlMode.height);
        // The rate is a whole number over 1; a display that reports 0 or less is listed as 60/1.
        mode.refreshRate = {sdlMode.refreshRate > 0 ? static_cast<std::uint32_t>(sdlMode.refreshRate)
                                                    : kDefaultRefreshRate,
                            1};
        // Output::GetDisplayModeList answers for this format alone, so each mode has to carry it.
        mode.format = DXGI_FORMAT_R8G8B8A8_UNORM;
        modes.push_back(mode);
    }
    return std::make_shared<Output>(std::move(desc), std::move(modes));
}
} // namespace

std::shared_ptr<Adapter> Factory::EnumAdapters1(std::uint32_t index) const
{
    return index == 0 ? adapter_ : nullptr;
}

std::shared_ptr<SwapChain> Factory::CreateSwapChain(const d3d11::Device&, const SwapChainDesc& desc) const
{
    const ModeDesc& buffer = desc.bufferDesc;
    const bool sizeFits = buffer.width >= 1 && buffer.width <= d3d11::kMaxTextureDimension && buffer.height >= 1 &&
                          buffer.height <= d3d11::kMaxTextureDimension;
    const bool displayFormat = (d3d11::GetFormatSupport(buffer.format) & d3d11::kSupportDisplay) != 0;
    // The quality must lie below the number of levels, so a format and sample count with 0 levels
    // is refused even at quality 0.
    const bool samplesFit =
        desc.sampleDesc.quality < d3d11::GetMultisampleQualityLevels(buffer.format, desc.sampleDesc.count);
    // A buffer count of 0 must stop here, because SwapChain reads its first and last buffer
    // without looking whether there are any.
    if (!sizeFits || !displayFormat || !samplesFit || desc.bufferCount == 0 ||
        desc.bufferCount > kMaxSwapChainBuffers || (desc.bufferUsage & kUsageRenderTargetOutput) == 0 ||
        (desc.swapEffect != kSwapEffectDiscard && desc.swapEffect != kSwapEffectSequential))
        return nullptr;
    return SwapChain::Make(desc);
}

std::shared_ptr<Factory> CreateFactory1()
{
    std::vector<SdlDisplays::Display> displays;
    std::string driverName;
    SdlDisplays::List(displays, driverName, kMaxOutputs, kMaxModes);
    std::vector<std::pair<std::uint32_t, std::shared_ptr<Output>>> outputs;
    // Outputs are keyed by SDL's display index, not by their place in the list, so a display
    // missing from the list leaves a gap and does not renumber the others.
    for (const SdlDisplays::Display& display : displays)
        outputs.emplace_back(static_cast<std::uint32_t>(display.index), MakeOutput(display));
    // Without displays, index 0 still finds an output, with an empty rectangle and no modes.
    if (outputs.empty())
        outputs.emplace_back(0, std::make_shared<Output>(OutputDesc{"headless", 0, 0, 0, 0, true}, std::vector<ModeDesc>()));
    const std::string description = driverName.empty() ? "Stand-in adapter" : "Stand-in adapter on " + driverName;
    return std::make_shared<Factory>(std::make_shared<Adapter>(description, std::move(outputs)));
}
} // namespace dxgi

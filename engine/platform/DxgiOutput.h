#pragma once

#include "platform/DxgiDescriptions.h"
#include "platform/DxgiFormat.h"

#include <vector>

namespace dxgi
{
// One display of an adapter with the modes it offers.
class Output
{
public:
    Output(OutputDesc desc, std::vector<ModeDesc> modes) : desc_(std::move(desc)), modes_(std::move(modes)) {}

    const OutputDesc& GetDesc() const { return desc_; }
    // The modes of that format; the stand-in's displays offer R8G8B8A8_UNORM
    // modes only.
    std::vector<ModeDesc> GetDisplayModeList(std::uint32_t format) const
    {
        return format == DXGI_FORMAT_R8G8B8A8_UNORM ? modes_ : std::vector<ModeDesc>();
    }

private:
    OutputDesc desc_;
    std::vector<ModeDesc> modes_;
};
} // namespace dxgi

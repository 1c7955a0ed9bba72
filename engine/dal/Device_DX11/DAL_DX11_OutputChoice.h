#pragma once

#include "platform/DxgiFactory.h"

#include <cstdint>
#include <memory>

// The adapter and output a device opens on.
struct DAL_DX11_OutputChoice
{
    std::shared_ptr<dxgi::Adapter> adapter;
    std::shared_ptr<dxgi::Output> output;
    // The display id of what was found, which differs from the one asked for
    // after a fallback.
    std::int64_t displayId = 0;
};

// The display id's adapter, else adapter 0; on it the id's output, else its
// output 0, else output 0 of adapter 0. False when none of these exists.
bool DAL_DX11_ChooseOutput(const dxgi::Factory& factory, std::int64_t displayId, DAL_DX11_OutputChoice& choice);

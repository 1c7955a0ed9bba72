#pragma once

#include "platform/D3D11Descriptions.h"

namespace d3d11
{
// An immutable pipeline state: the description it was made from.
template <typename Desc>
class StateObject
{
public:
    explicit StateObject(const Desc& desc) : desc_(desc) {}
    StateObject(const StateObject&) = delete;
    StateObject& operator=(const StateObject&) = delete;

    const Desc& GetDesc() const { return desc_; }

private:
    Desc desc_;
};

using RasterizerState = StateObject<RasterizerDesc>;
using DepthStencilState = StateObject<DepthStencilDesc>;
using SamplerState = StateObject<SamplerDesc>;
using BlendState = StateObject<BlendDesc>;
} // namespace d3d11

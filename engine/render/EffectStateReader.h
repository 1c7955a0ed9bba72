#pragma once

#include <cstdint>

class DAL_BlendState;
class DAL_DepthStencilState;
class DAL_RasterizerState;
class XmlNode;

// Reads the state elements of a pass into the device's state objects. The
// numbers are the device layer's enumerations and pass through unchanged.
struct EffectStateReader
{
    // "DepthStencilState"; returns the pass's stencil reference.
    static std::uint8_t ReadDepthStencil(const XmlNode& element, DAL_DepthStencilState& state);
    // "RasterizerState"; the mirrored state takes the same values with
    // cull modes 1 and 2 exchanged.
    static void ReadRasterizer(const XmlNode& element, DAL_RasterizerState& state, DAL_RasterizerState& mirrored);
    // "BlendState" for targets 0 to targetCount - 1. Per-target keys
    // ("BlendEnable%i" ...) apply when "IndependentBlend" is on; below
    // feature level 11 every target reads the keys numbered 0.
    static void ReadBlend(const XmlNode& element, DAL_BlendState& state, std::uint32_t targetCount, bool featureLevel11,
                          float* blendFactor);
};

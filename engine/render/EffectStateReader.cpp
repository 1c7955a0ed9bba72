/*
 * Translates the attributes of a pass's state elements into calls on the device layer's
 * depth-stencil, rasterizer and blend objects. Each attribute is read with a default, so an
 * element needs to name only what differs. Blend settings are first gathered in a small struct and
 * then applied target by target, which lets numbered keys overlay the common ones. Nothing is kept
 * between calls.
 */
#include "render/EffectStateReader.h"

#include "dal/DAL_BlendState.h"
#include "dal/DAL_DepthStencilState.h"
#include "dal/DAL_RasterizerState.h"
#include "render/EffectAttributes.h"

#include <string>

namespace
{
// The by-value fallback doubles as the output variable: a successful read overwrites the local
// copy, otherwise the default comes back.
std::int32_t StateIntAttribute(const XmlNode& element, const char* name, std::int32_t fallback)
{
    EffectAttributes::ReadInt(element, name, fallback);
    return fallback;
}

float StateRealAttribute(const XmlNode& element, const char* name, float fallback)
{
    EffectAttributes::ReadReal(element, name, fallback);
    return fallback;
}

std::uint32_t StateEnumValue(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Swaps 1 and 2 and lets other modes through, so the default CullMode 0 is the same in the normal
// and the mirrored state.
std::uint32_t MirroredCull(std::uint32_t mode)
{
    return mode == 1 ? 2 : mode == 2 ? 1 : mode;
}

// The blend settings of one render target.
struct BlendTargetSettings
{
    // These defaults hold for keys the element does not name. The write mask 15 has its four low
    // bits set.
    std::int32_t enable = 0;
    std::int32_t writeMask = 15;
    std::int32_t colourSource = 4;
    std::int32_t colourDestination = 5;
    std::int32_t colourOperation = 0;
    std::int32_t alphaSource = 1;
    std::int32_t alphaDestination = 0;
    std::int32_t alphaOperation = 0;
    // Only a state that names it gets the high-precision switch.
    std::int32_t highPrecision = 0;
    bool highPrecisionGiven = false;

    // The keys with the suffix appended ("" or a target number).
    void Read(const XmlNode& element, const std::string& suffix)
    {
        // Builds the full key, for example "WriteMask" and "2" into "WriteMask2". A key that is
        // not found leaves its field as it was, so a second Read with another suffix overrides
        // only what it names.
        const auto read = [&](const char* key, std::int32_t& value) {
            return EffectAttributes::ReadInt(element, (key + suffix).c_str(), value);
        };
        // The flag is only ever raised, so naming the switch in either of two successive reads is
        // enough.
        if (read("HPBlendEnable", highPrecision))
            highPrecisionGiven = true;
        read("BlendEnable", enable);
        read("WriteMask", writeMask);
        read("ColorBlendSrc", colourSource);
        read("ColorBlendDst", colourDestination);
        read("ColorBlendOp", colourOperation);
        read("AlphaBlendSrc", alphaSource);
        read("AlphaBlendDst", alphaDestination);
        read("AlphaBlendOp", alphaOperation);
    }

    // Without the key, SetHighPrecisionBlend is not called at all, which differs from calling it
    // with false: the state keeps whatever it had.
    void Apply(DAL_BlendState& state, std::uint32_t target) const
    {
        if (highPrecisionGiven)
            state.SetHighPrecisionBlend(target, highPrecision != 0);
        state.SetBlendEnable(target, enable != 0);
        state.SetColourBlend(target, StateEnumValue(colourSource), StateEnumValue(colourDestination),
                             StateEnumValue(colourOperation));
        state.SetAlphaBlend(target, StateEnumValue(alphaSource), StateEnumValue(alphaDestination),
                            StateEnumValue(alphaOperation));
        state.SetWriteMask(target, StateEnumValue(writeMask));
    }
};
} // namespace

// The masks and the reference are cut to their low 8 bits, so 255 keeps all of them and 256 would
// become 0. The reference is returned because it is not stored in the state object.
std::uint8_t EffectStateReader::ReadDepthStencil(const XmlNode& element, DAL_DepthStencilState& state)
{
    state.SetDepth(StateIntAttribute(element, "DepthEnable", 0) != 0,
                   StateIntAttribute(element, "DepthWriteEnable", 0) != 0,
                   StateEnumValue(StateIntAttribute(element, "DepthFunc", 1)));
    state.SetStencil(StateIntAttribute(element, "StencilEnable", 0) != 0,
                     static_cast<std::uint8_t>(StateIntAttribute(element, "StencilReadMask", 255)),
                     static_cast<std::uint8_t>(StateIntAttribute(element, "StencilWriteMask", 255)));
    state.SetStencilFront(StateEnumValue(StateIntAttribute(element, "StencilFrontFail", 0)),
                          StateEnumValue(StateIntAttribute(element, "StencilFrontDepthFail", 0)),
                          StateEnumValue(StateIntAttribute(element, "StencilFrontPass", 0)),
                          StateEnumValue(StateIntAttribute(element, "StencilFrontFunc", 1)));
    state.SetStencilBack(StateEnumValue(StateIntAttribute(element, "StencilBackFail", 0)),
                         StateEnumValue(StateIntAttribute(element, "StencilBackDepthFail", 0)),
                         StateEnumValue(StateIntAttribute(element, "StencilBackPass", 0)),
                         StateEnumValue(StateIntAttribute(element, "StencilBackFunc", 1)));
    return static_cast<std::uint8_t>(StateIntAttribute(element, "StencilRefValue", 0));
}

// Every attribute is read once and written to both objects, so the pair can differ in nothing but
// the cull mode.
void EffectStateReader::ReadRasterizer(const XmlNode& element, DAL_RasterizerState& state,
                                       DAL_RasterizerState& mirrored)
{
    const std::uint32_t cull = StateEnumValue(StateIntAttribute(element, "CullMode", 0));
    const std::uint32_t fill = StateEnumValue(StateIntAttribute(element, "FillMode", 1));
    const bool scissor = StateIntAttribute(element, "ScisorEnable", 0) != 0;
    const bool multisample = StateIntAttribute(element, "MultisampleEnable", 0) != 0;
    const bool depthClip = StateIntAttribute(element, "DepthClipEnable", 1) != 0;
    const std::int32_t bias = StateIntAttribute(element, "DepthBias", 0);
    const float biasClamp = StateRealAttribute(element, "DepthBiasClamp", 0.0f);
    const float biasSlope = StateRealAttribute(element, "DepthBiasSlope", 0.0f);
    for (DAL_RasterizerState* target : {&state, &mirrored})
    {
        // The address tells the two states apart: with CullMode 1, the first gets 1 and the
        // mirrored one gets 2.
        target->SetCullMode(target == &state ? cull : MirroredCull(cull));
        target->SetFillMode(fill);
        target->SetScissorEnable(scissor);
        target->SetMultisampleEnable(multisample);
        target->SetDepthClipEnable(depthClip);
        target->SetDepthBias(bias, biasClamp, biasSlope);
    }
}

// The blend factor belongs to the caller, not to the state object, and must have room for four
// floats. Coverage and factor are read once, ahead of the choice between shared and per-target
// settings.
void EffectStateReader::ReadBlend(const XmlNode& element, DAL_BlendState& state, std::uint32_t targetCount,
                                  bool featureLevel11, float* blendFactor)
{
    state.SetAlphaToCoverage(StateIntAttribute(element, "AlphaToCoverage", 0) != 0);
    EffectAttributes::ReadRealList(element, "BlendFactor", blendFactor, 4);
    const bool independent = StateIntAttribute(element, "IndependentBlend", 0) != 0;
    if (!independent)
    {
        // One set of unnumbered keys serves all targets, so numbered keys in the element are not
        // looked at on this path.
        BlendTargetSettings shared;
        shared.Read(element, "");
        for (std::uint32_t target = 0; target < targetCount; ++target)
            shared.Apply(state, target);
        return;
    }
    // Targets differ only where the device blends them independently.
    state.SetIndependentBlend(featureLevel11);
    for (std::uint32_t target = 0; target < targetCount; ++target)
    {
        // A fresh struct per target keeps one target's values from leaking into the next.
        BlendTargetSettings settings;
        settings.Read(element, "");
        // The numbered keys come second so that they win over the plain ones. For target 2 at
        // feature level 11, "WriteMask" is read first and "WriteMask2" may replace it; below that
        // level "WriteMask0" does so for every target.
        settings.Read(element, std::to_string(featureLevel11 ? target : 0));
        settings.Apply(state, target);
    }
}

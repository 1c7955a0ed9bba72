/*
 * Turns a pass element into Direct3D-style device objects and replays them on a command buffer.
 * Reading an element fills state objects at once but keeps shaders as decoded bytecode;
 * BindResources later makes the shaders, tries to link them, creates their constant buffers and
 * matches shader variables to effect parameters by name. Commit drives that chain: BindResources,
 * then ApplyState, then an upload for each binding whose flag is clear. Three flags steer it:
 * commandbuffer_ set means begun, bound_ means the device objects were made, applied_ means the
 * states are on the command buffer. Variants take states and shaders from a base pass and own no
 * bytecode.
 */
#include "render/EffectPass.h"

#include "core/Base64.h"
#include "core/XmlNode.h"
#include "dal/DAL_Device.h"
#include "render/Effect.h"
#include "render/EffectAttributes.h"
#include "render/EffectBinding.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectStateReader.h"
#include "render/EffectTechnique.h"
#include "render/EmptyStateObject.h"

#include <cstdio>
#include <cstring>

namespace
{
// Joined to a sampler's name to find its texture variable: sampler "Diffuse" looks for
// "Diffuse_TEXTUREALIAS".
constexpr char kTextureAliasSuffix[] = "_TEXTUREALIAS";
// Zero bytes after the bytecode, so that shader text always ends.
constexpr std::uint32_t kBytecodeSlack = 16;

// Compares by address, so it relies on GetEmptyStateObject handing out the same object at each
// call.
bool IsEmptyStatePlaceholder(const RefHolder<RefCounted>& object)
{
    RefHolder<RefCounted> placeholder;
    return GetEmptyStateObject(&placeholder)->Get() == object.Get();
}

// Brings the three shader types down to one pointer type, so that the lambda in MatchesVariant can
// serve every stage.
template <typename Shader>
RefCounted* ShaderObject(const RefHolder<Shader>& shader)
{
    return shader.Get();
}
} // namespace

EffectPass::EffectPass(EffectTechnique& technique, const XmlNode& element) : technique_(technique)
{
    if (const char* name = EffectAttributes::Text(element, "Name"))
        name_.AssignCString(name);
    // Copies name_ into the full name, so the name has to be read first.
    MakeFullName();
    // ReadElement writes into these state objects and skips a state element whose object is
    // missing, so they must exist before it runs.
    CreateStates();
    ReadElement(element);
}

// Copies the base's state holders as they are now; a state set on the base later, or its Reload,
// does not reach the variant. base_ is a plain pointer and does not keep the base alive.
EffectPass::EffectPass(EffectPass& base, const RefHolder<RefCounted>& pixel, const RefHolder<RefCounted>& vertex,
                       const RefHolder<RefCounted>& geometry)
    : technique_(base.technique_), base_(&base)
{
    // The marks tell a variant from its base in messages: base "Main" gives "#Main#".
    name_.AssignCString("#");
    name_.Append(base.name_);
    name_.Append("#", 1);
    MakeFullName();
    depthStencil_ = base.depthStencil_;
    rasterizer_ = base.rasterizer_;
    mirroredRasterizer_ = base.mirroredRasterizer_;
    blend_ = base.blend_;
    stencilReference_ = base.stencilReference_;
    std::memcpy(blendFactor_, base.blendFactor_, sizeof blendFactor_);
    // May be null. TakeOverride tests for a device before it calls one of these lambdas.
    DAL_Device* device = Device();
    TakeOverride(pixel_, base.pixel_, pixel, [device](auto* out, const void* bytes, std::uint32_t size) {
        return device->CreatePixelShaderFromBytecode(out, bytes, size);
    });
    TakeOverride(vertex_, base.vertex_, vertex, [device](auto* out, const void* bytes, std::uint32_t size) {
        return device->CreateVertexShaderFromBytecode(out, bytes, size);
    });
    TakeOverride(geometry_, base.geometry_, geometry, [device](auto* out, const void* bytes, std::uint32_t size) {
        return device->CreateGeometryShaderFromBytecode(out, bytes, size);
    });
    // A variant binds here and not at its first commit. Its own bytecode is empty, so CreateShader
    // passes over all three stages and the shaders taken above are the ones linked and bound.
    BindResources();
}

EffectPass::~EffectPass()
{
    // Also ends a pass that is still begun, so that its states do not stay on the command buffer.
    Unbind();
}

DAL_Device* EffectPass::Device() const
{
    return EffectManager::Instance().GetDevice();
}

void EffectPass::MakeFullName()
{
    // Source name, technique and pass joined by colons: "water", "Draw" and "P0" give
    // "water:Draw:P0".
    fullName_ = technique_.GetEffect().GetSourceName();
    fullName_.Append(":", 1);
    fullName_.Append(technique_.GetName());
    fullName_.Append(":", 1);
    fullName_.Append(name_);
}

void EffectPass::CreateStates()
{
    // Without a device all four states stay empty, and ReadElement then reads the bytecode only.
    DAL_Device* device = Device();
    if (device == nullptr)
        return;
    device->CreateDepthStencilState(&depthStencil_);
    device->CreateRasterizerState(&rasterizer_);
    device->CreateRasterizerState(&mirroredRasterizer_);
    device->CreateBlendState(&blend_);
}

void EffectPass::ReadElement(const XmlNode& element)
{
    DAL_Device* device = Device();
    for (const XmlNode* child = element.GetFirstChildElement(); child != nullptr; child = child->GetNextSibling())
    {
        if (!child->IsElement())
            continue;
        // A second element for the same shader stage replaces the first, even when the second
        // turns out unusable, because ReadBytecode clears the stage before it reads.
        if (child->HasValue("VertexShader"))
            ReadBytecode(*child, vertex_);
        else if (child->HasValue("PixelShader"))
            ReadBytecode(*child, pixel_);
        else if (child->HasValue("GeometryShader"))
            ReadBytecode(*child, geometry_);
        else if (child->HasValue("DepthStencilState") && depthStencil_)
            stencilReference_ = EffectStateReader::ReadDepthStencil(*child, *depthStencil_);
        else if (child->HasValue("RasterizerState") && rasterizer_ && mirroredRasterizer_)
            EffectStateReader::ReadRasterizer(*child, *rasterizer_, *mirroredRasterizer_);
        else if (child->HasValue("BlendState") && blend_ && device != nullptr)
            EffectStateReader::ReadBlend(*child, *blend_, device->GetMaxRendertargets(),
                                         device->SupportsIndependentBlend(), blendFactor_);
    }
}

template <typename Shader>
void EffectPass::ReadBytecode(const XmlNode& element, Stage<Shader>& stage)
{
    // Cleared first, so that each early return below leaves a size of 0, which CreateShader takes
    // as a stage without a shader.
    stage.bytecode.clear();
    stage.bytecodeSize = 0;
    std::int32_t size = 0;
    EffectAttributes::ReadInt(element, "BytecodeSize", size);
    const char* raw = EffectAttributes::Text(element, "RAWValue");
    if (size <= 0 || raw == nullptr || *raw == '\0')
        return;
    // The text must hold the bytecode: a size beyond it, or text beyond
    // the block, marks a damaged element, which gives no shader.
    const auto textLength = static_cast<std::uint32_t>(std::strlen(raw));
    const auto bytecodeSize = static_cast<std::uint32_t>(size);
    if (bytecodeSize > Base64DecodableLength(raw, textLength) + kBytecodeSlack)
        return;
    // A size of 100 gives a block of 116 bytes, zeroed before decoding. The size is at most 2^31 -
    // 1, so the sum still fits the 32-bit capacity passed to the decoder.
    std::vector<std::uint8_t> bytecode(std::size_t{bytecodeSize} + kBytecodeSlack, 0);
    std::uint32_t decoded = 0;
    if (!Base64Decode(raw, textLength, bytecode.data(), static_cast<std::uint32_t>(bytecode.size()), &decoded, 0))
        return;
    // Stored only after the whole text has decoded, so a failure never leaves partial bytecode in
    // the stage.
    stage.bytecode = std::move(bytecode);
    stage.bytecodeSize = bytecodeSize;
}

template <typename Shader, typename Create>
void EffectPass::CreateShader(Stage<Shader>& stage, const char* stageName, Create create)
{
    // Returns without touching stage.shader, which is what lets a variant keep the shaders it was
    // given.
    if (stage.bytecodeSize == 0)
        return;
    create(&stage.shader, stage.bytecode.data(), stage.bytecodeSize);
    // A refusal is only reported: the stage stays empty and BindResources goes on with the others.
    if (!stage.shader)
        std::fprintf(stderr, "Effect \"%s\": the %s shader of pass \"%s\" is refused\n",
                     technique_.GetEffect().GetFileName().CStr(), stageName, fullName_.CStr());
}

template <typename Shader, typename Create>
void EffectPass::TakeOverride(Stage<Shader>& stage, const Stage<Shader>& baseStage,
                              const RefHolder<RefCounted>& override, Create create)
{
    if (!IsEmptyStatePlaceholder(override))
    {
        // An object of another type casts to null, so the stage then has no shader but still
        // counts as overridden.
        stage.shader.Assign(dynamic_cast<Shader*>(override.Get()));
        stage.overridden = true;
        return;
    }
    // A base that is already bound shares its shader. One that is not has only bytecode, so the
    // variant makes a shader of its own from it and the base stays unbound.
    if (baseStage.shader)
        stage.shader = baseStage.shader;
    else if (baseStage.bytecodeSize != 0 && Device() != nullptr)
        create(&stage.shader, baseStage.bytecode.data(), baseStage.bytecodeSize);
}

// Each stage must agree both on being overridden and on the shader object. A variant made with
// only a pixel override answers a request with that same pixel shader and two placeholders; three
// placeholders do not match it, nor does a different pixel shader object.
bool EffectPass::MatchesVariant(const EffectPass& base, const RefHolder<RefCounted>& pixel,
                                const RefHolder<RefCounted>& vertex, const RefHolder<RefCounted>& geometry) const
{
    const auto stageMatches = [](bool overridden, RefCounted* shader, const RefHolder<RefCounted>& requested) {
        if (!overridden)
            return IsEmptyStatePlaceholder(requested);
        return !IsEmptyStatePlaceholder(requested) && requested.Get() == shader;
    };
    return base_ == &base && stageMatches(pixel_.overridden, ShaderObject(pixel_.shader), pixel) &&
           stageMatches(vertex_.overridden, ShaderObject(vertex_.shader), vertex) &&
           stageMatches(geometry_.overridden, ShaderObject(geometry_.shader), geometry);
}

void EffectPass::Begin(const RefHolder<DAL_Commandbuffer>& commandbuffer, bool mirrored)
{
    // The mirrored flag of an ignored second call is dropped along with its command buffer.
    if (commandbuffer_)
        return;
    commandbuffer_ = commandbuffer;
    mirrored_ = mirrored;
}

void EffectPass::Commit()
{
    if (!commandbuffer_)
        return;
    // Runs at the first commit after Begin, or after a state override. BindResources comes first
    // because ApplyState hands over the shaders and constant buffers it makes, and the loop below
    // walks the bindings it adds.
    if (!applied_)
    {
        BindResources();
        ApplyState();
        applied_ = true;
    }
    for (const std::unique_ptr<EffectBinding>& binding : bindings_)
    {
        if (binding->uploaded)
            continue;
        if (binding->parameter != nullptr)
            binding->parameter->Upload(binding->shader, binding->target, binding->variable);
        // Set for a binding without a parameter too, so later commits pass over it. End leaves
        // these flags as they are.
        binding->uploaded = true;
    }
}

void EffectPass::End()
{
    if (!commandbuffer_)
        return;
    // Must come before the release, since ResetState needs the command buffer. A pass begun but
    // never committed has nothing to take off.
    TakeStatesOff();
    commandbuffer_.Release();
}

void EffectPass::BindResources()
{
    if (bound_)
        return;
    // Set before the device test, so a pass bound without a device is not tried again until Unbind
    // clears the flag.
    bound_ = true;
    DAL_Device* device = Device();
    if (device == nullptr)
        return;
    CreateShader(vertex_, "vertex", [device](auto* out, const void* bytes, std::uint32_t size) {
        return device->CreateVertexShaderFromBytecode(out, bytes, size);
    });
    CreateShader(pixel_, "pixel", [device](auto* out, const void* bytes, std::uint32_t size) {
        return device->CreatePixelShaderFromBytecode(out, bytes, size);
    });
    CreateShader(geometry_, "geometry", [device](auto* out, const void* bytes, std::uint32_t size) {
        return device->CreateGeometryShaderFromBytecode(out, bytes, size);
    });
    device->CreateLinkedShader(&linked_, vertex_.shader, pixel_.shader, geometry_.shader);

    // A linked shader stands in for the separate stages: only its variables are bound and only
    // linkedConstants_ is filled. The stages' own constant lists stay empty, so their loops in
    // ApplyState do nothing.
    if (linked_)
    {
        BindStage(linked_, linkedConstants_);
        return;
    }
    if (vertex_.shader)
        BindStage(vertex_.shader, vertex_.constants);
    if (pixel_.shader)
        BindStage(pixel_.shader, pixel_.constants);
    if (geometry_.shader)
        BindStage(geometry_.shader, geometry_.constants);
}

void EffectPass::BindStage(const RefHolder<DAL_Shader>& shader, std::vector<RefHolder<DAL_ConstantBuffer>>& constants)
{
    for (std::uint32_t index = 0; index < shader->GetConstantBlockCount(); ++index)
    {
        RefHolder<DAL_ConstantBuffer> block;
        shader->CreateConstantBlock(&block, index);
        // Added even if the block came back empty. The position in this list is both the number
        // GetParameterBlock is matched against and the slot used in ApplyState, so a gap would
        // shift the later buffers.
        constants.push_back(std::move(block));
    }
    Effect& effect = technique_.GetEffect();
    const std::uint32_t count = shader->GetParameterCount();
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const DAL_ShaderParameter* variable = shader->GetParameter(index);
        const char* name = shader->GetParameterName(variable);
        // Variables are matched by name alone; one the effect does not declare gets no binding,
        // and this pass never uploads it.
        EffectParameter* parameter = name != nullptr ? effect.FindParameter(name) : nullptr;
        if (parameter == nullptr)
            continue;
        AddBinding(*parameter, shader, constants, variable);
        if (parameter->GetAliasTarget().IsEmpty())
            continue;
        // The texture the sampler's alias target names feeds the shader's
        // texture variable named after the sampler; without both, the
        // sampler binds alone.
        String aliasName(name);
        // sizeof counts the closing zero, so 14 - 1 passes the 13 visible characters.
        aliasName.Append(kTextureAliasSuffix, sizeof kTextureAliasSuffix - 1);
        const DAL_ShaderParameter* aliasVariable = shader->FindParameter(aliasName.CStr());
        EffectParameter* aliasTarget = effect.FindParameter(parameter->GetAliasTarget().CStr());
        if (aliasVariable != nullptr && aliasTarget != nullptr)
            AddBinding(*aliasTarget, shader, constants, aliasVariable);
    }
}

void EffectPass::AddBinding(EffectParameter& parameter, const RefHolder<DAL_Shader>& shader,
                            const std::vector<RefHolder<DAL_ConstantBuffer>>& constants,
                            const DAL_ShaderParameter* variable)
{
    auto binding = std::make_unique<EffectBinding>();
    binding->parameter = &parameter;
    binding->shader = shader;
    // With two blocks, 0 and 1 pick a buffer, while -1 or 2 leaves the target empty.
    const std::int32_t block = shader->GetParameterBlock(variable);
    if (block >= 0 && static_cast<std::size_t>(block) < constants.size())
        binding->target = constants[static_cast<std::size_t>(block)];
    binding->variable = variable;
    // The parameter keeps this raw pointer. The binding lives on the heap, so its address holds
    // when it moves into bindings_ and when that vector grows.
    parameter.AddDependent(binding.get());
    bindings_.push_back(std::move(binding));
}

void EffectPass::ApplyState()
{
    if (!commandbuffer_)
        return;
    DAL_Commandbuffer& commandbuffer = *commandbuffer_;
    commandbuffer.UnbindResources();
    commandbuffer.SetDepthStencilState(depthStencil_, stencilReference_);
    commandbuffer.SetBlendState(blend_, {blendFactor_[0], blendFactor_[1], blendFactor_[2], blendFactor_[3]});
    commandbuffer.SetRasterizerState(mirrored_ ? mirroredRasterizer_ : rasterizer_);
    // A stage without a shader passes its empty holder as well, the same value ResetState uses to
    // take a shader off.
    commandbuffer.SetPixelShader(pixel_.shader);
    commandbuffer.SetVertexShader(vertex_.shader);
    commandbuffer.SetLinkedShader(linked_);
    commandbuffer.SetGeometryShader(geometry_.shader);
    for (std::uint32_t slot = 0; slot < vertex_.constants.size(); ++slot)
        commandbuffer.SetVertexConstantBuffer(slot, vertex_.constants[slot]);
    for (std::uint32_t slot = 0; slot < pixel_.constants.size(); ++slot)
        commandbuffer.SetPixelConstantBuffer(slot, pixel_.constants[slot]);
    for (std::uint32_t slot = 0; slot < geometry_.constants.size(); ++slot)
        commandbuffer.SetGeometryConstantBuffer(slot, geometry_.constants[slot]);
    for (std::uint32_t slot = 0; slot < linkedConstants_.size(); ++slot)
        commandbuffer.SetLinkedConstantBuffer(slot, linkedConstants_[slot]);
}

void EffectPass::TakeStatesOff()
{
    if (!applied_)
        return;
    ResetState();
    // Makes the next Commit run ApplyState again; bound_ is untouched, so the shaders and bindings
    // are kept.
    applied_ = false;
}

void EffectPass::SetDepthStencilState(const RefHolder<DAL_DepthStencilState>& state, std::uint8_t stencilReference)
{
    // Without this applied_ would stay true, and commits before the next End would skip ApplyState
    // and go on drawing with the old state.
    TakeStatesOff();
    depthStencil_ = state;
    stencilReference_ = stencilReference;
}

void EffectPass::SetRasterizerState(const RefHolder<DAL_RasterizerState>& state)
{
    TakeStatesOff();
    rasterizer_ = state;
    mirroredRasterizer_ = state;
}

void EffectPass::SetBlendState(const RefHolder<DAL_BlendState>& state, float factorR, float factorG, float factorB,
                               float factorA)
{
    TakeStatesOff();
    blend_ = state;
    blendFactor_[0] = factorR;
    blendFactor_[1] = factorG;
    blendFactor_[2] = factorB;
    blendFactor_[3] = factorA;
}

RefHolder<DAL_VertexShader>* EffectPass::GetVertexShader(RefHolder<DAL_VertexShader>* out)
{
    // Needs no Begin, as binding does not touch a command buffer.
    BindResources();
    *out = vertex_.shader;
    return out;
}

RefHolder<Effect>* EffectPass::GetEffect(RefHolder<Effect>* out) const
{
    return technique_.GetEffect(out);
}

// Sets empty states and shaders; it does not bring back what was there before Begin. It leaves
// applied_ alone, so a direct call does not make the next Commit apply the states again;
// TakeStatesOff does both.
void EffectPass::ResetState()
{
    if (!commandbuffer_)
        return;
    DAL_Commandbuffer& commandbuffer = *commandbuffer_;
    commandbuffer.SetDepthStencilState({}, 0);
    commandbuffer.SetBlendState({}, {0.0f, 0.0f, 0.0f, 0.0f});
    commandbuffer.SetRasterizerState({});
    commandbuffer.SetPixelShader({});
    commandbuffer.SetVertexShader({});
    commandbuffer.SetGeometryShader({});
    commandbuffer.SetLinkedShader({});
    commandbuffer.UnbindResources();
}

void EffectPass::Unbind()
{
    End();
    // Bindings refer to the shaders, their variables and the constant buffers, so they go before
    // those are released.
    bindings_.clear();
    for (auto* constants : {&vertex_.constants, &pixel_.constants, &geometry_.constants, &linkedConstants_})
        constants->clear();
    vertex_.shader.Release();
    pixel_.shader.Release();
    geometry_.shader.Release();
    linked_.Release();
    // Lets the next commit bind afresh. The stage bytecode is left in place here; Reload clears it
    // itself.
    bound_ = false;
}

void EffectPass::Reload(const XmlNode& element)
{
    // This also ends a begun pass, which needs a new Begin before it can commit again.
    Unbind();
    depthStencil_.Release();
    rasterizer_.Release();
    mirroredRasterizer_.Release();
    blend_.Release();
    // ReadBytecode clears only the stages the element names, so a stage gone from the new element
    // would otherwise keep its old shader.
    for (auto* bytecode : {&vertex_.bytecode, &pixel_.bytecode, &geometry_.bytecode})
        bytecode->clear();
    vertex_.bytecodeSize = pixel_.bytecodeSize = geometry_.bytecodeSize = 0;
    // New objects rather than the old ones refilled, so no earlier setting lingers and variants
    // holding the old states are not changed.
    CreateStates();
    // Reset by hand because ReadElement writes these only when the element has the matching state.
    stencilReference_ = 0;
    std::memset(blendFactor_, 0, sizeof blendFactor_);
    ReadElement(element);
}

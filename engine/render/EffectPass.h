#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_BlendState.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_DepthStencilState.h"
#include "dal/DAL_RasterizerState.h"
#include "dal/DAL_Shader.h"

#include <cstdint>
#include <memory>
#include <vector>

class DAL_Device;
class Effect;
class EffectParameter;
class EffectTechnique;
class XmlNode;
struct EffectBinding;

// The unit that draws: the compiled shaders of one pass, its blend,
// depth-stencil and rasterizer states, and the bindings of the effect's
// parameters to the shaders' variables. Begin binds it to a command
// buffer, Commit puts the states there (once per Begin) and uploads each
// parameter that changed, End takes the states off again. Shaders and
// bindings are made at the first commit. A pass is used by one thread at a
// time, the owner of the command buffer it is bound to.
class EffectPass
{
public:
    // Reads a "Pass" element; no shader is made yet.
    EffectPass(EffectTechnique& technique, const XmlNode& element);
    // A variant of the base pass: its states, with the shaders that are
    // overridden replaced. An override is the placeholder of
    // GetEmptyStateObject when the stage keeps the base's shader.
    EffectPass(EffectPass& base, const RefHolder<RefCounted>& pixel, const RefHolder<RefCounted>& vertex,
               const RefHolder<RefCounted>& geometry);
    ~EffectPass();
    EffectPass(const EffectPass&) = delete;
    EffectPass& operator=(const EffectPass&) = delete;

    // A second Begin before End keeps the first command buffer.
    void Begin(const RefHolder<DAL_Commandbuffer>& commandbuffer, bool mirrored);
    void Commit();
    void End();
    void BindResources();
    void ApplyState();
    void ResetState();
    // Reads the element again in place: the pass keeps its identity and
    // names, and makes its shaders and bindings again at the next commit.
    void Reload(const XmlNode& element);

    // Run-time overrides of the states read from the file. A pass whose
    // states are on the command buffer takes them off first, so that the
    // next Commit puts the new ones there. They last until the pass is
    // read again.
    void SetDepthStencilState(const RefHolder<DAL_DepthStencilState>& state, std::uint8_t stencilReference);
    // Mirrored drawing uses the same override.
    void SetRasterizerState(const RefHolder<DAL_RasterizerState>& state);
    void SetBlendState(const RefHolder<DAL_BlendState>& state, float factorR, float factorG, float factorB,
                       float factorA);
    // Makes the pass's device objects first; empty when it has no vertex shader.
    RefHolder<DAL_VertexShader>* GetVertexShader(RefHolder<DAL_VertexShader>* out);
    RefHolder<Effect>* GetEffect(RefHolder<Effect>* out) const;

    EffectTechnique& GetTechnique() const { return technique_; }
    EffectPass* GetBase() const { return base_; }
    const String& GetName() const { return name_; }
    const String& GetFullName() const { return fullName_; }
    bool IsBound() const { return bound_; }
    bool IsApplied() const { return applied_; }
    bool IsBegun() const { return static_cast<bool>(commandbuffer_); }
    std::uint8_t GetStencilReference() const { return stencilReference_; }
    const float* GetBlendFactor() const { return blendFactor_; }
    const RefHolder<DAL_DepthStencilState>& GetDepthStencilState() const { return depthStencil_; }
    const RefHolder<DAL_RasterizerState>& GetRasterizerState() const { return rasterizer_; }
    const RefHolder<DAL_RasterizerState>& GetMirroredRasterizerState() const { return mirroredRasterizer_; }
    const RefHolder<DAL_BlendState>& GetBlendState() const { return blend_; }
    const RefHolder<DAL_VertexShader>& GetVertexShader() const { return vertex_.shader; }
    const RefHolder<DAL_PixelShader>& GetPixelShader() const { return pixel_.shader; }
    const RefHolder<DAL_GeometryShader>& GetGeometryShader() const { return geometry_.shader; }
    const RefHolder<DAL_LinkedShader>& GetLinkedShader() const { return linked_; }
    std::size_t GetBindingCount() const { return bindings_.size(); }
    const EffectBinding& GetBinding(std::size_t index) const { return *bindings_[index]; }

    // Whether this variant answers a request with these overrides.
    bool MatchesVariant(const EffectPass& base, const RefHolder<RefCounted>& pixel, const RefHolder<RefCounted>& vertex,
                        const RefHolder<RefCounted>& geometry) const;

private:
    template <typename Shader>
    struct Stage
    {
        RefHolder<Shader> shader;
        std::vector<RefHolder<DAL_ConstantBuffer>> constants;
        std::vector<std::uint8_t> bytecode;
        std::uint32_t bytecodeSize = 0;
        bool overridden = false;
    };

    DAL_Device* Device() const;
    void CreateStates();
    void ReadElement(const XmlNode& element);
    void ReadDepthStencil(const XmlNode& element);
    void ReadRasterizer(const XmlNode& element);
    void ReadBlend(const XmlNode& element);
    template <typename Shader>
    static void ReadBytecode(const XmlNode& element, Stage<Shader>& stage);
    // Makes the stage's shader from its bytecode; a shader the device
    // refuses is named with the effect's file on stderr.
    template <typename Shader, typename Create>
    void CreateShader(Stage<Shader>& stage, const char* stageName, Create create);
    template <typename Shader, typename Create>
    void TakeOverride(Stage<Shader>& stage, const Stage<Shader>& baseStage, const RefHolder<RefCounted>& override,
                      Create create);
    void BindStage(const RefHolder<DAL_Shader>& shader, std::vector<RefHolder<DAL_ConstantBuffer>>& constants);
    void AddBinding(EffectParameter& parameter, const RefHolder<DAL_Shader>& shader,
                    const std::vector<RefHolder<DAL_ConstantBuffer>>& constants, const DAL_ShaderParameter* variable);
    // Back to the state of a pass just read: nothing bound, no states.
    void Unbind();
    void MakeFullName();
    void TakeStatesOff();

    RefHolder<DAL_Commandbuffer> commandbuffer_;
    EffectTechnique& technique_;
    EffectPass* base_ = nullptr;
    String fullName_;
    String name_;
    std::vector<std::unique_ptr<EffectBinding>> bindings_;
    Stage<DAL_VertexShader> vertex_;
    Stage<DAL_GeometryShader> geometry_;
    Stage<DAL_PixelShader> pixel_;
    RefHolder<DAL_LinkedShader> linked_;
    std::vector<RefHolder<DAL_ConstantBuffer>> linkedConstants_;
    RefHolder<DAL_DepthStencilState> depthStencil_;
    RefHolder<DAL_RasterizerState> rasterizer_;
    RefHolder<DAL_RasterizerState> mirroredRasterizer_;
    RefHolder<DAL_BlendState> blend_;
    std::uint8_t stencilReference_ = 0;
    float blendFactor_[4] = {};
    bool applied_ = false;
    bool bound_ = false;
    bool mirrored_ = false;
};

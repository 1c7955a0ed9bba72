#include "dal/Device_DX11/DAL_DX11_Device.h"

#include "core/CriticalSection.h"
#include "core/HashId.h"
#include "dal/Device_DX11/DAL_DX11_BlendState.h"
#include "dal/Device_DX11/DAL_DX11_DepthStencil.h"
#include "dal/Device_DX11/DAL_DX11_DepthStencilState.h"
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"
#include "dal/Device_DX11/DAL_DX11_RasterizerState.h"
#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Rendertarget.h"
#include "dal/Device_DX11/DAL_DX11_SamplerState.h"

namespace
{
template <typename T>
RefHolder<T>* Empty(RefHolder<T>* out)
{
    out->Release();
    return out;
}

// Listed while it lives; handed out only when its Direct3D part was made,
// else dropped again.
template <typename Interface, typename Made, typename Check>
RefHolder<Interface>* AddMade(RefHolder<Interface>* out, Made* made, DAL_ObjectList<Made>& list, Check&& check)
{
    list.Add(made);
    RefHolder<Made> holder = RefHolder<Made>::Adopt(made);
    if (!check(*made))
        return Empty(out);
    *out = holder;
    return out;
}

// States take no Direct3D object until Create, and framebuffers none at
// all: every one is handed out.
template <typename Interface, typename State>
RefHolder<Interface>* AddState(RefHolder<Interface>* out, State* state, DAL_ObjectList<State>& list)
{
    list.Add(state);
    out->Reset(state);
    return out;
}
} // namespace

void DAL_DX11_Device::DestroyObjects()
{
    GetShaders<DAL_DX11_PixelShader>().DestroyAll(DAL_DX11_PixelShader::Destroy);
    GetShaders<DAL_DX11_VertexShader>().DestroyAll(DAL_DX11_VertexShader::Destroy);
    GetShaders<DAL_DX11_GeometryShader>().DestroyAll(DAL_DX11_GeometryShader::Destroy);
    GetShaders<DAL_DX11_ComputeShader>().DestroyAll(DAL_DX11_ComputeShader::Destroy);
    framebufferList_.DestroyAll(DAL_DX11_Framebuffer::Destroy);
    rendertargetList_.DestroyAll(DAL_DX11_Rendertarget::Destroy);
    renderbufferList_.DestroyAll(DAL_DX11_Renderbuffer::Destroy);
    depthStencilList_.DestroyAll(DAL_DX11_DepthStencil::Destroy);
    rasterizerStateList_.DestroyAll(DAL_DX11_RasterizerState::Destroy);
    depthStencilStateList_.DestroyAll(DAL_DX11_DepthStencilState::Destroy);
    samplerStateList_.DestroyAll(DAL_DX11_SamplerState::Destroy);
    blendStateList_.DestroyAll(DAL_DX11_BlendState::Destroy);
    rasterizerStates_.Clear();
    depthStencilStates_.Clear();
    samplerStates_.Clear();
    blendStates_.Clear();
    inputLayouts_.Clear();
}

void DAL_DX11_Device::PurgeUnused(std::uint32_t)
{
    CriticalSectionGuard guard(lock_);
    StampNow();
}

void DAL_DX11_Device::ReloadTextures()
{
    PurgeUnused(0);
    CriticalSectionGuard guard(lock_);
    StampNow();
}

void DAL_DX11_Device::ReloadTexture(const char*)
{
    PurgeUnused(0);
    CriticalSectionGuard guard(lock_);
    StampNow();
}

// Factories of object kinds whose Direct3D 11 classes are not built yet
// answer with an empty holder, as every failed creation does; so do the
// kinds Direct3D 11 lacks.
DAL_Device::Out<DAL_Texture1D> DAL_DX11_Device::CreateTexture1D(Out<DAL_Texture1D> out, std::uint32_t,
                                                                DAL_FormatWord, bool, std::uint32_t)
{
    return Empty(out);
}

DAL_Device::Out<DAL_Texture1D> DAL_DX11_Device::LoadTexture1D(Out<DAL_Texture1D> out, const char*, bool)
{
    return Empty(out);
}

DAL_Device::Out<DAL_Texture2D> DAL_DX11_Device::CreateTexture2DPlain(Out<DAL_Texture2D> out, std::uint32_t,
                                                                     std::uint32_t, std::uint32_t, DAL_FormatWord,
                                                                     std::uint32_t)
{
    return Empty(out);
}

DAL_Device::Out<DAL_Texture2D> DAL_DX11_Device::CreateTexture2D(Out<DAL_Texture2D> out, std::uint32_t,
                                                                std::uint32_t, std::uint32_t, DAL_FormatWord, bool,
                                                                bool, bool, bool, std::uint32_t, std::uint32_t)
{
    return Empty(out);
}

DAL_Device::Out<DAL_Texture2D> DAL_DX11_Device::LoadTexture2D(Out<DAL_Texture2D> out, const char*, bool, bool)
{
    return Empty(out);
}

DAL_Device::Out<DAL_TextureCUBE> DAL_DX11_Device::CreateTextureCUBE(Out<DAL_TextureCUBE> out, std::uint32_t,
                                                                    std::uint32_t, DAL_FormatWord, bool, bool, bool,
                                                                    bool, std::uint32_t)
{
    return Empty(out);
}

DAL_Device::Out<DAL_TextureCUBE> DAL_DX11_Device::LoadTextureCUBE(Out<DAL_TextureCUBE> out, const char*, bool,
                                                                  bool)
{
    return Empty(out);
}

DAL_Device::Out<DAL_Texture3D> DAL_DX11_Device::CreateTexture3D(Out<DAL_Texture3D> out, std::uint32_t,
                                                                std::uint32_t, std::uint32_t, std::uint32_t,
                                                                DAL_FormatWord, bool, bool, bool, bool,
                                                                std::uint32_t)
{
    return Empty(out);
}

DAL_Device::Out<DAL_Texture3D> DAL_DX11_Device::LoadTexture3D(Out<DAL_Texture3D> out, const char*, bool, bool)
{
    return Empty(out);
}

bool DAL_DX11_Device::SaveTexture(const char*, const RefHolder<DAL_Texture>&, std::uint32_t)
{
    return false;
}

bool DAL_DX11_Device::ReadTextureData(void*, const RefHolder<DAL_Texture>&, std::uint32_t, std::uint32_t,
                                      std::uint32_t)
{
    return false;
}

DAL_Device::Out<DAL_VertexBuffer> DAL_DX11_Device::CreateVertexBuffer(Out<DAL_VertexBuffer> out, std::uint32_t,
                                                                      bool, bool, std::uint32_t, std::uint32_t,
                                                                      const void*)
{
    return Empty(out);
}

DAL_Device::Out<DAL_IndexBuffer> DAL_DX11_Device::CreateIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t,
                                                                    DAL_FormatWord, bool, bool, std::uint32_t,
                                                                    const void*)
{
    return Empty(out);
}

DAL_Device::Out<DAL_StructuredBuffer> DAL_DX11_Device::CreateStructuredBuffer(Out<DAL_StructuredBuffer> out,
                                                                              std::uint32_t, std::uint32_t, bool,
                                                                              bool, std::uint32_t, std::uint32_t,
                                                                              const void*)
{
    return Empty(out);
}

DAL_Device::Out<DAL_VertexDeclaration> DAL_DX11_Device::CreateVertexDeclaration(Out<DAL_VertexDeclaration> out,
                                                                                const DAL_VertexElement*,
                                                                                std::uint32_t)
{
    return Empty(out);
}

DAL_Device::Out<DAL_OcclusionQuery> DAL_DX11_Device::CreateOcclusionQuery(Out<DAL_OcclusionQuery> out, const char*,
                                                                          std::uint32_t, std::uint32_t,
                                                                          std::uint32_t)
{
    return Empty(out);
}

template <typename Shader, typename Interface, typename... Arguments>
DAL_Device::Out<Interface> DAL_DX11_Device::MakeShader(Out<Interface> out, std::uint64_t key,
                                                       const Arguments&... arguments)
{
    RefHolder<Shader> shader =
        GetShaders<Shader>().FindOrAdd(key, [&] { return new Shader(*this, arguments..., key); });
    if (!shader->IsValid())
        return Empty(out);
    *out = shader;
    return out;
}

namespace
{
std::uint64_t SourceKey(const char* source)
{
    return source != nullptr ? HashIdString(source) : 0;
}

std::uint64_t BytecodeKey(const void* bytes, std::uint32_t size)
{
    return bytes != nullptr ? HashIdBuffer(bytes, size) : 0;
}
} // namespace

DAL_Device::Out<DAL_VertexShader> DAL_DX11_Device::CreateVertexShaderFromBytecode(Out<DAL_VertexShader> out,
                                                                                  const void* bytes,
                                                                                  std::uint32_t size)
{
    return MakeShader<DAL_DX11_VertexShader>(out, BytecodeKey(bytes, size), bytes, size);
}

DAL_Device::Out<DAL_VertexShader> DAL_DX11_Device::CreateVertexShader(Out<DAL_VertexShader> out, const char* source)
{
    return MakeShader<DAL_DX11_VertexShader>(out, SourceKey(source), source, false);
}

DAL_Device::Out<DAL_PixelShader> DAL_DX11_Device::CreatePixelShaderFromBytecode(Out<DAL_PixelShader> out,
                                                                                const void* bytes,
                                                                                std::uint32_t size)
{
    return MakeShader<DAL_DX11_PixelShader>(out, BytecodeKey(bytes, size), bytes, size);
}

DAL_Device::Out<DAL_PixelShader> DAL_DX11_Device::CreatePixelShader(Out<DAL_PixelShader> out, const char* source)
{
    return MakeShader<DAL_DX11_PixelShader>(out, SourceKey(source), source, false);
}

DAL_Device::Out<DAL_GeometryShader> DAL_DX11_Device::CreateGeometryShaderFromBytecode(Out<DAL_GeometryShader> out,
                                                                                      const void* bytes,
                                                                                      std::uint32_t size)
{
    return MakeShader<DAL_DX11_GeometryShader>(out, BytecodeKey(bytes, size), bytes, size);
}

DAL_Device::Out<DAL_GeometryShader> DAL_DX11_Device::CreateGeometryShader(Out<DAL_GeometryShader> out,
                                                                          const char* source)
{
    return MakeShader<DAL_DX11_GeometryShader>(out, SourceKey(source), source, false);
}

DAL_Device::Out<DAL_ComputeShader> DAL_DX11_Device::CreateComputeShaderFromBytecode(Out<DAL_ComputeShader> out,
                                                                                    const void* bytes,
                                                                                    std::uint32_t size)
{
    return MakeShader<DAL_DX11_ComputeShader>(out, BytecodeKey(bytes, size), bytes, size);
}

DAL_Device::Out<DAL_ComputeShader> DAL_DX11_Device::CreateComputeShader(Out<DAL_ComputeShader> out,
                                                                        const char* source)
{
    // Feature level 11_0 compiles for shader model 5 with its features.
    return MakeShader<DAL_DX11_ComputeShader>(out, SourceKey(source), source,
                                              featureLevel_ >= d3d11::kFeatureLevel11_0);
}

DAL_Device::Out<DAL_LinkedShader> DAL_DX11_Device::CreateLinkedShader(Out<DAL_LinkedShader> out,
                                                                      const RefHolder<DAL_VertexShader>&,
                                                                      const RefHolder<DAL_PixelShader>&,
                                                                      const RefHolder<DAL_GeometryShader>&)
{
    return Empty(out);
}

DAL_Device::Out<DAL_RasterizerState> DAL_DX11_Device::CreateRasterizerState(Out<DAL_RasterizerState> out)
{
    return AddState(out, new DAL_DX11_RasterizerState(*this), rasterizerStateList_);
}

DAL_Device::Out<DAL_DepthStencilState> DAL_DX11_Device::CreateDepthStencilState(Out<DAL_DepthStencilState> out)
{
    return AddState(out, new DAL_DX11_DepthStencilState(*this), depthStencilStateList_);
}

DAL_Device::Out<DAL_SamplerState> DAL_DX11_Device::CreateSamplerState(Out<DAL_SamplerState> out)
{
    return AddState(out, new DAL_DX11_SamplerState(*this), samplerStateList_);
}

DAL_Device::Out<DAL_BlendState> DAL_DX11_Device::CreateBlendState(Out<DAL_BlendState> out)
{
    return AddState(out, new DAL_DX11_BlendState(*this), blendStateList_);
}

DAL_Device::Out<DAL_Renderbuffer> DAL_DX11_Device::CreateRenderbuffer(Out<DAL_Renderbuffer> out, std::uint32_t width,
                                                                      std::uint32_t height, DAL_FormatWord format,
                                                                      std::uint32_t multisample)
{
    return AddMade(out, new DAL_DX11_Renderbuffer(*this, width, height, format, multisample), renderbufferList_,
                   [](const DAL_DX11_Renderbuffer& made) { return made.GetView() != nullptr; });
}

DAL_Device::Out<DAL_DepthStencil> DAL_DX11_Device::CreateDepthStencil(Out<DAL_DepthStencil> out, std::uint32_t width,
                                                                      std::uint32_t height, DAL_FormatWord format,
                                                                      std::uint32_t multisample)
{
    return AddMade(out, new DAL_DX11_DepthStencil(*this, width, height, format, multisample), depthStencilList_,
                   [](const DAL_DX11_DepthStencil& made) { return made.GetView() != nullptr; });
}

DAL_Device::Out<DAL_Rendertarget> DAL_DX11_Device::CreateRendertarget(Out<DAL_Rendertarget> out,
                                                                      const RefHolder<DAL_Texture>& texture,
                                                                      DAL_FormatWord format, std::uint32_t mip,
                                                                      std::uint32_t slice)
{
    return AddMade(out, new DAL_DX11_Rendertarget(*this, texture, format, mip, slice), rendertargetList_,
                   [](const DAL_DX11_Rendertarget& made) { return made.HasView(); });
}

DAL_Device::Out<DAL_ResourceView> DAL_DX11_Device::CreateResourceView(Out<DAL_ResourceView> out,
                                                                      const RefHolder<DAL_Resource>&, bool,
                                                                      DAL_FormatWord)
{
    return Empty(out);
}

DAL_Device::Out<DAL_Framebuffer> DAL_DX11_Device::CreateFramebuffer(Out<DAL_Framebuffer> out, const char* name,
                                                                    std::uint32_t, std::uint32_t)
{
    return AddState(out, new DAL_DX11_Framebuffer(*this, name), framebufferList_);
}

DAL_Device::Out<DAL_TextureHandle> DAL_DX11_Device::CreateTextureHandle(Out<DAL_TextureHandle> out, std::uint32_t,
                                                                        std::uint32_t, const void*)
{
    return Empty(out);
}

DAL_Device::Out<DAL_TextureHandle> DAL_DX11_Device::CreateTextureHandleFromStream(Out<DAL_TextureHandle> out,
                                                                                  Stream*)
{
    return Empty(out);
}

DAL_Device::Out<DAL_TextureHandle> DAL_DX11_Device::GetTextureHandle(Out<DAL_TextureHandle> out, const char*, bool)
{
    return Empty(out);
}

/*
 * Makes, hands out and tears down the resources of the Direct3D 11 device. A Create method builds
 * the concrete object with new and passes it to a helper, which gives the caller its one reference
 * or, when the Direct3D part could not be made, releases the object and leaves the holder empty.
 * So failure shows as an empty holder. Vertex declarations and shaders are shared: a request is
 * first looked up by a hash among the live objects. The lists that objects are kept on are built
 * on the device's lock_, and DestroyObjects walks them at teardown, users before the things they
 * use.
 */
#include "dal/Device_DX11/DAL_DX11_Device.h"

#include "core/CriticalSection.h"
#include "core/HashId.h"
#include "dal/DAL_EmptyOut.h"
#include "dal/Device_DX11/DAL_DX11_BlendState.h"
#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"
#include "dal/Device_DX11/DAL_DX11_DepthStencil.h"
#include "dal/Device_DX11/DAL_DX11_DepthStencilState.h"
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"
#include "dal/Device_DX11/DAL_DX11_IndexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_OcclusionQuery.h"
#include "dal/Device_DX11/DAL_DX11_RasterizerState.h"
#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Rendertarget.h"
#include "dal/Device_DX11/DAL_DX11_ResourceView.h"
#include "dal/Device_DX11/DAL_DX11_SamplerState.h"
#include "dal/Device_DX11/DAL_DX11_StructuredBuffer.h"
#include "dal/Device_DX11/DAL_DX11_Texture1D.h"
#include "dal/Device_DX11/DAL_DX11_Texture2D.h"
#include "dal/Device_DX11/DAL_DX11_Texture3D.h"
#include "dal/Device_DX11/DAL_DX11_TextureCUBE.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_VertexDeclaration.h"

#include <limits>

namespace
{
// Listed while it lives; handed out only when its Direct3D part was made,
// else dropped again.
template <typename Interface, typename Made, typename Check>
RefHolder<Interface>* AddMade(RefHolder<Interface>* out, Made* made, DAL_ObjectList<Made>& list, Check&& check)
{
    // The list holds a plain pointer and no reference, so listing does not keep the object alive.
    // Adopt then takes over the reference the object was created with, without adding one.
    list.Add(made);
    RefHolder<Made> holder = RefHolder<Made>::Adopt(made);
    // The check runs on a finished object because a constructor cannot return failure. On failure
    // the local holder has the only reference, so leaving the function destroys the object.
    if (!check(*made))
        return DAL_EmptyOut(out);
    *out = holder;
    // The assignment above added a reference for the caller and the local holder drops its own
    // here, which leaves the count at 1.
    return out;
}

// States take no Direct3D object until Create, and framebuffers none at
// all: every one is handed out.
template <typename Interface, typename State>
RefHolder<Interface>* AddState(RefHolder<Interface>* out, State* state, DAL_ObjectList<State>& list)
{
    // Listing comes first, while this function still owns the creation reference. Reset then
    // passes that reference to the caller, so no Release is due here.
    list.Add(state);
    out->Reset(state);
    return out;
}

// Hands out a new object that made its Direct3D part; one without is
// released again, which takes it off its list.
template <typename Interface, typename Object>
RefHolder<Interface>* HandOut(RefHolder<Interface>* out, Object* object, bool made)
{
    // Neither this helper nor its callers add the object to a list, unlike AddMade and AddState,
    // so a class used with it has to see to its own listing.
    if (!made)
    {
        // The creation reference is the only one, so this Release destroys the object, and it must
        // not be touched afterwards.
        object->Release();
        return DAL_EmptyOut(out);
    }
    // Reset takes the creation reference over; an extra AddRef here would keep the object alive
    // after the caller let go.
    out->Reset(object);
    return out;
}
} // namespace

void DAL_DX11_Device::DestroyObjects()
{
    // First: a command buffer holds objects of every other kind.
    commandbufferList_.DestroyAll(DAL_DX11_Commandbuffer::Destroy);
    // The shaders keep the input layouts they were drawn with, so they have to be gone before
    // inputLayouts_ is cleared at the end.
    GetShaders<DAL_DX11_PixelShader>().DestroyAll(DAL_DX11_PixelShader::Destroy);
    GetShaders<DAL_DX11_VertexShader>().DestroyAll(DAL_DX11_VertexShader::Destroy);
    GetShaders<DAL_DX11_GeometryShader>().DestroyAll(DAL_DX11_GeometryShader::Destroy);
    GetShaders<DAL_DX11_ComputeShader>().DestroyAll(DAL_DX11_ComputeShader::Destroy);
    // Framebuffers go before the render targets, renderbuffers and depth stencils that are
    // attached to them, so that none is left pointing at a deleted attachment.
    framebufferList_.DestroyAll(DAL_DX11_Framebuffer::Destroy);
    // Render targets and resource views are made on a texture or other resource, so both go before
    // the textures and buffers below.
    rendertargetList_.DestroyAll(DAL_DX11_Rendertarget::Destroy);
    resourceViewList_.DestroyAll(DAL_DX11_ResourceView::Destroy);
    renderbufferList_.DestroyAll(DAL_DX11_Renderbuffer::Destroy);
    depthStencilList_.DestroyAll(DAL_DX11_DepthStencil::Destroy);
    // Covers the 1D, 2D, 3D and cube textures together, whose separate lists all sit in
    // textureObjects_.
    textureObjects_.DestroyAll();
    textureHandles_.DestroyAll();
    occlusionQueryList_.DestroyAll(DAL_DX11_OcclusionQuery::Destroy);
    vertexBufferList_.DestroyAll(DAL_DX11_VertexBuffer::Destroy);
    indexBufferList_.DestroyAll(DAL_DX11_IndexBuffer::Destroy);
    structuredBufferList_.DestroyAll(DAL_DX11_StructuredBuffer::Destroy);
    vertexDeclarationList_.DestroyAll(DAL_DX11_VertexDeclaration::Destroy);
    rasterizerStateList_.DestroyAll(DAL_DX11_RasterizerState::Destroy);
    depthStencilStateList_.DestroyAll(DAL_DX11_DepthStencilState::Destroy);
    samplerStateList_.DestroyAll(DAL_DX11_SamplerState::Destroy);
    blendStateList_.DestroyAll(DAL_DX11_BlendState::Destroy);
    // The caches come last because LookupState returns references to their records. Cleared while
    // a state object still lived, they would leave it with a dangling reference. The same holds
    // for the layout records of LookupInputLayout.
    rasterizerStates_.Clear();
    depthStencilStates_.Clear();
    samplerStates_.Clear();
    blendStates_.Clear();
    inputLayouts_.Clear();
}

bool DAL_DX11_Device::SaveTexture(const char* target, const RefHolder<DAL_Texture>& texture, std::uint32_t)
{
    // An empty holder has to be turned away before GetKind is called through it.
    if (texture.Get() == nullptr)
        return false;
    // The kind alone selects the concrete class, and static_cast does not verify it. The texture
    // must therefore come from this Direct3D 11 implementation, and a new texture kind needs a
    // case here and in ReadTextureData, else it ends in the default and returns false.
    switch (texture->GetKind())
    {
    case DAL_KIND_TEXTURE1D:
        return static_cast<DAL_DX11_Texture1D*>(texture.Get())->SaveToFile(target);
    case DAL_KIND_TEXTURE2D:
        return static_cast<DAL_DX11_Texture2D*>(texture.Get())->SaveToFile(target);
    case DAL_KIND_TEXTURE3D:
        return static_cast<DAL_DX11_Texture3D*>(texture.Get())->SaveToFile(target);
    case DAL_KIND_TEXTURECUBE:
        return static_cast<DAL_DX11_TextureCUBE*>(texture.Get())->SaveToFile(target);
    default:
        return false;
    }
}

// 1D textures read mip 0; 2D ones a mip (first) into rows of a pitch
// (third); volumes and cubes a slice or face (second) of a mip.
bool DAL_DX11_Device::ReadTextureData(void* destination, const RefHolder<DAL_Texture>& texture, std::uint32_t first,
                                      std::uint32_t second, std::uint32_t third)
{
    // The destination comes without a size, so the caller has to provide room for all the rows or
    // texels that the texture's kind will write.
    if (texture.Get() == nullptr)
        return false;
    // The three numbers change meaning with the kind. With 2, 5 and 1024, a 1D texture ignores
    // them all, a 2D texture reads mip 2 into rows 1024 bytes apart and drops the 5, and a cube
    // reads face 5 of mip 2.
    switch (texture->GetKind())
    {
    case DAL_KIND_TEXTURE1D:
        return static_cast<DAL_DX11_Texture1D*>(texture.Get())->ReadData(destination);
    case DAL_KIND_TEXTURE2D:
        return static_cast<DAL_DX11_Texture2D*>(texture.Get())->ReadData(destination, first, third);
    case DAL_KIND_TEXTURE3D:
        return static_cast<DAL_DX11_Texture3D*>(texture.Get())->ReadData(destination, first, second, third);
    case DAL_KIND_TEXTURECUBE:
        return static_cast<DAL_DX11_TextureCUBE*>(texture.Get())->ReadData(destination, first, second, third);
    default:
        return false;
    }
}

DAL_Device::Out<DAL_Texture1D> DAL_DX11_Device::CreateTexture1D(Out<DAL_Texture1D> out, std::uint32_t width,
                                                                DAL_FormatWord format, bool dynamic, std::uint32_t)
{
    // The texture joins the list of its own kind, which has to match the class built here, since
    // teardown reaches it through that list. The last parameter is accepted and ignored, as in the
    // other three texture methods.
    return AddMadeTexture(out, new DAL_DX11_Texture1D(*this, width, format, dynamic), textureObjects_.textures1D);
}

DAL_Device::Out<DAL_Texture2D> DAL_DX11_Device::CreateTexture2D(Out<DAL_Texture2D> out, std::uint32_t width,
                                                                std::uint32_t height, std::uint32_t mipCount,
                                                                DAL_FormatWord format, bool dynamic,
                                                                bool renderTarget, bool autoMipmaps, bool staging,
                                                                std::uint32_t multisample, std::uint32_t)
{
    // The only texture kind here that takes a sample count. Size, mip count and the flag
    // combination are passed on untested, so the constructor has to cope with a bad mix.
    return AddMadeTexture(out,
                          new DAL_DX11_Texture2D(*this, width, height, mipCount, format, dynamic, renderTarget,
                                                 autoMipmaps, staging, multisample),
                          textureObjects_.textures2D);
}

DAL_Device::Out<DAL_TextureCUBE> DAL_DX11_Device::CreateTextureCUBE(Out<DAL_TextureCUBE> out, std::uint32_t edge,
                                                                    std::uint32_t mipCount, DAL_FormatWord format,
                                                                    bool dynamic, bool renderTarget, bool autoMipmaps,
                                                                    bool staging, std::uint32_t)
{
    // One edge length serves as width and height, since the faces of a cube texture are square.
    return AddMadeTexture(
        out, new DAL_DX11_TextureCUBE(*this, edge, mipCount, format, dynamic, renderTarget, autoMipmaps, staging),
        textureObjects_.texturesCUBE);
}

DAL_Device::Out<DAL_Texture3D> DAL_DX11_Device::CreateTexture3D(Out<DAL_Texture3D> out, std::uint32_t width,
                                                                std::uint32_t height, std::uint32_t depth,
                                                                std::uint32_t mipCount, DAL_FormatWord format,
                                                                bool dynamic, bool renderTarget, bool autoMipmaps,
                                                                bool staging, std::uint32_t)
{
    // There is no sample count to pass, as Direct3D 11 has no multisampled volume textures.
    return AddMadeTexture(out,
                          new DAL_DX11_Texture3D(*this, width, height, depth, mipCount, format, dynamic, renderTarget,
                                                 autoMipmaps, staging),
                          textureObjects_.textures3D);
}

DAL_Device::Out<DAL_VertexBuffer> DAL_DX11_Device::CreateVertexBuffer(Out<DAL_VertexBuffer> out, std::uint32_t size,
                                                                      bool dynamic, bool staging, std::uint32_t copies,
                                                                      std::uint32_t flags, const void* initialData)
{
    // The constructor makes the Direct3D buffer, so HasBuffer already tells at this point whether
    // that worked, and HandOut turns a false into an empty holder.
    auto* buffer = new DAL_DX11_VertexBuffer(*this, size, dynamic, staging, copies, flags, initialData);
    return HandOut(out, buffer, buffer->HasBuffer());
}

DAL_Device::Out<DAL_IndexBuffer> DAL_DX11_Device::CreateIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t size,
                                                                    DAL_FormatWord format, bool dynamic, bool staging,
                                                                    std::uint32_t copies, const void* initialData)
{
    auto* buffer = new DAL_DX11_IndexBuffer(*this, size, format, dynamic, staging, copies, initialData);
    return HandOut(out, buffer, buffer->HasBuffer());
}

DAL_Device::Out<DAL_VertexBuffer> DAL_DX11_Device::CreateFilledVertexBuffer(Out<DAL_VertexBuffer> out,
                                                                            std::uint32_t size, const BufferFill& fill)
{
    // The fill takes the place of the initial data pointer. This constructor gets no dynamic,
    // staging or copies setting, so a caller who needs one of those has to use CreateVertexBuffer.
    auto* buffer = new DAL_DX11_VertexBuffer(*this, size, fill);
    return HandOut(out, buffer, buffer->HasBuffer());
}

DAL_Device::Out<DAL_IndexBuffer> DAL_DX11_Device::CreateFilledIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t size,
                                                                          DAL_FormatWord format,
                                                                          const BufferFill& fill)
{
    // As with the filled vertex buffer, but the index format goes along, since Direct3D needs it
    // when the buffer is bound.
    auto* buffer = new DAL_DX11_IndexBuffer(*this, size, format, fill);
    return HandOut(out, buffer, buffer->HasBuffer());
}

DAL_Device::Out<DAL_StructuredBuffer> DAL_DX11_Device::CreateStructuredBuffer(Out<DAL_StructuredBuffer> out,
                                                                              std::uint32_t elementCount,
                                                                              std::uint32_t elementSize, bool dynamic,
                                                                              bool staging, std::uint32_t copies,
                                                                              std::uint32_t flags,
                                                                              const void* initialData)
{
    // The byte size is count times element size, which must not wrap.
    if (std::uint64_t{elementCount} * elementSize > std::numeric_limits<std::uint32_t>::max())
        return DAL_EmptyOut(out);
    // The test above multiplies in 64 bits because the first factor is widened. 65536 elements of
    // 65535 bytes make 4294901760 and get here; 65536 elements of 65536 bytes make 4294967296,
    // which would be 0 in 32 bits, and are refused. A count or element size of 0 also passes and
    // is left to the constructor.
    auto* buffer =
        new DAL_DX11_StructuredBuffer(*this, elementCount, elementSize, dynamic, staging, copies, flags, initialData);
    return HandOut(out, buffer, buffer->HasBuffer());
}

DAL_Device::Out<DAL_VertexDeclaration> DAL_DX11_Device::CreateVertexDeclaration(Out<DAL_VertexDeclaration> out,
                                                                                const DAL_VertexElement* elements,
                                                                                std::uint32_t count)
{
    // A null pointer is accepted together with a count of 0, which asks for an empty declaration;
    // with any other count there would be nothing to read.
    if (elements == nullptr && count != 0)
        return DAL_EmptyOut(out);
    // Computed before the lock is taken, as it reads only the caller's elements and needs no
    // shared state.
    const std::uint64_t id = DAL_DX11_VertexDeclaration::ComputeId(elements, count);
    // Held over both the search and the creation. Otherwise two threads asking for the same
    // elements could each find nothing and each make a declaration. In the search TryAddRef stands
    // after Matches, so that a declaration of other elements does not gain a stray reference.
    CriticalSectionGuard guard(lock_);
    // One whose count already fell to 0 is being destroyed: passed over.
    DAL_DX11_VertexDeclaration* found = vertexDeclarationList_.FindIf(
        [&](DAL_DX11_VertexDeclaration& known) { return known.Matches(id, count) && known.TryAddRef(); });
    // Both branches bring exactly one reference for the caller: TryAddRef took it for a found
    // declaration, and a new one is created with it. Reset takes it over in either case. A second
    // request for the same elements thus returns the same object with its count raised from 1 to
    // 2.
    out->Reset(found != nullptr ? found : new DAL_DX11_VertexDeclaration(*this, elements, count));
    return out;
}

DAL_Device::Out<DAL_OcclusionQuery> DAL_DX11_Device::CreateOcclusionQuery(Out<DAL_OcclusionQuery> out,
                                                                          const char* name, std::uint32_t ringSize,
                                                                          std::uint32_t, std::uint32_t option)
{
    // Any option other than 0 is refused before anything is made. The parameter in front of it is
    // ignored.
    if (option != 0)
        return DAL_EmptyOut(out);
    auto* query = new DAL_DX11_OcclusionQuery(*this, name, ringSize);
    return HandOut(out, query, query->HasQuery());
}

// Shared path of the eight shader methods below. The caller names the concrete shader class, while
// the interface follows from the holder. The types of the remaining arguments select the
// constructor: a pointer and a size for bytecode, or text and a bool for source. The key is added
// as the last constructor argument.
template <typename Shader, typename Interface, typename... Arguments>
DAL_Device::Out<Interface> DAL_DX11_Device::MakeShader(Out<Interface> out, std::uint64_t key,
                                                       const Arguments&... arguments)
{
    // The key alone decides whether a cached shader fits; the source or bytecode is not compared.
    // The lambda runs only on a miss, so a repeated request costs a hash and a lookup and no
    // compilation. The holder owns a reference from here on, which keeps a cached shader alive
    // while it is checked.
    RefHolder<Shader> shader =
        GetShaders<Shader>().FindOrAdd(key, [&] { return new Shader(*this, arguments..., key); });
    // Validity is tested on cached and new shaders alike. On failure the local holder lets go, so
    // a broken shader does not stay cached on behalf of this call.
    if (!shader->IsValid())
        return DAL_EmptyOut(out);
    *out = shader;
    // The caller's holder has its own reference by now, and the local one ends here.
    return out;
}

namespace
{
// Hashes the text up to its terminating zero. Null is caught first because it cannot be read, and
// gets key 0; the null pointer itself still goes on to the shader constructor.
std::uint64_t SourceKey(const char* source)
{
    return source != nullptr ? HashIdString(source) : 0;
}

// Hashes exactly size bytes, so that many must be readable. Source and bytecode keys of a stage
// share one list, but they hash different data: a shader made from source is not found by asking
// with its compiled bytecode.
std::uint64_t BytecodeKey(const void* bytes, std::uint32_t size)
{
    return bytes != nullptr ? HashIdBuffer(bytes, size) : 0;
}
} // namespace

DAL_Device::Out<DAL_VertexShader> DAL_DX11_Device::CreateVertexShaderFromBytecode(Out<DAL_VertexShader> out,
                                                                                  const void* bytes,
                                                                                  std::uint32_t size)
{
    // The bytes are used twice, for the key and, on a miss, by the constructor, so they have to
    // stay unchanged until this call returns.
    return MakeShader<DAL_DX11_VertexShader>(out, BytecodeKey(bytes, size), bytes, size);
}

DAL_Device::Out<DAL_VertexShader> DAL_DX11_Device::CreateVertexShader(Out<DAL_VertexShader> out, const char* source)
{
    // The false sits where CreateComputeShader passes its feature level test. Vertex, pixel and
    // geometry shaders pass false at every feature level.
    return MakeShader<DAL_DX11_VertexShader>(out, SourceKey(source), source, false);
}

DAL_Device::Out<DAL_PixelShader> DAL_DX11_Device::CreatePixelShaderFromBytecode(Out<DAL_PixelShader> out,
                                                                                const void* bytes,
                                                                                std::uint32_t size)
{
    // Pixel shaders are searched in a list of their own, so the same key in another stage does not
    // collide with this one.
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
    // Unlike the source variant this takes no feature level into account, since the bytecode is
    // already compiled for a fixed shader model.
    return MakeShader<DAL_DX11_ComputeShader>(out, BytecodeKey(bytes, size), bytes, size);
}

// The key covers the source and not the feature level flag. That is enough because the cache
// belongs to this device, whose feature level is the same for all its shaders; a flag that could
// differ between calls would have to enter the key.
DAL_Device::Out<DAL_ComputeShader> DAL_DX11_Device::CreateComputeShader(Out<DAL_ComputeShader> out,
                                                                        const char* source)
{
    // Feature level 11_0 compiles for shader model 5 with its features.
    return MakeShader<DAL_DX11_ComputeShader>(out, SourceKey(source), source,
                                              featureLevel_ >= d3d11::kFeatureLevel11_0);
}

// Refuses every request and ignores the three shaders. Direct3D 11 binds each stage separately and
// has no linked program object, so callers must be ready for an empty holder.
DAL_Device::Out<DAL_LinkedShader> DAL_DX11_Device::CreateLinkedShader(Out<DAL_LinkedShader> out,
                                                                      const RefHolder<DAL_VertexShader>&,
                                                                      const RefHolder<DAL_PixelShader>&,
                                                                      const RefHolder<DAL_GeometryShader>&)
{
    return DAL_EmptyOut(out);
}

DAL_Device::Out<DAL_RasterizerState> DAL_DX11_Device::CreateRasterizerState(Out<DAL_RasterizerState> out)
{
    // Nothing is looked up yet. The Direct3D state comes later through LookupState, where objects
    // with equal descriptions share one record, so making many of these wrappers does not multiply
    // the Direct3D states.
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
    // The view is a sufficient test: Direct3D makes a view only on an existing resource, so a view
    // that is there implies that its texture was made too.
    return AddMade(out, new DAL_DX11_Renderbuffer(*this, width, height, format, multisample), renderbufferList_,
                   [](const DAL_DX11_Renderbuffer& made) { return made.GetView() != nullptr; });
}

DAL_Device::Out<DAL_DepthStencil> DAL_DX11_Device::CreateDepthStencil(Out<DAL_DepthStencil> out, std::uint32_t width,
                                                                      std::uint32_t height, DAL_FormatWord format,
                                                                      std::uint32_t multisample)
{
    // Tested by its view like a renderbuffer, so an unsupported format or sample count gives the
    // caller an empty holder.
    return AddMade(out, new DAL_DX11_DepthStencil(*this, width, height, format, multisample), depthStencilList_,
                   [](const DAL_DX11_DepthStencil& made) { return made.GetView() != nullptr; });
}

DAL_Device::Out<DAL_Rendertarget> DAL_DX11_Device::CreateRendertarget(Out<DAL_Rendertarget> out,
                                                                      const RefHolder<DAL_Texture>& texture,
                                                                      DAL_FormatWord format, std::uint32_t mip,
                                                                      std::uint32_t slice)
{
    // The mip and slice pick the part of the texture to draw into. They and the texture holder are
    // not tested here; whatever keeps the constructor from making a view shows in HasView.
    return AddMade(out, new DAL_DX11_Rendertarget(*this, texture, format, mip, slice), rendertargetList_,
                   [](const DAL_DX11_Rendertarget& made) { return made.HasView(); });
}

DAL_Device::Out<DAL_ResourceView> DAL_DX11_Device::CreateResourceView(Out<DAL_ResourceView> out,
                                                                      const RefHolder<DAL_Resource>& resource,
                                                                      bool shaderResource, DAL_FormatWord format)
{
    // The resource can be a texture or a buffer, as the holder is of the common base. The flag and
    // the format go to the constructor, and a view that was not made leaves the holder empty.
    return AddMade(out, new DAL_DX11_ResourceView(*this, resource, shaderResource, format), resourceViewList_,
                   [](const DAL_DX11_ResourceView& made) { return made.HasView(); });
}

DAL_Device::Out<DAL_Framebuffer> DAL_DX11_Device::CreateFramebuffer(Out<DAL_Framebuffer> out, const char* name,
                                                                    std::uint32_t, std::uint32_t)
{
    // Goes through AddState because a framebuffer only gathers attachments and has no Direct3D
    // part that could fail. The caller therefore gets an object without any targets yet, and the
    // two trailing parameters have no effect.
    return AddState(out, new DAL_DX11_Framebuffer(*this, name), framebufferList_);
}

/*
 * Defines the interface the engine renders through, with one implementation per graphics back end.
 * A caller sets the requested kind, calls Create, and then makes textures, buffers, shaders,
 * states and targets through the device and shows the result with Present. Creation is left to the
 * back end, except that the filled-buffer calls have a default built on the plain ones. The device
 * is reference counted like the objects it makes, but Destroy ignores the count, so a pointer kept
 * past that call dangles.
 */
#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_BlendState.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_DepthStencil.h"
#include "dal/DAL_DepthStencilState.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_IndexBuffer.h"
#include "dal/DAL_OcclusionQuery.h"
#include "dal/DAL_RasterizerState.h"
#include "dal/DAL_Renderbuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_ResourceView.h"
#include "dal/DAL_SamplerState.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_StructuredBuffer.h"
#include "dal/DAL_Texture1D.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/DAL_TextureHandle.h"
#include "dal/DAL_Types.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "dal/DAL_Window.h"

#include <cstdint>
#include <functional>

// Only pointers to it are used here, so its header need not be included.
class Stream;

// The render device. Operations that yield an object take a holder slot
// first, store the object there (empty on failure) and return the slot; the
// caller owns that reference. Object arguments are borrowed holders.
class DAL_Device : public RefCounted
{
public:
    // A pointer to the caller's holder, which the call also returns so the result can be used in
    // the same expression. It must not be null: the filled-buffer defaults, for one, call through
    // it without a test.
    template <typename T>
    using Out = RefHolder<T>*;

    // Kind for the next Create: DAL_DEVICE_GLSL or DAL_DEVICE_DX11.
    static void SetRequestedType(std::uint32_t kind);
    // Makes a device of the requested kind, or null; there is no fallback to
    // the other kind. width or height 0 takes the window's client size.
    static DAL_Device* Create(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window,
                              std::int64_t displayId, bool singleThreaded, std::uint32_t stereoMode, bool keepSize,
                              std::uint32_t windowFlags);
    // Kind of the last device made (kept after it is gone).
    static std::uint32_t GetDeviceType();
    // Makes a kind current without a device, for code that runs a kind's
    // loader on its own.
    static void SelectType(std::uint32_t kind);
    // ".GLSL" for OpenGL, else ".dx11".
    static const char* GetShaderFileExtension();
    // Whether any device object exists right now.
    static bool IsAnyDeviceAlive();

    // DAL_DeviceCommon answers DAL_VENDOR_UNKNOWN until a back end has set the vendor.
    virtual std::uint32_t GetVendorId() const = 0;
    // Running total since the last ResetCounters. Three draws of 100 primitives each give 300 here
    // and 3 from GetDrawCallCount. The two totals are separate relaxed atomics, so a reader on
    // another thread may catch one updated before the other.
    virtual std::uint64_t GetPrimitiveCount() const = 0;
    virtual std::uint32_t GetDrawCallCount() const = 0;
    virtual std::uint64_t GetTextureMemory() const = 0;
    // DAL_DeviceCommon returns 0 here and not the old totals, so read the counters before
    // resetting them.
    virtual std::uint32_t ResetCounters() = 0;
    // Deletes the device whatever references remain.
    virtual void Destroy() { DeleteObject(this); }
    // This hook and the next do nothing by default; a back end overrides them only if it has work
    // to do at that point.
    virtual void OnResourcesReleased() {}
    virtual void OnResourcesRestored() {}
    // The yes or no answers with a body here are defaults for a back end that has no restriction
    // to report.
    virtual bool CanChangeFullscreen() const { return true; }
    virtual std::uint32_t GetReservedValueA() const { return 0; }
    virtual bool IsStereoActive() const = 0;
    virtual bool IsReducedFeatureDevice() const { return false; }
    virtual bool SupportsNonPowerOfTwoTextures() const { return true; }
    // Size of the back buffer. It is signed, unlike the texture and buffer sizes further down.
    virtual std::int32_t GetWidth() const = 0;
    virtual std::int32_t GetHeight() const = 0;
    virtual std::uint32_t GetReservedValueB() const { return 0; }
    // Device clock stamp of the last present or cache access.
    virtual std::uint32_t GetLastPresentTime() const = 0;
    // A null window keeps the device's window.
    virtual bool Reset(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window, bool keepSize,
                       std::uint32_t windowFlags) = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    // Milliseconds since the previous present. A null window presents the
    // device's own.
    virtual std::uint32_t Present(DAL_Window* window, bool vsync, bool keepSize) = 0;
    // Defaults to 1, where the other two reserved values default to 0.
    virtual std::uint32_t GetReservedValueC() const { return 1; }
    // Copies the back buffer, 4 bytes a pixel.
    virtual bool ReadBackbuffer(void* destination, std::int32_t width, std::int32_t height,
                                std::uint32_t pitch) = 0;
    // Command buffers come back through a slot like created objects, so the caller holds a
    // reference and has to let it go.
    virtual Out<DAL_Commandbuffer> GetImmediateCommandbuffer(Out<DAL_Commandbuffer> out) = 0;
    virtual Out<DAL_Commandbuffer> CreateDeferredCommandbuffer(Out<DAL_Commandbuffer> out) = 0;
    virtual void ExecuteCommandbuffer(const RefHolder<DAL_Commandbuffer>& commandbuffer) = 0;
    virtual bool IsFormatSupported(DAL_FormatWord format, std::uint32_t usage, std::uint32_t multisample) const = 0;
    // The argument is unnamed and unread: the default answer is true for every value.
    virtual bool IsReservedFlag(std::uint32_t) const { return true; }
    virtual std::uint32_t GetMaxSampleCount() const = 0;
    virtual std::uint32_t GetMultisampleQualityLevels(std::uint32_t sampleCount, DAL_FormatWord format) const = 0;
    virtual bool SupportsIndependentBlend() const = 0;
    virtual std::uint32_t GetMaxRendertargets() const = 0;
    // Takes no mip count, unlike the 2D, cube and 3D versions.
    virtual Out<DAL_Texture1D> CreateTexture1D(Out<DAL_Texture1D> out, std::uint32_t width, DAL_FormatWord format,
                                               bool dynamic, std::uint32_t reserved) = 0;
    // There is no mipmaps choice for 1D: DAL_DeviceTextures passes false to the cache. For all
    // four Load calls a null name gives an empty slot, and a name already in the cache may be
    // revived instead of made again.
    virtual Out<DAL_Texture1D> LoadTexture1D(Out<DAL_Texture1D> out, const char* name, bool async) = 0;
    // Shorthand for CreateTexture2D with all four flags false and multisample 0. DAL_DeviceCommon
    // does not read the reserved argument and passes 0 on.
    virtual Out<DAL_Texture2D> CreateTexture2DPlain(Out<DAL_Texture2D> out, std::uint32_t width,
                                                    std::uint32_t height, std::uint32_t mipCount,
                                                    DAL_FormatWord format, std::uint32_t reserved) = 0;
    // Four flags of the same type stand side by side, so a swapped pair still compiles: the order
    // is dynamic, renderTarget, autoMipmaps, staging. A texture that ends up without storage is
    // released again and the slot left empty.
    virtual Out<DAL_Texture2D> CreateTexture2D(Out<DAL_Texture2D> out, std::uint32_t width, std::uint32_t height,
                                               std::uint32_t mipCount, DAL_FormatWord format, bool dynamic,
                                               bool renderTarget, bool autoMipmaps, bool staging,
                                               std::uint32_t multisample, std::uint32_t reserved) = 0;
    // The cache key is made from both name and mipmaps, so asking for one name with and without
    // mipmaps uses two cache entries. With async the loading is left to the loader thread, so the
    // returned object may not hold its image yet.
    virtual Out<DAL_Texture2D> LoadTexture2D(Out<DAL_Texture2D> out, const char* name, bool mipmaps,
                                             bool async) = 0;
    // One edge length serves for both width and height, since cube faces are square. There is no
    // multisample argument.
    virtual Out<DAL_TextureCUBE> CreateTextureCUBE(Out<DAL_TextureCUBE> out, std::uint32_t edge,
                                                   std::uint32_t mipCount, DAL_FormatWord format, bool dynamic,
                                                   bool renderTarget, bool autoMipmaps, bool staging,
                                                   std::uint32_t reserved) = 0;
    virtual Out<DAL_TextureCUBE> LoadTextureCUBE(Out<DAL_TextureCUBE> out, const char* name, bool mipmaps,
                                                 bool async) = 0;
    virtual Out<DAL_Texture3D> CreateTexture3D(Out<DAL_Texture3D> out, std::uint32_t width, std::uint32_t height,
                                               std::uint32_t depth, std::uint32_t mipCount, DAL_FormatWord format,
                                               bool dynamic, bool renderTarget, bool autoMipmaps, bool staging,
                                               std::uint32_t reserved) = 0;
    virtual Out<DAL_Texture3D> LoadTexture3D(Out<DAL_Texture3D> out, const char* name, bool mipmaps,
                                             bool async) = 0;
    // Destroys released cached textures unused for at least that long.
    virtual void PurgeUnused(std::uint32_t milliseconds) = 0;
    // Purges just the textures by default; a back end with further caches can override it to empty
    // those as well.
    virtual void PurgeCaches(std::uint32_t milliseconds) { PurgeUnused(milliseconds); }
    // DAL_DeviceTextures first purges with a limit of 0 milliseconds, so released textures are
    // dropped and not loaded again for nobody. It then reloads what is left while holding the
    // object lock.
    virtual void ReloadTextures() = 0;
    // Does the same purge as ReloadTextures, then reloads by the key made from the name. A null
    // name is treated as an empty one.
    virtual void ReloadTexture(const char* name) = 0;
    virtual bool SaveTexture(const char* target, const RefHolder<DAL_Texture>& texture, std::uint32_t option) = 0;
    // No size is passed for destination, so the caller must provide enough room for the data
    // requested.
    virtual bool ReadTextureData(void* destination, const RefHolder<DAL_Texture>& texture, std::uint32_t first,
                                 std::uint32_t second, std::uint32_t third) = 0;
    // The default CreateFilledVertexBuffer frees initialData as soon as this returns. A back end
    // that keeps that default must therefore copy the bytes during the call and not hold on to the
    // pointer.
    virtual Out<DAL_VertexBuffer> CreateVertexBuffer(Out<DAL_VertexBuffer> out, std::uint32_t size, bool dynamic,
                                                     bool staging, std::uint32_t copies, std::uint32_t flags,
                                                     const void* initialData) = 0;
    // The arguments differ from CreateVertexBuffer: format comes right after size, and there are
    // no flags between copies and initialData. The same rule on copying initialData holds here.
    virtual Out<DAL_IndexBuffer> CreateIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t size,
                                                   DAL_FormatWord format, bool dynamic, bool staging,
                                                   std::uint32_t copies, const void* initialData) = 0;
    // Writes every byte of a new buffer's data once; false refuses the
    // buffer.
    using BufferFill = std::function<bool(void* bytes)>;
    // Immutable buffers of size bytes whose data fill writes: in place on a
    // device that keeps buffers in memory, else into a block handed to
    // CreateVertexBuffer / CreateIndexBuffer. Empty when fill refuses.
    virtual Out<DAL_VertexBuffer> CreateFilledVertexBuffer(Out<DAL_VertexBuffer> out, std::uint32_t size,
                                                           const BufferFill& fill);
    // The size is in bytes and not in indices: 300 indices of 16 bits need 600. The format is
    // handed on unchanged, so fill has to write indices of that width.
    virtual Out<DAL_IndexBuffer> CreateFilledIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t size,
                                                         DAL_FormatWord format, const BufferFill& fill);
    // Sized by elements instead of bytes: 64 elements of 16 bytes make a buffer of 1024 bytes.
    virtual Out<DAL_StructuredBuffer> CreateStructuredBuffer(Out<DAL_StructuredBuffer> out,
                                                             std::uint32_t elementCount, std::uint32_t elementSize,
                                                             bool dynamic, bool staging, std::uint32_t copies,
                                                             std::uint32_t flags, const void* initialData) = 0;
    virtual Out<DAL_VertexDeclaration> CreateVertexDeclaration(Out<DAL_VertexDeclaration> out,
                                                               const DAL_VertexElement* elements,
                                                               std::uint32_t count) = 0;
    virtual Out<DAL_OcclusionQuery> CreateOcclusionQuery(Out<DAL_OcclusionQuery> out, const char* name,
                                                         std::uint32_t ringSize, std::uint32_t ignored,
                                                         std::uint32_t option) = 0;
    // Bytecode can contain zero bytes, so its length is passed along. The versions that take
    // source text have no length and rely on the terminating zero. The other shader stages follow
    // the same pairing.
    virtual Out<DAL_VertexShader> CreateVertexShaderFromBytecode(Out<DAL_VertexShader> out, const void* bytes,
                                                                 std::uint32_t size) = 0;
    virtual Out<DAL_VertexShader> CreateVertexShader(Out<DAL_VertexShader> out, const char* source) = 0;
    virtual Out<DAL_PixelShader> CreatePixelShaderFromBytecode(Out<DAL_PixelShader> out, const void* bytes,
                                                               std::uint32_t size) = 0;
    virtual Out<DAL_PixelShader> CreatePixelShader(Out<DAL_PixelShader> out, const char* source) = 0;
    virtual Out<DAL_GeometryShader> CreateGeometryShaderFromBytecode(Out<DAL_GeometryShader> out, const void* bytes,
                                                                     std::uint32_t size) = 0;
    virtual Out<DAL_GeometryShader> CreateGeometryShader(Out<DAL_GeometryShader> out, const char* source) = 0;
    virtual Out<DAL_ComputeShader> CreateComputeShaderFromBytecode(Out<DAL_ComputeShader> out, const void* bytes,
                                                                   std::uint32_t size) = 0;
    virtual Out<DAL_ComputeShader> CreateComputeShader(Out<DAL_ComputeShader> out, const char* source) = 0;
    // Joins vertex, pixel and geometry shaders; compute shaders have no place in it. The holders
    // are borrowed, so the caller keeps its own references.
    virtual Out<DAL_LinkedShader> CreateLinkedShader(Out<DAL_LinkedShader> out,
                                                     const RefHolder<DAL_VertexShader>& vertex,
                                                     const RefHolder<DAL_PixelShader>& pixel,
                                                     const RefHolder<DAL_GeometryShader>& geometry) = 0;
    virtual Out<DAL_RasterizerState> CreateRasterizerState(Out<DAL_RasterizerState> out) = 0;
    // No settings are passed here. The caller describes the state through the setters of the
    // returned object and then calls its Create.
    virtual Out<DAL_DepthStencilState> CreateDepthStencilState(Out<DAL_DepthStencilState> out) = 0;
    virtual Out<DAL_SamplerState> CreateSamplerState(Out<DAL_SamplerState> out) = 0;
    virtual Out<DAL_BlendState> CreateBlendState(Out<DAL_BlendState> out) = 0;
    virtual Out<DAL_Renderbuffer> CreateRenderbuffer(Out<DAL_Renderbuffer> out, std::uint32_t width,
                                                     std::uint32_t height, DAL_FormatWord format,
                                                     std::uint32_t multisample) = 0;
    // Takes the same arguments as CreateRenderbuffer; the object made reports them through its own
    // getters.
    virtual Out<DAL_DepthStencil> CreateDepthStencil(Out<DAL_DepthStencil> out, std::uint32_t width,
                                                     std::uint32_t height, DAL_FormatWord format,
                                                     std::uint32_t multisample) = 0;
    // Takes the DAL_Texture base, so one call serves 1D, 2D, cube and 3D textures.
    virtual Out<DAL_Rendertarget> CreateRendertarget(Out<DAL_Rendertarget> out, const RefHolder<DAL_Texture>& texture,
                                                     DAL_FormatWord format, std::uint32_t mip,
                                                     std::uint32_t slice) = 0;
    // Takes the DAL_Resource base, so a DAL_DepthStencil can be passed as well as other resources;
    // GetKind tells an implementation which it was given.
    virtual Out<DAL_ResourceView> CreateResourceView(Out<DAL_ResourceView> out,
                                                     const RefHolder<DAL_Resource>& resource, bool shaderResource,
                                                     DAL_FormatWord format) = 0;
    virtual Out<DAL_Framebuffer> CreateFramebuffer(Out<DAL_Framebuffer> out, const char* name, std::uint32_t unusedA,
                                                   std::uint32_t unusedB) = 0;
    // DAL_DeviceTextures forwards this and the next two calls to one DAL_TextureHandles object
    // owned by the back end. These handles are kept apart from the cache behind the Load calls.
    virtual Out<DAL_TextureHandle> CreateTextureHandle(Out<DAL_TextureHandle> out, std::uint32_t width,
                                                       std::uint32_t height, const void* pixels) = 0;
    virtual Out<DAL_TextureHandle> CreateTextureHandleFromStream(Out<DAL_TextureHandle> out, Stream* stream) = 0;
    virtual Out<DAL_TextureHandle> GetTextureHandle(Out<DAL_TextureHandle> out, const char* name, bool async) = 0;

protected:
    DAL_Device();
    // Protected, so code outside cannot delete a device directly: it gives up its reference or
    // calls Destroy.
    ~DAL_Device() override;
};

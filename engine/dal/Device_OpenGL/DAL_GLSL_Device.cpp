/*
 * Opens the GL contexts, finds out what the driver can do, and makes the buffers, textures,
 * shaders and states used for drawing. Two contexts share objects: the main one is taken and given
 * back through immediate_, while the loader one serves background jobs through Bind, BeginJob,
 * CompleteJob and Unbind. Frame and read-back methods get a context from AcquireForDeviceWork and
 * return it only if they borrowed it. Factories that fail hand back an empty holder. Lists of live
 * objects let the destructor take them down before the contexts go.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"

#include "core/HashId.h"

#include "dal/DAL_EmptyOut.h"
#include "dal/DAL_WindowMode.h"
#include "dal/Device_OpenGL/DAL_GLSL_BlendState.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Contexts.h"
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencil.h"
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencilState.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceInfo.h"
#include "dal/Device_OpenGL/DAL_GLSL_FactoryResult.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_GeometryShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_IndexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_LinkedShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_OcclusionQuery.h"
#include "dal/Device_OpenGL/DAL_GLSL_PixelShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_RasterizerState.h"
#include "dal/Device_OpenGL/DAL_GLSL_Renderbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Rendertarget.h"
#include "dal/Device_OpenGL/DAL_GLSL_SamplerState.h"
#include "dal/Device_OpenGL/DAL_GLSL_Sheduler.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture1D.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture3D.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureCUBE.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexDeclaration.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexShader.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace
{
// One counter for the whole process and not one per device: the constructor sets it to 0 and
// AddTextureMemory moves it.
std::atomic<std::uint64_t> textureMemory{0};

// A multiple of 4, so the probe of a block-compressed format covers whole 4 x 4 blocks, 32 x 32 of
// them.
constexpr GLsizei kProbeSize = 128;
// Inclusive: ProbeFormats tries the values 0 to 300, so a format with a higher number is not
// reported as usable for textures.
constexpr std::uint32_t kLastProbedFormat = 300;
constexpr std::int32_t kMaxRendertargets = 8;

// Gathers the settings the texture classes share. Depth is not among them; CreateTexture3D fills
// it in afterwards.
DAL_GLSL_TextureDescription Describe(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount,
                                     DAL_FormatWord format, bool dynamic, bool renderTarget, bool autoMipmaps,
                                     bool staging, std::uint32_t multisample)
{
    DAL_GLSL_TextureDescription description;
    description.width = width;
    description.height = height;
    description.mipCount = mipCount;
    description.format = format;
    description.dynamic = dynamic;
    description.renderTarget = renderTarget;
    description.autoMipmaps = autoMipmaps;
    description.staging = staging;
    description.multisample = multisample;
    return description;
}

GLint ReadInteger(GLenum name, GLint initial)
{
    // glGetIntegerv leaves its output untouched when it raises an error, so a refused query
    // returns initial. The error is cleared afterwards so that a later check does not pick it up.
    GLint value = initial;
    glGetIntegerv(name, &value);
    DAL_GLSL_ClearErrors();
    return value;
}

// Shares a stage with equal text; a stage that did not compile is dropped.
template <typename Stage, typename Interface, typename... Source>
RefHolder<Interface>* FindOrCompileStage(DAL_GLSL_Device& device, DAL_ObjectList<Stage>& list,
                                         RefHolder<Interface>* out, std::uint64_t key, Source... source)
{
    // Emptied first, so the early return and a failed compile both hand back an empty holder and
    // not the caller's previous object.
    out->Release();
    // This key cannot tell one source from another, so nothing is looked up or compiled for it.
    if (key == kNoHashId)
        return out;
    // The local holder keeps the stage alive while its result is tested, whether or not out goes
    // on to take it.
    RefHolder<Stage> stage = list.FindOrAdd(key, [&] { return new Stage(device, source..., key); });
    if (stage->IsValid())
        out->Assign(stage.Get());
    return out;
}

// The ranges include both ends. Refused are 0, 15 to 18, 28, 32, 33, 39 and everything from 48 up.
bool IsVertexElementValue(std::uint32_t value)
{
    return (value >= 1 && value <= 14) || (value >= 19 && value <= 27) || (value >= 29 && value <= 31) ||
           (value >= 34 && value <= 38) || (value >= 40 && value <= 47);
}

// These four depend on a driver feature, so IsFormatSupported tests them apart from the fixed
// ranges.
bool IsPackedVertexValue(std::uint32_t value)
{
    return value == DAL_FORMAT_R10G10B10A2_UNORM || value == DAL_FORMAT_R10G10B10A2_UINT ||
           value == DAL_FORMAT_R10G10B10A2_SNORM || value == DAL_FORMAT_R10G10B10A2_SINT;
}
} // namespace

// Picks a provider that suits the window and passes the rest to the constructor below. The unnamed
// parameters have no effect here.
DAL_GLSL_Device::DAL_GLSL_Device(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window,
                                 std::int64_t, bool, std::uint32_t, bool keepSize, std::uint32_t windowFlags)
    : DAL_GLSL_Device(DAL_GLSL_ContextProvider::CreateFor(window), width, height, fullscreen, window, keepSize,
                      windowFlags)
{
}

// Takes ownership of the provider, so a caller can supply one of its own. The object is
// constructed even when Open stops early, which makes a device without contexts a state the other
// methods can meet.
DAL_GLSL_Device::DAL_GLSL_Device(std::unique_ptr<DAL_GLSL_ContextProvider> provider, std::int32_t width,
                                 std::int32_t height, bool fullscreen, DAL_Window* window, bool keepSize,
                                 std::uint32_t windowFlags)
    : DAL_DeviceTextures(window, width, height, fullscreen), provider_(std::move(provider))
{
    textureMemory.store(0, std::memory_order_release);
    Open(keepSize, windowFlags);
}

void DAL_GLSL_Device::Open(bool keepSize, std::uint32_t windowFlags)
{
    // First: the destructor empties the object lists under it even when the
    // contexts could not be made.
    lock_.Create();
    // A zero in either dimension means the window's present client size is used. keepSize is not
    // consulted on this path: the window mode is applied either way.
    if (window_ != nullptr && (width_ == 0 || height_ == 0))
    {
        window_->GetClientSize(width_, height_);
        DAL_ApplyWindowMode(window_, width_, height_, fullscreen_, windowFlags);
    }
    else if (fullscreen_ || !keepSize)
    {
        DAL_ApplyWindowMode(window_, width_, height_, fullscreen_, windowFlags);
    }
    // On failure Open stops before it makes immediate_, which is why later methods test that
    // pointer for null.
    if (provider_ == nullptr || !DAL_GLSL_CreateContexts(*provider_, window_, mainContext_, loaderContext_))
        return;

    DAL_GLSL_ClearErrors();
    glViewport(0, 0, width_, height_);
    DAL_GLSL_ClearErrors();
    const GLint majorVersion = ReadInteger(GL_MAJOR_VERSION, 0);
    const GLint minorVersion = ReadInteger(GL_MINOR_VERSION, 0);
    ReadCapabilities();
    ProbeFormats(majorVersion, minorVersion);
    // The order of the two tests matters: the sheduler is created only once the loader context has
    // proved usable. If either fails, loaderStarted_ is false and the destructor leaves the
    // sheduler alone.
    loaderStarted_ = LoaderContextTakes() && DAL_GLSL_Sheduler::Create(this);
    // A driver that reports 16 attachments gives 8 here and one that reports 4 gives 4; a failed
    // query counts as 1.
    maxRendertargets_ = std::min(ReadInteger(GL_MAX_COLOR_ATTACHMENTS, 1), kMaxRendertargets);
    maxSamples_ = ReadInteger(GL_MAX_SAMPLES, 0);
    // Up to here the main context was made current directly. It is dropped so that from now on
    // threads take it through immediate_, beginning with the Acquire below.
    DAL_GLSL_MakeCurrent(*provider_, nullptr, true);
    immediate_ = new DAL_GLSL_Commandbuffer(*this, *provider_, mainContext_);
    // The Unacquire at the end leaves the context with no thread, so the constructing thread has
    // to acquire it before drawing like any other. If Acquire fails there is no internal
    // backbuffer, a case Reset allows for.
    if (immediate_->Acquire())
    {
        DAL_GLSL_ClearErrors();
        CreateInternalBackbuffer();
        immediate_->Unacquire();
    }
}

// Fills vendor_, features_ and the texture limits from the current context, so it has to run while
// Open still has the main context current.
void DAL_GLSL_Device::ReadCapabilities()
{
    vendor_ = DAL_GLSL_VendorFromString(reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    DAL_GLSL_ClearErrors();
    GLint extensionCount = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensionCount);
    // A core profile names its extensions one by one and refuses glGetString(GL_EXTENSIONS). The
    // single string is the fallback for a context that gives no usable count.
    if (extensionCount >= 1 && DAL_GLSL_TakeError() == GL_NO_ERROR)
    {
        for (GLint i = 0; i < extensionCount; ++i)
        {
            const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name != nullptr)
                features_ |= DAL_GLSL_FeatureOfExtension(name, static_cast<std::uint32_t>(std::strlen(name)));
        }
        DAL_GLSL_ClearErrors();
    }
    else
    {
        features_ |= DAL_GLSL_FeaturesOfExtensionString(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
        DAL_GLSL_ClearErrors();
    }
    // Vertex arrays are core since GL 3.0 and DAL_GLSL_CreateContexts has already turned away
    // anything older, so the bit is set without looking for an extension.
    features_ |= kDAL_GLSL_FeatureVertexArrays;
    // Stays 0 when the driver does not know this query.
    maxAnisotropy_ = ReadInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 0);
    textureUnits_ = ReadInteger(GL_MAX_TEXTURE_IMAGE_UNITS, 0);
}

bool DAL_GLSL_Device::LoaderContextTakes()
{
    // Being made current is not taken as proof enough: a version string is asked for too, and null
    // means that no context answers.
    const bool taken = provider_->MakeCurrent(loaderContext_, false) && glGetString(GL_VERSION) != nullptr;
    // Restored whatever the outcome, since Open goes on with queries that need the main context.
    DAL_GLSL_MakeCurrent(*provider_, mainContext_, true);
    if (!taken)
        std::fprintf(stderr, "The GL loader context cannot be made current: textures and shaders load on the "
                             "thread that asks for them\n");
    return taken;
}

// Fills supportedFormats_, which IsFormatSupported searches for texture use, by asking the driver
// about each format. Proxy targets test a size and format without allocating storage, and a
// combination the driver cannot take reads back a width of 0.
void DAL_GLSL_Device::ProbeFormats(GLint majorVersion, GLint minorVersion)
{
    supportedFormats_.clear();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (std::uint32_t value = 0; value <= kLastProbedFormat; ++value)
    {
        DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(value);
        // Without a transfer format the value has no GL counterpart to probe.
        if (triple.format == 0)
            continue;
        // Alpha-only formats are stored as red, so the probe has to ask about the replaced formats
        // and not the ones in the table.
        DAL_GLSL_ApplyAlphaAsRed(triple.internalFormat, triple.format);
        // Removes older errors, so that the check after the probe sees only what the probe raised.
        DAL_GLSL_ClearErrors();
        // A refused level leaves the previous probe's width behind: only a
        // call without error counts.
        GLint width = 0;
        if (DAL_GLSL_IsCompressedFormat(value))
        {
            glCompressedTexImage2D(GL_PROXY_TEXTURE_2D, 0, triple.internalFormat, kProbeSize, kProbeSize, 0,
                                   static_cast<GLsizei>(DAL_GLSL_CompressedSize(kProbeSize, kProbeSize,
                                                                                triple.internalFormat)),
                                   nullptr);
        }
        else
        {
            glTexImage2D(GL_PROXY_TEXTURE_2D, 0, static_cast<GLint>(triple.internalFormat), kProbeSize, kProbeSize, 0,
                         DAL_GLSL_TransferFormat(triple.internalFormat, triple.format), triple.type, nullptr);
        }
        if (DAL_GLSL_TakeError() != GL_NO_ERROR)
            continue;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        if (DAL_GLSL_TakeError() != GL_NO_ERROR || width == 0)
            continue;
        // A8 relies on a texture swizzle, which is core from GL 3.3: version 3.2 skips the format,
        // while 3.3 and 4.0 keep it.
        if (value == DAL_FORMAT_A8_UNORM && majorVersion <= 3 && minorVersion < 3)
            continue;
        // The cast loses nothing, as the values end at 300.
        supportedFormats_.push_back(static_cast<std::uint16_t>(value));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    DAL_GLSL_ClearErrors();
}

DAL_GLSL_Device::~DAL_GLSL_Device()
{
    // Waits for a drawing thread to give the context back: the teardown
    // deletes GL objects.
    if (immediate_ != nullptr && immediate_->AcquireWaiting())
        DAL_GLSL_ClearErrors();
    ResetCommandbuffers();
    DestroyBuffersAndAttachments();
    // Without the lock the device never opened and made no pipeline objects.
    if (lock_.IsCreated())
    {
        // Programs and states are taken down in two steps because the command buffers have to go
        // in between.
        pipelineObjects_.DestroyPrograms();
        // The command buffers hold default states: they go first.
        commandbuffers_.DestroyAll();
        // DestroyAll has ended the command buffers, so the pointer is cleared before anything can
        // use it again.
        immediate_ = nullptr;
        pipelineObjects_.DestroyStates();
    }
    textureObjects_.DestroyAll();
    lock_.Destroy();
    // Bind makes loaderContext_ current for loading work, so the sheduler is stopped while that
    // context still exists. One that this device did not start is left alone.
    if (loaderStarted_)
        DAL_GLSL_Sheduler::Destroy();
    // Comes last, because the teardown above deletes GL objects and needs a context for that. The
    // provider can be null when the caller passed none.
    if (provider_ != nullptr)
        DAL_GLSL_DestroyContexts(*provider_, mainContext_, loaderContext_);
}

// Sorts the caller into one of three cases. OwnContext means a context is already current, perhaps
// the loader's, and stays as it is. Borrowed means the main context was taken for this piece of
// work and has to go back through ReleaseDeviceWork. Unavailable means that no GL call may follow.
DAL_GLSL_DeviceWork DAL_GLSL_Device::AcquireForDeviceWork()
{
    if (provider_->HasCurrentContext())
        return DAL_GLSL_DeviceWork::OwnContext;
    if (immediate_ == nullptr || !immediate_->AcquireWaiting())
        return DAL_GLSL_DeviceWork::Unavailable;
    return DAL_GLSL_DeviceWork::Borrowed;
}

// Belongs to the Borrowed case alone: after OwnContext it could take the context from a caller
// that is still using it.
void DAL_GLSL_Device::ReleaseDeviceWork()
{
    if (immediate_ != nullptr)
        immediate_->Unacquire();
}

bool DAL_GLSL_Device::Reset(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window, bool,
                            std::uint32_t windowFlags)
{
    // A null window keeps the present one.
    DAL_Window* target = window != nullptr ? window : window_;
    // Runs before any member changes, so a refused mode leaves the device's size, window and flag
    // as they were.
    if (!DAL_ApplyWindowMode(target, width, height, fullscreen, windowFlags))
        return false;
    fullscreen_ = fullscreen;
    window_ = target;
    // The size the window really has counts, not the one asked for: if 1920 x 1080 was requested
    // and the client area came out as 1904 x 1041, the smaller size is stored and used for the
    // viewport.
    target->GetClientSize(width_, height_);
    const DAL_GLSL_DeviceWork work = AcquireForDeviceWork();
    if (work != DAL_GLSL_DeviceWork::Unavailable)
    {
        if (immediate_ != nullptr)
        {
            // Done ahead of glViewport, so that the new viewport is the last thing set here.
            immediate_->ResetState(true);
            immediate_->Flush();
        }
        glViewport(0, 0, width_, height_);
        DAL_GLSL_ClearErrors();
    }
    // Frames begun on the window's framebuffer take the new size.
    if (internalBackbuffer_ != nullptr)
        internalBackbuffer_->MakeBackbuffer(width_, height_);
    if (work == DAL_GLSL_DeviceWork::Borrowed)
        ReleaseDeviceWork();
    return true;
}

void DAL_GLSL_Device::SetFullscreen(bool fullscreen)
{
    if (fullscreen == fullscreen_ || window_ == nullptr)
        return;
    if (fullscreen)
    {
        // Takes the result of the switch: after a failure fullscreen_ is still false, and a later
        // call tries again instead of returning early.
        fullscreen_ = window_->SetDisplayMode(width_, height_);
        return;
    }
    window_->RestoreDisplayMode();
    fullscreen_ = false;
}

// Swaps buffers only for a null window. The time stamp is taken in each case, even when no context
// could be had, so the elapsed time returned stays in step with the calls.
std::uint32_t DAL_GLSL_Device::Present(DAL_Window* window, bool vsync, bool)
{
    const DAL_GLSL_DeviceWork work = AcquireForDeviceWork();
    if (work != DAL_GLSL_DeviceWork::Unavailable)
    {
        DAL_GLSL_ClearErrors();
        const std::int32_t interval = vsync ? 1 : 0;
        // swapInterval_ remembers the last value sent, so a steady vsync setting costs no extra
        // call per frame.
        if (interval != swapInterval_)
        {
            DAL_GLSL_SetSwapInterval(*provider_, interval);
            swapInterval_ = interval;
            ++swapIntervalChanges_;
        }
        if (window == nullptr)
            DAL_GLSL_SwapBuffers(*provider_);
        // Ownership is tested, not just the presence of a context: the caller may have come in
        // with the loader context current, and the queued containers can be deleted only in the
        // main one.
        if (immediate_ != nullptr && immediate_->IsOwner())
            DrainContainerDeletions();
    }
    const std::uint32_t elapsed = StampPresent().elapsed;
    if (work == DAL_GLSL_DeviceWork::Borrowed)
        ReleaseDeviceWork();
    return elapsed;
}

// Copies the window's back buffer as 4-byte RGBA pixels, bottom row first as GL delivers them. The
// size has to equal the device's, and pitch is either 0 or the tight row size: 1280 pixels need
// 5120.
bool DAL_GLSL_Device::ReadBackbuffer(void* destination, std::int32_t width, std::int32_t height,
                                     std::uint32_t pitch)
{
    if (destination == nullptr || width != width_ || height != height_ ||
        (pitch != 0 && pitch != static_cast<std::uint32_t>(width) * 4))
        return false;
    const DAL_GLSL_DeviceWork work = AcquireForDeviceWork();
    if (work == DAL_GLSL_DeviceWork::Unavailable)
        return false;
    // A framebuffer begun on the command buffer is bound instead of the
    // window's: nothing to read then.
    if (immediate_ != nullptr && immediate_->IsOwner() && immediate_->HasFramebuffer())
    {
        if (work == DAL_GLSL_DeviceWork::Borrowed)
            ReleaseDeviceWork();
        return false;
    }
    DAL_GLSL_ClearErrors();
    // Rows of 4-byte pixels are multiples of 4 already, so this alignment adds no padding and the
    // image takes width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    // The error is read before the context goes back, since it belongs to that context; after
    // ReleaseDeviceWork there may be none to ask.
    const bool read = DAL_GLSL_TakeError() == GL_NO_ERROR;
    if (work == DAL_GLSL_DeviceWork::Borrowed)
        ReleaseDeviceWork();
    return read;
}

DAL_Device::Out<DAL_Commandbuffer> DAL_GLSL_Device::GetImmediateCommandbuffer(Out<DAL_Commandbuffer> out)
{
    out->Assign(immediate_);
    return out;
}

DAL_Device::Out<DAL_Commandbuffer> DAL_GLSL_Device::CreateDeferredCommandbuffer(Out<DAL_Commandbuffer> out)
{
    // Deferred command buffers are not offered, so callers have to cope with an empty holder.
    return DAL_EmptyOut(out);
}

bool DAL_GLSL_Device::IsDepthFormatUsable(GLenum internalFormat) const
{
    switch (internalFormat)
    {
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32:
    case GL_DEPTH24_STENCIL8:
        return true;
    // Float depth is the one depth format here that hangs on a driver feature; the others are
    // accepted outright.
    case GL_DEPTH_COMPONENT32F:
        return (features_ & kDAL_GLSL_FeatureFloatDepth) != 0;
    default:
        return false;
    }
}

// A format can suit one use and not another, so usage picks the test. Textures go by the list
// ProbeFormats made, renderable surfaces by the sample limit and the kind of format, vertex
// elements and indices by fixed values. An unknown usage is refused.
bool DAL_GLSL_Device::IsFormatSupported(DAL_FormatWord format, std::uint32_t usage, std::uint32_t multisample) const
{
    const std::uint32_t value = DAL_FormatValue(format);
    const std::uint32_t samples = DAL_MultisampleCount(multisample);
    const GLenum internalFormat = DAL_GLSL_GetFormat(format).internalFormat;
    switch (usage)
    {
    case DAL_USAGE_TEXTURE:
        return multisample == 0 &&
               std::find(supportedFormats_.begin(), supportedFormats_.end(), value) != supportedFormats_.end();
    case DAL_USAGE_COLOR_RENDERBUFFER:
        return samples <= static_cast<std::uint32_t>(maxSamples_) && DAL_GLSL_IsRenderableFormat(internalFormat);
    case DAL_USAGE_DEPTH_STENCIL:
        return samples <= static_cast<std::uint32_t>(maxSamples_) && IsDepthFormatUsable(internalFormat);
    case DAL_USAGE_RENDERTARGET_TEXTURE:
        // A multisampled texture is drawn through a multisampled renderbuffer,
        // so the renderbuffers' sample limit applies.
        return samples <= static_cast<std::uint32_t>(maxSamples_) &&
               (IsDepthFormatUsable(internalFormat) || DAL_GLSL_IsRenderableFormat(internalFormat));
    case DAL_USAGE_VERTEX_ELEMENT:
        if (multisample != 0)
            return false;
        // Tested before the fixed ranges, so a driver without the feature refuses a packed format
        // whatever those ranges say.
        if (IsPackedVertexValue(value))
            return (features_ & kDAL_GLSL_FeaturePackedVertex) != 0;
        return IsVertexElementValue(value);
    case DAL_USAGE_INDEX:
        // Indices are 16 or 32 bits wide; no other width is accepted.
        return multisample == 0 && (value == DAL_FORMAT_R16_UINT || value == DAL_FORMAT_R32_UINT);
    default:
        return false;
    }
}

bool DAL_GLSL_Device::SupportsIndependentBlend() const
{
    return (features_ & kDAL_GLSL_FeatureBlendPerTarget) != 0;
}

bool DAL_GLSL_Device::HasFeatures(std::uint32_t low, std::uint32_t high) const
{
    // Joins the two halves into one mask: low 0x5 with high 0x1 makes 0x100000005. All wanted bits
    // have to be present, and asking for none gives true.
    const std::uint64_t wanted = (std::uint64_t{high} << 32) | low;
    return (features_ & wanted) == wanted;
}

std::uint64_t DAL_GLSL_Device::GetTextureMemoryCounter()
{
    return textureMemory.load(std::memory_order_acquire);
}

void DAL_GLSL_Device::AddTextureMemory(std::int64_t bytes)
{
    // A negative amount turns into a huge unsigned number and the sum wraps round, which
    // subtracts: 10000 with -4096 added ends at 5904.
    textureMemory.fetch_add(static_cast<std::uint64_t>(bytes), std::memory_order_acq_rel);
}

bool DAL_GLSL_Device::SaveTexture(const char* target, const RefHolder<DAL_Texture>& texture, std::uint32_t option)
{
    if (texture.Get() == nullptr)
        return false;
    // The kind stands in for a runtime type check: each static_cast is right only while a texture
    // reporting that kind is an object of the GL class named beside it.
    switch (texture->GetKind())
    {
    case DAL_KIND_TEXTURE1D:
        // option has no effect on a 1D texture.
        return static_cast<DAL_GLSL_Texture1D*>(texture.Get())->Save(target, false);
    case DAL_KIND_TEXTURE2D:
        return static_cast<DAL_GLSL_Texture2D*>(texture.Get())->Save(target, option != 0);
    case DAL_KIND_TEXTURECUBE:
        return static_cast<DAL_GLSL_TextureCUBE*>(texture.Get())->Save(target, option != 0);
    case DAL_KIND_TEXTURE3D:
        return static_cast<DAL_GLSL_Texture3D*>(texture.Get())->Save(target, option != 0);
    default:
        return false;
    }
}

bool DAL_GLSL_Device::ReadTextureData(void* destination, const RefHolder<DAL_Texture>& texture, std::uint32_t first,
                                      std::uint32_t second, std::uint32_t third)
{
    if (texture.Get() == nullptr)
        return false;
    // Outside a command buffer's ownership no context is current here, and
    // GL would answer every read with nothing while raising no error.
    DAL_GLSL_DeviceWorkScope scope(*this);
    if (!scope.HasContext())
        return false;
    // The kinds use different selectors: 1D takes none of the three, 2D takes first and third, and
    // cube and 3D textures take all of them.
    switch (texture->GetKind())
    {
    case DAL_KIND_TEXTURE1D:
        return static_cast<DAL_GLSL_Texture1D*>(texture.Get())->ReadLevel(destination);
    case DAL_KIND_TEXTURE2D:
        return static_cast<DAL_GLSL_Texture2D*>(texture.Get())->ReadLevel(destination, first, third);
    case DAL_KIND_TEXTURECUBE:
        return static_cast<DAL_GLSL_TextureCUBE*>(texture.Get())->ReadLevel(destination, first, second, third);
    case DAL_KIND_TEXTURE3D:
        return static_cast<DAL_GLSL_Texture3D*>(texture.Get())->ReadLevel(destination, first, second, third);
    default:
        return false;
    }
}

DAL_Device::Out<DAL_Texture1D> DAL_GLSL_Device::CreateTexture1D(Out<DAL_Texture1D> out, std::uint32_t width,
                                                                DAL_FormatWord format, bool dynamic, std::uint32_t)
{
    // The list passed along is the one for this texture type, out of the set that the destructor
    // empties through textureObjects_.
    return AddMadeTexture(out, new DAL_GLSL_Texture1D(*this, width, format, dynamic), textureObjects_.textures1D);
}

DAL_Device::Out<DAL_Texture2D> DAL_GLSL_Device::CreateTexture2D(Out<DAL_Texture2D> out, std::uint32_t width,
                                                                std::uint32_t height, std::uint32_t mipCount,
                                                                DAL_FormatWord format, bool dynamic,
                                                                bool renderTarget, bool autoMipmaps, bool staging,
                                                                std::uint32_t multisample, std::uint32_t)
{
    const DAL_GLSL_TextureDescription description =
        Describe(width, height, mipCount, format, dynamic, renderTarget, autoMipmaps, staging, multisample);
    return AddMadeTexture(out, new DAL_GLSL_Texture2D(*this, description), textureObjects_.textures2D);
}

DAL_Device::Out<DAL_TextureCUBE> DAL_GLSL_Device::CreateTextureCUBE(Out<DAL_TextureCUBE> out, std::uint32_t edge,
                                                                    std::uint32_t mipCount, DAL_FormatWord format,
                                                                    bool dynamic, bool renderTarget, bool autoMipmaps,
                                                                    bool staging, std::uint32_t)
{
    // Faces are square, so edge serves as width and height. The last argument is the multisample
    // setting, fixed at 0 for cube textures and for 3D ones below.
    const DAL_GLSL_TextureDescription description =
        Describe(edge, edge, mipCount, format, dynamic, renderTarget, autoMipmaps, staging, 0);
    return AddMadeTexture(out, new DAL_GLSL_TextureCUBE(*this, description), textureObjects_.texturesCUBE);
}

DAL_Device::Out<DAL_Texture3D> DAL_GLSL_Device::CreateTexture3D(Out<DAL_Texture3D> out, std::uint32_t width,
                                                                std::uint32_t height, std::uint32_t depth,
                                                                std::uint32_t mipCount, DAL_FormatWord format,
                                                                bool dynamic, bool renderTarget, bool autoMipmaps,
                                                                bool staging, std::uint32_t)
{
    DAL_GLSL_TextureDescription description =
        Describe(width, height, mipCount, format, dynamic, renderTarget, autoMipmaps, staging, 0);
    description.depth = depth;
    return AddMadeTexture(out, new DAL_GLSL_Texture3D(*this, description), textureObjects_.textures3D);
}

DAL_Device::Out<DAL_VertexBuffer> DAL_GLSL_Device::CreateVertexBuffer(Out<DAL_VertexBuffer> out, std::uint32_t size,
                                                                      bool dynamic, bool staging, std::uint32_t copies,
                                                                      std::uint32_t, const void* initialData)
{
    auto* buffer = new DAL_GLSL_VertexBuffer(*this, size, dynamic, staging, copies, initialData);
    // A first name of 0 means there is no GL buffer behind the object, so it is discarded and the
    // caller gets an empty holder.
    return buffer->GetFirstName() != 0 ? DAL_GLSL_AdoptNew(out, buffer) : DAL_GLSL_DiscardNew(out, buffer);
}

DAL_Device::Out<DAL_IndexBuffer> DAL_GLSL_Device::CreateIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t size,
                                                                    DAL_FormatWord format, bool dynamic, bool staging,
                                                                    std::uint32_t copies, const void* initialData)
{
    auto* buffer = new DAL_GLSL_IndexBuffer(*this, size, format, dynamic, staging, copies, initialData);
    return buffer->GetFirstName() != 0 ? DAL_GLSL_AdoptNew(out, buffer) : DAL_GLSL_DiscardNew(out, buffer);
}

// Factories of object kinds whose GL classes are not built yet answer with an
// empty holder, as every failed creation does; so do the kinds GL lacks.
DAL_Device::Out<DAL_StructuredBuffer> DAL_GLSL_Device::CreateStructuredBuffer(Out<DAL_StructuredBuffer> out,
                                                                              std::uint32_t, std::uint32_t, bool,
                                                                              bool, std::uint32_t, std::uint32_t,
                                                                              const void*)
{
    return DAL_EmptyOut(out);
}

DAL_Device::Out<DAL_VertexDeclaration> DAL_GLSL_Device::CreateVertexDeclaration(Out<DAL_VertexDeclaration> out,
                                                                                const DAL_VertexElement* elements,
                                                                                std::uint32_t count)
{
    // A null pointer is accepted only together with a count of 0, which describes a declaration
    // without elements.
    if (elements == nullptr && count != 0)
        return DAL_EmptyOut(out);
    // Worked out before the lock is taken, since it needs nothing but the caller's elements.
    const std::uint64_t id = DAL_GLSL_VertexDeclaration::ComputeId(elements, count);
    // Held from the search through the creation, so another caller of this method cannot run its
    // own search between the two.
    CriticalSectionGuard guard(lock_);
    DAL_GLSL_VertexDeclaration* shared = vertexDeclarations_.FindIf(
        [&](const DAL_GLSL_VertexDeclaration& declaration) { return declaration.Matches(id, count); });
    if (shared != nullptr)
    {
        out->Assign(shared);
        return out;
    }
    return DAL_GLSL_AdoptNew(out, new DAL_GLSL_VertexDeclaration(*this, elements, count));
}

DAL_Device::Out<DAL_OcclusionQuery> DAL_GLSL_Device::CreateOcclusionQuery(Out<DAL_OcclusionQuery> out,
                                                                          const char* name, std::uint32_t ringSize,
                                                                          std::uint32_t, std::uint32_t kind)
{
    // Only queries of kind 0 are offered.
    if (kind != 0)
        return DAL_EmptyOut(out);
    auto* query = new DAL_GLSL_OcclusionQuery(*this, name, ringSize);
    return query->GetFirstName() != 0 ? DAL_GLSL_AdoptNew(out, query) : DAL_GLSL_DiscardNew(out, query);
}

DAL_Device::Out<DAL_VertexShader> DAL_GLSL_Device::CreateVertexShaderFromBytecode(Out<DAL_VertexShader> out,
                                                                  const void* bytes, std::uint32_t size)
{
    // Keyed by a hash of the bytes, while CreateVertexShader hashes its source text; both search
    // the same list. The pixel and geometry factories below follow the same pattern.
    return FindOrCompileStage<DAL_GLSL_VertexShader>(*this, pipelineObjects_.vertexShaders, out,
                                                  HashIdBuffer(bytes, size), bytes, size);
}

DAL_Device::Out<DAL_VertexShader> DAL_GLSL_Device::CreateVertexShader(Out<DAL_VertexShader> out, const char* source)
{
    return FindOrCompileStage<DAL_GLSL_VertexShader>(*this, pipelineObjects_.vertexShaders, out, HashIdString(source),
                                                  source);
}

DAL_Device::Out<DAL_PixelShader> DAL_GLSL_Device::CreatePixelShaderFromBytecode(Out<DAL_PixelShader> out,
                                                                  const void* bytes, std::uint32_t size)
{
    return FindOrCompileStage<DAL_GLSL_PixelShader>(*this, pipelineObjects_.pixelShaders, out,
                                                  HashIdBuffer(bytes, size), bytes, size);
}

DAL_Device::Out<DAL_PixelShader> DAL_GLSL_Device::CreatePixelShader(Out<DAL_PixelShader> out, const char* source)
{
    return FindOrCompileStage<DAL_GLSL_PixelShader>(*this, pipelineObjects_.pixelShaders, out, HashIdString(source),
                                                  source);
}

DAL_Device::Out<DAL_GeometryShader> DAL_GLSL_Device::CreateGeometryShaderFromBytecode(Out<DAL_GeometryShader> out,
                                                                  const void* bytes, std::uint32_t size)
{
    return FindOrCompileStage<DAL_GLSL_GeometryShader>(*this, pipelineObjects_.geometryShaders, out,
                                                  HashIdBuffer(bytes, size), bytes, size);
}

DAL_Device::Out<DAL_GeometryShader> DAL_GLSL_Device::CreateGeometryShader(Out<DAL_GeometryShader> out, const char* source)
{
    return FindOrCompileStage<DAL_GLSL_GeometryShader>(*this, pipelineObjects_.geometryShaders, out, HashIdString(source),
                                                  source);
}

DAL_Device::Out<DAL_ComputeShader> DAL_GLSL_Device::CreateComputeShaderFromBytecode(Out<DAL_ComputeShader> out,
                                                                                    const void*, std::uint32_t)
{
    // Compute shaders came to core GL after 3.3, the version the contexts are made for, so both
    // compute factories answer with an empty holder.
    return DAL_EmptyOut(out);
}

DAL_Device::Out<DAL_ComputeShader> DAL_GLSL_Device::CreateComputeShader(Out<DAL_ComputeShader> out, const char*)
{
    return DAL_EmptyOut(out);
}

DAL_Device::Out<DAL_LinkedShader> DAL_GLSL_Device::CreateLinkedShader(Out<DAL_LinkedShader> out,
                                                                      const RefHolder<DAL_VertexShader>& vertex,
                                                                      const RefHolder<DAL_PixelShader>& pixel,
                                                                      const RefHolder<DAL_GeometryShader>& geometry)
{
    out->Release();
    RefHolder<DAL_GLSL_VertexShader> glVertex;
    RefHolder<DAL_GLSL_PixelShader> glPixel;
    RefHolder<DAL_GLSL_GeometryShader> glGeometry;
    // dynamic_cast turns a stage that is not one of the GL classes into null, which the test below
    // catches.
    glVertex.Assign(dynamic_cast<DAL_GLSL_VertexShader*>(vertex.Get()));
    glPixel.Assign(dynamic_cast<DAL_GLSL_PixelShader*>(pixel.Get()));
    glGeometry.Assign(dynamic_cast<DAL_GLSL_GeometryShader*>(geometry.Get()));
    // Vertex and pixel stages are required and geometry is optional. A geometry stage that was
    // given but is not a GL one refuses the request, since linking without it would draw something
    // else than asked.
    if (!glVertex || !glPixel || (geometry && !glGeometry))
        return out;
    // The key is made from the stages, so a request for the same combination can be answered with
    // the program already linked.
    const std::uint64_t key = DAL_GLSL_LinkedShader::KeyOf(*glVertex, *glPixel, glGeometry.Get());
    RefHolder<DAL_GLSL_LinkedShader> program = pipelineObjects_.linkedShaders.FindOrAdd(
        key, [&] { return new DAL_GLSL_LinkedShader(*this, glVertex, glPixel, glGeometry, key); });
    // A program that did not link is not handed out; out was emptied at the start and stays that
    // way.
    if (program->IsValid())
        out->Assign(program.Get());
    return out;
}

DAL_Device::Out<DAL_RasterizerState> DAL_GLSL_Device::CreateRasterizerState(Out<DAL_RasterizerState> out)
{
    auto* state = new DAL_GLSL_RasterizerState(*this);
    pipelineObjects_.rasterizerStates.Add(state);
    out->Reset(state);
    return out;
}

DAL_Device::Out<DAL_DepthStencilState> DAL_GLSL_Device::CreateDepthStencilState(Out<DAL_DepthStencilState> out)
{
    auto* state = new DAL_GLSL_DepthStencilState(*this);
    // DAL_GLSL_DepthStencilState takes itself out of this list in its destructor, so the factory's
    // part is only to add it.
    pipelineObjects_.depthStencilStates.Add(state);
    out->Reset(state);
    return out;
}

DAL_Device::Out<DAL_SamplerState> DAL_GLSL_Device::CreateSamplerState(Out<DAL_SamplerState> out)
{
    auto* state = new DAL_GLSL_SamplerState(*this);
    pipelineObjects_.samplerStates.Add(state);
    out->Reset(state);
    return out;
}

DAL_Device::Out<DAL_BlendState> DAL_GLSL_Device::CreateBlendState(Out<DAL_BlendState> out)
{
    auto* state = new DAL_GLSL_BlendState(*this);
    pipelineObjects_.blendStates.Add(state);
    out->Reset(state);
    return out;
}

DAL_Device::Out<DAL_Renderbuffer> DAL_GLSL_Device::CreateRenderbuffer(Out<DAL_Renderbuffer> out, std::uint32_t width,
                                                                      std::uint32_t height, DAL_FormatWord format,
                                                                      std::uint32_t multisample)
{
    auto* renderbuffer = new DAL_GLSL_Renderbuffer(*this, width, height, format, multisample);
    return renderbuffer->GetGLRenderbuffer() != 0 ? DAL_GLSL_AdoptNew(out, renderbuffer)
                                                  : DAL_GLSL_DiscardNew(out, renderbuffer);
}

DAL_Device::Out<DAL_DepthStencil> DAL_GLSL_Device::CreateDepthStencil(Out<DAL_DepthStencil> out, std::uint32_t width,
                                                                      std::uint32_t height, DAL_FormatWord format,
                                                                      std::uint32_t multisample)
{
    auto* depthStencil = new DAL_GLSL_DepthStencil(*this, width, height, format, multisample);
    // The surface has no GL name when it could not be made. The object joined the device's list in
    // its constructor, and discarding it lets the destructor take it out again.
    return depthStencil->GetGLRenderbuffer() != 0 ? DAL_GLSL_AdoptNew(out, depthStencil)
                                                  : DAL_GLSL_DiscardNew(out, depthStencil);
}

DAL_Device::Out<DAL_Rendertarget> DAL_GLSL_Device::CreateRendertarget(Out<DAL_Rendertarget> out,
                                                                      const RefHolder<DAL_Texture>& texture,
                                                                      DAL_FormatWord format, std::uint32_t mip,
                                                                      std::uint32_t slice)
{
    auto* rendertarget = new DAL_GLSL_Rendertarget(*this, texture, format, mip, slice);
    return rendertarget->IsValid() ? DAL_GLSL_AdoptNew(out, rendertarget) : DAL_GLSL_DiscardNew(out, rendertarget);
}

DAL_Device::Out<DAL_ResourceView> DAL_GLSL_Device::CreateResourceView(Out<DAL_ResourceView> out,
                                                                      const RefHolder<DAL_Resource>&, bool,
                                                                      DAL_FormatWord)
{
    return DAL_EmptyOut(out);
}

DAL_Device::Out<DAL_Framebuffer> DAL_GLSL_Device::CreateFramebuffer(Out<DAL_Framebuffer> out, const char* name,
                                                                    std::uint32_t, std::uint32_t)
{
    // Handed out without a validity test, unlike the renderbuffers and rendertargets above. The
    // unnamed parameters are ignored.
    return DAL_GLSL_AdoptNew(out, new DAL_GLSL_Framebuffer(*this, name));
}

bool DAL_GLSL_Device::Bind()
{
    // The loader context is made current without a surface. After a false result the calling
    // thread must not go on to GL work.
    return DAL_GLSL_MakeCurrent(*provider_, loaderContext_, false);
}

void DAL_GLSL_Device::BeginJob()
{
    // A job makes GL calls, so it depends on the context that Bind made current on this same
    // thread.
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
}

void DAL_GLSL_Device::CompleteJob()
{
    DAL_GLSL_ClearErrors();
    // A flush does not make the job's objects complete for the main
    // context; finishing does.
    glFinish();
    DAL_GLSL_ClearErrors();
}

void DAL_GLSL_Device::Unbind()
{
    // The context is let go before ReleaseThread, so the window system's state for this thread is
    // dropped only once it is out of use. Another job on the thread needs a new Bind.
    provider_->MakeCurrent(nullptr, false);
    provider_->ReleaseThread();
}

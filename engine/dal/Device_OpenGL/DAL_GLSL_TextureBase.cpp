// DAL_GLSL_TextureBase.cpp, in order: construction and the GL texture's
// name; loading from a file (placeholders, eviction, reloads); the sizes of
// levels and images; creating the storage; locking and uploading images;
// reading, copying and saving them.

#include "dal/Device_OpenGL/DAL_GLSL_TextureBase.h"

#include "core/MemoryManager.h"
#include "dal/DAL_MipEdge.h"
#include "dal/DAL_Texture1D.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/DAL_TextureFileRead.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_ImageUpload.h"
#include "dal/Device_OpenGL/DAL_GLSL_StateGeneration.h"
#include "dal/SaveDds.h"
#include "vfs/Path.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr std::uint32_t kPlaceholderByte = 0xFF;
constexpr std::uint32_t kRegionAlignment = 16;

bool IsDepthLayout(GLenum format)
{
    return format == GL_DEPTH_COMPONENT || format == GL_DEPTH_STENCIL;
}

// Only the read and write bits count; a discard request does not change the mapping, and flags
// with neither bit map for both.
GLenum MapAccess(std::uint32_t flags)
{
    const bool write = (flags & kDAL_LockWrite) != 0;
    const bool read = (flags & kDAL_LockRead) != 0;
    if (write && !read)
        return GL_WRITE_ONLY;
    if (read && !write)
        return GL_READ_ONLY;
    return GL_READ_WRITE;
}

// GL_UNPACK_ALIGNMENT for rows of pixels of that many bytes, packed.
GLint UnpackAlignment(std::uint32_t bytesPerPixel)
{
    // Rows of 1- and 3-byte pixels may end anywhere: five 3-byte pixels take 15 bytes, and with an
    // alignment of 4 GL would step 16 and shear the image. Rows of 2-byte pixels end on an even
    // byte.
    if (bytesPerPixel == 1 || bytesPerPixel == 3)
        return 1;
    return bytesPerPixel == 2 ? 2 : 4;
}

std::uint32_t PixelBytes(DAL_FormatWord format)
{
    const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format);
    return DAL_GLSL_BytesPerPixel(triple.format, triple.internalFormat, triple.type);
}
} // namespace

// ---- construction and the GL name ----

template <typename Interface>
DAL_GLSL_TextureBase<Interface>::DAL_GLSL_TextureBase(DAL_GLSL_Device& device) : device_(device)
{
}

// Makes no GL object and starts no load. mipCount_ first carries the request, 0 for mipmaps and 1
// for a single level, and is overwritten by TakeLoaded with the real count. The use time starts at
// the latest present, so a new texture does not look long unused.
template <typename Interface>
DAL_GLSL_TextureBase<Interface>::DAL_GLSL_TextureBase(DAL_GLSL_Device& device, const char* name, std::uint64_t key,
                                                      bool mipmaps)
    : device_(device), name_(name != nullptr ? name : ""), nameKey_(key), mipCount_(mipmaps ? 0 : 1),
      lastUseTime_(device.GetLastPresentTime())
{
}

template <typename Interface>
DAL_GLSL_TextureBase<Interface>::~DAL_GLSL_TextureBase()
{
    // The derived part is gone by now, so only code without virtual calls may run here; derived
    // destructors must have called FinishLoads already.
    DeleteStorage();
}

template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::FinishLoads()
{
    if (!IsReady() || IsLoading())
    {
        this->RaisePriority();
        this->WaitUntilDone();
    }
}

template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::DeleteStorage()
{
    const GLuint texture = texture_.load(std::memory_order_acquire);
    if (texture == 0 && unpackBuffer_ == 0)
        return;
    DAL_GLSL_DeviceWorkScope work(device_);
    if (work.HasContext())
    {
        DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
        DAL_GLSL_ClearErrors();
        glDeleteTextures(1, &texture);
        if (unpackBuffer_ != 0)
            glDeleteBuffers(1, &unpackBuffer_);
        // Errors from the deletes must not be mistaken for those of the next operation that calls
        // DAL_GLSL_TakeError.
        DAL_GLSL_ClearErrors();
    }
    texture_.store(0, std::memory_order_release);
    unpackBuffer_ = 0;
    unpackSize_ = 0;
    // Sampler parameters belong to the GL texture object. A new object starts with GL's defaults,
    // so the remembered key must go or a sampler would skip sending them.
    lastSamplerKey_ = kDAL_GLSL_NoSamplerKey;
    // Gives back exactly the recorded figure, which covers the images but not the unpack buffer,
    // so that the device total returns to where it was.
    DAL_GLSL_Device::AddTextureMemory(-static_cast<std::int64_t>(countedBytes_));
    countedBytes_ = 0;
}

template <typename Interface>
std::uint32_t DAL_GLSL_TextureBase<Interface>::LastPresentTime() const
{
    return device_.GetLastPresentTime();
}

// Gives the name to bind and marks named textures as used: each call on a ready one stamps the use
// time, and if its storage was evicted a new load is queued. Until that load publishes a name the
// caller receives 0 and must do without the texture.
template <typename Interface>
GLuint DAL_GLSL_TextureBase<Interface>::GetGLTexture()
{
    if (!IsReady())
        return 0;
    if (IsNamed())
    {
        lastUseTime_.store(device_.GetLastPresentTime(), std::memory_order_release);
        if (!HasStorage() && !IsLoading())
            RequestLoad();
    }
    return texture_.load(std::memory_order_acquire);
}

// ---- loading from a file ----

template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::RequestLoad()
{
    // The exchange lets one caller win: several draws asking for the same evicted texture queue
    // one job, and the flag stays up until LoadNow ends.
    bool expected = false;
    if (loading_.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        this->Schedule(2);
}

template <typename Interface>
DAL_GLSL_SamplerTarget DAL_GLSL_TextureBase<Interface>::GetSamplerTarget()
{
    DAL_GLSL_SamplerTarget target;
    target.target = Target();
    target.name = GetGLTexture();
    // The loader thread sets the counts before it publishes the name, so
    // they are read only once the name is seen; without one the sampler
    // sends nothing.
    target.mipCount = target.name != 0 ? static_cast<std::int32_t>(mipCount_) : -1;
    target.lastSamplerKey = &lastSamplerKey_;
    return target;
}

// Adopts a finished GL texture. The name is stored last, with release order, so a thread that sees
// it also sees the sizes and level count. Only countedBytes_ is set here; the device total is
// raised by whoever made the image: the file loaders, or MakePlaceholder after this call.
template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::TakeLoaded(const DAL_GLSL_LoadedTexture& loaded)
{
    format_ = loaded.format;
    mipCount_ = loaded.mipCount;
    width_ = loaded.width;
    height_ = loaded.height;
    depth_ = loaded.depth;
    countedBytes_ = StorageBytes();
    texture_.store(loaded.name, std::memory_order_release);
}

// Loads the file, or falls back to a placeholder when that gives no GL name. Reload calls it
// directly, RequestLoad through the loader's queue; both ways end with loading_ down.
template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::LoadNow()
{
    if (HasStorage())
    {
        // The flag must fall here too, or RequestLoad would never queue this texture again after a
        // later eviction.
        loading_.store(false, std::memory_order_release);
        return;
    }
    lastSamplerKey_ = kDAL_GLSL_NoSamplerKey;
    DAL_GLSL_LoadedTexture loaded;
    const String normalized = Path::Normalized(name_);
    // The callback writes loaded by reference and the result is read straight after, so Decode has
    // to finish it before returning. A missing context and a refused image both leave the name at
    // 0.
    DAL_TextureFileRead::Decode(name_, [this, &normalized, &loaded](const std::uint8_t* data, std::size_t size) {
        DAL_GLSL_StateGeneration::Raise();
        DAL_GLSL_DeviceWorkScope work(device_);
        if (!work.HasContext())
            return DAL_TextureFileRead::Outcome::kNoDevice;
        loaded = LoadFile(normalized, data, size);
        return loaded.name != 0 ? DAL_TextureFileRead::Outcome::kMade : DAL_TextureFileRead::Outcome::kRefused;
    });
    if (loaded.name != 0)
        TakeLoaded(loaded);
    else
        MakePlaceholder();
    lastUseTime_.store(device_.GetLastPresentTime(), std::memory_order_release);
    ready_.store(true, std::memory_order_release);
    // Last on purpose: while loading_ is up Evict and RequestLoad keep away, so neither meets a
    // half-finished load. Ready goes up even when no placeholder could be made; GetGLTexture then
    // finds no storage and queues another try.
    loading_.store(false, std::memory_order_release);
}

// Stands in for an image that could not be loaded: one level of white RGBA8 in the size the
// derived class gives. A 4 by 4 2D placeholder takes 4 * 4 * 1 * 4 = 64 bytes, and each cube face
// is given the same bytes.
template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::MakePlaceholder()
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    PlaceholderSize(width, height, depth);
    DAL_GLSL_DeviceWorkScope work(device_);
    if (!work.HasContext())
        return;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    DAL_GLSL_StateGeneration::Raise();
    const std::vector<std::uint8_t> white(std::size_t{width} * height * depth * 4, kPlaceholderByte);
    GLuint texture = 0;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(Target(), texture);
    const auto w = static_cast<GLsizei>(width);
    const auto h = static_cast<GLsizei>(height);
    if (Target() == GL_TEXTURE_3D)
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, w, h, static_cast<GLsizei>(depth), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     white.data());
    else
        for (std::uint32_t face = 0; face < FaceCount(); ++face)
            glTexImage2D(ImageTarget(face), 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glBindTexture(Target(), 0);
    DAL_GLSL_ClearErrors();
    DAL_GLSL_LoadedTexture placeholder;
    placeholder.name = texture;
    placeholder.format = DAL_FORMAT_R8G8B8A8_UNORM;
    placeholder.mipCount = 1;
    placeholder.width = width;
    placeholder.height = height;
    placeholder.depth = depth;
    TakeLoaded(placeholder);
    DAL_GLSL_Device::AddTextureMemory(static_cast<std::int64_t>(countedBytes_));
}

// Frees the GL objects but keeps this object and its file name, so the next GetGLTexture loads the
// file again. Textures made from a description are left alone, since nothing could refill them; so
// are those with a load under way.
template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::Evict()
{
    if (!IsReady() || IsLoading() || !IsNamed() || !HasStorage())
        return;
    DeleteStorage();
}

// Loads the file again on the calling thread, so a changed file is in place on return. Waits for a
// first load, but leaves an evicted or loading texture to its next load. The result is 0 on every
// path.
template <typename Interface>
std::uint32_t DAL_GLSL_TextureBase<Interface>::Reload()
{
    if (!IsNamed())
        return 0;
    this->WaitReady();
    if (!HasStorage() || IsLoading())
        return 0;
    DeleteStorage();
    LoadNow();
    return 0;
}

// ---- sizes of levels and images ----

template <typename Interface>
std::uint64_t DAL_GLSL_TextureBase<Interface>::StorageBytes() const
{
    return FaceCount() * DAL_GLSL_TextureSize(width_, height_, depth_, mipCount_, format_);
}

// GL numbers the six cube faces in a row from POSITIVE_X, so face 2 is POSITIVE_Y. Other targets
// have one image target and ignore the face.
template <typename Interface>
GLenum DAL_GLSL_TextureBase<Interface>::ImageTarget(std::uint32_t face) const
{
    return Target() == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : Target();
}

template <typename Interface>
std::uint32_t DAL_GLSL_TextureBase<Interface>::LevelWidth(std::uint32_t level) const
{
    return DAL_MipEdge(width_, level);
}

template <typename Interface>
std::uint32_t DAL_GLSL_TextureBase<Interface>::LevelHeight(std::uint32_t level) const
{
    return DAL_MipEdge(height_, level);
}

template <typename Interface>
std::uint32_t DAL_GLSL_TextureBase<Interface>::LevelDepth(std::uint32_t level) const
{
    return DAL_MipEdge(depth_, level);
}

template <typename Interface>
std::uint32_t DAL_GLSL_TextureBase<Interface>::BytesPerPixel() const
{
    // Compressed formats store blocks, not pixels, and give 0. Callers lean on that: their row
    // pitches come out as 0, and the direct path of FillImage refuses them by it.
    return IsCompressed() ? 0 : PixelBytes(format_);
}

template <typename Interface>
std::uint64_t DAL_GLSL_TextureBase<Interface>::LevelBytes(std::uint32_t level) const
{
    return DAL_GLSL_LevelSize(LevelWidth(level), LevelHeight(level), LevelDepth(level), format_);
}

// Regions run face by face, each face with its levels in order. With 3 levels, level 2 of face 1
// starts after 1 * 3 + 2 = 5 regions. The product fits 32 bits because CreateUnpackBuffer caps the
// whole buffer.
template <typename Interface>
std::uint32_t DAL_GLSL_TextureBase<Interface>::RegionOffset(std::uint32_t level, std::uint32_t face) const
{
    return (face * mipCount_ + level) * regionSize_;
}

// ---- creating the storage ----

template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::SetAlphaSwizzle()
{
    // Lets a one-channel red image act as an alpha texture: shaders read 1, 1, 1 for colour and
    // the stored value as alpha. Changes the texture bound to Target(), so the caller must have
    // bound it.
    glTexParameteri(Target(), GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(Target(), GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(Target(), GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(Target(), GL_TEXTURE_SWIZZLE_A, GL_RED);
}

// One face level from data, or from the bound unpack buffer at that offset.
template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::SpecifyImage(GLenum imageTarget, std::uint32_t level, const void* data)
{
    // The texture must be bound to Target(). With no unpack buffer bound, null data reserves the
    // image without contents.
    DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format_);
    const auto w = static_cast<GLsizei>(LevelWidth(level));
    const auto h = static_cast<GLsizei>(LevelHeight(level));
    const auto d = static_cast<GLsizei>(LevelDepth(level));
    const auto mip = static_cast<GLint>(level);
    if (IsCompressed())
    {
        const auto size = static_cast<GLsizei>(LevelBytes(level));
        if (Target() == GL_TEXTURE_3D)
            glCompressedTexImage3D(imageTarget, mip, triple.internalFormat, w, h, d, 0, size, data);
        else
            glCompressedTexImage2D(imageTarget, mip, triple.internalFormat, w, h, 0, size, data);
    }
    else
    {
        if (DAL_GLSL_ApplyAlphaAsRed(triple.internalFormat, triple.format))
            SetAlphaSwizzle();
        const GLint alignment = UnpackAlignment(BytesPerPixel());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        if (Target() == GL_TEXTURE_3D)
            glTexImage3D(imageTarget, mip, static_cast<GLint>(triple.internalFormat), w, h, d, 0,
                         DAL_GLSL_TransferFormat(triple.internalFormat, triple.format),
                         triple.type, data);
        else
            glTexImage2D(imageTarget, mip, static_cast<GLint>(triple.internalFormat), w, h, 0,
                         DAL_GLSL_TransferFormat(triple.internalFormat, triple.format),
                         triple.type, data);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return DAL_GLSL_TakeError() == GL_NO_ERROR;
}

// Reserves one region per level and face, each as large as level 0, so an offset is a plain
// product. The caller sets sizes, format and mipCount_ first. On failure after glGenBuffers the
// name stays in unpackBuffer_ for CreateStorage to delete.
template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::CreateUnpackBuffer(GLenum usage)
{
    // Rounds up to 16: a level 0 of 100 bytes gives (100 + 15) / 16 * 16 = 112, and three levels
    // of a 2D texture then take 336.
    const std::uint64_t region = (DAL_GLSL_LevelSize(width_, height_, depth_, format_) + kRegionAlignment - 1) /
                                 kRegionAlignment * kRegionAlignment;
    const std::uint64_t size = region * mipCount_ * FaceCount();
    if (size > std::numeric_limits<std::int32_t>::max())
        return false;
    glGenBuffers(1, &unpackBuffer_);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer_);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(size), nullptr, usage);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (DAL_GLSL_TakeError() != GL_NO_ERROR)
        return false;
    regionSize_ = static_cast<std::uint32_t>(region);
    unpackSize_ = static_cast<std::uint32_t>(size);
    return true;
}

// Turns a description into empty GL images. A description that cannot be met leaves the object
// ready but without storage, which callers see through HasStorage or a GL name of 0. Nothing is
// published or counted until every image has been specified.
template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::CreateStorage(const Description& description)
{
    width_ = description.width;
    height_ = description.height;
    depth_ = description.depth;
    mipCount_ = description.mipCount;
    format_ = description.format;
    multisample_ = description.multisample;
    // Raised before the checks: no load will ever come for this texture, so FinishLoads and anyone
    // waiting on ready must not wait, even after a refusal.
    ready_.store(true, std::memory_order_release);
    if (width_ == 0 || height_ == 0 || depth_ == 0 ||
        !device_.IsFormatSupported(format_, DAL_USAGE_TEXTURE, 0) || (IsCompressed() && description.renderTarget))
        return;
    const std::uint32_t chain = DAL_GLSL_FullChainLength(width_, height_);
    // Asking for 0 levels means the full chain, and a longer request is cut to it. This has to
    // happen before the unpack buffer is sized.
    if (mipCount_ == 0 || mipCount_ > chain)
        mipCount_ = chain;
    const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format_);
    // Depth formats are accepted only as render targets, and never for staging.
    if (triple.format == 0 || (IsDepthLayout(triple.format) && (!description.renderTarget || description.staging)))
        return;
    DAL_GLSL_DeviceWorkScope work(device_);
    if (!work.HasContext())
        return;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    DAL_GLSL_StateGeneration::Raise();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    // The images below are specified with null data; a bound unpack buffer would turn that null
    // into offset 0 and copy from it.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    DAL_GLSL_ClearErrors();
    bool created = true;
    // Staging wins over the other flags. A render target that is also dynamic gets no buffer, so
    // LockImage refuses it.
    if (description.staging || (description.dynamic && !description.renderTarget))
    {
        created = CreateUnpackBuffer(description.staging ? GL_STREAM_DRAW : GL_DYNAMIC_DRAW);
        staging_ = description.staging;
        dynamic_ = !description.staging;
    }
    else if (description.renderTarget)
    {
        autoMipmaps_ = description.autoMipmaps && description.multisample == 0;
        renderTarget_ = true;
    }
    glBindTexture(Target(), texture);
    for (std::uint32_t level = 0; level < mipCount_ && created; ++level)
        for (std::uint32_t face = 0; face < FaceCount() && created; ++face)
            created = SpecifyImage(ImageTarget(face), level, nullptr);
    glBindTexture(Target(), 0);
    if (!created)
    {
        // Undoes both objects, so a failed creation leaves no name, no buffer and nothing counted.
        glDeleteTextures(1, &texture);
        if (unpackBuffer_ != 0)
            glDeleteBuffers(1, &unpackBuffer_);
        unpackBuffer_ = 0;
        DAL_GLSL_ClearErrors();
        return;
    }
    DAL_GLSL_ClearErrors();
    countedBytes_ = StorageBytes();
    texture_.store(texture, std::memory_order_release);
    DAL_GLSL_Device::AddTextureMemory(static_cast<std::int64_t>(countedBytes_));
}

// ---- locking and uploading images ----

template <typename Interface>
void* DAL_GLSL_TextureBase<Interface>::LockImage(std::uint32_t flags, std::uint32_t level, std::uint32_t face,
                                                 std::uint32_t* rowPitch, std::uint32_t* slicePitch)
{
    if (unpackBuffer_ == 0 || level >= mipCount_ || face >= FaceCount())
        return nullptr;
    DAL_GLSL_DeviceWorkScope work(device_);
    if (!work.HasContext())
        return nullptr;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_StateGeneration::Raise();
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer_);
    // The whole buffer is mapped, whichever image is wanted. GL refuses a second mapping, so a
    // lock taken before the previous UnlockImage gives null.
    auto* mapped = static_cast<std::uint8_t*>(glMapBuffer(GL_PIXEL_UNPACK_BUFFER, MapAccess(flags)));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    DAL_GLSL_ClearErrors();
    if (mapped == nullptr)
        return nullptr;
    const std::uint32_t row = BytesPerPixel() * LevelWidth(level);
    if (rowPitch != nullptr)
        *rowPitch = row;
    if (slicePitch != nullptr)
        *slicePitch = row * LevelHeight(level);
    // The mapping outlives the unbinding above; it ends at UnlockImage, which must be given the
    // same level and face, for it sends only that image.
    return mapped + RegionOffset(level, face);
}

template <typename Interface>
void DAL_GLSL_TextureBase<Interface>::UnlockImage(std::uint32_t level, std::uint32_t face)
{
    if (unpackBuffer_ == 0 || level >= mipCount_ || face >= FaceCount())
        return;
    DAL_GLSL_DeviceWorkScope work(device_);
    if (!work.HasContext())
        return;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_StateGeneration::Raise();
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer_);
    glBindTexture(Target(), texture_.load(std::memory_order_acquire));
    // GL will not read from a buffer while it is mapped, so the unmap has to precede SpecifyImage.
    glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
    DAL_GLSL_ClearErrors();
    // The buffer offset travels in the data pointer.
    SpecifyImage(ImageTarget(face), level,
                 reinterpret_cast<const void*>(static_cast<std::uintptr_t>(RegionOffset(level, face))));
    glBindTexture(Target(), 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    DAL_GLSL_ClearErrors();
}

// Rows of the box into the locked image of a face level, then respecified
// from the buffer; compressed levels only whole.
template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::CopyThroughUnpackBuffer(std::uint32_t level, std::uint32_t face,
                                                              const void* data, std::uint32_t rowPitch,
                                                              std::uint32_t slicePitch, const DAL_Box& box)
{
    const bool whole = box.left == 0 && box.top == 0 && box.front == 0 && box.right == LevelWidth(level) &&
                       box.bottom == LevelHeight(level) && box.back == LevelDepth(level);
    std::uint32_t lockedRow = 0;
    std::uint32_t lockedSlice = 0;
    // Mapping for writing does not clear the buffer, so texels outside the box keep what earlier
    // uploads and locks left there and are sent again with the level.
    auto* target = static_cast<std::uint8_t*>(LockImage(kDAL_LockWrite, level, face, &lockedRow, &lockedSlice));
    if (target == nullptr)
        return false;
    const auto* source = static_cast<const std::uint8_t*>(data);
    bool copied = false;
    if (IsCompressed())
    {
        if (whole)
            std::memcpy(target, source, LevelBytes(level));
        copied = whole;
    }
    else
    {
        const std::size_t rowBytes = std::size_t{box.right - box.left} * BytesPerPixel();
        // The source starts at the box's corner, the target at the level's. For a box at left 2,
        // top 3 in a 16-wide RGBA8 level the row pitch is 64, so the first row lands at 3 * 64 + 2
        // * 4 = 200.
        for (std::uint32_t z = 0; z < box.back - box.front; ++z)
            for (std::uint32_t y = 0; y < box.bottom - box.top; ++y)
                std::memcpy(target + std::size_t{box.front + z} * lockedSlice + std::size_t{box.top + y} * lockedRow +
                                std::size_t{box.left} * BytesPerPixel(),
                            source + std::size_t{z} * slicePitch + std::size_t{y} * rowPitch, rowBytes);
        copied = true;
    }
    // Runs after a refused partial box too, since the lock has succeeded and the buffer must not
    // stay mapped.
    UnlockImage(level, face);
    return copied;
}

template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::UploadImage(std::uint32_t level, std::uint32_t face, const void* data,
                                                  DAL_FormatWord format, std::uint32_t pitch)
{
    DAL_Box whole;
    whole.right = LevelWidth(level);
    whole.bottom = LevelHeight(level);
    return UploadImageRect(level, face, data, format, pitch, whole);
}

// Two ways in: textures with an unpack buffer go through it, so the buffer stays a mirror of the
// image, and the others are written by GL straight from data. They differ in what they accept: the
// buffer takes any row pitch but only the texture's own format, the direct way takes other formats
// but only packed rows.
template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::UploadImageRect(std::uint32_t level, std::uint32_t face, const void* data,
                                                      DAL_FormatWord format, std::uint32_t pitch,
                                                      const DAL_Box& rectangle)
{
    if (!CanUpload() || data == nullptr || level >= mipCount_ || face >= FaceCount())
        return false;
    const std::uint32_t w = LevelWidth(level);
    const std::uint32_t h = LevelHeight(level);
    // Right and bottom are exclusive. Testing them against the edges and each other keeps the
    // subtractions below from wrapping; an empty rectangle is refused.
    if (rectangle.left >= w || rectangle.right > w || rectangle.top >= h || rectangle.bottom > h ||
        rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top)
        return false;
    const std::uint32_t width = rectangle.right - rectangle.left;
    const std::uint32_t height = rectangle.bottom - rectangle.top;
    if (unpackBuffer_ != 0)
    {
        // Depth is forced to one slice, whatever the rectangle carries, so the copy runs once and
        // the test for a whole level can hold.
        DAL_Box box = rectangle;
        box.front = 0;
        box.back = 1;
        return format == format_ && CopyThroughUnpackBuffer(level, face, data, pitch, 0, box);
    }
    DAL_GLSL_DeviceWorkScope work(device_);
    if (!work.HasContext())
        return false;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    DAL_GLSL_StateGeneration::Raise();
    DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format);
    const std::uint32_t sourcePixel = PixelBytes(format);
    // No row length is set for GL, so rows must be packed: 10 RGBA8 texels need a pitch of exactly
    // 40. Compressed data is described by its size alone and its pitch is ignored.
    if (!DAL_GLSL_IsCompressedFormat(format) && pitch != sourcePixel * width)
        return false;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(Target(), texture_.load(std::memory_order_acquire));
    const auto x = static_cast<GLint>(rectangle.left);
    const auto y = static_cast<GLint>(rectangle.top);
    const auto mip = static_cast<GLint>(level);
    if (DAL_GLSL_IsCompressedFormat(format))
        glCompressedTexSubImage2D(ImageTarget(face), mip, x, y, static_cast<GLsizei>(width),
                                  static_cast<GLsizei>(height), triple.internalFormat,
                                  static_cast<GLsizei>(DAL_GLSL_CompressedSize(width, height, triple.internalFormat)),
                                  data);
    else
    {
        DAL_GLSL_ApplyAlphaAsRed(triple.internalFormat, triple.format);
        glPixelStorei(GL_UNPACK_ALIGNMENT, UnpackAlignment(sourcePixel));
        glTexSubImage2D(ImageTarget(face), mip, x, y, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                        DAL_GLSL_TransferFormat(triple.internalFormat, triple.format), triple.type, data);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    const bool uploaded = DAL_GLSL_TakeError() == GL_NO_ERROR;
    glBindTexture(Target(), 0);
    DAL_GLSL_ClearErrors();
    return uploaded;
}

template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::UploadImageBox(std::uint32_t level, const void* data, DAL_FormatWord format,
                                                     std::uint32_t rowPitch, std::uint32_t slicePitch,
                                                     const DAL_Box& box)
{
    if (!CanUpload() || data == nullptr || level >= mipCount_)
        return false;
    const std::uint32_t w = LevelWidth(level);
    const std::uint32_t h = LevelHeight(level);
    const std::uint32_t d = LevelDepth(level);
    if (box.left >= w || box.right > w || box.top >= h || box.bottom > h || box.front >= d || box.back > d ||
        box.right <= box.left || box.bottom <= box.top || box.back <= box.front)
        return false;
    const std::uint32_t width = box.right - box.left;
    const std::uint32_t height = box.bottom - box.top;
    const std::uint32_t depth = box.back - box.front;
    if (unpackBuffer_ != 0)
        return format == format_ && CopyThroughUnpackBuffer(level, 0, data, rowPitch, slicePitch, box);
    DAL_GLSL_DeviceWorkScope work(device_);
    if (!work.HasContext())
        return false;
    DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format);
    const std::uint32_t sourcePixel = PixelBytes(format);
    const bool compressed = DAL_GLSL_IsCompressedFormat(format);
    // Slices must follow each other without gaps as well: an 8 by 4 RGBA8 box needs a row pitch of
    // 32 and a slice pitch of 128.
    if (!compressed && (rowPitch != sourcePixel * width || slicePitch != rowPitch * height))
        return false;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    DAL_GLSL_StateGeneration::Raise();
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(Target(), texture_.load(std::memory_order_acquire));
    const auto x = static_cast<GLint>(box.left);
    const auto y = static_cast<GLint>(box.top);
    const auto z = static_cast<GLint>(box.front);
    const auto mip = static_cast<GLint>(level);
    if (compressed)
        glCompressedTexSubImage3D(Target(), mip, x, y, z, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                                  static_cast<GLsizei>(depth), triple.internalFormat,
                                  static_cast<GLsizei>(DAL_GLSL_CompressedVolumeSize(width, height, depth,
                                                                                     triple.internalFormat)),
                                  data);
    else
    {
        DAL_GLSL_ApplyAlphaAsRed(triple.internalFormat, triple.format);
        glPixelStorei(GL_UNPACK_ALIGNMENT, UnpackAlignment(sourcePixel));
        glTexSubImage3D(Target(), mip, x, y, z, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                        static_cast<GLsizei>(depth),
                        DAL_GLSL_TransferFormat(triple.internalFormat, triple.format), triple.type, data);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    const bool uploaded = DAL_GLSL_TakeError() == GL_NO_ERROR;
    glBindTexture(Target(), 0);
    DAL_GLSL_ClearErrors();
    return uploaded;
}

template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::FillImage(std::uint32_t level, std::uint8_t value)
{
    if (!CanUpload() || level >= mipCount_)
        return false;
    if (unpackBuffer_ != 0)
    {
        std::uint32_t rowPitch = 0;
        auto* target = static_cast<std::uint8_t*>(
            LockImage(kDAL_LockWrite | kDAL_LockDiscard, level, 0, &rowPitch, nullptr));
        if (target != nullptr)
            std::memset(target, value, std::size_t{rowPitch} * LevelHeight(level));
        UnlockImage(level, 0);
        return true;
    }
    const std::uint32_t rowBytes = BytesPerPixel() * LevelWidth(level);
    if (rowBytes == 0)
        return false;
    std::vector<std::uint8_t> block(std::size_t{rowBytes} * LevelHeight(level), value);
    return UploadImage(level, 0, block.data(), format_, rowBytes);
}

// ---- reading, copying and saving ----

template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::ReadImage(void* destination, std::uint32_t level, std::uint32_t face)
{
    // Takes no device work scope of its own: the context must be current already. Destination must
    // hold LevelBytes(level), which for a volume is all its slices.
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    DAL_GLSL_StateGeneration::Raise();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(Target(), GetGLTexture());
    const bool sized = ReadBoundImage(destination, level, face);
    const bool read = DAL_GLSL_TakeError() == GL_NO_ERROR && sized;
    glBindTexture(Target(), 0);
    DAL_GLSL_ClearErrors();
    return read;
}

// Rows tightly packed; compressed levels as stored, as a DDS file keeps them,
// and only when GL holds exactly the size the caller was told.
template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::ReadBoundImage(void* destination, std::uint32_t level, std::uint32_t face) const
{
    // Destination is an address, or an offset when the caller has bound a pack buffer;
    // CopyImagesFrom uses it that way. The texture must be bound.
    const auto mip = static_cast<GLint>(level);
    if (IsCompressed())
    {
        GLint stored = 0;
        glGetTexLevelParameteriv(ImageTarget(face), mip, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &stored);
        if (static_cast<std::uint64_t>(stored) != LevelBytes(level))
            return false;
        glGetCompressedTexImage(ImageTarget(face), mip, destination);
        return true;
    }
    DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format_);
    DAL_GLSL_ApplyAlphaAsRed(triple.internalFormat, triple.format);
    // Alignment 1 keeps rows together: five 3-byte texels give 15 bytes, where the usual 4 would
    // pad to 16 and write past a buffer sized for packed rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(ImageTarget(face), mip, DAL_GLSL_TransferFormat(triple.internalFormat, triple.format), triple.type,
                  destination);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return true;
}

template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::ReadLevelChecked(void* destination, std::uint32_t level, std::uint32_t face,
                                                       std::uint32_t rowPitch)
{
    if (destination == nullptr || IsNamed() || !HasStorage() || level >= mipCount_ || face >= FaceCount())
        return false;
    const std::uint32_t rowBytes = BytesPerPixel() * LevelWidth(level);
    if (rowPitch != 0 && rowPitch != rowBytes)
        return false;
    return ReadImage(destination, level, face);
}

// Each image goes through a pixel buffer: this texture's unpack buffer, which
// so mirrors the copy for later locks, or a passing one.
template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::CopyImagesFrom(DAL_GLSL_TextureBase& source)
{
    // Both sides must match in format, levels and size, as no image is scaled or converted. The
    // source may be a named texture, this one not. The caller must have a context current.
    if (&source == this || IsNamed() || !HasStorage() || !source.IsReady() || !source.HasStorage() ||
        source.format_ != format_ || source.mipCount_ != mipCount_ || source.width_ != width_ ||
        source.height_ != height_ || source.depth_ != depth_)
        return false;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    DAL_GLSL_StateGeneration::Raise();
    GLuint buffer = unpackBuffer_;
    if (buffer == 0)
    {
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        // Level 0 is the largest image, so a buffer of its size serves each level and face in turn
        // at offset 0.
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(LevelBytes(0)), nullptr, GL_STREAM_COPY);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    bool copied = DAL_GLSL_TakeError() == GL_NO_ERROR;
    glActiveTexture(GL_TEXTURE0);
    for (std::uint32_t level = 0; level < mipCount_ && copied; ++level)
    {
        for (std::uint32_t face = 0; face < FaceCount() && copied; ++face)
        {
            auto* offset = reinterpret_cast<void*>(
                static_cast<std::uintptr_t>(buffer == unpackBuffer_ ? RegionOffset(level, face) : 0));
            glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
            glBindTexture(Target(), source.texture_.load(std::memory_order_acquire));
            // The source shares this texture's format: its images read alike.
            copied = ReadBoundImage(offset, level, face);
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            copied = DAL_GLSL_TakeError() == GL_NO_ERROR && copied;
            // Stops before the upload, so a failed read does not send stale buffer contents into
            // this texture; images copied earlier stay.
            if (!copied)
                break;
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
            glBindTexture(Target(), texture_.load(std::memory_order_acquire));
            copied = SpecifyImage(ImageTarget(face), level, offset);
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        }
    }
    glBindTexture(Target(), 0);
    if (buffer != unpackBuffer_)
        glDeleteBuffers(1, &buffer);
    DAL_GLSL_ClearErrors();
    return copied;
}

// Writes a DDS file of a texture made from a description, with all levels or the top one. The
// images are gathered in one block first, so the file is only written once every read has
// succeeded.
template <typename Interface>
bool DAL_GLSL_TextureBase<Interface>::Save(const char* path, bool allLevels)
{
    if (path == nullptr || IsNamed() || !HasStorage())
        return false;
    String normalized(path);
    Path::Normalize(normalized);
    if (!Path::ExtensionEquals(normalized, String("dds")))
        return false;
    const std::uint32_t levels = allLevels ? mipCount_ : 1;
    const std::uint64_t size = FaceCount() * DAL_GLSL_TextureSize(width_, height_, depth_, levels, format_);
    // SaveDds is given the size as 32 bits, so larger textures are refused instead of cut short.
    if (size == 0 || size > std::numeric_limits<std::uint32_t>::max())
        return false;
    auto* block = static_cast<std::uint8_t*>(MemoryManager::Alloc(size));
    if (block == nullptr)
        return false;
    bool read = true;
    {
        // The scope ends before the file is written, so device work is not held open during disk
        // work.
        DAL_GLSL_DeviceWorkScope work(device_);
        read = work.HasContext();
        std::uint64_t offset = 0;
        // DDS keeps a cube face with all its levels before the next face, so faces are the outer
        // loop.
        for (std::uint32_t face = 0; face < FaceCount() && read; ++face)
            for (std::uint32_t level = 0; level < levels && read; ++level)
            {
                read = ReadImage(block + offset, level, face);
                offset += LevelBytes(level);
            }
    }
    const std::uint32_t kind = this->GetKind();
    const bool saved = read && SaveDds(normalized.CStr(), block, static_cast<std::uint32_t>(size), format_, width_,
                                       height_, kind == DAL_KIND_TEXTURE3D ? depth_ : 0, levels, kind);
    MemoryManager::Free(block);
    return saved;
}

// The method bodies live in this file, so an interface missing from these lines would fail to
// link.
template class DAL_GLSL_TextureBase<DAL_Texture1D>;
template class DAL_GLSL_TextureBase<DAL_Texture2D>;
template class DAL_GLSL_TextureBase<DAL_Texture3D>;
template class DAL_GLSL_TextureBase<DAL_TextureCUBE>;

#pragma once

#include "core/String.h"
#include "dal/DAL_TextureJob.h"
#include "dal/DAL_Types.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"
#include "dal/Device_OpenGL/DAL_GLSL_SampledTexture.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureName.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureDescription.h"

#include <GL/glew.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

class DAL_GLSL_Device;

// What the four GL texture kinds share: GL storage made from a description
// or loaded by name (in the background, with a white placeholder when the
// file gives nothing), the unpack buffer behind Lock and Unlock, uploads,
// read-back, saving, eviction and reloading, and the texture memory count.
// Images are addressed by face (cube maps) and level.
//
// A named texture's last Release hands it to its device's cache instead of
// deleting it. Every derived destructor calls FinishLoads first, because a
// running load calls back into the derived class.
template <typename Interface>
class DAL_GLSL_TextureBase : public DAL_TextureJob<Interface>,
                             public DAL_GLSL_SampledTexture,
                             public DAL_GLSL_TextureName
{
public:
    using Description = DAL_GLSL_TextureDescription;

    const char* GetName() const override { return name_.CStr(); }
    std::uint64_t GetNameHash() const override { return nameKey_; }
    bool IsDynamic() const override { return dynamic_; }
    bool IsStaging() const override { return staging_; }
    bool IsRendertarget() const override { return renderTarget_; }
    bool IsFormatFlag17Set() const override { return (GetFormat() & kDAL_FormatFlag17) != 0; }
    bool HasAutoMipmaps() const override { return autoMipmaps_; }
    DAL_FormatWord GetFormat() const override { return IsReady() ? format_ : 0; }
    std::int32_t GetMipCount() const override { return IsReady() ? static_cast<std::int32_t>(mipCount_) : -1; }
    bool IsReady() const override { return ready_.load(std::memory_order_acquire); }
    std::uint32_t GetWidth() const override { return IsReady() ? width_ : 0; }
    DAL_GLSL_SamplerTarget GetSamplerTarget() override;

    // Reads the named file and makes the GL storage, or the placeholder.
    void LoadNow() override;
    void LoadAsync() { this->Schedule(1); }
    // The texture to bind, 0 while it is not ready; stamps its use and
    // queues the reload of an evicted texture.
    GLuint GetGLTexture() override;
    void RequestLoad();
    // Gives a named texture's GL storage back; it reloads on next use.
    void Evict();
    // Deletes a named texture's storage and loads the file again at once.
    std::uint32_t Reload();
    // Writes the texture (all levels or the first) as a ".dds" file.
    bool Save(const char* path, bool allLevels);
    // Every image of a texture of this kind with the same format, size and
    // level count, read from the source's GL storage as the GPU last left
    // it. A named texture takes no copies. Needs a current context.
    bool CopyImagesFrom(DAL_GLSL_TextureBase& source);

    bool IsNamed() const override { return nameKey_ != 0; }
    bool HasStorage() const { return texture_.load(std::memory_order_acquire) != 0; }
    std::uint32_t GetLastUseTime() const { return lastUseTime_.load(std::memory_order_acquire); }
    bool IsLoading() const { return loading_.load(std::memory_order_acquire); }

protected:
    explicit DAL_GLSL_TextureBase(DAL_GLSL_Device& device);
    DAL_GLSL_TextureBase(DAL_GLSL_Device& device, const char* name, std::uint64_t key, bool mipmaps);
    ~DAL_GLSL_TextureBase() override;

    // GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or GL_TEXTURE_3D.
    virtual GLenum Target() const = 0;
    virtual std::uint32_t FaceCount() const { return 1; }
    // The kind's loader for the file's bytes, by the normalised name's
    // extension; a texture without name when the kind takes no such file.
    virtual DAL_GLSL_LoadedTexture LoadFile(const String& name, const std::uint8_t* data, std::size_t size) = 0;
    virtual void PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const = 0;

    // Makes GL storage from a description; leaves none when the format or
    // a level is refused. The device drops a texture without storage.
    void CreateStorage(const Description& description);
    // Waits for a queued or running load; first thing of every destructor.
    void FinishLoads();
    void DeleteStorage();

    // The image of a face at a level on GL; faces only for cube maps.
    GLenum ImageTarget(std::uint32_t face) const;
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;
    std::uint32_t LevelDepth(std::uint32_t level) const;
    bool IsCompressed() const { return DAL_GLSL_IsCompressedFormat(format_); }
    std::uint32_t BytesPerPixel() const;
    // Bytes of one face of a level.
    std::uint64_t LevelBytes(std::uint32_t level) const;
    bool CanUpload() const { return !IsNamed() && HasStorage(); }

    void* LockImage(std::uint32_t flags, std::uint32_t level, std::uint32_t face, std::uint32_t* rowPitch,
                    std::uint32_t* slicePitch);
    void UnlockImage(std::uint32_t level, std::uint32_t face);
    // A whole face level from client memory, rows pitch bytes apart.
    bool UploadImage(std::uint32_t level, std::uint32_t face, const void* data, DAL_FormatWord format,
                     std::uint32_t pitch);
    bool UploadImageRect(std::uint32_t level, std::uint32_t face, const void* data, DAL_FormatWord format,
                         std::uint32_t pitch, const DAL_Box& rectangle);
    // A box of a volume level, slices slicePitch bytes apart.
    bool UploadImageBox(std::uint32_t level, const void* data, DAL_FormatWord format, std::uint32_t rowPitch,
                        std::uint32_t slicePitch, const DAL_Box& box);
    bool FillImage(std::uint32_t level, std::uint8_t value);
    // A whole face level into tightly packed rows (compressed levels as
    // stored); false on a GL error. Needs a current context.
    bool ReadImage(void* destination, std::uint32_t level, std::uint32_t face);
    // The bound texture's image of a face level, in this texture's format,
    // into destination: client memory or an offset into the bound pack buffer.
    bool ReadBoundImage(void* destination, std::uint32_t level, std::uint32_t face) const;
    bool ReadLevelChecked(void* destination, std::uint32_t level, std::uint32_t face, std::uint32_t rowPitch);

    DAL_GLSL_Device& device_;
    String name_;
    std::uint64_t nameKey_ = 0;
    DAL_FormatWord format_ = 0;
    std::uint32_t mipCount_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t depth_ = 1;
    std::uint32_t multisample_ = 0;
    bool dynamic_ = false;
    bool staging_ = false;
    bool renderTarget_ = false;
    bool autoMipmaps_ = false;

private:
    std::uint32_t LastPresentTime() const override;
    bool SpecifyImage(GLenum imageTarget, std::uint32_t level, const void* data);
    void SetAlphaSwizzle();
    bool CreateUnpackBuffer(GLenum usage);
    void MakePlaceholder();
    bool CopyThroughUnpackBuffer(std::uint32_t level, std::uint32_t face, const void* data, std::uint32_t rowPitch,
                                 std::uint32_t slicePitch, const DAL_Box& box);
    void TakeLoaded(const DAL_GLSL_LoadedTexture& loaded);
    std::uint64_t StorageBytes() const;
    std::uint32_t RegionOffset(std::uint32_t level, std::uint32_t face) const;

    std::atomic<GLuint> texture_{0};
    GLuint unpackBuffer_ = 0;
    std::uint32_t unpackSize_ = 0;
    std::uint32_t regionSize_ = 0;
    // Bytes counted for the storage now held, taken off when it goes.
    std::uint64_t countedBytes_ = 0;
    std::uint32_t lastSamplerKey_ = kDAL_GLSL_NoSamplerKey;
    std::atomic<bool> ready_{false};
    std::atomic<bool> loading_{false};
    std::atomic<std::uint32_t> lastUseTime_{0};
};

#pragma once

#include "CSRefBase.h"
#include "GlHeaders.h"
#include "SamplerParameters.h"
#include "TextureLevel.h"
#include "platform/D3D9Types.h"

#include <cstdint>

namespace d3d9 {
class Direct3DBaseTexture9;
class Direct3DSurface9;
}  // namespace d3d9

namespace vitrel {

class FramebufferSource;
struct ReadRequest;

// Storage of one texture kind with faces of up to 16 levels: images are
// collected in system memory until the texture is first needed on the
// device, then uploaded into a Direct3D 9 texture and freed.
class CSTextureStorage : public CSRefBase {
 public:
  static constexpr uint32_t kMaxLevels = 16;
  // Requested usage bits.
  static constexpr uint32_t kRenderTargetWanted = 0x1;
  static constexpr uint32_t kDynamicWanted = 0x200;

  ~CSTextureStorage() override;

  // Makes the level chain fit an image of width x height at level: a level
  // that fits the current chain joins it; another base size or layout
  // starts a new chain. 0, GL_INVALID_VALUE or GL_INVALID_OPERATION.
  GLenum Define(GLint level, GLsizei width, GLsizei height, GLenum format, GLenum internalFormat,
                GLenum type, bool dynamic);
  // The error Define would give, with nothing changed.
  GLenum CheckDefine(GLint level, GLsizei width, GLsizei height, GLenum format,
                     GLenum internalFormat, GLenum type) const;
  // Back to "not defined": texture, level data and description all go.
  void Reset();
  // Creates and fills the Direct3D 9 texture unless it exists.
  void Realise();
  // Realises the texture and sets it and its sampling on a stage.
  void BindToSampler(uint32_t stage, const SamplerParameters& parameters);

  // The level record, or null outside the faces or the 16 records.
  TextureLevel* Level(uint32_t face, uint32_t level);
  // Image operations report writes; one above level 0 enables mipmapping.
  void NoteLevelWritten(uint32_t level);
  // Requested usage bits take effect when the Direct3D 9 texture is next
  // created.
  void ChangeRequestedUsage(uint32_t set, uint32_t clear) {
    requestedUsage_ = (requestedUsage_ & ~clear) | set;
  }

  // Level images from client memory (face 0 for 2D storages). Each
  // answers 0 or the GL error; a refused call leaves the level alone.
  GLenum TexImage(uint32_t face, GLint level, GLsizei width, GLsizei height, const void* pixels,
                  GLint unpackAlignment);
  // The checks of TexSubImage, with nothing changed.
  GLenum CheckTexSubImage(uint32_t face, GLint level, GLint x, GLint y, GLsizei width,
                          GLsizei height, GLenum format, GLenum type) const;
  GLenum TexSubImage(uint32_t face, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* pixels, GLint unpackAlignment);
  GLenum CompressedTexImage(uint32_t face, GLint level, GLsizei width, GLsizei height,
                            GLsizei imageSize, const void* data);
  GLenum CheckCompressedTexSubImage(uint32_t face, GLint level, GLint x, GLint y, GLsizei width,
                                    GLsizei height, GLenum format, GLsizei imageSize) const;
  GLenum CompressedTexSubImage(uint32_t face, GLint level, GLint x, GLint y, GLsizei width,
                               GLsizei height, GLenum format, GLsizei imageSize,
                               const void* data);

  // Level images from the framebuffer (Define first for CopyTexImage): the
  // level's rectangle at (xOffset, yOffset) takes the source's pixels from
  // (x, y), the copied size clipped to the source surface. Depth layouts
  // copy from the depth surface. 0 or the GL error.
  GLenum CopyTexImage(const FramebufferSource& source, uint32_t face, GLint level, GLint x,
                      GLint y, GLsizei width, GLsizei height);
  GLenum CopyTexSubImage(const FramebufferSource& source, uint32_t face, GLint level,
                         GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                         GLsizei height);
  // Reads a rectangle of a level into client memory; a rectangle reaching
  // past the level is clipped to it. 0 or the GL error.
  GLenum ReadPixels(const ReadRequest& request, uint32_t face, GLint level);

  // Whether OpenGL ES lets mipmaps be made: a base level, not compressed
  // nor depth, given for every face (GL_IMG_texture_npot lifts the
  // power-of-two rule).
  bool CanGenerateMipmap() const;
  // Box-filters every level from the one above, for every face; images
  // already on the device are read back to filter and uploaded again.
  // False for DXT layouts and when a read-back fails.
  bool GenerateMipmap();

  bool IsDefined() const { return textureLayout_ != d3d9::D3DFMT_UNKNOWN; }
  // The internal format the chain was defined with (a base format, or a
  // compressed one).
  GLenum BaseFormat() const { return baseFormat_; }
  // A level of a face was given an image (null pixels included), not
  // merely described by the chain.
  bool IsLevelSpecified(uint32_t face, uint32_t level) const {
    return face < faces_ && level < kMaxLevels && (specifiedLevels_[face] >> level & 1u) != 0;
  }
  uint32_t BaseWidth() const { return baseWidth_; }
  uint32_t BaseHeight() const { return baseHeight_; }
  uint32_t LevelCount() const { return levelCount_; }
  const ChannelBitCounts& Bits() const { return bits_; }
  PixelLayout TextureLayout() const { return textureLayout_; }
  PixelLayout ClientLayout() const { return clientLayout_; }
  uint32_t RequestedUsage() const { return requestedUsage_; }
  uint32_t CreationUsage() const { return creationUsage_; }
  bool SingleLevel() const { return singleLevel_; }
  bool HasMipmaps() const { return hasMipmaps_; }
  bool Lockable() const { return lockable_; }
  d3d9::Direct3DBaseTexture9* D3DTexture() const { return texture_; }

 protected:
  CSTextureStorage(Device* device, uint32_t faces);

  // The surface of a level for rendering into, with a reference for the
  // caller, turning the texture into a render target first; its images
  // survive the change.
  d3d9::Direct3DSurface9* RenderSurface(GLint level, uint32_t face);

  virtual uint32_t MaximumSize() const = 0;
  // Logs and answers false when the texture cannot be made at all.
  virtual bool CanCreate() const = 0;
  virtual d3d9::HRESULT CreateD3DTexture(uint32_t levels, uint32_t usage, d3d9::D3DPOOL pool,
                                         d3d9::Direct3DBaseTexture9** texture) = 0;
  virtual d3d9::HRESULT LockLevel(d3d9::Direct3DBaseTexture9* texture, uint32_t face,
                                  uint32_t level, d3d9::D3DLOCKED_RECT* locked,
                                  uint32_t flags) = 0;
  virtual void UnlockLevel(d3d9::Direct3DBaseTexture9* texture, uint32_t face,
                           uint32_t level) = 0;
  virtual d3d9::HRESULT TakeSurface(uint32_t face, uint32_t level,
                                    d3d9::Direct3DSurface9** surface) = 0;
  // Creation usages whose surfaces can be handed out for rendering.
  virtual uint32_t RenderingUsages() const = 0;

 private:
  struct DefinePlan {
    GLenum error = 0;
    uint32_t baseWidth = 0;
    uint32_t baseHeight = 0;
    uint32_t levelCount = 0;
    PixelLayout textureLayout = d3d9::D3DFMT_UNKNOWN;
    PixelLayout clientLayout = d3d9::D3DFMT_UNKNOWN;
  };
  DefinePlan PlanDefine(GLint level, GLsizei width, GLsizei height, GLenum format,
                        GLenum internalFormat, GLenum type) const;
  bool AnyLevelData() const;
  // The level exists and has exactly this size.
  GLenum CheckWholeLevel(uint32_t face, GLint level, GLsizei width, GLsizei height) const;
  // A level given an image, and a rectangle inside it.
  GLenum CheckRectangle(uint32_t face, GLint level, GLint x, GLint y, GLsizei width,
                        GLsizei height) const;
  void NoteLevelSpecified(uint32_t face, GLint level) {
    specifiedLevels_[face] |= 1u << uint32_t(level);
  }
  // Where a rectangle of the level is written: the locked Direct3D 9 level
  // or the level record. Answers the GL error of a failed lock.
  struct LevelTarget {
    uint8_t* bits = nullptr;
    size_t pitch = 0;
    bool locked = false;
  };
  GLenum OpenLevel(uint32_t face, GLint level, bool wholeLevel, LevelTarget* target);
  void CloseLevel(uint32_t face, GLint level, const LevelTarget& target);
  GLenum WritePixels(uint32_t face, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                     PixelLayout clientLayout, const void* pixels, GLint unpackAlignment);
  GLenum WriteBlocks(uint32_t face, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                     const void* data);
  // The texture is a render target of the surface's format: the copy
  // goes from surface to surface on the device.
  bool CanCopyOnDevice(d3d9::D3DFORMAT surfaceFormat) const;
  GLenum CopyOnDevice(d3d9::Direct3DSurface9& surface, uint32_t face, GLint level,
                      const d3d9::RECT& from, GLint xOffset, GLint yOffset);
  GLenum CopyThroughMemory(const FramebufferSource& source, d3d9::Direct3DSurface9& surface,
                           uint32_t face, GLint level, const d3d9::RECT& from, GLint xOffset,
                           GLint yOffset);
  void FreeAllLevelData();
  // Copies or default-fills the first levels of every face into texture.
  void Upload(d3d9::Direct3DBaseTexture9* texture, uint32_t levels, bool logFailures);
  // Render targets cannot be locked: their images go through a
  // system-memory texture.
  void UploadThroughStaging(uint32_t levels);
  void ReadBackLevels();
  // Every face's level 0 from the device into its record, a render
  // target's too; false (logged) when one cannot be read.
  bool ReadBackBaseLevels();

  uint32_t faces_;
  d3d9::Direct3DBaseTexture9* texture_ = nullptr;
  uint32_t baseWidth_ = 0;
  uint32_t baseHeight_ = 0;
  uint32_t levelCount_ = 0;
  ChannelBitCounts bits_;
  PixelLayout textureLayout_ = d3d9::D3DFMT_UNKNOWN;
  PixelLayout clientLayout_ = d3d9::D3DFMT_UNKNOWN;
  GLenum baseFormat_ = 0;
  uint32_t specifiedLevels_[6] = {};
  uint32_t requestedUsage_ = 0;
  uint32_t creationUsage_ = 0;
  bool singleLevel_ = false;
  bool hasMipmaps_ = false;
  bool lockable_ = false;
  TextureLevel levels_[6][kMaxLevels];
};

}  // namespace vitrel

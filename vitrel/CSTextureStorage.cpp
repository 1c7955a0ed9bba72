/*
 * Holds a texture's images as records in system memory and moves them into a Direct3D 9 texture
 * once one is needed. Define shapes the level chain; Realise, called by BindToSampler and
 * RenderSurface, creates the texture, uploads the records and frees them. After that the images
 * live in texture_, so a change to a render target or a mipmap build reads them back first.
 * Requested usage is only a wish for the next creation, while creationUsage_, singleLevel_ and
 * lockable_ describe the last one and decide how the levels can be reached.
 */
#include "CSTextureStorage.h"

#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "MipmapFilter.h"
#include "SharedArithmetic.h"
#include "SurfaceReadLock.h"
#include "platform/Direct3DBaseTexture9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kCSTextureStorageUnit = "Textures";

// Zero passes as well, but Realise asks only about a defined chain, whose sizes Define keeps above
// zero.
bool IsPowerOfTwo(uint32_t value) { return (value & (value - 1)) == 0; }

// Sizes halve, round down and stop at 1: a base of 5 x 1 gives 2 x 1 at level 1.
uint32_t LevelSize(uint32_t base, uint32_t level) { return std::max(base >> level, 1u); }

// Rows of a level image, packed in the record and at the pitch in a lock.
struct LevelRows {
  uint32_t count;
  size_t packedBytes;
  size_t copiedBytes;
};

// Copies take the smaller of packed row and pitch, so a short pitch cannot make a row run into the
// next. The pitch must be positive: a negative one turns huge as size_t and lifts that limit.
LevelRows RowsOf(const TextureLevel& level, int32_t pitch) {
  const size_t packed = size_t(RowBytes(level.layout, level.width));
  return {RowCount(level.layout, level.height), packed, std::min(packed, size_t(pitch))};
}

// Fills a level record from an image of rows at pitch.
void CopyRowsIn(TextureLevel* level, const uint8_t* source, size_t pitch) {
  const LevelRows rows = RowsOf(*level, int32_t(pitch));
  for (uint32_t row = 0; row < rows.count; ++row) {
    std::memcpy(level->data + row * rows.packedBytes, source + size_t(row) * pitch,
                rows.copiedBytes);
  }
}

}  // namespace

CSTextureStorage::CSTextureStorage(Device* device, uint32_t faces)
    : CSRefBase(device, 0, kInternalObject), faces_(faces) {}

CSTextureStorage::~CSTextureStorage() { Reset(); }

// A record past the current chain but within the 16 is still returned, so a non-null answer does
// not mean that the level is in use.
TextureLevel* CSTextureStorage::Level(uint32_t face, uint32_t level) {
  return face < faces_ && level < kMaxLevels ? &levels_[face][level] : nullptr;
}

void CSTextureStorage::NoteLevelWritten(uint32_t level) {
  if (level > 0) {
    hasMipmaps_ = true;
  }
}

CSTextureStorage::DefinePlan CSTextureStorage::PlanDefine(GLint level, GLsizei width,
                                                          GLsizei height, GLenum format,
                                                          GLenum internalFormat,
                                                          GLenum type) const {
  DefinePlan plan;
  if (level < 0 || uint32_t(level) >= kMaxLevels || width < 0 || height < 0) {
    plan.error = GL_INVALID_VALUE;
    return plan;
  }
  // Without a chain to fit, the base size is worked out from the level: 8 x 8 at level 2 means a
  // base of 32 x 32.
  const uint32_t shift = uint32_t(level);
  // Wide enough that no shift of a valid size can overflow.
  uint64_t baseWidth = uint64_t(width) << shift;
  uint64_t baseHeight = uint64_t(height) << shift;
  // Halving loses odd sizes, so shifting back is not enough: with a base of 5 x 5, level 1 is 2 x
  // 2 and would shift back to 4 x 4. Keeping the current base here stops Define from throwing the
  // chain away.
  if (IsDefined() && shift != 0 && uint32_t(width) == LevelSize(baseWidth_, shift) &&
      uint32_t(height) == LevelSize(baseHeight_, shift)) {
    baseWidth = baseWidth_;
    baseHeight = baseHeight_;
  }
  const uint64_t maximum = MaximumSize();
  // The limit applies to the base, not to the level given: with a maximum of 4096, an image 2048
  // wide at level 2 means 8192 and is refused.
  if (baseWidth > maximum || baseHeight > maximum) {
    plan.error = GL_INVALID_VALUE;
    return plan;
  }
  plan.levelCount = MipLevelCount(uint32_t(std::max(baseWidth, baseHeight)));
  // A level outside the chain has no record described for it.
  if (shift >= plan.levelCount) {
    plan.error = GL_INVALID_VALUE;
    return plan;
  }
  // Every check runs before anything changes, so that a refused image
  // leaves the current chain alone.
  plan.textureLayout = TextureFormatFor(format, internalFormat, type);
  plan.clientLayout = ClientFormatFor(format, internalFormat, type);
  if (plan.textureLayout == D3DFMT_UNKNOWN || plan.clientLayout == D3DFMT_UNKNOWN) {
    plan.error = GL_INVALID_OPERATION;
    return plan;
  }
  plan.baseWidth = uint32_t(baseWidth);
  plan.baseHeight = uint32_t(baseHeight);
  return plan;
}

GLenum CSTextureStorage::CheckDefine(GLint level, GLsizei width, GLsizei height, GLenum format,
                                     GLenum internalFormat, GLenum type) const {
  // Shares PlanDefine with Define, so both give the same answer for the same state.
  return PlanDefine(level, width, height, format, internalFormat, type).error;
}

GLenum CSTextureStorage::Define(GLint level, GLsizei width, GLsizei height, GLenum format,
                                GLenum internalFormat, GLenum type, bool dynamic) {
  const DefinePlan plan = PlanDefine(level, width, height, format, internalFormat, type);
  if (plan.error != 0) {
    return plan.error;
  }
  // An undefined storage always differs here, since a plan without error never has D3DFMT_UNKNOWN.
  // The reset must come before the usage and format are stored, because it clears both.
  if (plan.baseWidth != baseWidth_ || plan.baseHeight != baseHeight_ ||
      plan.textureLayout != textureLayout_ || plan.clientLayout != clientLayout_) {
    Reset();
  }
  requestedUsage_ = dynamic ? kDynamicWanted : 0;
  baseFormat_ = internalFormat;
  // Still defined means that the chain was kept: its records and any existing texture stay, and
  // the new usage waits for the next creation.
  if (IsDefined()) {
    return 0;
  }
  // An image of zero width or height leaves the storage undefined; this second reset also clears
  // the usage and format just stored.
  if (plan.baseWidth == 0 || plan.baseHeight == 0) {
    Reset();
    return 0;
  }
  clientLayout_ = plan.clientLayout;
  levelCount_ = plan.levelCount;
  textureLayout_ = plan.textureLayout;
  baseWidth_ = plan.baseWidth;
  baseHeight_ = plan.baseHeight;
  bits_ = ChannelBits(plan.clientLayout);
  for (uint32_t face = 0; face < faces_; ++face) {
    for (uint32_t index = 0; index < levelCount_; ++index) {
      DescribeLevel(LevelSize(baseWidth_, index), LevelSize(baseHeight_, index),
                    &levels_[face][index], textureLayout_);
    }
  }
  return 0;
}

void CSTextureStorage::Reset() {
  if (texture_ != nullptr) {
    texture_->Release();
    texture_ = nullptr;
  }
  for (uint32_t face = 0; face < faces_; ++face) {
    for (TextureLevel& level : levels_[face]) {
      level.Clear();
    }
  }
  baseWidth_ = 0;
  baseHeight_ = 0;
  levelCount_ = 0;
  bits_ = ChannelBitCounts{};
  textureLayout_ = D3DFMT_UNKNOWN;
  clientLayout_ = D3DFMT_UNKNOWN;
  baseFormat_ = 0;
  std::fill(std::begin(specifiedLevels_), std::end(specifiedLevels_), 0u);
  requestedUsage_ = 0;
  creationUsage_ = 0;
  singleLevel_ = false;
  hasMipmaps_ = false;
  lockable_ = false;
}

bool CSTextureStorage::AnyLevelData() const {
  for (uint32_t face = 0; face < faces_; ++face) {
    for (const TextureLevel& level : levels_[face]) {
      if (level.data != nullptr) {
        return true;
      }
    }
  }
  return false;
}

void CSTextureStorage::FreeAllLevelData() {
  for (uint32_t face = 0; face < faces_; ++face) {
    for (TextureLevel& level : levels_[face]) {
      level.FreeData();
    }
  }
}

void CSTextureStorage::Realise() {
  // An existing texture is left as it is, whatever usage has been requested since; to apply a new
  // request, texture_ must be released first, as RenderSurface does.
  if (texture_ != nullptr || !IsDefined() || Owner()->D3DDevice() == nullptr) {
    return;
  }
  creationUsage_ = 0;
  if (requestedUsage_ & kRenderTargetWanted) {
    creationUsage_ |= D3DUSAGE_RENDERTARGET;
  }
  if (requestedUsage_ & kDynamicWanted) {
    creationUsage_ |= D3DUSAGE_DYNAMIC;
  }
  // Direct3D 9 does not allow render-target or dynamic textures in the managed pool.
  D3DPOOL pool = creationUsage_ != 0 ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
  singleLevel_ = false;
  // Depth layouts override the requested usage altogether.
  if (IsDepthLayout(textureLayout_)) {
    creationUsage_ = D3DUSAGE_DEPTHSTENCIL;
    pool = D3DPOOL_DEFAULT;
    singleLevel_ = true;
  }
  if (!CanCreate()) {
    return;
  }
  // With conditional support, sizes that are not powers of two work only without mipmaps: 640 x
  // 480 gets one level, 512 x 256 the whole chain.
  if (Owner()->ConditionalNonPow2() &&
      (!IsPowerOfTwo(baseWidth_) || !IsPowerOfTwo(baseHeight_))) {
    singleLevel_ = true;
  }
  // A level count of 0 asks Direct3D for the full chain.
  if (!CheckD3DResult(CreateD3DTexture(singleLevel_ ? 1 : 0, creationUsage_, pool, &texture_),
                      __LINE__, kCSTextureStorageUnit)) {
    texture_ = nullptr;
    return;
  }
  // Managed and dynamic textures can be locked; a render target that is not dynamic and a depth
  // texture cannot.
  lockable_ = (creationUsage_ & D3DUSAGE_DYNAMIC) != 0 ||
              (creationUsage_ & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) == 0;

  const uint32_t levels = singleLevel_ ? 1 : std::min(levelCount_, texture_->GetLevelCount());
  if (creationUsage_ & D3DUSAGE_DEPTHSTENCIL) {
    // Depth images stay with the device: nothing to upload.
  } else if (!lockable_) {
    // A render target that was given no data skips the staging texture.
    if (AnyLevelData()) {
      UploadThroughStaging(levels);
    }
  } else {
    const bool logFailures = (creationUsage_ & D3DUSAGE_RENDERTARGET) == 0;
    Upload(texture_, levels, logFailures);
  }
  // From here the device has the only copy, so texture_ must not be dropped without a read-back if
  // the images are to survive.
  FreeAllLevelData();
}

void CSTextureStorage::Upload(Direct3DBaseTexture9* texture, uint32_t levels, bool logFailures) {
  // D3DLOCK_DISCARD is valid only on dynamic textures; staging and managed ones are locked without
  // it.
  const bool discardFirst = (texture->Usage() & D3DUSAGE_DYNAMIC) != 0;
  for (uint32_t face = 0; face < faces_; ++face) {
    for (uint32_t index = 0; index < levels; ++index) {
      const TextureLevel& level = levels_[face][index];
      D3DLOCKED_RECT locked;
      const uint32_t flags = discardFirst && index == 0 ? D3DLOCK_DISCARD : 0;
      if (d3d9::Failed(LockLevel(texture, face, index, &locked, flags)) || locked.Pitch <= 0) {
        if (logFailures) {
          SetFailureSite(kCSTextureStorageUnit, __LINE__);
          LogGLESError("Cannot upload texture data !");
        }
        // A level that cannot be locked is skipped, and the remaining ones still go up.
        continue;
      }
      const LevelRows rows = RowsOf(level, locked.Pitch);
      auto* destination = static_cast<uint8_t*>(locked.pBits);
      const uint32_t pattern = DefaultPattern(level.layout);
      for (uint32_t row = 0; row < rows.count; ++row) {
        uint8_t* out = destination + size_t(row) * size_t(locked.Pitch);
        // A level that is described but has no data gets the default pattern, so sampling it does
        // not show leftover memory.
        if (level.data != nullptr) {
          std::memcpy(out, level.data + row * rows.packedBytes, rows.copiedBytes);
        } else {
          FillWithPattern(out, rows.copiedBytes, pattern);
        }
      }
      UnlockLevel(texture, face, index);
    }
  }
}

void CSTextureStorage::UploadThroughStaging(uint32_t levels) {
  Direct3DBaseTexture9* staging = nullptr;
  // UpdateTexture needs a system-memory source and a default-pool destination. With usage 0 the
  // staging texture can be locked, so Upload fills it like any other.
  if (!CheckD3DResult(CreateD3DTexture(levels, 0, D3DPOOL_SYSTEMMEM, &staging), __LINE__,
                      kCSTextureStorageUnit)) {
    return;
  }
  Upload(staging, levels, true);
  CheckD3DResult(Owner()->D3DDevice()->UpdateTexture(staging, texture_), __LINE__, kCSTextureStorageUnit);
  staging->Release();
}

void CSTextureStorage::ReadBackLevels() {
  if (texture_ == nullptr) {
    return;
  }
  const uint32_t levels = std::min(levelCount_, texture_->GetLevelCount());
  for (uint32_t face = 0; face < faces_; ++face) {
    for (uint32_t index = 0; index < levels; ++index) {
      TextureLevel& level = levels_[face][index];
      D3DLOCKED_RECT locked;
      // A level that cannot be locked leaves its record as it was; if that has no data, the next
      // Upload fills the level with the default pattern.
      if (d3d9::Failed(LockLevel(texture_, face, index, &locked, D3DLOCK_READONLY))) {
        continue;
      }
      if (locked.Pitch > 0 && AllocateLevel(&level)) {
        CopyRowsIn(&level, static_cast<const uint8_t*>(locked.pBits), size_t(locked.Pitch));
      }
      UnlockLevel(texture_, face, index);
    }
  }
}

bool CSTextureStorage::ReadBackBaseLevels() {
  for (uint32_t face = 0; face < faces_; ++face) {
    TextureLevel& base = levels_[face][0];
    Direct3DSurface9* surface = nullptr;
    if (!AllocateLevel(&base) ||
        !CheckD3DResult(TakeSurface(face, 0, &surface), __LINE__, kCSTextureStorageUnit)) {
      return false;
    }
    // The inner block closes the read lock before the surface is released, and the flag carries
    // the outcome past both.
    bool copied = false;
    {
      // A render target's image comes through a system-memory copy.
      const SurfaceReadLock read(Owner()->D3DDevice(), *surface);
      if (read.IsOpen()) {
        CopyRowsIn(&base, read.Bits(), read.Pitch());
        copied = true;
      }
    }
    surface->Release();
    if (!copied) {
      SetFailureSite(kCSTextureStorageUnit, __LINE__);
      LogGLESError("Cannot read back texture data !");
      return false;
    }
  }
  return true;
}

void CSTextureStorage::BindToSampler(uint32_t stage, const SamplerParameters& parameters) {
  Realise();
  Direct3DDevice9* device = Owner()->D3DDevice();
  if (device == nullptr) {
    return;
  }
  // When creation failed, texture_ is null and the stage is cleared instead of keeping the
  // previous texture.
  CheckD3DResult(device->SetTexture(stage, texture_), __LINE__, kCSTextureStorageUnit);
  SamplerParameters used = parameters;
  // Depth textures are sampled with linear filters whatever the parameters say; the change goes
  // into a copy, so the caller's values stay.
  if (texture_ != nullptr && (creationUsage_ & D3DUSAGE_DEPTHSTENCIL) != 0) {
    used.minFilter = GL_LINEAR;
    used.magFilter = GL_LINEAR;
  }
  // Mip filtering needs a real chain and an image above level 0, written or generated; otherwise
  // levels that were only default-filled could be sampled.
  ApplySamplerParameters(device, stage, used, !singleLevel_ && hasMipmaps_);
}

Direct3DSurface9* CSTextureStorage::RenderSurface(GLint level, uint32_t face) {
  if (level < 0 || uint32_t(level) >= levelCount_ || face >= faces_ ||
      IsBlockLayout(textureLayout_)) {
    return nullptr;
  }
  // Set before Realise, so that a texture not yet created becomes a render target at once and need
  // not be made twice.
  requestedUsage_ |= kRenderTargetWanted;
  Realise();
  // Checked only after Realise, which is what decides singleLevel_.
  if (singleLevel_ && level != 0) {
    return nullptr;
  }
  NoteLevelWritten(uint32_t(level));
  auto renderable = [this] {
    return texture_ != nullptr && (creationUsage_ & RenderingUsages()) != 0;
  };
  if (!renderable()) {
    // The order matters: the images are read back while the old texture still exists, and Realise
    // creates a new one only once texture_ is null. It then uploads the records just filled.
    ReadBackLevels();
    if (texture_ != nullptr) {
      texture_->Release();
      texture_ = nullptr;
    }
    Realise();
    if (!renderable()) {
      return nullptr;
    }
  }
  Direct3DSurface9* surface = nullptr;
  if (!CheckD3DResult(TakeSurface(face, uint32_t(level), &surface), __LINE__, kCSTextureStorageUnit)) {
    return nullptr;
  }
  return surface;
}

bool CSTextureStorage::CanGenerateMipmap() const {
  if (!IsDefined() || IsBlockLayout(textureLayout_) || IsDepthLayout(textureLayout_)) {
    return false;
  }
  // A cube map needs level 0 of all six faces; one missing face is enough to refuse.
  for (uint32_t face = 0; face < faces_; ++face) {
    if (!IsLevelSpecified(face, 0)) {
      return false;
    }
  }
  return true;
}

bool CSTextureStorage::GenerateMipmap() {
  if (textureLayout_ == d3d9::D3DFMT_DXT1 || textureLayout_ == d3d9::D3DFMT_DXT5) {
    return false;
  }
  // A texture created with one level has nothing to fill, which counts as success.
  if (singleLevel_) {
    return true;
  }
  // Once the images are on the device, the base level comes back to
  // filter the others from, and the whole chain goes up again.
  const bool onDevice = texture_ != nullptr;
  // Before creation the records still hold the images, so there is nothing to read back.
  bool filtered = !onDevice || ReadBackBaseLevels();
  for (uint32_t face = 0; filtered && face < faces_; ++face) {
    // Levels go in rising order because each is filtered from the one just made.
    for (uint32_t level = 1; filtered && level < levelCount_; ++level) {
      filtered = AllocateLevel(&levels_[face][level]) &&
                 DownsampleLevel(&levels_[face][level - 1], &levels_[face][level], textureLayout_);
    }
  }
  if (filtered) {
    hasMipmaps_ = true;
    // One bit for each level: 4 levels give 16 - 1 = 15, bits 0 to 3. The guard avoids a shift by
    // 32 or more, which is undefined.
    const uint32_t chain = levelCount_ < 32 ? (1u << levelCount_) - 1 : ~0u;
    for (uint32_t face = 0; face < faces_; ++face) {
      specifiedLevels_[face] |= chain;
    }
  }
  if (onDevice) {
    // After a failure nothing is uploaded, so the device keeps its earlier images; the records are
    // freed either way.
    if (filtered) {
      const uint32_t levels = std::min(levelCount_, texture_->GetLevelCount());
      if (lockable_) {
        Upload(texture_, levels, true);
      } else {
        UploadThroughStaging(levels);
      }
    }
    FreeAllLevelData();
  }
  return filtered;
}

}  // namespace vitrel

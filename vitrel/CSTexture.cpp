/*
 * Keeps a GL texture as three storages (2D, cube and 3D) and passes each call to the one that the
 * target or the defined contents select. Image definitions run in a fixed order: CheckDefine may
 * refuse, attached framebuffers are invalidated, Define sets up the storage, and only then does
 * the level get its pixels. Partial updates need a defined storage and ask it for dynamic usage,
 * while attaching to a framebuffer asks for render-target usage. The filter and wrap parameters
 * belong to the texture and are handed to the storage at each sampler binding.
 */
#include "CSTexture.h"

#include "CSFrameBuffer.h"
#include "CSTexture2D.h"
#include "CSTexture3D.h"
#include "CSTextureCube.h"
#include "FailureSite.h"
#include "FramebufferSource.h"
#include "Log.h"

#include <algorithm>

namespace vitrel {

namespace {

constexpr const char* kCSTextureUnit = "Textures";

bool IsFilter(GLint value) { return value == GL_NEAREST || value == GL_LINEAR; }

// The four mipmap filters have consecutive values, 0x2700 to 0x2703, so a range test covers them.
bool IsMinFilter(GLint value) {
  return IsFilter(value) || (value >= GL_NEAREST_MIPMAP_NEAREST && value <= GL_LINEAR_MIPMAP_LINEAR);
}

bool IsWrap(GLint value) {
  return value == GL_REPEAT || value == GL_CLAMP_TO_EDGE || value == GL_MIRRORED_REPEAT;
}

}  // namespace

// All three storages exist from the start, so the methods can use any of them without a null
// check.
CSTexture::CSTexture(Device* device, uint32_t id)
    : CSRefBase(device, id, kTextureObject),
      storage2D_(new CSTexture2D(device)),
      storage3D_(new CSTexture3D(device)),
      storageCube_(new CSTextureCube(device)) {}

CSTexture::~CSTexture() {
  // Each framebuffer's detach takes it out of the list.
  while (!framebuffers_.empty()) {
    CSFrameBuffer* framebuffer = framebuffers_.front();
    framebuffer->Detach(this);
    // Does nothing when the detach has already removed the entry; otherwise it keeps the loop from
    // repeating for ever.
    RemoveFramebuffer(framebuffer);
  }
  // The storages go after the framebuffers, which are handed this texture while detaching and may
  // still use their surfaces.
  storage2D_->Release();
  storage3D_->Release();
  storageCube_->Release();
}

// The first target sticks, 0 meaning none yet. After GL_TEXTURE_2D, a call with
// GL_TEXTURE_CUBE_MAP returns false and leaves the target as it was.
bool CSTexture::TakeTarget(GLenum target) {
  if (target_ == 0) {
    target_ = target;
  }
  return target_ == target;
}

// A texture that has no target yet is judged by its 2D storage.
bool CSTexture::IsDefined() const {
  return target_ == GL_TEXTURE_CUBE_MAP ? storageCube_->IsDefined() : storage2D_->IsDefined();
}

// Counts a texture without a target as 2D and logs nothing. Texture3D is not among its answers.
CSTexture::Subtype CSTexture::QuietSubtype() const {
  return target_ == GL_TEXTURE_CUBE_MAP ? Subtype::CubeMap : Subtype::Texture2D;
}

// An undefined texture is only logged; the caller still gets a subtype and carries on.
CSTexture::Subtype CSTexture::GetSubtype() const {
  if (!IsDefined()) {
    SetFailureSite(kCSTextureUnit, __LINE__);
    LogGLESError("Texture have no subtype defined yet !");
  }
  return QuietSubtype();
}

GLenum CSTexture::SetParameter(GLenum name, GLint value) {
  GLenum* slot = nullptr;
  bool valid = false;
  switch (name) {
    case GL_TEXTURE_MAG_FILTER:
      slot = &parameters_.magFilter;
      valid = IsFilter(value);
      break;
    case GL_TEXTURE_MIN_FILTER:
      slot = &parameters_.minFilter;
      valid = IsMinFilter(value);
      break;
    case GL_TEXTURE_WRAP_S:
      slot = &parameters_.wrapS;
      valid = IsWrap(value);
      break;
    case GL_TEXTURE_WRAP_T:
      slot = &parameters_.wrapT;
      valid = IsWrap(value);
      break;
    default:
      break;
  }
  // A name that matches no case leaves valid false, so the null slot is never written through.
  if (!valid) {
    return GL_INVALID_ENUM;
  }
  *slot = GLenum(value);
  return GL_NO_ERROR;
}

// An unknown name returns false and leaves the value untouched.
bool CSTexture::GetParameter(GLenum name, GLenum* value) const {
  switch (name) {
    case GL_TEXTURE_MAG_FILTER:
      *value = parameters_.magFilter;
      return true;
    case GL_TEXTURE_MIN_FILTER:
      *value = parameters_.minFilter;
      return true;
    case GL_TEXTURE_WRAP_S:
      *value = parameters_.wrapS;
      return true;
    case GL_TEXTURE_WRAP_T:
      *value = parameters_.wrapT;
      return true;
    default:
      return false;
  }
}

// The parameters travel with the binding because Direct3D 9 keeps filter and wrap modes per
// sampler, not per texture.
void CSTexture::BindToSampler(uint32_t stage) {
  switch (GetSubtype()) {
    case Subtype::Texture2D:
      storage2D_->BindToSampler(stage, parameters_);
      return;
    case Subtype::CubeMap:
      storageCube_->BindToSampler(stage, parameters_);
      return;
    case Subtype::Texture3D:
      storage3D_->BindToSampler(stage, parameters_);
      return;
  }
}

// The level and face go to the storage as given; a 2D texture ignores the face.
d3d9::Direct3DSurface9* CSTexture::GetSurface(GLint level, uint32_t face) {
  switch (QuietSubtype()) {
    case Subtype::Texture2D:
      return storage2D_->GetSurface(level);
    case Subtype::CubeMap:
      return storageCube_->GetSurface(level, face);
    case Subtype::Texture3D:
      break;
  }
  return nullptr;
}

void CSTexture::AddFramebuffer(CSFrameBuffer* framebuffer) {
  // The attachment's target is not passed in, so both storages that can give a surface are asked.
  // Direct3D 9 does not allow dynamic and render-target usage on one texture, hence the pair. The
  // casts give the two pointers the single type that the braced list needs.
  for (CSTextureStorage* storage : {static_cast<CSTextureStorage*>(storage2D_),
                                    static_cast<CSTextureStorage*>(storageCube_)}) {
    storage->ChangeRequestedUsage(CSTextureStorage::kRenderTargetWanted,
                                  CSTextureStorage::kDynamicWanted);
  }
  // One entry serves a framebuffer however often it attaches this texture; the usage request above
  // is repeated each time.
  if (std::find(framebuffers_.begin(), framebuffers_.end(), framebuffer) == framebuffers_.end()) {
    framebuffers_.push_back(framebuffer);
  }
}

void CSTexture::InvalidateFramebuffers() {
  // Invalidate must leave this list as it is, since the loop walks it directly.
  for (CSFrameBuffer* framebuffer : framebuffers_) {
    framebuffer->Invalidate();
  }
}

void CSTexture::RemoveFramebuffer(CSFrameBuffer* framebuffer) {
  const auto found = std::find(framebuffers_.begin(), framebuffers_.end(), framebuffer);
  if (found != framebuffers_.end()) {
    framebuffers_.erase(found);
  }
}

// Every target other than GL_TEXTURE_2D is taken as a cube face. The choice rests on the argument
// alone, not on the target the texture has taken.
CSTextureStorage& CSTexture::StorageFor(GLenum target, uint32_t* face) {
  if (target == GL_TEXTURE_2D) {
    *face = 0;
    return *storage2D_;
  }
  *face = CubeFaceIndex(target);
  return *storageCube_;
}

GLenum CSTexture::TexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                             GLsizei height, GLenum format, GLenum type, const void* pixels,
                             GLint unpackAlignment) {
  uint32_t face = 0;
  CSTextureStorage& storage = StorageFor(target, &face);
  // Checked before anything changes, so a refused call leaves the framebuffers' surfaces and
  // status alone.
  const GLenum refused = storage.CheckDefine(level, width, height, format, internalFormat, type);
  if (refused != 0) {
    return refused;
  }
  // Must come before Define, which may replace surfaces that the framebuffers still point to.
  InvalidateFramebuffers();
  const GLenum defined =
      storage.Define(level, width, height, format, internalFormat, type, false);
  if (defined != 0) {
    return defined;
  }
  // The level count is read only after Define has set up the storage. The cast also catches a
  // negative level: -1 becomes 4294967295, beyond any real count.
  if (uint32_t(level) >= storage.LevelCount()) {
    return GL_INVALID_VALUE;
  }
  return storage.TexImage(face, level, width, height, pixels, unpackAlignment);
}

GLenum CSTexture::TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                GLsizei height, GLenum format, GLenum type, const void* pixels,
                                GLint unpackAlignment) {
  uint32_t face = 0;
  CSTextureStorage& storage = StorageFor(target, &face);
  if (!storage.IsDefined()) {
    return GL_INVALID_OPERATION;
  }
  // The checks come before the test for nothing to write, so a bad format or rectangle is reported
  // even with null pixels. With valid arguments the early return gives 0.
  const GLenum refused = storage.CheckTexSubImage(face, level, x, y, width, height, format, type);
  if (refused != 0 || pixels == nullptr || width == 0 || height == 0) {
    return refused;
  }
  // Asked for only once there are pixels to write, so a call that writes nothing leaves the usage
  // as it was.
  storage.ChangeRequestedUsage(CSTextureStorage::kDynamicWanted,
                               CSTextureStorage::kRenderTargetWanted);
  return storage.TexSubImage(face, level, x, y, width, height, format, type, pixels,
                             unpackAlignment);
}

GLenum CSTexture::CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat,
                                       GLsizei width, GLsizei height, GLsizei imageSize,
                                       const void* data) {
  uint32_t face = 0;
  CSTextureStorage& storage = StorageFor(target, &face);
  // Format and type are 0 because compressed data has neither; the internal format alone names the
  // layout.
  const GLenum refused = storage.CheckDefine(level, width, height, 0, internalFormat, 0);
  if (refused != 0) {
    return refused;
  }
  InvalidateFramebuffers();
  const GLenum defined = storage.Define(level, width, height, 0, internalFormat, 0, false);
  if (defined != 0) {
    return defined;
  }
  if (uint32_t(level) >= storage.LevelCount()) {
    return GL_INVALID_VALUE;
  }
  return storage.CompressedTexImage(face, level, width, height, imageSize, data);
}

GLenum CSTexture::CompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y,
                                          GLsizei width, GLsizei height, GLenum format,
                                          GLsizei imageSize, const void* data) {
  uint32_t face = 0;
  CSTextureStorage& storage = StorageFor(target, &face);
  if (!storage.IsDefined()) {
    return GL_INVALID_OPERATION;
  }
  // The image size is checked here with the rectangle, before the data pointer is used.
  const GLenum refused =
      storage.CheckCompressedTexSubImage(face, level, x, y, width, height, format, imageSize);
  if (refused != 0 || data == nullptr || width == 0 || height == 0) {
    return refused;
  }
  // As in TexSubImage2D, the usage changes only when data will be written.
  storage.ChangeRequestedUsage(CSTextureStorage::kDynamicWanted,
                               CSTextureStorage::kRenderTargetWanted);
  return storage.CompressedTexSubImage(face, level, x, y, width, height, format, imageSize,
                                       data);
}

GLenum CSTexture::CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x,
                                 GLint y, GLsizei width, GLsizei height,
                                 const FramebufferSource& source) {
  // Format 0 means the source has nothing to copy from, and is refused before the texture is
  // touched.
  if (source.Format() == 0) {
    return GL_INVALID_FRAMEBUFFER_OPERATION;
  }
  uint32_t face = 0;
  CSTextureStorage& storage = StorageFor(target, &face);
  // A copy names no client format or type, so the source's own stand in for them, here and in
  // Define.
  const GLenum refused =
      storage.CheckDefine(level, width, height, source.Format(), internalFormat, source.Type());
  if (refused != 0) {
    return refused;
  }
  InvalidateFramebuffers();
  // The closing true marks a definition filled from a framebuffer; the two upload calls pass
  // false.
  const GLenum defined = storage.Define(level, width, height, source.Format(), internalFormat,
                                        source.Type(), true);
  if (defined != 0) {
    return defined;
  }
  if (uint32_t(level) >= storage.LevelCount()) {
    return GL_INVALID_VALUE;
  }
  return storage.CopyTexImage(source, face, level, x, y, width, height);
}

GLenum CSTexture::CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                    GLint x, GLint y, GLsizei width, GLsizei height,
                                    const FramebufferSource& source) {
  uint32_t face = 0;
  CSTextureStorage& storage = StorageFor(target, &face);
  if (!storage.IsDefined()) {
    return GL_INVALID_OPERATION;
  }
  // The request precedes the copy, so the storage knows the wanted usage when it starts.
  storage.ChangeRequestedUsage(CSTextureStorage::kDynamicWanted,
                               CSTextureStorage::kRenderTargetWanted);
  return storage.CopyTexSubImage(source, face, level, xOffset, yOffset, x, y, width, height);
}

// The defined storage decides, 2D before cube, whatever target the texture has taken. The target
// argument serves only to pick the cube face.
GLenum CSTexture::ReadPixels(const ReadRequest& request, GLint level, GLenum target) {
  if (storage2D_->IsDefined()) {
    storage2D_->ChangeRequestedUsage(CSTextureStorage::kRenderTargetWanted,
                                     CSTextureStorage::kDynamicWanted);
    return storage2D_->ReadPixels(request, 0, level);
  }
  if (storageCube_->IsDefined()) {
    return storageCube_->ReadPixels(request, CubeFaceIndex(target), level);
  }
  return GL_INVALID_OPERATION;
}

// The 2D storage wins if both are defined. Null means neither is, which callers must test for; the
// 3D storage is not considered.
const CSTextureStorage* CSTexture::CurrentStorage() const {
  if (storage2D_->IsDefined()) {
    return storage2D_;
  }
  return storageCube_->IsDefined() ? storageCube_ : nullptr;
}

ChannelBitCounts CSTexture::Bits() const {
  const CSTextureStorage* storage = CurrentStorage();
  return storage != nullptr ? storage->Bits() : ChannelBitCounts{};
}

// The null test must stay first, as it guards the call on the storage. The triple is read only
// after GlFormatOf succeeds; an undefined texture or a layout with no GL equivalent gives 0.
GLenum CSTexture::GetReadFormat() const {
  GlFormatTriple triple;
  const CSTextureStorage* storage = CurrentStorage();
  return storage != nullptr && GlFormatOf(storage->ClientLayout(), &triple) ? triple.format : 0;
}

// Reads the same layout as GetReadFormat, so the two answers form a matching pair.
GLenum CSTexture::GetReadType() const {
  GlFormatTriple triple;
  const CSTextureStorage* storage = CurrentStorage();
  return storage != nullptr && GlFormatOf(storage->ClientLayout(), &triple) ? triple.type : 0;
}

}  // namespace vitrel

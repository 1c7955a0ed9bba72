#include "CSTexture.h"

#include "CSTexture2D.h"
#include "CSTexture3D.h"
#include "CSTextureCube.h"
#include "FailureSite.h"
#include "Log.h"

#include <algorithm>

namespace vitrel {

namespace {

constexpr const char* kUnit = "Textures";

bool IsFilter(GLint value) { return value == GL_NEAREST || value == GL_LINEAR; }

bool IsMinFilter(GLint value) {
  return IsFilter(value) || (value >= GL_NEAREST_MIPMAP_NEAREST && value <= GL_LINEAR_MIPMAP_LINEAR);
}

bool IsWrap(GLint value) {
  return value == GL_REPEAT || value == GL_CLAMP_TO_EDGE || value == GL_MIRRORED_REPEAT;
}

}  // namespace

CSTexture::CSTexture(Device* device, uint32_t id)
    : CSRefBase(device, id, kTextureObject),
      storage2D_(new CSTexture2D(device)),
      storage3D_(new CSTexture3D(device)),
      storageCube_(new CSTextureCube(device)) {}

CSTexture::~CSTexture() {
  storage2D_->Release();
  storage3D_->Release();
  storageCube_->Release();
}

CSTexture::Subtype CSTexture::QuietSubtype() const {
  if (storage2D_->IsDefined()) {
    return Subtype::Texture2D;
  }
  if (storageCube_->IsDefined()) {
    return Subtype::CubeMap;
  }
  if (storage3D_->IsDefined()) {
    return Subtype::Texture3D;
  }
  return Subtype::Texture2D;
}

CSTexture::Subtype CSTexture::GetSubtype() const {
  if (!storage2D_->IsDefined() && !storageCube_->IsDefined() && !storage3D_->IsDefined()) {
    SetFailureSite(kUnit, __LINE__);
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
    case GL_TEXTURE_WRAP_R_OES:
      slot = &parameters_.wrapR;
      valid = IsWrap(value);
      break;
    default:
      break;
  }
  if (!valid) {
    return GL_INVALID_ENUM;
  }
  *slot = GLenum(value);
  return GL_NO_ERROR;
}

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
    case GL_TEXTURE_WRAP_R_OES:
      *value = parameters_.wrapR;
      return true;
    default:
      return false;
  }
}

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
  for (CSTextureStorage* storage : {static_cast<CSTextureStorage*>(storage2D_),
                                    static_cast<CSTextureStorage*>(storageCube_)}) {
    storage->ChangeRequestedUsage(CSTextureStorage::kRenderTargetWanted,
                                  CSTextureStorage::kDynamicWanted);
  }
  if (std::find(framebuffers_.begin(), framebuffers_.end(), framebuffer) == framebuffers_.end()) {
    framebuffers_.push_back(framebuffer);
  }
}

void CSTexture::RemoveFramebuffer(CSFrameBuffer* framebuffer) {
  const auto found = std::find(framebuffers_.begin(), framebuffers_.end(), framebuffer);
  if (found != framebuffers_.end()) {
    framebuffers_.erase(found);
  }
}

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

GLenum CSTexture::GetReadFormat() const {
  GlFormatTriple triple;
  const CSTextureStorage* storage = CurrentStorage();
  return storage != nullptr && GlFormatOf(storage->ClientLayout(), &triple) ? triple.format : 0;
}

GLenum CSTexture::GetReadType() const {
  GlFormatTriple triple;
  const CSTextureStorage* storage = CurrentStorage();
  return storage != nullptr && GlFormatOf(storage->ClientLayout(), &triple) ? triple.type : 0;
}

}  // namespace vitrel

#pragma once

#include "CSRefBase.h"
#include "GlHeaders.h"
#include "SamplerParameters.h"
#include "TextureFormats.h"

#include <cstdint>
#include <vector>

namespace d3d9 {
class Direct3DSurface9;
}

namespace vitrel {

class CSFrameBuffer;
class FramebufferSource;
class CSTexture2D;
class CSTexture3D;
class CSTextureCube;
class CSTextureStorage;
struct ReadRequest;

// GL texture object: its target (GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP,
// taken at its first bind), the storage of that target, its sampling
// parameters and the framebuffers it is attached to.
class CSTexture : public CSRefBase {
 public:
  enum class Subtype { Texture2D, Texture3D, CubeMap };

  CSTexture(Device* device, uint32_t id);
  ~CSTexture() override;

  // A texture without a target takes this one; false when it has the
  // other.
  bool TakeTarget(GLenum target);
  // 0 until the first bind.
  GLenum Target() const { return target_; }
  // The storage of its target holds images.
  bool IsDefined() const;

  // The kind of its target; with no image it logs and answers it all
  // the same.
  Subtype GetSubtype() const;
  // The same without the log: a texture without a target counts as 2D.
  Subtype QuietSubtype() const;

  // Stores a valid parameter value; GL_INVALID_ENUM for an unknown name
  // or a value outside the name's list.
  GLenum SetParameter(GLenum name, GLint value);
  // False for an unknown name.
  bool GetParameter(GLenum name, GLenum* value) const;
  const SamplerParameters& Parameters() const { return parameters_; }

  void BindToSampler(uint32_t stage);
  // The surface of a level (and cube face index) for rendering, with a
  // reference for the caller; null for the 3D kind.
  d3d9::Direct3DSurface9* GetSurface(GLint level, uint32_t face);

  // Attachment bookkeeping: an attached texture is wanted as a render
  // target and no longer as a dynamic one.
  void AddFramebuffer(CSFrameBuffer* framebuffer);
  void RemoveFramebuffer(CSFrameBuffer* framebuffer);
  size_t FramebufferCount() const { return framebuffers_.size(); }

  ChannelBitCounts Bits() const;
  // GL format and type of the current storage's client layout.
  GLenum GetReadFormat() const;
  GLenum GetReadType() const;

  // Image operations addressed by target (GL_TEXTURE_2D or a cube face,
  // the caller having matched it with the texture's own). 0 or the GL
  // error.
  GLenum TexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                    GLsizei height, GLenum format, GLenum type, const void* pixels,
                    GLint unpackAlignment);
  GLenum TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                       GLsizei height, GLenum format, GLenum type, const void* pixels,
                       GLint unpackAlignment);
  GLenum CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                              GLsizei height, GLsizei imageSize, const void* data);
  GLenum CompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                 GLsizei height, GLenum format, GLsizei imageSize,
                                 const void* data);
  // Images from the framebuffer; CopyTexImage2D defines the level with
  // the source's format and type and asks for a dynamic texture.
  GLenum CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y,
                        GLsizei width, GLsizei height, const FramebufferSource& source);
  GLenum CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                           GLint y, GLsizei width, GLsizei height,
                           const FramebufferSource& source);

  // Reads a level of the defined storage (target 0 or GL_TEXTURE_2D for a
  // 2D texture, the face for a cube map) into client memory; 0 or the GL
  // error. Reading wants the 2D storage as a render target again.
  GLenum ReadPixels(const ReadRequest& request, GLint level, GLenum target);

  CSTexture2D& Storage2D() { return *storage2D_; }
  CSTextureCube& StorageCube() { return *storageCube_; }
  CSTexture3D& Storage3D() { return *storage3D_; }

 private:
  // The 2D storage for GL_TEXTURE_2D, else the cube storage and the face.
  CSTextureStorage& StorageFor(GLenum target, uint32_t* face);
  // A redefined texture may get new surfaces: the framebuffers it is
  // attached to take them at their next validation.
  void InvalidateFramebuffers();
  // The defined 2D or cube storage, or null.
  const CSTextureStorage* CurrentStorage() const;

  CSTexture2D* storage2D_;
  CSTexture3D* storage3D_;
  CSTextureCube* storageCube_;
  GLenum target_ = 0;
  std::vector<CSFrameBuffer*> framebuffers_;
  SamplerParameters parameters_;
};

}  // namespace vitrel

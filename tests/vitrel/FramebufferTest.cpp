/*
 * Exercises framebuffer objects through the GL entry points: attaching, completeness, renderbuffer
 * storage, clearing and reading pixels. The fixture binds one empty framebuffer before each test,
 * and its helpers go from GL names to the objects and Direct3D surfaces behind them, so results
 * can be checked in surface memory as well as through glReadPixels. Attachments reach the device
 * when the framebuffer is validated, so tests call glCheckFramebufferStatus or glClear before they
 * look at the device's current target. The GL error slot is shared by all steps of a test, and
 * reading it after a step clears it for the next.
 */
#include "CSFrameBuffer.h"
#include "CSRenderBuffer.h"
#include "CSTexture.h"
#include "CSTexture2D.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/StandInControl.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace d3d9;
using Bytes = std::vector<uint8_t>;

// Gives each test a current context with framebuffer_ bound and nothing attached. Tests about the
// window's own surfaces bind framebuffer 0 themselves.
class FramebufferTest : public CurrentDeviceFixture {
 protected:
  void SetUp() override {
    // The base class goes first: generating and binding a framebuffer need the context it makes
    // current.
    CurrentDeviceFixture::SetUp();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  }

  // Makes a renderbuffer with storage and leaves it bound, which later
  // glGetRenderbufferParameteriv calls depend on. A storage error is not checked here; it stays in
  // the error slot for the caller to read.
  GLuint Renderbuffer(GLenum format, GLsizei width, GLsizei height) {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return name;
  }
  // Looks up framebuffer_ by name, whichever framebuffer is bound at the time. The result is
  // dereferenced, so the name must not have been deleted yet.
  vitrel::CSFrameBuffer& Framebuffer() {
    return *static_cast<vitrel::CSFrameBuffer*>(
        Device().LookupObject(vitrel::kFramebufferObject, framebuffer_));
  }
  // Also dereferences the lookup, so it is for names that still have an object; a test that
  // deletes the name has to fetch what it needs beforehand.
  vitrel::CSRenderBuffer& RenderbufferObject(GLuint name) {
    return *static_cast<vitrel::CSRenderBuffer*>(
        Device().LookupObject(vitrel::kRenderbufferObject, name));
  }
  // The surface the device renders into now.
  Direct3DSurface9* CurrentTarget() {
    Direct3DSurface9* surface = nullptr;
    D3D().GetRenderTarget(0, &surface);
    // GetRenderTarget hands out a reference of its own. It is given back at once, so the returned
    // pointer is borrowed and lasts only while the device or an attachment holds the surface.
    surface->Release();
    return surface;
  }
  // Writes one 32-bit pixel straight into surface memory, counting rows from the top. Rows are
  // Pitch() bytes apart, which may be more than width times 4, and the formats must have four
  // bytes to a pixel.
  static void PutPixel(Direct3DSurface9& surface, uint32_t x, uint32_t y, uint32_t value) {
    std::memcpy(surface.Contents().data() + size_t(y) * surface.Pitch() + x * 4, &value, 4);
  }

  GLuint framebuffer_ = 0;
};

TEST_F(FramebufferTest, CompletenessOfAttachmentSets) {
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
            GLenum{GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT});
  // A clear needs a complete framebuffer. Reading its error here also empties the slot for the
  // checks in the loop below.
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_FRAMEBUFFER_OPERATION});

  const GLuint colour256 = Renderbuffer(GL_RGBA8_OES, 256, 256);
  const GLuint depth128 = Renderbuffer(GL_DEPTH_COMPONENT16, 128, 128);
  const GLuint depth256 = Renderbuffer(GL_DEPTH24_STENCIL8_OES, 256, 256);
  struct Row {
    GLuint colour;
    GLuint depth;
    GLenum status;
  };
  // All rows run on the same framebuffer, and each replaces both attachments; name 0 detaches.
  // They cover a size mismatch (256 against 128), a depth format at the colour point and a colour
  // format at the depth point. The depth-only row has to stay last, because the checks after the
  // loop look at the targets it leaves on the device.
  const Row rows[] = {
      {colour256, 0, GL_FRAMEBUFFER_COMPLETE},
      {colour256, depth128, GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS},
      {colour256, depth256, GL_FRAMEBUFFER_COMPLETE},
      {depth256, 0, GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT},
      {0, colour256, GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT},
      {0, depth128, GL_FRAMEBUFFER_COMPLETE},
  };
  for (const Row& row : rows) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, row.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, row.depth);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), row.status)
        << row.colour << " " << row.depth;
    // An incomplete status is an answer, not an error, so the slot stays empty for every row.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  }
  // Depth only: a 16-bit colour target of its size stands in as target 0.
  EXPECT_EQ(CurrentTarget()->Format(), D3DFMT_R5G6B5);
  EXPECT_EQ(CurrentTarget()->Width(), 128u);
  // The device returns its depth surface with an added reference, which the Release() below gives
  // back.
  Direct3DSurface9* depth = nullptr;
  D3D().GetDepthStencilSurface(&depth);
  EXPECT_EQ(depth, RenderbufferObject(depth128).Surface());
  depth->Release();
}

TEST_F(FramebufferTest, RepeatedFailedValidationsHoldNoExtraSurfaceReferences) {
  const GLuint colour = Renderbuffer(GL_RGBA8_OES, 256, 256);
  const GLuint depth = Renderbuffer(GL_DEPTH_COMPONENT16, 128, 128);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  Direct3DSurface9* surface = RenderbufferObject(colour).Surface();
  glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Counted after a first validation, so references that one may rightly keep are part of the
  // baseline. The next three fail in the same way; if each leaked one reference the count would
  // end at held + 3.
  const int32_t held = surface->References();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              GLenum{GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS});
  }
  EXPECT_EQ(surface->References(), held);
}

TEST_F(FramebufferTest, StencilHasAnAttachmentPointOfItsOwn) {
  const GLuint first = Renderbuffer(GL_DEPTH24_STENCIL8_OES, 64, 64);
  const GLuint second = Renderbuffer(GL_DEPTH24_STENCIL8_OES, 64, 64);
  // An attachment point ES 2.0 does not have attaches nothing.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 1, GL_RENDERBUFFER, first);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  EXPECT_EQ(Framebuffer().StencilAttachment(), nullptr);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, first);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // A combined depth and stencil buffer attached at the stencil point does not fill the depth
  // point by itself.
  EXPECT_EQ(Framebuffer().DepthAttachment(), nullptr);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, first);
  // The two points accept different renderbuffers without an error. Only attaching is tested here;
  // completeness of such a pair is not asked for.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, second);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Framebuffer().DepthAttachment(),
            Device().LookupObject(vitrel::kRenderbufferObject, first));

  GLint value = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &value);
  EXPECT_EQ(GLuint(value), second);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &value);
  // value still held the second renderbuffer's name, so 0 was written by this query: nothing is
  // attached at the colour point.
  EXPECT_EQ(value, 0);
}

// Each entry point attaches its own kind: a texture of the target it
// names, at a level of its chain, or a renderbuffer that was bound.
TEST_F(FramebufferTest, AttachmentsAreOfTheirEntryPointsKindAndTarget) {
  const GLuint colour = Renderbuffer(GL_RGBA4, 32, 16);
  GLuint textures[3] = {};
  glGenTextures(3, textures);
  // The first bind fixes a texture's kind: textures[0] becomes 2D and textures[1] a cube map.
  // textures[2] is generated but never bound, so it has no kind yet.
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  glBindTexture(GL_TEXTURE_CUBE_MAP, textures[1]);
  struct Case {
    const char* call;
    GLenum textureTarget;
    GLuint texture;
    GLint level;
    GLenum error;
  };
  // The first row relies on names of different kinds having different numbers: were colour equal
  // to textures[0], it would name a bound 2D texture. Level 20 exists only in the chain of a
  // texture at least 1,048,576 texels across.
  const Case refused[] = {
      {"a renderbuffer's name", GL_TEXTURE_2D, colour, 0, GL_INVALID_OPERATION},
      {"a 2D texture as a face", GL_TEXTURE_CUBE_MAP_POSITIVE_X, textures[0], 0,
       GL_INVALID_OPERATION},
      {"a cube map as 2D", GL_TEXTURE_2D, textures[1], 0, GL_INVALID_OPERATION},
      {"a name never bound", GL_TEXTURE_2D, textures[2], 0, GL_INVALID_OPERATION},
      {"a level past the chain", GL_TEXTURE_2D, textures[0], 20, GL_INVALID_VALUE},
      {"a negative level", GL_TEXTURE_2D, textures[0], -1, GL_INVALID_VALUE},
      {"the cube map target", GL_TEXTURE_CUBE_MAP, textures[1], 0, GL_INVALID_ENUM},
  };
  for (const Case& c : refused) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, c.textureTarget, c.texture,
                           c.level);
    EXPECT_EQ(glGetError(), c.error) << c.call;
    // A refused call must leave the attachment point as it was, which is empty throughout this
    // loop.
    EXPECT_EQ(Framebuffer().ColourAttachment(), nullptr) << c.call;
  }
  // The same rule the other way round: a texture's name is no use to the renderbuffer entry point.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, textures[0]);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                         textures[1], 0);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // The attachment is the cube map object as a whole, although the call named just one of its
  // faces.
  EXPECT_EQ(Framebuffer().ColourAttachment(),
            Device().LookupObject(vitrel::kTextureObject, textures[1]));

  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
  GLint bits[2] = {};
  // These queries describe the framebuffer that is bound, so they follow the renderbuffer that has
  // just replaced the cube map: GL_RGBA4 has four bits of alpha and is read as 4-4-4-4 shorts.
  glGetIntegerv(GL_ALPHA_BITS, &bits[0]);
  glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &bits[1]);
  EXPECT_EQ(bits[0], 4);
  EXPECT_EQ(bits[1], GL_UNSIGNED_SHORT_4_4_4_4);
}

TEST_F(FramebufferTest, Rgb565FallsBackToX8R8G8B8WithoutThatRenderTarget) {
  // Set before the storage call, since that is where the Direct3D format is chosen.
  StandInControl::SetFormatSupported(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5,
                                     false);
  const GLuint colour = Renderbuffer(GL_RGB565, 16, 16);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(RenderbufferObject(colour).Format(), D3DFMT_X8R8G8B8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  GLint format = 0;
  GLint green = 0;
  // Starts at -1 so that the 0 expected below can only come from the query.
  GLint alpha = -1;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_GREEN_SIZE, &green);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_ALPHA_SIZE, &alpha);
  // The format asked for, with the sizes of the one provided.
  EXPECT_EQ(format, GL_RGB565);
  // Green has 8 bits in X8R8G8B8 where 5-6-5 would give 6. The X byte is not alpha, so the alpha
  // size is 0.
  EXPECT_EQ(green, 8);
  EXPECT_EQ(alpha, 0);
}

TEST_F(FramebufferTest, StorageRequestsThatFail) {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 4, 4);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});  // none bound
  glBindRenderbuffer(GL_RENDERBUFFER, name);
  // One more than the largest texture size, the smallest width that has to be refused.
  const GLsizei beyond = GLsizei(Device().MaxTextureSize()) + 1;
  const struct {
    GLenum target;
    GLenum format;
    GLsizei width;
    GLenum error;
  } rows[] = {
      {GL_RENDERBUFFER, GL_RGBA4, 0, GL_NO_ERROR},
      {GL_RENDERBUFFER, GL_RGBA, 4, GL_INVALID_ENUM},
      {GL_RENDERBUFFER, GL_RGBA4, beyond, GL_INVALID_VALUE},
      {GL_RENDERBUFFER, GL_RGBA4, -1, GL_INVALID_VALUE},
      {GL_FRAMEBUFFER, GL_RGBA4, 4, GL_INVALID_ENUM},
      {GL_RENDERBUFFER, GL_RGB5_A1, 4, GL_NO_ERROR},
  };
  // The rows run in turn on one renderbuffer, each with height 4. A zero width is accepted while a
  // negative one is not. The last row succeeds after several refusals, and its format is the one
  // checked after the loop, so it has to stay last.
  for (const auto& row : rows) {
    glRenderbufferStorage(row.target, row.format, row.width, 4);
    EXPECT_EQ(glGetError(), row.error) << row.format << " " << row.width;
  }
  EXPECT_EQ(RenderbufferObject(name).Format(), D3DFMT_A1R5G5B5);
  // A framebuffer's name makes a renderbuffer of its own.
  glBindRenderbuffer(GL_RENDERBUFFER, framebuffer_);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Device().RenderbufferBinding(), framebuffer_);
  EXPECT_TRUE(glIsFramebuffer(framebuffer_));
}

TEST_F(FramebufferTest, StatusAndBindingEdges) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Framebuffer 0 is the window's, which is complete without any attachments being made.
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
  // A bad target gives 0, which is no status at all, along with an error.
  EXPECT_EQ(glCheckFramebufferStatus(0), 0u);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  glFramebufferTexture3DOES(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_3D_OES, 1, 0, 0);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});

  // A name never generated makes a framebuffer, the old one let go.
  glBindFramebuffer(GL_FRAMEBUFFER, 9999);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Device().FramebufferBinding(), 9999u);
  // Framebuffer() still looks up framebuffer_, so this asks about the earlier object and not about
  // 9999.
  EXPECT_FALSE(Framebuffer().IsBound());
}

TEST_F(FramebufferTest, DeletingTheBoundFramebufferPutsTheDefaultSurfacesBack) {
  const GLuint colour = Renderbuffer(GL_RGBA8_OES, 8, 8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
  EXPECT_EQ(CurrentTarget(), RenderbufferObject(colour).Surface());

  // A renderbuffer attached to a framebuffer that is not bound outlives
  // its name, which is free at once.
  vitrel::CSRefBase* held = Device().LookupObject(vitrel::kRenderbufferObject, colour);
  // Unbinding comes first because OpenGL ES detaches a deleted renderbuffer from the framebuffer
  // that is bound, but not from others.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &colour);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_FALSE(glIsRenderbuffer(colour));
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  EXPECT_EQ(Framebuffer().ColourAttachment(), held);
  // Validating after the rebind makes the renderbuffer the device's target again, so the deletion
  // that follows has something to undo.
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});

  glDeleteFramebuffers(1, &framebuffer_);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Device().FramebufferBinding(), 0u);
  // Deleting the bound framebuffer falls back to binding 0, and the device must be moved off the
  // deleted framebuffer's surface at the same moment.
  EXPECT_EQ(CurrentTarget(), Device().DefaultColourSurface());
  const GLuint zero = 0;
  // Name 0 is skipped without an error, as OpenGL ES requires of the delete calls.
  glDeleteFramebuffers(1, &zero);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// The surface read and written here is the renderbuffer's own memory.
TEST_F(FramebufferTest, ClearAndSubRectangleReadKeepTheTopLeftOrigin) {
  const GLuint colour = Renderbuffer(GL_RGBA8_OES, 4, 4);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  Direct3DSurface9& surface = *RenderbufferObject(colour).Surface();
  // Every pixel gets its own blue value, so a single byte of the read tells which surface pixel it
  // came from.
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      PutPixel(surface, x, y, 0xFF000000u | (y * 16 + x));  // blue = 16 y + x
    }
  }
  uint8_t read[2 * 2 * 4] = {};
  // Blue is byte 2 of each RGBA pixel. The first pixel read is surface (1, 2), with blue 16 * 2 +
  // 1 = 0x21; its right neighbour has 0x22, and the second row starts at (1, 3) with 0x31.
  glReadPixels(1, 2, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, read);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // Row y of the read is surface row 2 + y, no flip.
  EXPECT_EQ(read[2], 0x21);
  EXPECT_EQ(read[6], 0x22);
  EXPECT_EQ(read[10], 0x31);
  EXPECT_EQ(read[14], 0x32);
}

// OpenGL ES always allows reading a colour buffer as RGBA bytes.
TEST_F(FramebufferTest, OpaqueRgb565ReadsBackAsRgbaBytes) {
  const GLuint colour = Renderbuffer(GL_RGB565, 4, 4);
  // Makes sure the surface really is 16-bit; with the X8R8G8B8 fallback the widening from 5-6-5
  // would go untested.
  ASSERT_EQ(RenderbufferObject(colour).Format(), D3DFMT_R5G6B5);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glClearColor(1.0f, 0.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t read[4] = {};
  glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // A full five-bit channel is 31, and 31 shifted up by 3 is 0xF8. The lower bound accepts that as
  // well as a widening that fills the low bits up to 0xFF.
  EXPECT_GE(read[0], 0xF8);
  EXPECT_EQ(read[1], 0x00);
  EXPECT_GE(read[2], 0xF8);
  // The clear colour has alpha 0, but the format cannot store it, so the read supplies full alpha.
  EXPECT_EQ(read[3], 0xFF);
}

TEST_F(FramebufferTest, ReadRectanglesReachingOutsideAreClipped) {
  const GLuint colour = Renderbuffer(GL_RGBA8_OES, 2, 2);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // 3x3 from (-1, -1): only the bottom-right 2x2 lies on the surface.
  Bytes read(3 * 3 * 4, 0x11);
  // The buffer was filled with 0x11, a value the white clear cannot produce, so bytes the read
  // leaves alone can be recognised.
  glReadPixels(-1, -1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  for (size_t pixel = 0; pixel < 9; ++pixel) {
    // Row is pixel / 3 and column is pixel % 3. Pixel 4 is (1, 1) of the read and so surface (0,
    // 0), inside; pixel 3 is column 0, surface x = -1, and keeps its 0x11.
    const bool inside = pixel / 3 >= 1 && pixel % 3 >= 1;
    EXPECT_EQ(read[pixel * 4], inside ? 0xFF : 0x11) << pixel;
  }
  // A rectangle wholly off the surface is no error either. Only a negative size or an unsupported
  // type is, as the two calls after this show.
  glReadPixels(5, 5, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glReadPixels(0, 0, -1, 2, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_INT, read.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
}

TEST_F(FramebufferTest, ClearHonoursDepthWritingAndTheScissorBox) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Direct3DSurface9& depth = *Device().DefaultDepthSurface();
  // Bytes makes this a copy, so the comparison below is with the contents from before the clear.
  const Bytes before = depth.Contents();
  // With depth writing off the clear still succeeds, but it must leave every depth byte alone.
  glDepthMask(GL_FALSE);
  glClearDepthf(0.5f);
  glClear(GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(depth.Contents(), before);

  Direct3DSurface9& back = *Device().DefaultColourSurface();
  // The box starts at column 2, row 1 and is 3 wide and 2 high, so it covers columns 2 to 4 and
  // rows 1 to 2. The checks probe two opposite corners of it and pixels just past its left, right
  // and lower edges.
  ClearWithBox({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 2, 1, 3, 2);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  auto red = [&back](uint32_t x, uint32_t y) {
    // Pixels are stored as blue, green, red and then alpha or padding, so red is at offset 2.
    return back.Contents()[size_t(y) * back.Pitch() + x * 4 + 2];
  };
  EXPECT_EQ(red(2, 1), 0xFF);
  EXPECT_EQ(red(4, 2), 0xFF);
  EXPECT_EQ(red(1, 1), 0x00);
  EXPECT_EQ(red(5, 1), 0x00);
  EXPECT_EQ(red(2, 3), 0x00);
}

// The viewport only places drawings: a clear covers the whole framebuffer,
// or the scissor box while the scissor test is on, even where that box
// reaches past the viewport. The viewport is still in place afterwards.
TEST_F(FramebufferTest, ClearIgnoresTheViewportAndFollowsTheScissorBox) {
  const GLuint colour = Renderbuffer(GL_RGBA8_OES, 8, 8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  const struct {
    bool window;
    bool scissor;
  } rows[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "window " << row.window << ", scissor " << row.scissor);
    glBindFramebuffer(GL_FRAMEBUFFER, row.window ? 0 : framebuffer_);
    // An earlier row may have left the scissor test on, which would confine the black clear to the
    // box and leave old red outside it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(1, 1, 2, 2);
    // The box covers columns 0 to 5 and rows 4 to 6, while the viewport covers columns and rows 1
    // to 2. They share no pixel, so a clear limited to the viewport could not pass in any row.
    glScissor(0, 4, 6, 3);
    if (row.scissor) {
      glEnable(GL_SCISSOR_TEST);
    }
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    const Direct3DSurface9& surface = *CurrentTarget();
    // Mismatches are counted, so a bad clear gives one failure with a total and not one for each
    // pixel.
    size_t wrong = 0;
    for (uint32_t y = 0; y < surface.Height(); ++y) {
      for (uint32_t x = 0; x < surface.Width(); ++x) {
        const bool cleared = !row.scissor || (x < 6 && y >= 4 && y < 7);
        const uint8_t red = surface.Contents()[size_t(y) * surface.Pitch() + x * 4 + 2];
        wrong += red != (cleared ? 0xFF : 0x00) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0u);
    D3DVIEWPORT9 viewport{};
    // Read from the device itself, because the clear has to reach past the viewport and still
    // leave the device with the one that was set.
    D3D().GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 1u);
    EXPECT_EQ(viewport.Width, 2u);
    glViewport(0, 0, 8, 8);
  }
}

// Direct3D 9 clears ignore write masks; the clear writes every channel.
TEST_F(FramebufferTest, ClearIgnoresColourAndStencilWriteMasks) {
  const GLuint colour = Renderbuffer(GL_RGBA8_OES, 2, 2);
  const GLuint depth = Renderbuffer(GL_DEPTH24_STENCIL8_OES, 2, 2);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  // Attached at the depth point only; the stencil clear below still has to reach the stencil part
  // of this combined format.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  // Only red may be written by drawings, so the green byte checked below shows that the clear
  // passed over the mask.
  glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Setting the front mask alone makes it differ from the back one, which is what the expected log
  // message reports. Under 0x0F only the low half of 0xA5 could be written, so finding the whole
  // byte shows that the mask was not applied.
  glStencilMaskSeparate(GL_FRONT, 0x0F);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClearStencil(0xA5);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(log_.Contains("Stencil write mask for front and back faces need to be that same !"));
  EXPECT_EQ(RenderbufferObject(colour).Surface()->Contents()[1], 0xFF);  // green
  EXPECT_EQ(RenderbufferObject(depth).Surface()->Contents()[0], 0xA5);   // stencil byte
}

// OpenGL ES clears the buffers a framebuffer has and leaves the others
// alone; nothing is refused or logged for the missing ones. Each buffer is
// read at its corners and its centre, so a clear that reaches only part of
// it (the viewport's, say) shows.
TEST_F(FramebufferTest, ClearOfEveryBufferClearsTheOnesThatExist) {
  // Returns five pixel values, the four corners and the centre. On a 16x16 surface that means
  // coordinates 0, 15 and 7.
  auto cornersAndCentre = [](const Direct3DSurface9& surface) {
    const uint32_t bytes = surface.Format() == D3DFMT_D16 ? 2 : 4;
    const uint32_t right = surface.Width() - 1;
    const uint32_t bottom = surface.Height() - 1;
    std::vector<uint32_t> values;
    for (const auto& [x, y] :
         {std::pair{0u, 0u}, {right, 0u}, {0u, bottom}, {right, bottom}, {right / 2, bottom / 2}}) {
      // Starts at zero because a 16-bit depth pixel fills only the two low bytes.
      uint32_t value = 0;
      std::memcpy(&value, surface.Contents().data() + size_t(y) * surface.Pitch() + x * bytes,
                  bytes);
      values.push_back(value);
    }
    return values;
  };
  auto everywhere = [](uint32_t value) { return std::vector<uint32_t>(5, value); };
  const GLbitfield everything = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  // On the 16x16 buffers below this viewport holds only the first of the five samples, so a clear
  // confined to it leaves the other four wrong.
  glViewport(0, 0, 4, 4);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClearDepthf(1.0f);
  glClearStencil(0x5A);
  // A depth of 1.0 sets all depth bits. In 16 bits that is 0xFFFF; 24-bit depth sits above the low
  // byte, giving 0xFFFFFF00, and with a stencil that low byte takes the clear value 0x5A.
  const struct {
    GLenum depthFormat;  // 0: no depth attachment
    uint32_t depthPixel;
  } rows[] = {
      {0, 0},
      {GL_DEPTH_COMPONENT16, 0xFFFF},
      {GL_DEPTH_COMPONENT24_OES, 0xFFFFFF00},
      {GL_DEPTH24_STENCIL8_OES, 0xFFFFFF5A},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.depthFormat);
    const GLuint colour = Renderbuffer(GL_RGBA8_OES, 16, 16);
    const GLuint depth = row.depthFormat != 0 ? Renderbuffer(row.depthFormat, 16, 16) : 0;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // Name 0 leaves the framebuffer without depth in the first row; the later rows replace the
    // buffer of the row before.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
    Direct3DSurface9& colourSurface = *RenderbufferObject(colour).Surface();
    // Overwrites the surface with a known colour that is not the clear colour, so a pixel the
    // clear misses cannot pass by chance.
    std::fill(colourSurface.Contents().begin(), colourSurface.Contents().end(), 0x11);
    glClear(everything);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(cornersAndCentre(colourSurface), everywhere(0xFF00FF00u));
    if (depth != 0) {
      EXPECT_EQ(cornersAndCentre(*RenderbufferObject(depth).Surface()), everywhere(row.depthPixel));
    }
  }
  // The window's own buffers: this configuration has 16-bit depth and no
  // stencil.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The depth value expected below holds for 16-bit depth only, so another configuration stops the
  // test here.
  ASSERT_EQ(Device().Config().depthFormat, D3DFMT_D16);
  glClear(everything);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(cornersAndCentre(*Device().DefaultColourSurface()), everywhere(0xFF00FF00u));
  EXPECT_EQ(cornersAndCentre(*Device().DefaultDepthSurface()), everywhere(0xFFFFu));
  EXPECT_FALSE(log_.Contains("GLES2 ERR")) << log_.Text();
}

TEST_F(FramebufferTest, DefaultSurfaceReadStartsAtTheTopLeftPixel) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Direct3DSurface9& back = *Device().DefaultColourSurface();
  PutPixel(back, 0, 0, 0xFF102030u);
  // Row 1 has a different colour, so a read that started one row too low would show it.
  PutPixel(back, 0, 1, 0xFF405060u);
  uint8_t read[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(read[0], 0x10);
  EXPECT_EQ(read[2], 0x30);
  // The expected result depends on the window's format: X8R8G8B8 has no alpha to hand out, so an
  // alpha read is refused; otherwise it is allowed.
  const bool opaque = Device().Config().colourFormat == D3DFMT_X8R8G8B8;
  glReadPixels(0, 0, 1, 1, GL_ALPHA, GL_UNSIGNED_BYTE, read);
  EXPECT_EQ(glGetError(), opaque ? GLenum{GL_INVALID_OPERATION} : GLenum{GL_NO_ERROR});
}

// Upload, attach, read back: for every format a texture can be rendered
// to in, the read gives the uploaded bytes.
TEST_F(FramebufferTest, UploadedTextureReadsBackThroughTheFramebuffer) {
  const struct {
    GLenum format;
    GLenum type;
    size_t bytes;
  } rows[] = {
      {GL_RGBA, GL_UNSIGNED_BYTE, 4},          {GL_RGB, GL_UNSIGNED_BYTE, 3},
      {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2},
      {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.format << " " << row.type);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of four pixels take 16, 12 or 8 bytes, all multiples of 4, so the default pixel store
    // alignment adds no padding and the image can be compared as one block.
    Bytes image(4 * 4 * row.bytes);
    for (size_t i = 0; i < image.size(); ++i) {
      // The value wraps at 256: byte 7 is 7 * 37 + 11 = 270, stored as 14. As 37 is odd, no value
      // repeats within 256 bytes, and the largest image has 64, so swapped or shifted bytes show
      // up.
      image[i] = uint8_t(i * 37 + 11);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(row.format), 4, 4, 0, row.format, row.type,
                 image.data());
    // Realised as a sampled texture first: becoming a render target must
    // keep its contents.
    static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, texture))
        ->Storage2D()
        .Realise();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
    Bytes read(image.size(), 0);
    glReadPixels(0, 0, 4, 4, row.format, row.type, read.data());
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(read, image);
    // The framebuffer is still bound, so deleting the texture also detaches it and the next row
    // starts with an empty colour point.
    glDeleteTextures(1, &texture);
  }
}

TEST_F(FramebufferTest, ClearColourShowsInATextureReadBack) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // No pixels are given, so the colour read back can only come from the clear.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t read[4] = {};
  glReadPixels(7, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(read[0], 0xFF);
  // 0.5 * 255 is 127.5, which is expected cut down to 0x7F and not rounded up to 0x80.
  EXPECT_EQ(read[1], 0x7F);
  EXPECT_EQ(read[2], 0x00);
  EXPECT_EQ(read[3], 0xFF);

  // Deleting the texture while its framebuffer is bound detaches it.
  glDeleteTextures(1, &texture);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // Starts at -1 so that the 0 below is known to come from the query.
  GLint type = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
            GLenum{GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT});
}

TEST_F(FramebufferTest, RedefiningAnAttachedTextureRendersIntoItsNewImage) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
  // The same texture gets a smaller image while attached, and nothing attaches it again. The
  // status check that follows must notice this and take up the new surface; a framebuffer that
  // kept the old one would still be 8 wide.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
  EXPECT_EQ(Framebuffer().Width(), 4);
  EXPECT_EQ(CurrentTarget()->Width(), 4u);
}

}  // namespace

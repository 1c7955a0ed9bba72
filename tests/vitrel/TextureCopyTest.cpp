/*
 * Checks copies from the framebuffer into textures, and reads of textures through framebuffers,
 * down to single pixels. The usual path is to clear the source to known colours, copy with a GL
 * call, check glGetError, then attach the texture to a temporary framebuffer and compare the bytes
 * read. The fixture owns one current texture, which the tests reach by its GL name or as the
 * library's own object to inspect size, layout and device state. Helpers return to the default
 * framebuffer when they finish, because the next clear or copy takes its source from whatever is
 * bound.
 */
#include "CSTexture.h"
#include "CSTexture2D.h"
#include "SurfaceReadBack.h"
#include "platform/Direct3DBaseTexture9.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace d3d9;
using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;

// What glClearColor(1, 0.5, 0, 1) and (0, 0, 1, 1) give in 8-bit channels.
constexpr Rgba kOrange{0xFF, 0x7F, 0x00, 0xFF};
constexpr Rgba kBlue{0x00, 0x00, 0xFF, 0xFF};
// What a GL_RGB level holds where a clipped copy wrote nothing.
constexpr Rgba kOpaqueBlack{0x00, 0x00, 0x00, 0xFF};

// Gives each test a current device and a fresh 2D texture, with helpers that work through the GL
// binding and through the texture object behind it.
class TextureCopyTest : public CurrentDeviceFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since NewTexture already makes GL calls.
    CurrentDeviceFixture::SetUp();
    NewTexture();
  }

  // A fresh texture name bound to GL_TEXTURE_2D in place of the last one.
  void NewTexture() {
    // Zero means that no texture has been made yet, as on the call from SetUp.
    if (texture_ != 0) {
      glDeleteTextures(1, &texture_);
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
  }

  // The reference belongs to the present texture_ name, so fetch it again after NewTexture, which
  // deletes that name.
  vitrel::CSTexture& Texture() {
    return *static_cast<vitrel::CSTexture*>(
        Device().LookupObject(vitrel::kTextureObject, texture_));
  }
  // The unsized format whose texture layout is the back buffer's, so that
  // a render-target texture can take the fast path.
  GLenum BackBufferLikeFormat() {
    // A GL_RGB image of bytes is stored as X8R8G8B8 and a GL_RGBA one as A8R8G8B8, so the choice
    // follows whether the back buffer has alpha.
    return Device().Config().colourFormat == D3DFMT_X8R8G8B8 ? GLenum{GL_RGB} : GLenum{GL_RGBA};
  }

  // The whole default framebuffer in orange, with the 4x4 block at (4, 4)
  // in blue.
  static void ClearTwoColours() {
    ClearWithBox({1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, 4, 4, 4, 4);
  }

  // Attaching the texture to a framebuffer makes it a render target.
  void MakeRenderTarget(GLuint texture) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
    // Later clears and copies must use the default framebuffer again, not the texture itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
  }

  // A level of a texture read through a framebuffer, as RGBA bytes or,
  // for format GL_RGB, as RGB bytes in RGBA's places with alpha 0xFF.
  Bytes ReadThroughFramebuffer(GLenum target, GLuint texture, GLint level, GLsizei width,
                               GLsizei height, GLenum format = GL_RGBA) {
    // Attaches the level to a temporary framebuffer, reads it from the origin and returns tightly
    // packed four-byte pixels whatever the format. It leaves the default framebuffer bound and the
    // pack alignment at 1.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, level);
    const size_t pixels = size_t(width) * size_t(height);
    // The odd fill makes pixels that the read did not write stand out from black or white ones.
    Bytes read(pixels * 4, 0xEE);
    // The expansion below takes RGB pixels as lying 3 bytes apart with no row padding; with an
    // alignment of 4, a row of 5 pixels would take 16 bytes instead of 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, read.data());
    if (format == GL_RGB) {
      // Widens in place from the last pixel back, because each target lies at or after its source:
      // going forward, pixel 0's alpha at byte 3 would overwrite the red of pixel 1. Pixel 1 moves
      // from bytes 3-5 to 4-6, an overlap that needs memmove.
      for (size_t i = pixels; i-- > 0;) {
        std::memmove(read.data() + i * 4, read.data() + i * 3, 3);
        read[i * 4 + 3] = 0xFF;
      }
    }
    // Reading the error also clears it, so the caller's next check starts afresh; an error left
    // pending before this helper would show up here.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return read;
  }

  // Here width is the row length of the whole image: in a 64-wide image, pixel (23, 15) starts at
  // byte (15 * 64 + 23) * 4 = 3932. The coordinates are not checked against the image.
  static Rgba PixelAt(const Bytes& image, GLsizei width, GLsizei x, GLsizei y) {
    Rgba pixel;
    std::memcpy(pixel.data(), image.data() + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
    return pixel;
  }

  GLuint texture_ = 0;
};

// The copied block lands exactly at its offset, the rest of the level
// keeps its image, and rows go down from the top-left corner on both
// sides; alike for a texture still in memory, a sampled one on the device
// and a render target of the back buffer's format.
TEST_F(TextureCopyTest, SubImageCopyWritesExactlyTheBlockAtItsOffset) {
  enum class Stage { InMemory, Sampled, RenderTarget };
  for (Stage stage : {Stage::InMemory, Stage::Sampled, Stage::RenderTarget}) {
    SCOPED_TRACE(int(stage));
    NewTexture();
    const GLenum format = BackBufferLikeFormat();
    const size_t bytes = format == GL_RGB ? 3 : 4;
    // GL_RGB has no alpha to keep, so it reads back as 0xFF, while GL_RGBA must return its 0x44.
    const Rgba original{0x11, 0x22, 0x33, format == GL_RGB ? uint8_t(0xFF) : uint8_t(0x44)};
    Bytes image(64 * 64 * bytes);
    for (size_t i = 0; i < image.size(); i += bytes) {
      std::memcpy(image.data() + i, original.data(), bytes);
    }
    // A row is 192 or 256 bytes, both multiples of 4, so the default unpack alignment adds no
    // padding to the packed image.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), 64, 64, 0, format, GL_UNSIGNED_BYTE,
                 image.data());
    if (stage == Stage::Sampled) {
      Texture().Storage2D().Realise();
    } else if (stage == Stage::RenderTarget) {
      MakeRenderTarget(texture_);
    }
    // Cleared after the stage is set up, when the default framebuffer is bound again and will be
    // the source of the copy.
    ClearTwoColours();

    // Source pixel (2, 2) lands at (16, 16), a shift of 14 both ways, so the blue block at 4 to 7
    // arrives at 18 to 21.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 16, 16, 2, 2, 32, 32);
    ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    if (stage == Stage::RenderTarget) {
      // Stops here on null, since the next line reads through the pointer.
      ASSERT_NE(Texture().Storage2D().D3DTexture(), nullptr);
      EXPECT_NE(Texture().Storage2D().D3DTexture()->Usage() & D3DUSAGE_RENDERTARGET, 0u);
    }

    const Bytes read = ReadThroughFramebuffer(GL_TEXTURE_2D, texture_, 0, 64, 64);
    // Mismatches are counted, so a bad copy gives one failure and not up to 4096.
    int wrong = 0;
    for (GLsizei y = 0; y < 64; ++y) {
      for (GLsizei x = 0; x < 64; ++x) {
        const bool inBlock = x >= 16 && x < 48 && y >= 16 && y < 48;
        const bool inBlue = x >= 18 && x < 22 && y >= 18 && y < 22;
        // The blue block lies inside the copied one, so it has to be tested first.
        const Rgba expected = inBlue ? kBlue : inBlock ? kOrange : original;
        wrong += PixelAt(read, 64, x, y) != expected ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The level keeps the requested size when the surface holds less; what
// lies past the surface keeps the creation fill.
TEST_F(TextureCopyTest, ImageCopyIsClippedToTheSurface) {
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Just 24 columns and 16 rows of the surface remain from this corner, so pixel (23, 15) is the
  // last one copied, and (24, 0) and (0, 16) are the first past it on each axis.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLint(kWidth) - 24, GLint(kHeight) - 16, 64, 64, 0);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Texture().Storage2D().BaseWidth(), 64u);
  EXPECT_EQ(Texture().Storage2D().BaseHeight(), 64u);
  const Bytes read = ReadThroughFramebuffer(GL_TEXTURE_2D, texture_, 0, 64, 64);
  EXPECT_EQ(PixelAt(read, 64, 0, 0), kOrange);
  EXPECT_EQ(PixelAt(read, 64, 23, 15), kOrange);
  EXPECT_EQ(PixelAt(read, 64, 24, 0), kOpaqueBlack);
  EXPECT_EQ(PixelAt(read, 64, 0, 16), kOpaqueBlack);
  EXPECT_EQ(PixelAt(read, 64, 63, 63), kOpaqueBlack);
}

// The framebuffer's format and type decide the texture's layout; the
// read-back gives the cleared colour in it.
TEST_F(TextureCopyTest, ImageCopyTakesTheClearedColourInTheFramebuffersFormat) {
  const struct {
    GLenum internalFormat;
    GLint level;
    GLenum renderbufferFormat;  // 0: the default framebuffer
    D3DFORMAT layout;
    GLenum readFormat;
    // The 565 row shows the loss of bits: red 0xFF keeps 5 bits and returns as 31 << 3 = 0xF8,
    // green 0x7F keeps 6 and returns as 31 << 2 = 0x7C. The low bits come back as zero, not as a
    // repeat of the high ones.
    Rgba colour;
  } rows[] = {
      {GL_RGB, 0, 0, D3DFMT_A8R8G8B8, GL_RGBA, kOrange},
      {GL_RGB, 1, 0, D3DFMT_A8R8G8B8, GL_RGBA, kOrange},
      {GL_RGB, 0, GL_RGB565, D3DFMT_R5G6B5, GL_RGBA, Rgba{0xF8, 0x7C, 0x00, 0xFF}},
      {GL_RGBA, 0, GL_RGBA8_OES, D3DFMT_A8R8G8B8, GL_RGBA, kOrange},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.internalFormat << " level " << row.level << " from "
                                    << row.renderbufferFormat);
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    if (row.renderbufferFormat != 0) {
      glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glGenRenderbuffers(1, &renderbuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
      // At 16x16 the renderbuffer is larger than the 8x8 copy, so clipping plays no part here.
      glRenderbufferStorage(GL_RENDERBUFFER, row.renderbufferFormat, 16, 16);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                renderbuffer);
    }
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // In the level 1 row, level 0 of the fresh texture has not been given an image, so the copy
    // has to work on a higher level alone.
    glCopyTexImage2D(GL_TEXTURE_2D, row.level, row.internalFormat, 0, 0, 8, 8, 0);
    ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(Texture().Storage2D().TextureLayout(), row.layout);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Bytes read = ReadThroughFramebuffer(GL_TEXTURE_2D, texture_, row.level, 8, 8, row.readFormat);
    EXPECT_EQ(PixelAt(read, 8, 0, 0), row.colour);
    EXPECT_EQ(PixelAt(read, 8, 7, 7), row.colour);
    if (framebuffer != 0) {
      glDeleteFramebuffers(1, &framebuffer);
      glDeleteRenderbuffers(1, &renderbuffer);
    }
    // The next row must not inherit this row's levels or layout.
    NewTexture();
  }
}

// Refused copies record their error and leave the texture's image alone.
TEST_F(TextureCopyTest, RefusedCopiesLeaveTheTextureAlone) {
  // White differs from the orange source, so a refused copy that still wrote pixel (0, 0) would
  // show.
  const Bytes white(4 * 4 * 4, 0xFF);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const auto tooLarge = GLsizei(Device().MaxTextureSize()) + 1;
  // Sizes are relative to the 4x4 white texture. A block 3 wide at offset 2 ends at 5, past the
  // level, and the full chain is 4, 2, 1, so level 3 lies outside it.
  const struct {
    const char* call;
    // A plain function pointer takes captureless lambdas, so the size known only at run time is
    // passed in as an argument.
    void (*copy)(GLsizei tooLarge);
    GLenum error;
  } rows[] = {
      {"border 1", [](GLsizei) { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 4, 4, 1); },
       GL_INVALID_VALUE},
      {"sized format",
       [](GLsizei) { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8_OES, 0, 0, 4, 4, 0); },
       GL_INVALID_ENUM},
      {"cube target",
       [](GLsizei) { glCopyTexImage2D(GL_TEXTURE_CUBE_MAP, 0, GL_RGBA, 0, 0, 4, 4, 0); },
       GL_INVALID_ENUM},
      {"too wide",
       [](GLsizei size) { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, size, 4, 0); },
       GL_INVALID_VALUE},
      {"level 14", [](GLsizei) { glCopyTexImage2D(GL_TEXTURE_2D, 14, GL_RGBA, 0, 0, 4, 4, 0); },
       GL_INVALID_VALUE},
      {"alpha from a framebuffer without it",
       [](GLsizei) { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, 0, 0, 4, 4, 0); },
       GL_INVALID_OPERATION},
      {"BGRA, which only images from memory have",
       [](GLsizei) { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, 0, 0, 4, 4, 0); },
       GL_INVALID_ENUM},
      {"a face not square",
       [](GLsizei) { glCopyTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 0, GL_RGB, 0, 0, 4, 2, 0); },
       GL_INVALID_VALUE},
      {"past the level", [](GLsizei) { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 2, 0, 0, 0, 3, 4); },
       GL_INVALID_VALUE},
      {"level outside the chain",
       [](GLsizei) { glCopyTexSubImage2D(GL_TEXTURE_2D, 3, 0, 0, 0, 0, 1, 1); },
       GL_INVALID_OPERATION},
      {"negative height", [](GLsizei) { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 4, -1); },
       GL_INVALID_VALUE},
      {"undefined cube storage",
       [](GLsizei) { glCopyTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0, 0, 0, 0, 4, 4); },
       GL_INVALID_OPERATION},
      {"volume copy",
       [](GLsizei) { glCopyTexSubImage3DOES(GL_TEXTURE_3D_OES, 0, 0, 0, 0, 0, 0, 4, 4); },
       GL_INVALID_OPERATION},
      {"volume copy to a 2D target",
       [](GLsizei) { glCopyTexSubImage3DOES(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 0, 4, 4); },
       GL_INVALID_ENUM},
      {"volume copy of negative width",
       [](GLsizei) { glCopyTexSubImage3DOES(GL_TEXTURE_3D_OES, 0, 0, 0, 0, 0, 0, -1, 4); },
       GL_INVALID_VALUE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.call);
    row.copy(tooLarge);
    // This also clears the error, without which the read-back below would report it a second time.
    EXPECT_EQ(glGetError(), row.error);
    // The read-back ends with the default framebuffer bound, so the next row copies from the
    // orange surface again.
    const Bytes read = ReadThroughFramebuffer(GL_TEXTURE_2D, texture_, 0, 4, 4);
    EXPECT_EQ(PixelAt(read, 4, 0, 0), (Rgba{0xFF, 0xFF, 0xFF, 0xFF}));
  }

  // A source rectangle outside the surface copies nothing, and no error.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, -4, GLint(kHeight), 4, 4);
  // The source covers x from -4 to -1 and starts at y = kHeight, so clipping leaves no pixel on
  // either axis.
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  const Bytes read = ReadThroughFramebuffer(GL_TEXTURE_2D, texture_, 0, 4, 4);
  EXPECT_EQ(PixelAt(read, 4, 0, 0), (Rgba{0xFF, 0xFF, 0xFF, 0xFF}));

  // The default texture has no image to copy into until one is given.
  glBindTexture(GL_TEXTURE_2D, 0);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 4, 4);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 4, 4, 0);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// An incomplete framebuffer is refused before the texture or its other
// kinds are touched.
TEST_F(TextureCopyTest, IncompleteFramebufferIsRefusedFirst) {
  // Null data still defines the level, which is what the last check relies on.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  // With nothing attached, the framebuffer is incomplete.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glCopyTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, 0, 0, 4, 4, 0);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_FRAMEBUFFER_OPERATION});
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 4, 4);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_FRAMEBUFFER_OPERATION});
  // With a complete framebuffer this same call gives GL_INVALID_OPERATION for lack of volume
  // storage, so the error here shows which check comes first.
  glCopyTexSubImage3DOES(GL_TEXTURE_3D_OES, 0, 0, 0, 0, 0, 0, 4, 4);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_FRAMEBUFFER_OPERATION});
  EXPECT_TRUE(Texture().Storage2D().IsDefined());
}

// Copying a texture into itself through its own framebuffer: the
// redefinition releases the framebuffer's surfaces while the copy still
// reads one of them.
TEST_F(TextureCopyTest, RedefiningTheSourceTextureKeepsItsSurfaceForTheCopy) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Shrinks level 0 from 8x8 to 4x4 while the old level is still the copy's source.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 4, 4, 0);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  const Bytes read = ReadThroughFramebuffer(GL_TEXTURE_2D, texture_, 0, 4, 4);
  // The far corner of the new level is orange only if the old surface stayed readable to the end
  // of the copy.
  EXPECT_EQ(PixelAt(read, 4, 3, 3), kOrange);
}

// Reading a texture attachment: a rectangle reaching past the level is
// clipped to it, what lies outside staying as it was; cube faces and
// higher levels read their own image.
TEST_F(TextureCopyTest, TextureReadBackIsCheckedAndClippedToTheLevel) {
  // The image has exactly 256 bytes, so each byte value occurs once and a pixel read from the
  // wrong place cannot match by chance.
  Bytes image(8 * 8 * 4);
  for (size_t i = 0; i < image.size(); ++i) {
    image[i] = uint8_t(i);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);

  Bytes read(4 * 4 * 4, 0xEE);
  // From (6, 5) the 4x4 rectangle meets the 8x8 level in columns 6 and 7 and rows 5 to 7. Two
  // columns and three rows are written, and the rest of the buffer keeps 0xEE.
  glReadPixels(6, 5, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(read[0], image[(5 * 8 + 6) * 4]);
  // Position (1, 2) in the buffer is texel (7, 7), the last of the level; the next two checks look
  // just right of and just below the written part.
  EXPECT_EQ(read[(2 * 4 + 1) * 4], image[(7 * 8 + 7) * 4]);
  EXPECT_EQ(read[(0 * 4 + 2) * 4], 0xEE);
  EXPECT_EQ(read[(3 * 4 + 0) * 4], 0xEE);

  // Rectangles partly or wholly outside are clipped without an error; a negative size or a depth
  // format is refused. The widest row needs 36 bytes, which fits the 64-byte buffer.
  const struct {
    GLint x, y;
    GLsizei width, height;
    GLenum format;
    GLenum error;
  } outside[] = {
      {8, 0, 1, 1, GL_RGBA, GL_NO_ERROR},
      {0, -1, 1, 1, GL_RGBA, GL_NO_ERROR},
      {0, 0, 9, 1, GL_RGBA, GL_NO_ERROR},
      {0, 0, 1, -1, GL_RGBA, GL_INVALID_VALUE},
      {0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_INVALID_ENUM},
  };
  for (const auto& row : outside) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " " << row.width << "x"
                                    << row.height);
    glReadPixels(row.x, row.y, row.width, row.height, row.format, GL_UNSIGNED_BYTE, read.data());
    EXPECT_EQ(glGetError(), row.error);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  const Bytes level1 = ReadThroughFramebuffer(GL_TEXTURE_2D, texture_, 1, 4, 4);
  // Level 1 was given the same buffer, of which a 4x4 image uses the first 64 bytes.
  EXPECT_EQ(level1, Bytes(image.begin(), image.begin() + 4 * 4 * 4));

  GLuint cube = 0;
  glGenTextures(1, &cube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  // The six face names are consecutive GL values, so each face is filled with its place counted
  // from 1; negative Y is the fourth and must read back as 4.
  for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
       ++face) {
    const Bytes faceImage(4 * 4 * 4, uint8_t(face - GL_TEXTURE_CUBE_MAP_POSITIVE_X + 1));
    glTexImage2D(face, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, faceImage.data());
  }
  const Bytes negativeY = ReadThroughFramebuffer(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, cube, 0, 4, 4);
  EXPECT_EQ(negativeY, Bytes(4 * 4 * 4, 4));
  // The fixture tracks just texture_, so this second texture is deleted here.
  glDeleteTextures(1, &cube);
}

// Before the texture is on the device the level record is read.
TEST_F(TextureCopyTest, ReadBackBeforeTheTextureIsOnTheDevice) {
  const uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Calls the texture's own read directly, since attaching it to a framebuffer would make it a
  // render target and put it on the device.
  vitrel::ReadRequest request;
  request.x = 1;
  request.width = 1;
  request.height = 2;
  request.format = GL_RGBA;
  request.type = GL_UNSIGNED_BYTE;
  uint8_t read[8] = {};
  request.pixels = read;
  // Zero stands for no error.
  ASSERT_EQ(Texture().ReadPixels(request, 0, 0), GLenum{0});
  // Still null after the read, so reading did not create the device texture.
  EXPECT_EQ(Texture().Storage2D().D3DTexture(), nullptr);
  // Column 1 of both rows: a row is 8 bytes, so the pixels start at bytes 4 and 12 and are packed
  // together in the result.
  const uint8_t expected[8] = {5, 6, 7, 8, 13, 14, 15, 16};
  EXPECT_EQ(std::memcmp(read, expected, sizeof read), 0);
}

}  // namespace

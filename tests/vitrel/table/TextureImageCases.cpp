// Texture images: glTexImage2D, glTexSubImage2D, the compressed forms and
// the copies from the framebuffer.
#include "table/EntryPointTable.h"

namespace entry_table {

namespace {

// 256 bytes, enough for 8x8 RGBA pixels. The uploads read at most 4x4 RGBA, 64 bytes. Only the
// first pixel has values, the rest are zero.
const GLubyte kPixels[8 * 8 * 4] = {1, 2, 3, 4};

// Passes every argument on unchecked, since the cases hand in wrong ones on purpose and the
// refusal has to come from GL.
void Image(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
           GLint border, GLenum format, GLenum type) {
  glTexImage2D(target, level, internalFormat, width, height, border, format, type, kPixels);
}

// Works on the bound 2D texture only; the cube map case calls glTexSubImage2D itself. The default
// for pixels lets one case pass null instead.
void SubImage(GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
              GLenum type, const void* pixels = kPixels) {
  glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, format, type, pixels);
}

// The bound 2D texture still has its 4x4 RGBA image, updated whole.
bool KeepsImage() {
  // The update fits only an image of at least 4x4 in GL_RGBA. Had a refused call left a GL_RGB
  // image, the formats would differ and this would fail; a 4x2 image would fail on its height. It
  // writes the same size and format, so the next case finds the image as before.
  SubImage(0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE);
  return Drain() == GL_NO_ERROR;
}

// A case whose refused image leaves the 2D texture's as it was.
Case Refused(const char* call, std::function<void(Objects&)> run, GLenum error,
             const char* elsewhere = nullptr) {
  // The expected text and the check are the same for each case built here. It also serves calls
  // that expect GL_NO_ERROR but must leave the image's size and format alone, such as the 0x0
  // update. When elsewhere is left out, the case gets a null pointer there.
  return {call,
          std::move(run),
          error,
          "the 4x4 RGBA image kept",
          [](Objects&) { return KeepsImage(); },
          elsewhere};
}

}  // namespace

// Each case makes one call and then checks the 2D texture through KeepsImage, even when the call
// aimed at the cube map. Every check needs the 2D texture of setUp still bound with its 4x4
// GL_RGBA image, so a new case must not rebind GL_TEXTURE_2D or replace that image without
// restoring it.
Family TextureImageCases() {
  auto setUp = [](Objects& o) {
    glGenTextures(1, &o.texture2D);
    glBindTexture(GL_TEXTURE_2D, o.texture2D);
    // Only level 0 gets an image. The two cases on a level without an image use level 1 and depend
    // on it staying empty.
    Image(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE);
    glGenTextures(1, &o.cubeMap);
    // Bound but given no face. The glTexSubImage2D case on face +X needs it empty, and the 4x2
    // face cases, being refused, keep it so.
    glBindTexture(GL_TEXTURE_CUBE_MAP, o.cubeMap);
  };
  auto cases = [] {
    // Offsets are checked as offset plus size against the level's 4 texels. 4 + 0 = 4 still fits,
    // so the empty update at the corner is accepted, while 3 + 2 = 5 reaches past and is
    // GL_INVALID_VALUE. The copy from (-10, -10) covers -10 to -7, all outside the framebuffer: GL
    // leaves such pixels undefined but raises no error.
    return std::vector<Case>{
        Refused(
            "glTexImage2D with internal format 0x1234",
            [](Objects&) { Image(GL_TEXTURE_2D, 0, 0x1234, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE); },
            GL_INVALID_VALUE),
        Refused(
            "glTexImage2D with internal format 4",
            [](Objects&) { Image(GL_TEXTURE_2D, 0, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE); },
            GL_INVALID_VALUE),
        Refused(
            "glTexImage2D with internal format GL_RGBA8_OES",
            [](Objects&) {
              // ES 2.0 itself takes only unsized internal formats such as GL_RGBA. The sized ones
              // come with GL_OES_required_internalformat, so an implementation offering it may
              // accept this call.
              Image(GL_TEXTURE_2D, 0, GL_RGBA8_OES, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE);
            },
            GL_INVALID_VALUE, "offers GL_OES_required_internalformat"),
        Refused(
            "glTexImage2D with format 0x1234",
            [](Objects&) { Image(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, 0x1234, GL_UNSIGNED_BYTE); },
            GL_INVALID_ENUM),
        Refused(
            "glTexImage2D with type 0x1234",
            [](Objects&) { Image(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, 0x1234); },
            GL_INVALID_ENUM),
        Refused(
            "glTexImage2D of GL_RGB data for GL_RGBA",
            [](Objects&) { Image(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE); },
            GL_INVALID_OPERATION),
        Refused(
            "glTexImage2D of GL_RGBA with GL_UNSIGNED_SHORT_5_6_5",
            [](Objects&) {
              // Both enums are valid alone, so the error is GL_INVALID_OPERATION, not
              // GL_INVALID_ENUM: 5_6_5 packs three components and goes with GL_RGB only.
              Image(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_6_5);
            },
            GL_INVALID_OPERATION),
        Refused(
            "glTexImage2D of GL_LUMINANCE with GL_UNSIGNED_SHORT_4_4_4_4",
            [](Objects&) {
              // Format and internal format agree here, which leaves the type as the fault: 4_4_4_4
              // packs four components and GL_LUMINANCE has one.
              Image(GL_TEXTURE_2D, 0, GL_LUMINANCE, 4, 4, 0, GL_LUMINANCE,
                    GL_UNSIGNED_SHORT_4_4_4_4);
            },
            GL_INVALID_OPERATION),
        Refused(
            "glTexImage2D at level -1",
            [](Objects&) { Image(GL_TEXTURE_2D, -1, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE); },
            GL_INVALID_VALUE),
        Refused(
            "glTexImage2D with border 1",
            [](Objects&) { Image(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE); },
            GL_INVALID_VALUE),
        Refused(
            "glTexImage2D of width -1",
            [](Objects&) { Image(GL_TEXTURE_2D, 0, GL_RGBA, -1, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE); },
            GL_INVALID_VALUE),
        Refused(
            "glTexImage2D(GL_TEXTURE_CUBE_MAP, ...)",
            [](Objects&) {
              // The cube map as a whole is a target for binding and parameters; images go to its
              // six faces.
              Image(GL_TEXTURE_CUBE_MAP, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE);
            },
            GL_INVALID_ENUM),
        Refused(
            "glTexImage2D of a 4x2 cube face",
            [](Objects&) {
              // Cube faces must be square. Width 4 and height 2 are each valid alone, so the
              // inequality is what gets refused.
              Image(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE);
            },
            GL_INVALID_VALUE),
        Refused(
            "glTexSubImage2D with null pixels",
            [](Objects&) { SubImage(0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, nullptr); },
            GL_NO_ERROR),
        Refused(
            "glTexSubImage2D of 0x0 at the corner",
            [](Objects&) { SubImage(0, 4, 4, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE); }, GL_NO_ERROR),
        Refused(
            "glTexSubImage2D of GL_RGB data into GL_RGBA",
            [](Objects&) { SubImage(0, 0, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE); },
            GL_INVALID_OPERATION),
        Refused(
            "glTexSubImage2D with format 0x1234",
            [](Objects&) { SubImage(0, 0, 0, 2, 2, 0x1234, GL_UNSIGNED_BYTE); }, GL_INVALID_ENUM),
        Refused(
            "glTexSubImage2D reaching past the level",
            [](Objects&) { SubImage(0, 3, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE); }, GL_INVALID_VALUE),
        Refused(
            "glTexSubImage2D at offset -1",
            [](Objects&) { SubImage(0, -1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE); },
            GL_INVALID_VALUE),
        Refused(
            "glTexSubImage2D of a level without an image",
            [](Objects&) { SubImage(1, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE); },
            GL_INVALID_OPERATION),
        Refused(
            "glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X) of a cube map without images",
            [](Objects&) {
              // Offset, size, format and type are all valid, so the refusal comes from the face
              // having no image to update.
              glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0, 0, 1, 1, GL_RGBA,
                              GL_UNSIGNED_BYTE, kPixels);
            },
            GL_INVALID_OPERATION),
        Refused(
            "glCompressedTexImage2D with internal format 0x1234",
            [](Objects&) { glCompressedTexImage2D(GL_TEXTURE_2D, 0, 0x1234, 4, 4, 0, 8, kPixels); },
            GL_INVALID_ENUM),
        Refused(
            "glCompressedTexSubImage2D of DXT1 into an RGBA image",
            [](Objects&) {
              // DXT1 stores a 4x4 block in 8 bytes, so the size given is right for this region.
              // What is refused is compressed data for an image that was not created in that
              // format.
              glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4,
                                        GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8, kPixels);
            },
            GL_INVALID_OPERATION),
        Refused(
            "glCopyTexImage2D with internal format 0x1234",
            [](Objects&) { glCopyTexImage2D(GL_TEXTURE_2D, 0, 0x1234, 0, 0, 4, 4, 0); },
            GL_INVALID_ENUM),
        Refused(
            "glCopyTexImage2D with internal format GL_BGRA_EXT",
            [](Objects&) { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, 0, 0, 4, 4, 0); },
            GL_INVALID_ENUM),
        Refused(
            "glCopyTexImage2D with border 1",
            [](Objects&) { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 4, 4, 1); },
            GL_INVALID_VALUE),
        Refused(
            "glCopyTexImage2D of a 4x2 cube face",
            [](Objects&) {
              // The last three numbers are width 4, height 2 and border 0. The rule of square
              // faces holds for copies as it does for glTexImage2D.
              glCopyTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGB, 0, 0, 4, 2, 0);
            },
            GL_INVALID_VALUE),
        Refused(
            "glCopyTexSubImage2D from outside the framebuffer",
            [](Objects&) { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, -10, -10, 4, 4); },
            GL_NO_ERROR),
        Refused(
            "glCopyTexSubImage2D of a level without an image",
            [](Objects&) { glCopyTexSubImage2D(GL_TEXTURE_2D, 1, 0, 0, 0, 0, 1, 1); },
            GL_INVALID_OPERATION),
    };
  };
  return {"texture images", setUp, cases};
}

}  // namespace entry_table

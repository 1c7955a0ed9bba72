// Texture objects: bindings per target, the default textures, parameters
// and mipmap generation.
#include "table/EntryPointTable.h"

namespace entry_table {

namespace {

// 64 bytes, one 4x4 RGBA image. Only the first texel has the values listed, the other 60 bytes are
// zero. A row is 16 bytes, so the default unpack alignment of 4 adds no padding.
const GLubyte kTexels[4 * 4 * 4] = {10, 20, 30, 40};

// A texture bound to target with a 4x4 RGBA image on target's level 0
// (face +X of a cube map).
GLuint TextureWithImage(GLenum target) {
  GLuint name = 0;
  glGenTextures(1, &name);
  // The first bind fixes the name's target for good, which the two cases binding a texture to the
  // other target rely on. The texture also stays bound after the return.
  glBindTexture(target, name);
  // GL_TEXTURE_CUBE_MAP is a target for binding, not for images, so a cube map's image has to name
  // a face.
  glTexImage2D(target == GL_TEXTURE_2D ? target : GLenum{GL_TEXTURE_CUBE_MAP_POSITIVE_X}, 0,
               GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
  return name;
}

// Reads from the texture bound to target on the active unit, so the result depends on what the
// cases before have bound. -7 is no filter or wrap mode and shows up as a mismatch if the query
// writes nothing.
GLint Parameter(GLenum target, GLenum name) {
  GLint value = -7;
  glGetTexParameteriv(target, name, &value);
  return value;
}

// The 2D texture still takes an update of its image.
bool TakesSubImage() {
  // A level without an image, or one smaller than 4x4, would refuse this update. It shows that an
  // image is there, not which texels it holds.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
  return Drain() == GL_NO_ERROR;
}

}  // namespace

// The cases run on bindings that setUp leaves behind and that later cases change, so they have to
// stay in order. Up to the mipmap cases the 2D texture and the cube map are bound; from
// "glTexParameteri on texture 0" on, the cases work on the default textures.
Family TextureCases() {
  auto setUp = [](Objects& o) {
    o.texture2D = TextureWithImage(GL_TEXTURE_2D);
    o.cubeMap = TextureWithImage(GL_TEXTURE_CUBE_MAP);
    // Only a name is generated. It has no target and no image until the mipmap case binds it, and
    // that case needs it empty.
    glGenTextures(1, &o.reserved);
  };
  auto cases = [] {
    return std::vector<Case>{
        {"glBindTexture(GL_TEXTURE_CUBE_MAP, a 2D texture)",
         [](Objects& o) { glBindTexture(GL_TEXTURE_CUBE_MAP, o.texture2D); }, GL_INVALID_OPERATION,
         "the cube map still bound",
         [](Objects& o) { return BoundTexture(GL_TEXTURE_CUBE_MAP) == o.cubeMap; }},
        {"glBindTexture(GL_TEXTURE_2D, a cube map)",
         [](Objects& o) { glBindTexture(GL_TEXTURE_2D, o.cubeMap); }, GL_INVALID_OPERATION,
         "the 2D texture still bound",
         [](Objects& o) { return BoundTexture(GL_TEXTURE_2D) == o.texture2D; }},
        {"glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, ...) beside a bound 2D texture",
         [](Objects&) {
           // The face belongs to the cube map, which is bound on the same unit as the 2D texture.
           // An upload that went to the wrong binding would touch the 2D texture.
           glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, GL_RGBA, 4, 4, 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, kTexels);
         },
         GL_NO_ERROR, "the 2D texture's image kept", [](Objects&) { return TakesSubImage(); }},
        {"glBindTexture(0x1234, a texture)", [](Objects& o) { glBindTexture(0x1234, o.texture2D); },
         GL_INVALID_ENUM},
        {"glBindTexture(GL_TEXTURE_3D_OES, 0)",
         [](Objects&) { glBindTexture(GL_TEXTURE_3D_OES, 0); }, GL_INVALID_ENUM, "", nullptr,
         "offers GL_OES_texture_3D"},
        {"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_OES, GL_REPEAT)",
         [](Objects&) { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_OES, GL_REPEAT); },
         GL_INVALID_ENUM, "", nullptr, "offers GL_OES_texture_3D"},
        {"glTexParameteri(GL_TEXTURE_2D, 0x1234, GL_LINEAR)",
         [](Objects&) { glTexParameteri(GL_TEXTURE_2D, 0x1234, GL_LINEAR); }, GL_INVALID_ENUM},
        {"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 0x1234)",
         [](Objects&) { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 0x1234); },
         GL_INVALID_ENUM, "the filter kept",
         [](Objects&) {
           // This is the filter a new texture starts with. No case before this one sets another
           // successfully, so finding it shows that the refused call changed nothing.
           return Parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER) == GL_NEAREST_MIPMAP_LINEAR;
         }},
        {"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR)",
         [](Objects&) {
           // Magnification takes only GL_NEAREST and GL_LINEAR; the mipmap filters are valid for
           // GL_TEXTURE_MIN_FILTER alone.
           glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR);
         },
         GL_INVALID_ENUM},
        {"glTexParameteri(0x1234, GL_TEXTURE_MIN_FILTER, GL_LINEAR)",
         [](Objects&) { glTexParameteri(0x1234, GL_TEXTURE_MIN_FILTER, GL_LINEAR); },
         GL_INVALID_ENUM},
        {"glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE)",
         [](Objects&) {
           glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
         },
         GL_NO_ERROR, "the cube map's wrap changed, the 2D texture's not",
         [](Objects&) {
           // GL_REPEAT is the initial wrap mode, so the 2D texture must still show it after the
           // cube map's has changed.
           return Parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S) == GL_CLAMP_TO_EDGE &&
                  Parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S) == GL_REPEAT;
         }},
        {"glGetTexParameteriv(GL_TEXTURE_2D, 0x1234)",
         [](Objects& o) { glGetTexParameteriv(GL_TEXTURE_2D, 0x1234, o.integers); },
         GL_INVALID_ENUM},
        {"glGenerateMipmap(GL_TEXTURE_2D)", [](Objects&) { glGenerateMipmap(GL_TEXTURE_2D); },
         GL_NO_ERROR},
        {"glGenerateMipmap(GL_TEXTURE_CUBE_MAP) with one face given",
         [](Objects&) {
           // Turns to the default cube map, because o.cubeMap already has two faces by now, +X
           // from setUp and +Y from a case above. Name 0 stays bound to this target afterwards.
           glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
           glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, 4, 4, 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, kTexels);
           // Needs level 0 of all six faces in the same size and format. With +X alone the cube is
           // incomplete and the call is refused.
           glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
         },
         GL_INVALID_OPERATION},
        {"glGenerateMipmap(GL_TEXTURE_2D) of a texture without an image",
         [](Objects& o) {
           // Binding makes the reserved name a 2D texture whose level 0 was never given, so there
           // is nothing to build the smaller levels from.
           glBindTexture(GL_TEXTURE_2D, o.reserved);
           glGenerateMipmap(GL_TEXTURE_2D);
         },
         GL_INVALID_OPERATION},
        {"glGenerateMipmap(0x1234)", [](Objects&) { glGenerateMipmap(0x1234); }, GL_INVALID_ENUM},
        {"glGenerateMipmap(GL_TEXTURE_3D_OES)",
         [](Objects&) { glGenerateMipmap(GL_TEXTURE_3D_OES); }, GL_INVALID_ENUM, "", nullptr,
         "offers GL_OES_texture_3D"},
        // Name 0 stands for the default texture of each target.
        {"glTexParameteri on texture 0",
         [](Objects&) {
           // Stays bound for the next cases: the glTexImage2D case and the binding query after it
           // do not bind 0 themselves.
           glBindTexture(GL_TEXTURE_2D, 0);
           // GL_LINEAR differs from the initial GL_NEAREST_MIPMAP_LINEAR, so the check can tell a
           // stored value from an ignored call.
           glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
         },
         GL_NO_ERROR, "the default texture's filter GL_LINEAR",
         [](Objects&) { return Parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER) == GL_LINEAR; }},
        {"glTexImage2D on texture 0",
         [](Objects&) {
           glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
         },
         GL_NO_ERROR, "its image updated", [](Objects&) { return TakesSubImage(); }},
        {"glGetIntegerv(GL_TEXTURE_BINDING_2D) with texture 0 bound",
         [](Objects& o) { o.integers[0] = Integer(GL_TEXTURE_BINDING_2D); }, GL_NO_ERROR, "0",
         [](Objects& o) { return o.integers[0] == 0; }},
        {"glActiveTexture(GL_TEXTURE1), then the bindings",
         [](Objects&) { glActiveTexture(GL_TEXTURE1); }, GL_NO_ERROR, "both 0 on that unit",
         [](Objects&) {
           // Bindings belong to the active unit, so both are read before the switch back to unit
           // 0.
           const bool empty =
               BoundTexture(GL_TEXTURE_2D) == 0 && BoundTexture(GL_TEXTURE_CUBE_MAP) == 0;
           // The case left GL_TEXTURE1 active, and without this every later texture call would go
           // to that unit.
           glActiveTexture(GL_TEXTURE0);
           return empty;
         }},
    };
  };
  return {"texture objects", setUp, cases};
}

}  // namespace entry_table

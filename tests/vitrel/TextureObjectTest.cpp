#include "CSTexture.h"
#include "CSTexture2D.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

namespace {

class TextureObjectTest : public CurrentDeviceFixture {
 protected:
  GLint Integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
  }
  GLint TexParameter(GLenum target, GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(target, name, &value);
    return value;
  }
};

// Generating reserves names; the first bind makes the texture, as it
// does for a name the client chose itself.
TEST_F(TextureObjectTest, ANameBecomesATextureAtItsFirstBind) {
  GLuint names[2] = {};
  glGenTextures(2, names);
  EXPECT_EQ(names[1], names[0] + 1);
  EXPECT_EQ(glIsTexture(names[0]), GLboolean{GL_FALSE});
  glBindTexture(GL_TEXTURE_2D, names[0]);
  EXPECT_EQ(glIsTexture(names[0]), GLboolean{GL_TRUE});
  EXPECT_EQ(glIsTexture(names[1]), GLboolean{GL_FALSE});
  glBindTexture(GL_TEXTURE_2D, 12345);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(glIsTexture(12345), GLboolean{GL_TRUE});
  // A later name skips the one the client took.
  Device().SetNextObjectId(12345);
  GLuint next = 0;
  glGenTextures(1, &next);
  EXPECT_EQ(next, 12346u);
  glGenTextures(-1, names);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
}

TEST_F(TextureObjectTest, DeletionIgnoresZeroAndOtherKindsAndGoesOn) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  GLuint textures[2] = {};
  glGenTextures(2, textures);
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  const GLuint names[] = {0, buffer, textures[0], textures[1]};
  glDeleteTextures(4, names);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(glIsTexture(textures[0]), GLboolean{GL_FALSE});
  EXPECT_EQ(glIsBuffer(buffer), GLboolean{GL_TRUE});
  // A deleted name binds a new texture of its own.
  glBindTexture(GL_TEXTURE_CUBE_MAP, textures[0]);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// Each unit holds a 2D and a cube-map texture; a texture keeps the target
// it was first bound to, and a bind to the other is refused.
TEST_F(TextureObjectTest, EachTargetHasItsBindingAndATextureKeepsItsTarget) {
  GLuint flat = 0;
  GLuint cube = 0;
  glGenTextures(1, &flat);
  glGenTextures(1, &cube);
  glBindTexture(GL_TEXTURE_2D, flat);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(flat));
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_CUBE_MAP), GLint(cube));
  glBindTexture(GL_TEXTURE_CUBE_MAP, flat);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_CUBE_MAP), GLint(cube));
  glBindTexture(GL_TEXTURE_3D_OES, flat);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});

  // Parameters reach the texture of the target they name.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

  // A cube face's image goes to the cube map and leaves the 2D image be.
  const uint8_t pixels[4 * 4 * 4] = {};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  auto* object =
      static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, flat));
  EXPECT_EQ(object->GetSubtype(), vitrel::CSTexture::Subtype::Texture2D);
  EXPECT_EQ(object->Storage2D().BaseWidth(), 4u);
}

// Name 0 stands for a default texture of each target, which takes
// parameters and images like any other.
TEST_F(TextureObjectTest, TheDefaultTexturesTakeParametersAndImages) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const uint8_t pixels[4] = {1, 2, 3, 4};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_TRUE(Device().BoundTexture(GL_TEXTURE_2D)->IsDefined());
  EXPECT_FALSE(Device().BoundTexture(GL_TEXTURE_CUBE_MAP)->IsDefined());
  // Every unit's 0 is the same default texture.
  glActiveTexture(GL_TEXTURE5);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
}

TEST_F(TextureObjectTest, ParametersStartAtTheirDefaultsAndOnlyValidValuesAreStored) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 9729.9f);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  const GLfloat nearest[] = {GLfloat(GL_NEAREST)};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest);
  GLfloat magnification = 0;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
  EXPECT_EQ(magnification, GLfloat(GL_NEAREST));

  const struct {
    GLenum name;
    GLint value;
  } refused[] = {
      {GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR},
      {GL_TEXTURE_MIN_FILTER, GL_REPEAT},
      {GL_TEXTURE_WRAP_T, GL_LINEAR},
      {GL_TEXTURE_WRAP_S, 0x812D},         // clamp to border
      {GL_TEXTURE_WRAP_R_OES, GL_REPEAT},  // volume textures are not offered
      {GL_TEXTURE_BINDING_2D, GL_LINEAR},
  };
  for (const auto& row : refused) {
    glTexParameteri(GL_TEXTURE_2D, row.name, row.value);
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM}) << row.name;
  }
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_REPEAT);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D), -1);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  glTexParameteri(0x0DE0, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
}

TEST_F(TextureObjectTest, DeletingClearsEveryUnitHoldingTheName) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE3}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  }
  glDeleteTextures(1, &texture);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Device().TextureBinding(0, GL_TEXTURE_CUBE_MAP), 0u);
  EXPECT_EQ(Device().TextureBinding(3, GL_TEXTURE_CUBE_MAP), 0u);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_CUBE_MAP), 0);
}

// A texture without an image logs when asked for its kind, and defines
// its read-back format with its first image.
TEST_F(TextureObjectTest, ATextureWithoutImagesSaysSo) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  auto* object =
      static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, texture));
  EXPECT_EQ(object->GetSubtype(), vitrel::CSTexture::Subtype::Texture2D);
  EXPECT_TRUE(log_.Contains("Texture have no subtype defined yet !"));

  ASSERT_EQ(object->Storage2D().Define(0, 4, 4, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false), 0u);
  EXPECT_EQ(object->Bits().alpha, 8u);
  EXPECT_EQ(object->GetReadFormat(), GLenum{GL_RGBA});
  EXPECT_EQ(object->GetReadType(), GLenum{GL_UNSIGNED_BYTE});
}

}  // namespace

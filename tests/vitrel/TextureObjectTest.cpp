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

TEST_F(TextureObjectTest, NamesAreTexturesBeforeAnyBind) {
  GLuint names[2] = {};
  glGenTextures(2, names);
  EXPECT_EQ(names[1], names[0] + 1);
  EXPECT_EQ(glIsTexture(names[0]), GLboolean{GL_TRUE});
  EXPECT_EQ(glIsTexture(names[1]), GLboolean{GL_TRUE});
  glGenTextures(-1, names);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
}

TEST_F(TextureObjectTest, DeletionIgnoresZeroAndOtherKindsAndGoesOn) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  const GLuint names[] = {0, buffer, texture};
  glDeleteTextures(3, names);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(glIsTexture(texture), GLboolean{GL_FALSE});
  EXPECT_EQ(glIsBuffer(buffer), GLboolean{GL_TRUE});
}

TEST_F(TextureObjectTest, BindingNeedsAGeneratedTextureAndKeepsOneNamePerUnit) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindTexture(GL_TEXTURE_2D, 12345);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(texture));
  glBindTexture(GL_TEXTURE_BINDING_2D, texture);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});

  // A cube-map bind on the same unit replaces the 2D one, and parameter
  // calls reach the bound texture whatever target they name.
  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_CUBE_MAP, other);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glBindTexture(GL_TEXTURE_2D, texture);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT);
}

TEST_F(TextureObjectTest, ParametersStartAtTheirDefaultsAndOnlyValidValuesAreStored) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_OES), GL_REPEAT);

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
      {GL_TEXTURE_WRAP_S, 0x812D},  // clamp to border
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
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  glDeleteTextures(1, &texture);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Device().TextureUnitName(0), 0u);
  EXPECT_EQ(Device().TextureUnitName(3), 0u);
}

TEST_F(TextureObjectTest, BindingQueriesFollowTheKindOfTheDefinedStorage) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  auto* object = static_cast<vitrel::CSTexture*>(Device().LookupObject(texture));
  // Nothing defined yet counts as 2D.
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(texture));
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_CUBE_MAP), 0);
  EXPECT_EQ(object->GetSubtype(), vitrel::CSTexture::Subtype::Texture2D);
  EXPECT_TRUE(log_.Contains("Texture have no subtype defined yet !"));

  ASSERT_EQ(object->Storage2D().Define(0, 4, 4, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false), 0u);
  EXPECT_EQ(object->Bits().alpha, 8u);
  EXPECT_EQ(object->GetReadFormat(), GLenum{GL_RGBA});
  EXPECT_EQ(object->GetReadType(), GLenum{GL_UNSIGNED_BYTE});
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

}  // namespace

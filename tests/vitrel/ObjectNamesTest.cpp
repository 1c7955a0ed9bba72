/*
 * Checks how GL object names are handed out, bound, queried, deleted and reset, and ends with two
 * small arithmetic helpers. One counter numbers buffers, textures, framebuffers and renderbuffers
 * alike, and an object comes into being only when its name is first bound. The tests therefore
 * generate, then bind, then query, and use the device's lookup and object count to see what the GL
 * calls alone do not show. Log text is part of the expected behaviour, so the log is cleared
 * before the steps whose messages matter.
 */
#include "Device.h"
#include "ProcessState.h"
#include "SharedArithmetic.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ObjectNamesTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    MakeCurrent();
    // Drops what making the context current may have logged, so that tests see only their own
    // messages.
    log_.Clear();
  }
  vitrel::Device& Device() { return *vitrel::CurrentDevice(); }
};

TEST_F(ObjectNamesTest, OneCounterForAllKindsAndNamesAreNeverReused) {
  GLuint buffers[2] = {};
  GLuint texture = 0;
  glGenBuffers(2, buffers);
  glGenTextures(1, &texture);
  EXPECT_EQ(buffers[0], 1u);
  EXPECT_EQ(buffers[1], 2u);
  EXPECT_EQ(texture, 3u);
  glDeleteBuffers(1, &buffers[0]);
  GLuint next = 0;
  glGenBuffers(1, &next);
  // Name 1 is free again, yet the counter moves on from 3 to 4.
  EXPECT_EQ(next, 4u);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(ObjectNamesTest, KindQueriesMatchOnlyTheirKindAndLogUnknownNames) {
  GLuint buffer = 0, texture = 0, framebuffer = 0, renderbuffer = 0;
  glGenBuffers(1, &buffer);
  glGenTextures(1, &texture);
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &renderbuffer);
  // A generated name is a mere name until its first bind.
  EXPECT_FALSE(glIsBuffer(buffer));
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_FALSE(glIsFramebuffer(framebuffer));
  EXPECT_FALSE(glIsRenderbuffer(renderbuffer));
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  // The queries on unbound names may have logged; clearing lets the next check prove that
  // successful queries are silent.
  log_.Clear();
  EXPECT_TRUE(glIsBuffer(buffer));
  EXPECT_TRUE(glIsTexture(texture));
  EXPECT_TRUE(glIsFramebuffer(framebuffer));
  EXPECT_TRUE(glIsRenderbuffer(renderbuffer));
  EXPECT_EQ(log_.Text(), "");
  // Each kind has its names apart: another kind's name is no name here.
  EXPECT_FALSE(glIsBuffer(texture));
  EXPECT_FALSE(glIsShader(buffer));
  EXPECT_FALSE(glIsProgram(renderbuffer));
  log_.Clear();

  EXPECT_FALSE(glIsBuffer(0));
  EXPECT_EQ(log_.Text(), "");
  // Zero is quietly no object, while an unknown name is logged in hexadecimal: 99 is 0x63. Neither
  // raises a GL error.
  EXPECT_FALSE(glIsBuffer(99));
  EXPECT_TRUE(log_.Contains("ID [0x00000063] is not a valid ID !\n"));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(ObjectNamesTest, WithoutContextEveryKindQueryIsFalse) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  ASSERT_EQ(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT), EGL_TRUE);
  for (auto query : {glIsBuffer, glIsTexture, glIsShader, glIsProgram, glIsFramebuffer,
                     glIsRenderbuffer}) {
    EXPECT_FALSE(query(texture));
  }
}

// Deleting frees the name at once; an object a holder keeps lives on
// without it, and the name binds a new object meanwhile.
TEST_F(ObjectNamesTest, ADeletedObjectStillHeldLivesOnWithoutItsName) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  vitrel::CSRefBase* object = Device().LookupObject(vitrel::kTextureObject, texture);
  ASSERT_NE(object, nullptr);
  object->AddRef();  // as a framebuffer attachment holds it
  glDeleteTextures(1, &texture);
  EXPECT_FALSE(glIsTexture(texture));
  // A texture keeps the target of its first bind, so binding the name as a cube map without an
  // error already shows that a new object stands behind it.
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  vitrel::CSRefBase* successor = Device().LookupObject(vitrel::kTextureObject, texture);
  // The old object is still held here, so its address cannot have been reused and the comparison
  // is meaningful.
  EXPECT_NE(successor, object);
  object->Release();
  // Releasing the old object must not take the name away from its successor, which now owns the
  // entry.
  EXPECT_EQ(Device().LookupObject(vitrel::kTextureObject, texture), successor);
  EXPECT_EQ(Device().ObjectCount(), 1u);
}

TEST_F(ObjectNamesTest, DeletionIgnoresNamesOfOtherKindsAndGoesOn) {
  GLuint names[3] = {};
  glGenBuffers(2, names);
  glGenTextures(1, &names[2]);
  glBindBuffer(GL_ARRAY_BUFFER, names[0]);
  glBindBuffer(GL_ARRAY_BUFFER, names[1]);
  glBindTexture(GL_TEXTURE_2D, names[2]);
  // The valid buffer comes last, after a texture's name, zero and an unknown name, so its deletion
  // proves that the loop does not stop at the names it skips.
  const GLuint mixed[] = {names[2], 0, 77, names[0]};
  glDeleteBuffers(4, mixed);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_FALSE(glIsBuffer(names[0]));
  EXPECT_TRUE(glIsBuffer(names[1]));
  EXPECT_TRUE(glIsTexture(names[2]));

  // A negative count is refused before any name is handled.
  glDeleteTextures(-1, names);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  EXPECT_TRUE(glIsTexture(names[2]));
  const GLuint zero = 0;
  glDeleteBuffers(1, &zero);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(ObjectNamesTest, CreationStopsBeforeNamesWouldRepeat) {
  // 0x7FFFFFFF is the largest signed 32-bit value and the last name given out. The remaining
  // entries are set to 0, overwriting the 5s, and the error is GL_OUT_OF_MEMORY, but the one name
  // obtained stays usable.
  Device().SetNextObjectId(0x7FFFFFFF);
  GLuint names[3] = {5, 5, 5};
  glGenBuffers(3, names);
  EXPECT_EQ(names[0], 0x7FFFFFFFu);
  EXPECT_EQ(names[1], 0u);
  EXPECT_EQ(names[2], 0u);
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
  EXPECT_FALSE(glIsBuffer(0x7FFFFFFF));
  glBindBuffer(GL_ARRAY_BUFFER, 0x7FFFFFFF);
  EXPECT_TRUE(glIsBuffer(0x7FFFFFFF));
}

TEST_F(ObjectNamesTest, AfterResetNamesRestartAndOldOnesAreUnknown) {
  GLuint names[4] = {};
  glGenTextures(2, names);
  glGenFramebuffers(1, &names[2]);
  glGenBuffers(1, &names[3]);
  ASSERT_EQ(glDeviceReset(), GLenum{kDeviceWorking});
  EXPECT_EQ(Device().ObjectCount(), 0u);
  EXPECT_FALSE(glIsTexture(names[1]));
  // The second texture had name 2. After the reset the name is unknown to the device, and the
  // counter starts again at 1.
  EXPECT_TRUE(log_.Contains("ID [0x00000002] is not a valid ID !"));
  GLuint fresh = 0;
  glGenRenderbuffers(1, &fresh);
  EXPECT_EQ(fresh, 1u);
}

// The count is the position of the highest set bit plus one: 255 gives 8, 256 gives 9. The
// argument's type matters: a negative signed size counts as one level, while the same kind of bits
// passed as unsigned, uint32_t(-1), give 32.
TEST(SharedArithmeticTest, MipLevelCount) {
  const struct {
    int32_t size;
    int32_t levels;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {255, 8}, {256, 9}, {257, 9}};
  for (const auto& entry : cases) {
    EXPECT_EQ(vitrel::MipLevelCount(entry.size), entry.levels) << entry.size;
  }
  EXPECT_EQ(vitrel::MipLevelCount(uint32_t(-1)), 32u);
  EXPECT_EQ(vitrel::MipLevelCount(0x80000000u), 32u);
}

// The arguments are red, green, blue and alpha, packed with alpha in the top byte. Scaling by 255
// cuts the fraction: 0.5 gives 127.5 and so 0x7F, 0.999 gives 254.7 and so 0xFE. NaN packs as 0,
// and the infinities clamp to 0xFF and 0.
TEST(SharedArithmeticTest, PackColorClampsAndCutsTowardZero) {
  EXPECT_EQ(vitrel::PackColor(1.0f, 0.0f, 0.5f, 1.0f), 0xFFFF007Fu);
  EXPECT_EQ(vitrel::PackColor(2.0f, -1.0f, 0.999f, 0.0f), 0x00FF00FEu);
  EXPECT_EQ(vitrel::PackColor(NAN, INFINITY, -INFINITY, 0.25f), 0x3F00FF00u);
}

}  // namespace

/*
 * Checks the record of GL state: what the setters store, clamp or refuse, how the three query
 * forms convert it, and which changes reach the Direct3D device without a separate apply step.
 * Values go in through GL calls and come back through glGet queries, while some tests look at the
 * device's state record or at the Direct3D device itself. Refused arguments show up in glGetError,
 * whereas calls that Direct3D refuses show up in the log alone. Reading an error clears it, so the
 * place of each error check matters.
 */
#include "platform/Direct3DDevice9.h"
#include "platform/StandInControl.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace d3d9;

class RenderStateTest : public CurrentDeviceFixture {
 protected:
  // Entries that the query does not write keep -7, which makes short and overlong answers visible.
  // The count must cover everything the query writes, or it would run past the vector.
  std::vector<GLint> Integers(GLenum name, size_t count) {
    std::vector<GLint> values(count, -7);
    glGetIntegerv(name, values.data());
    return values;
  }
  GLenum Error() { return glGetError(); }
};

using Ints = std::vector<GLint>;

TEST_F(RenderStateTest, IntegerQueriesAfterCreationAnswerTheStartState) {
  // Masks of all ones read back as -1 because the answer is signed. The empty row for binary
  // formats expects a query that writes nothing and yet raises no error.
  const struct {
    GLenum name;
    Ints values;
  } rows[] = {
      {GL_DITHER, {1}},
      {GL_BLEND, {0}},
      {GL_DEPTH_TEST, {0}},
      {GL_LINE_WIDTH, {1}},
      {GL_CULL_FACE_MODE, {GL_BACK}},
      {GL_FRONT_FACE, {GL_CCW}},
      // Depths and colours map [0, 1] onto [0, 2147483647].
      {GL_DEPTH_RANGE, {0, 2147483647}},
      {GL_DEPTH_WRITEMASK, {1}},
      {GL_DEPTH_CLEAR_VALUE, {2147483647}},
      {GL_DEPTH_FUNC, {GL_LESS}},
      {GL_STENCIL_FUNC, {GL_ALWAYS}},
      {GL_STENCIL_VALUE_MASK, {-1}},
      {GL_STENCIL_BACK_FAIL, {GL_KEEP}},
      {GL_STENCIL_BACK_WRITEMASK, {-1}},
      {GL_VIEWPORT, {0, 0, 640, 480}},
      {GL_SCISSOR_BOX, {0, 0, 640, 480}},
      {GL_COLOR_CLEAR_VALUE, {0, 0, 0, 0}},
      {GL_BLEND_COLOR, {2147483647, 2147483647, 2147483647, 2147483647}},
      {GL_COLOR_WRITEMASK, {1, 1, 1, 1}},
      {GL_UNPACK_ALIGNMENT, {4}},
      {GL_BLEND_EQUATION_ALPHA, {GL_FUNC_ADD}},
      {GL_BLEND_SRC_RGB, {GL_ONE}},
      {GL_BLEND_DST_ALPHA, {GL_ZERO}},
      {GL_SAMPLE_COVERAGE_VALUE, {1}},
      {GL_GENERATE_MIPMAP_HINT, {GL_DONT_CARE}},
      {GL_ACTIVE_TEXTURE, {GL_TEXTURE0}},
      {GL_SUBPIXEL_BITS, {4}},
      {GL_MAX_TEXTURE_SIZE, {4096}},
      {GL_MAX_VIEWPORT_DIMS, {4096, 4096}},
      {GL_ALIASED_LINE_WIDTH_RANGE, {1, 1}},
      {GL_NUM_COMPRESSED_TEXTURE_FORMATS, {3}},
      {GL_COMPRESSED_TEXTURE_FORMATS, {0x83F0, 0x83F1, 0x83F3}},
      {GL_MAX_VERTEX_ATTRIBS, {9}},
      {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, {8}},
      {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, {4}},
      {GL_MAX_VERTEX_UNIFORM_VECTORS, {256}},
      // The constant registers of pixel shader model 3, not its temporaries.
      {GL_MAX_FRAGMENT_UNIFORM_VECTORS, {224}},
      {GL_SHADER_BINARY_FORMATS, {}},
      {GL_SHADER_COMPILER, {1}},
      {GL_ALPHA_BITS, {0}},
      {GL_DEPTH_BITS, {16}},
      {GL_STENCIL_BITS, {0}},
      {GL_IMPLEMENTATION_COLOR_READ_FORMAT, {GL_RGBA}},
      {GL_IMPLEMENTATION_COLOR_READ_TYPE, {GL_UNSIGNED_BYTE}},
      {GL_ARRAY_BUFFER_BINDING, {0}},
  };
  for (const auto& row : rows) {
    Ints expected = row.values;
    expected.push_back(-7);  // one past the answer stays untouched
    EXPECT_EQ(Integers(row.name, expected.size()), expected) << std::hex << row.name;
  }
  // GL keeps the first error until it is read, so one check after the loop covers all the rows.
  EXPECT_EQ(Error(), GLenum{GL_NO_ERROR});
}

TEST_F(RenderStateTest, FloatAndBooleanQueriesKeepTheirCounts) {
  // The depth range fills two entries; the third shows that nothing is written beyond them.
  GLfloat floats[3] = {-1.0f, -1.0f, -1.0f};
  glGetFloatv(GL_DEPTH_RANGE, floats);
  EXPECT_EQ(floats[0], 0.0f);
  EXPECT_EQ(floats[1], 1.0f);
  EXPECT_EQ(floats[2], -1.0f);
  glGetFloatv(GL_MAX_VERTEX_ATTRIBS, floats);
  EXPECT_EQ(floats[0], 9.0f);

  glColorMask(1, 0, 1, 0);
  GLboolean bytes[5] = {7, 7, 7, 7, 7};
  glGetBooleanv(GL_COLOR_WRITEMASK, bytes);
  EXPECT_EQ(std::vector<GLboolean>(bytes, bytes + 5), (std::vector<GLboolean>{1, 0, 1, 0, 7}));

  // A stored value equal to an end marker must not cut the answer short.
  glStencilMask(0xBAADF00D);
  // Overwrites the earlier answer, so that a query which writes nothing cannot pass.
  floats[0] = 0.0f;
  glGetFloatv(GL_STENCIL_WRITEMASK, floats);
  // The mask is read as a signed number, so the answer is about -1.16e9 and not 3.13e9.
  EXPECT_EQ(floats[0], GLfloat(GLint(0xBAADF00D)));
  bytes[0] = 7;
  glGetBooleanv(GL_STENCIL_WRITEMASK, bytes);
  EXPECT_EQ(bytes[0], GL_TRUE);

  // Other floats are rounded to the nearest integer, and true unless 0.
  glPolygonOffset(0.25f, -3.5f);
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, floats);
  EXPECT_EQ(floats[0], -3.5f);
  // 0.25 becomes 0 and -3.5 becomes -4, where cutting off the fraction would give -3. The boolean
  // answer below comes from the float itself: 0.25 is true although its integer form is 0.
  EXPECT_EQ(Integers(GL_POLYGON_OFFSET_FACTOR, 1), Ints{0});
  EXPECT_EQ(Integers(GL_POLYGON_OFFSET_UNITS, 1), Ints{-4});
  glGetBooleanv(GL_POLYGON_OFFSET_FACTOR, bytes);
  EXPECT_EQ(bytes[0], GL_TRUE);
  EXPECT_EQ(Error(), GLenum{GL_NO_ERROR});
}

TEST_F(RenderStateTest, UnknownNamesWriteNothingAndMissingDestinationsAreRefused) {
  // All three destinations start at 5, so a refused query that still wrote something would show.
  GLint integer = 5;
  GLfloat number = 5.0f;
  GLboolean flag = 5;
  glGetIntegerv(0x1234, &integer);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_ENUM});
  glGetFloatv(0x1234, &number);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_ENUM});
  glGetBooleanv(0x1234, &flag);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_ENUM});
  EXPECT_EQ(integer, 5);
  EXPECT_EQ(number, 5.0f);
  EXPECT_EQ(flag, 5);
  // The name is valid here, so the error is about the missing destination: GL_INVALID_VALUE, not
  // GL_INVALID_ENUM.
  glGetIntegerv(GL_VIEWPORT, nullptr);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_VALUE});
}

// Colours are clamped to [0, 1] as they are given; other floats saturate
// in integer answers.
TEST_F(RenderStateTest, OutOfRangeFloatsSaturateInIntegerAnswers) {
  // Clamping gives 1, 0, 0 for the NaN, and 0.5. The last one maps to 0.5 * 2147483647 =
  // 1073741823.5, which is cut to 1073741823, unlike the rounding used for plain floats.
  glBlendColor(1e30f, -1e30f, NAN, 0.5f);
  // Converting a float that does not fit an int is undefined in C++, so infinity and -1e30 have to
  // be brought to the int limits before the cast.
  glLineWidth(INFINITY);
  glPolygonOffset(-1e30f, 0.0f);
  EXPECT_EQ(Integers(GL_BLEND_COLOR, 4), (Ints{2147483647, 0, 0, 1073741823}));
  EXPECT_EQ(Integers(GL_LINE_WIDTH, 1), Ints{2147483647});
  // The smallest int is written as a subtraction because 2147483648 is too large for an int
  // literal.
  EXPECT_EQ(Integers(GL_POLYGON_OFFSET_FACTOR, 1), Ints{-2147483647 - 1});
  GLfloat colour[4] = {};
  glGetFloatv(GL_BLEND_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  glClearColor(2.0f, -1.0f, 0.25f, 1.0f);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
  EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 0, 0.25f, 1}));
}

TEST_F(RenderStateTest, SettersRefuseBadValuesAndKeepTheRecord) {
  // GL_SRC_ALPHA_SATURATE is accepted as a source factor but not as a destination, as the next
  // call shows.
  glBlendFunc(GL_ONE, GL_SRC_ALPHA_SATURATE);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_ENUM});
  EXPECT_EQ(Integers(GL_BLEND_DST_RGB, 1), Ints{GL_ZERO});
  glBlendFuncSeparate(GL_SRC_ALPHA_SATURATE, GL_CONSTANT_ALPHA, GL_DST_COLOR, GL_ONE);
  EXPECT_EQ(Error(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Integers(GL_BLEND_DST_RGB, 1), Ints{GL_CONSTANT_ALPHA});

  // The RGB equation is valid and the alpha one is not. Both must be checked before either is
  // stored, or the record would keep half of a refused call.
  glBlendEquationSeparate(GL_FUNC_SUBTRACT, 0);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_ENUM});
  EXPECT_EQ(Integers(GL_BLEND_EQUATION_RGB, 1), Ints{GL_FUNC_ADD});
  EXPECT_EQ(Integers(GL_BLEND_EQUATION_ALPHA, 1), Ints{GL_FUNC_ADD});

  // Stores a box that differs from the start value, so the refused call after it would be noticed
  // if it changed anything.
  glScissor(1, 2, 3, 4);
  glScissor(0, 0, -1, 5);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_VALUE});
  EXPECT_EQ(Integers(GL_SCISSOR_BOX, 4), (Ints{1, 2, 3, 4}));

  glDepthRangef(-1.0f, 2.0f);
  GLfloat range[2] = {};
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(range[0], 0.0f);
  EXPECT_EQ(range[1], 1.0f);

  // A bad value for a known name and an unknown name give different errors: 3 is no valid
  // alignment, while 0 is no parameter at all.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 3);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_VALUE});
  glPixelStorei(0, 4);
  EXPECT_EQ(Error(), GLenum{GL_INVALID_ENUM});
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  EXPECT_EQ(Integers(GL_PACK_ALIGNMENT, 1), Ints{8});

  glSampleCoverage(1.5f, 2);
  GLfloat coverage = 0.0f;
  glGetFloatv(GL_SAMPLE_COVERAGE_VALUE, &coverage);
  EXPECT_EQ(coverage, 1.0f);
  EXPECT_EQ(Integers(GL_SAMPLE_COVERAGE_INVERT, 1), Ints{0});

  const struct {
    // Lambdas without captures convert to plain function pointers, so each row can hold its call
    // next to the error it must raise.
    void (*call)();
    GLenum error;
  } refusals[] = {
      {[] { glEnable(GL_TEXTURE_2D); }, GL_INVALID_ENUM},
      {[] { glDepthFunc(0x0208); }, GL_INVALID_ENUM},
      {[] { glStencilFuncSeparate(0x0400, GL_LESS, 1, 1); }, GL_INVALID_ENUM},
      {[] { glStencilOpSeparate(GL_BACK, GL_KEEP, GL_INCR, GL_ONE); }, GL_INVALID_ENUM},
      {[] { glStencilMaskSeparate(0, 1); }, GL_INVALID_ENUM},
      {[] { glCullFace(GL_CW); }, GL_INVALID_ENUM},
      {[] { glFrontFace(GL_BACK); }, GL_INVALID_ENUM},
      {[] { glHint(GL_GENERATE_MIPMAP_HINT, 0x1103); }, GL_INVALID_ENUM},
      {[] { glHint(0x0C50, GL_NICEST); }, GL_INVALID_ENUM},
      {[] { glActiveTexture(GL_TEXTURE8); }, GL_INVALID_ENUM},
      {[] { glViewport(0, 0, 10, -1); }, GL_INVALID_VALUE},
  };
  for (const auto& refusal : refusals) {
    refusal.call();
    // Reading the error also clears it for the next row.
    EXPECT_EQ(Error(), refusal.error);
  }
  // Asking about an unknown capability answers false and raises an error as well.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(Error(), GLenum{GL_INVALID_ENUM});
  // The refused viewport and stencil calls from the table left no trace: the back face still has
  // GL_KEEP, not the valid GL_INCR that came with a bad third operation.
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (Ints{0, 0, 640, 480}));
  EXPECT_EQ(Integers(GL_STENCIL_BACK_PASS_DEPTH_FAIL, 1), Ints{GL_KEEP});
}

TEST_F(RenderStateTest, StencilSettersReachTheNamedFaces) {
  // The calls name the back face, the front face and both in turn, so a setter that touched the
  // wrong side would show in the other side's query.
  glStencilFuncSeparate(GL_BACK, GL_GEQUAL, 3, 0x0F);
  glStencilOpSeparate(GL_FRONT, GL_ZERO, GL_INCR_WRAP, GL_INVERT);
  glStencilMaskSeparate(GL_FRONT_AND_BACK, 0x33);
  EXPECT_EQ(Error(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Integers(GL_STENCIL_FUNC, 1), Ints{GL_ALWAYS});
  EXPECT_EQ(Integers(GL_STENCIL_BACK_FUNC, 1), Ints{GL_GEQUAL});
  EXPECT_EQ(Integers(GL_STENCIL_BACK_REF, 1), Ints{3});
  EXPECT_EQ(Integers(GL_STENCIL_BACK_VALUE_MASK, 1), Ints{0x0F});
  EXPECT_EQ(Integers(GL_STENCIL_PASS_DEPTH_FAIL, 1), Ints{GL_INCR_WRAP});
  EXPECT_EQ(Integers(GL_STENCIL_BACK_PASS_DEPTH_FAIL, 1), Ints{GL_KEEP});
  EXPECT_EQ(Integers(GL_STENCIL_WRITEMASK, 1), Ints{0x33});
  EXPECT_EQ(Integers(GL_STENCIL_BACK_WRITEMASK, 1), Ints{0x33});
}

TEST_F(RenderStateTest, CullModeChangedBitRisesOnlyOnARealChange) {
  vitrel::RenderState& state = Device().State();
  // Lowers the bit by hand to get a known start. GL_BACK and GL_CCW are already the recorded
  // values, so setting them again must not raise it.
  state.enabled &= ~vitrel::kCullModeChangedBit;
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  EXPECT_EQ(state.enabled & vitrel::kCullModeChangedBit, 0u);
  glCullFace(GL_FRONT_AND_BACK);
  EXPECT_NE(state.enabled & vitrel::kCullModeChangedBit, 0u);
  state.enabled &= ~vitrel::kCullModeChangedBit;
  glFrontFace(GL_CW);
  EXPECT_NE(state.enabled & vitrel::kCullModeChangedBit, 0u);
  // The front winding decides which of the device's two stencil sets takes the front values, so a
  // new winding has to mark the stencil state too; otherwise the sets would stay swapped.
  EXPECT_TRUE(state.stencilChanged);
}

TEST_F(RenderStateTest, DepthMaskColourMaskAndViewportGoToTheDeviceAtOnce) {
  glDepthMask(0);
  EXPECT_EQ(D3DState(D3DRS_ZWRITEENABLE), 0u);
  glColorMask(0, 1, 0, 1);
  // Red, green, blue and alpha are bits 1, 2, 4 and 8, so green and alpha give 2 + 8 = 0xA.
  EXPECT_EQ(D3DState(D3DRS_COLORWRITEENABLE), 0xAu);

  glViewport(10, 20, 100, 50);
  // Direct3D keeps the depth range inside the viewport structure, so changing it has to send the
  // viewport again with the rectangle unchanged.
  glDepthRangef(0.25f, 0.75f);
  D3DVIEWPORT9 viewport;
  D3D().GetViewport(&viewport);
  EXPECT_EQ(viewport.X, 10u);
  EXPECT_EQ(viewport.Y, 20u);
  EXPECT_EQ(viewport.Width, 100u);
  EXPECT_EQ(viewport.Height, 50u);
  EXPECT_EQ(viewport.MinZ, 0.25f);
  EXPECT_EQ(viewport.MaxZ, 0.75f);
  // The viewport leaves the scissor box alone.
  EXPECT_EQ(Integers(GL_SCISSOR_BOX, 4), (Ints{0, 0, 640, 480}));
  EXPECT_EQ(log_.Text(), "");
}

TEST_F(RenderStateTest, AViewportOutsideTheTargetIsLoggedAndKeptInTheRecord) {
  glViewport(-5, 0, 100, 100);
  EXPECT_TRUE(log_.Contains("D3DErr [D3DERR_INVALIDCALL][0x8876086C] !"));
  // The target is 640 wide and 600 + 41 = 641 ends one pixel outside it, so this is the second
  // refusal in the log.
  glViewport(600, 0, 41, 10);
  EXPECT_EQ(log_.Count("D3DErr [D3DERR_INVALIDCALL]"), 2u);
  EXPECT_EQ(Error(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (Ints{600, 0, 41, 10}));
  D3DVIEWPORT9 viewport;
  D3D().GetViewport(&viewport);
  // The device still has its old viewport, while the record above holds the refused one.
  EXPECT_EQ(viewport.Width, 640u);
}

TEST_F(RenderStateTest, ResetReturnsTheRecordToItsStartValues) {
  glEnable(GL_BLEND);
  glStencilFunc(GL_NEVER, 9, 1);
  glActiveTexture(GL_TEXTURE3);
  ASSERT_EQ(glDeviceReset(), GLenum{kDeviceWorking});
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DITHER));
  EXPECT_EQ(Integers(GL_STENCIL_REF, 1), Ints{0});
  EXPECT_EQ(Integers(GL_ACTIVE_TEXTURE, 1), Ints{GL_TEXTURE0});
  // After a reset the viewport is empty, not the 640 by 480 found after creation.
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (Ints{0, 0, 0, 0}));
  // The depth-test bit counts as applied although GL_DEPTH_TEST itself starts off. That difference
  // fits the D3DZB_FALSE which a first application sends.
  EXPECT_EQ(Device().State().applied, vitrel::kDepthTestBit);
}

TEST_F(RenderStateTest, WithoutContextNothingIsRecorded) {
  ASSERT_EQ(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT), EGL_TRUE);
  // Dithering is on in a fresh context, so false below means that no record answered. The viewport
  // query likewise leaves its destination alone.
  glEnable(GL_DITHER);
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  GLint value = 3;
  glGetIntegerv(GL_VIEWPORT, &value);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(log_.Text(), "");
}

// Builds on HostFixture because its test has to choose format support and configuration before a
// context is current.
class RenderStateSurfaceTest : public HostFixture {};

TEST_F(RenderStateSurfaceTest, ChannelBitsFollowTheConfiguration) {
  // Withdrawing DXT1 alone is enough to bring the count of compressed formats from three to zero.
  StandInControl::SetFormatSupported(D3DRTYPE_TEXTURE, 0, D3DFMT_DXT1, false);
  const EGLint attributes[] = {EGL_ALPHA_SIZE, 8, EGL_STENCIL_SIZE, 8, EGL_NONE};
  MakeCurrent(attributes);
  GLint bits[4] = {};
  glGetIntegerv(GL_ALPHA_BITS, &bits[0]);
  glGetIntegerv(GL_DEPTH_BITS, &bits[1]);
  glGetIntegerv(GL_STENCIL_BITS, &bits[2]);
  glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &bits[3]);
  // No depth size was asked for, yet 8 stencil bits come with 24 depth bits, in place of the 16
  // and 0 of the default configuration.
  EXPECT_EQ(Ints(bits, bits + 4), (Ints{8, 24, 8, 0}));
  GLint untouched = -7;
  // With no formats to list, the query writes nothing and is still no error.
  glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, &untouched);
  EXPECT_EQ(untouched, -7);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace

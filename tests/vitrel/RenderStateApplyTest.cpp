/*
 * Checks which Direct3D render states go out for GL state set beforehand, and which are held back.
 * GL calls change a record, Apply pushes it to the device, and the test compares either the
 * ordered list of states sent or the value the device then holds. The record remembers what was
 * applied, so the order of calls matters: tests that compare lists apply once first, and later
 * lists then show differences alone. The last test needs no device and calls the conversion
 * functions directly.
 */
#include "FailureSite.h"
#include "StateConversions.h"
#include "platform/Direct3DDevice9.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace d3d9;

using Sent = std::vector<std::pair<uint32_t, uint32_t>>;

class RenderStateApplyTest : public CurrentDeviceFixture {
 protected:
  void SetUp() override {
    CurrentDeviceFixture::SetUp();
    D3D().ClearStateCalls();
  }
  // Applies and answers the render states sent, in order.
  Sent Apply() {
    // Clearing here keeps states that a setter sent straight to the device out of the answer.
    D3D().ClearStateCalls();
    Device().ApplyRenderState();
    Sent sent;
    for (const StateCall& call : D3D().StateCalls()) {
      // Other kinds of call are left out, so the lists say nothing about the scissor rectangle,
      // which has to be read from the device.
      if (call.kind == StateCall::Kind::RenderState) {
        sent.emplace_back(call.state, call.value);
      }
    }
    return sent;
  }
  // Direct3D takes float states as the bit pattern in a 32-bit integer: 16.0f travels as
  // 0x41800000.
  static uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }
};

TEST_F(RenderStateApplyTest, FirstApplicationSwitchesDepthTestAndCullingOffOnly) {
  EXPECT_EQ(Apply(), (Sent{{D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_ZENABLE, D3DZB_FALSE}}));
  EXPECT_EQ(Apply(), Sent{});
  // Dither, alpha-to-coverage and sample coverage never reach the device.
  glDisable(GL_DITHER);
  glEnable(GL_SAMPLE_COVERAGE);
  EXPECT_EQ(Apply(), Sent{});
}

TEST_F(RenderStateApplyTest, CullModeFollowsFrontFaceAndCulledFace) {
  // The mode names the winding that is dropped. With counter-clockwise fronts, culling the back
  // drops clockwise faces, hence D3DCULL_CW; changing either the front winding or the culled face
  // swaps the two. Direct3D 9 has no mode that drops both windings.
  const struct {
    GLenum front;
    GLenum culled;
    uint32_t mode;
  } rows[] = {
      {GL_CCW, GL_BACK, D3DCULL_CW},  {GL_CCW, GL_FRONT, D3DCULL_CCW},
      {GL_CCW, GL_FRONT_AND_BACK, D3DCULL_NONE},
      {GL_CW, GL_BACK, D3DCULL_CCW},  {GL_CW, GL_FRONT, D3DCULL_CW},
  };
  glEnable(GL_CULL_FACE);
  for (const auto& row : rows) {
    glFrontFace(row.front);
    glCullFace(row.culled);
    Apply();
    EXPECT_EQ(D3DState(D3DRS_CULLMODE), row.mode) << row.front << " " << row.culled;
  }
  glDisable(GL_CULL_FACE);
  Apply();
  EXPECT_EQ(D3DState(D3DRS_CULLMODE), uint32_t{D3DCULL_NONE});
}

TEST_F(RenderStateApplyTest, BlendValuesWaitUntilBlendingIsOn) {
  // Sends the start state now, so that the lists below hold blend states alone.
  Apply();
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_CONSTANT_ALPHA,
                      GL_ONE_MINUS_CONSTANT_COLOR);
  glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_SUBTRACT);
  glBlendColor(1.0f, 0.0f, 0.5f, 1.0f);
  EXPECT_EQ(Apply(), Sent{});
  glEnable(GL_BLEND);
  // Switching blending on sends all the held values in one go. The colour is packed as ARGB bytes:
  // alpha and red 1.0 give FF, green 0 gives 00, and blue 0.5 * 255 = 127.5 is cut to 7F, not
  // rounded up to 80.
  EXPECT_EQ(Apply(), (Sent{{D3DRS_ALPHABLENDENABLE, 1},
                           {D3DRS_BLENDFACTOR, 0xFFFF007F},
                           {D3DRS_SEPARATEALPHABLENDENABLE, 1},
                           {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT},
                           {D3DRS_BLENDOPALPHA, D3DBLENDOP_SUBTRACT},
                           {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                           {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                           {D3DRS_SRCBLENDALPHA, D3DBLEND_BLENDFACTOR},
                           {D3DRS_DESTBLENDALPHA, D3DBLEND_INVBLENDFACTOR}}));
  EXPECT_EQ(Apply(), Sent{});
  // A refused call changes nothing, its valid RGB equation included.
  glBlendEquationSeparate(GL_FUNC_ADD, 0);
  EXPECT_EQ(Apply(), Sent{});
  EXPECT_EQ(D3DState(D3DRS_BLENDOP), uint32_t{D3DBLENDOP_REVSUBTRACT});
}

TEST_F(RenderStateApplyTest, DepthFunctionIsSentWithDepthTesting) {
  Apply();
  // The function is recorded but stays back while depth testing is off; it then follows
  // D3DRS_ZENABLE.
  glDepthFunc(GL_GEQUAL);
  EXPECT_EQ(Apply(), Sent{});
  glEnable(GL_DEPTH_TEST);
  EXPECT_EQ(Apply(), (Sent{{D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_ZFUNC, D3DCMP_GREATEREQUAL}}));
}

TEST_F(RenderStateApplyTest, PolygonOffsetSendsSlopeAndUnitsScaledByDepthBits) {
  Apply();
  // Direct3D wants the bias as a fraction of the depth range, so units are divided by 2^16 =
  // 65536. The quotients are powers of two and exact in a float, so comparing bit patterns is
  // sound.
  glPolygonOffset(16.0f, 4.0f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The default configuration has a 16-bit depth buffer.
  EXPECT_EQ(Apply(), (Sent{{D3DRS_SLOPESCALEDEPTHBIAS, Bits(16.0f)},
                           {D3DRS_DEPTHBIAS, Bits(4.0f / 65536.0f)}}));
  // Values changed while the offset stays on are sent too.
  glPolygonOffset(-1.0f, 1.0f);
  EXPECT_EQ(Apply(), (Sent{{D3DRS_SLOPESCALEDEPTHBIAS, Bits(-1.0f)},
                           {D3DRS_DEPTHBIAS, Bits(1.0f / 65536.0f)}}));
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Direct3D 9 has no switch for the offset, so off means sending two zeros. The record keeps -1
  // and 1, which go out again on the next enable.
  EXPECT_EQ(Apply(), (Sent{{D3DRS_SLOPESCALEDEPTHBIAS, 0}, {D3DRS_DEPTHBIAS, 0}}));
  glEnable(GL_POLYGON_OFFSET_FILL);
  EXPECT_EQ(Apply().size(), 2u);
  EXPECT_EQ(D3DState(D3DRS_SLOPESCALEDEPTHBIAS), Bits(-1.0f));
}

TEST_F(RenderStateApplyTest, ScissorBoxIsSentWhileTheTestIsOnAndSumsDoNotOverflow) {
  // Origin and size become edges: 10 + 30 = 40 and 20 + 40 = 60. The top edge is y as given, with
  // no flip, and the smaller viewport does not shrink the box.
  glScissor(10, 20, 30, 40);
  glViewport(0, 0, 5, 5);
  glEnable(GL_SCISSOR_TEST);
  Apply();
  RECT rect;
  D3D().GetScissorRect(&rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 40);
  EXPECT_EQ(rect.bottom, 60);
  EXPECT_EQ(D3DState(D3DRS_SCISSORTESTENABLE), 1u);

  // INT_MAX - 1 + 10 does not fit an int, so the right edge has to stop at INT_MAX instead of
  // wrapping to a negative value.
  glScissor(INT_MAX - 1, 0, 10, 10);
  Apply();
  D3D().GetScissorRect(&rect);
  EXPECT_EQ(rect.right, INT_MAX);
  // A corner left of the target is refused by Direct3D and logged.
  glScissor(-1, 0, 10, 10);
  Apply();
  EXPECT_TRUE(log_.Contains("D3DErr [D3DERR_INVALIDCALL][0x8876086C] !"));
}

TEST_F(RenderStateApplyTest, FrontStencilValuesFillTheSetOfTheFrontWinding) {
  Apply();
  glEnable(GL_STENCIL_TEST);
  // GL_INCR stops at the largest value and GL_DECR_WRAP wraps, so they become INCRSAT and DECR.
  glStencilOpSeparate(GL_FRONT, GL_REPLACE, GL_INCR, GL_DECR_WRAP);
  // Reference and read mask are equal for both faces because the device has one of each for the
  // two sets; that is why the log stays empty below.
  glStencilFuncSeparate(GL_FRONT, GL_EQUAL, 5, 0xF0);
  glStencilFuncSeparate(GL_BACK, GL_NOTEQUAL, 5, 0xF0);
  Apply();
  // Counter-clockwise front faces: the front values go to the CCW set.
  EXPECT_EQ(D3DState(D3DRS_TWOSIDEDSTENCILMODE), 1u);
  EXPECT_EQ(D3DState(D3DRS_CCW_STENCILFAIL), uint32_t{D3DSTENCILOP_REPLACE});
  EXPECT_EQ(D3DState(D3DRS_CCW_STENCILZFAIL), uint32_t{D3DSTENCILOP_INCRSAT});
  EXPECT_EQ(D3DState(D3DRS_CCW_STENCILPASS), uint32_t{D3DSTENCILOP_DECR});
  EXPECT_EQ(D3DState(D3DRS_CCW_STENCILFUNC), uint32_t{D3DCMP_EQUAL});
  EXPECT_EQ(D3DState(D3DRS_STENCILFAIL), uint32_t{D3DSTENCILOP_KEEP});
  EXPECT_EQ(D3DState(D3DRS_STENCILFUNC), uint32_t{D3DCMP_NOTEQUAL});
  EXPECT_EQ(D3DState(D3DRS_STENCILREF), 5u);
  EXPECT_EQ(D3DState(D3DRS_STENCILMASK), 0xF0u);
  EXPECT_EQ(log_.Text(), "");

  // Changing the winding alone must send the stencil values again, with the two sets swapped: the
  // back face's KEEP moves to the CCW set.
  glFrontFace(GL_CW);
  Apply();
  EXPECT_EQ(D3DState(D3DRS_STENCILFAIL), uint32_t{D3DSTENCILOP_REPLACE});
  EXPECT_EQ(D3DState(D3DRS_STENCILFUNC), uint32_t{D3DCMP_EQUAL});
  EXPECT_EQ(D3DState(D3DRS_CCW_STENCILFAIL), uint32_t{D3DSTENCILOP_KEEP});
}

TEST_F(RenderStateApplyTest, DifferingSharedStencilValuesAreLoggedAndTheFrontOnesSent) {
  glEnable(GL_STENCIL_TEST);
  glStencilFuncSeparate(GL_FRONT, GL_LESS, 1, 0xFF);
  glStencilFuncSeparate(GL_BACK, GL_LESS, 2, 0x0F);
  glStencilMaskSeparate(GL_BACK, 0x3);
  Apply();
  EXPECT_TRUE(
      log_.Contains("] : Stencil ref value for front and back faces need to be that same !\n"));
  EXPECT_TRUE(log_.Contains("Stencil read mask for front and back faces need to be that same !"));
  EXPECT_TRUE(log_.Contains("Stencil write mask for front and back faces need to be that same !"));
  // The front reference 1 wins over the back's 2, and the front write mask is still all ones
  // although the back's is 3.
  EXPECT_EQ(D3DState(D3DRS_STENCILREF), 1u);
  EXPECT_EQ(D3DState(D3DRS_STENCILWRITEMASK), 0xFFFFFFFFu);
}

TEST(StateConversionsTest, TablesAndFallbacks) {
  using namespace vitrel;
  EXPECT_EQ(ToD3DComparison(GL_NEVER, 1), D3DCMP_NEVER);
  EXPECT_EQ(ToD3DComparison(GL_LEQUAL, 1), D3DCMP_LESSEQUAL);
  EXPECT_EQ(ToD3DComparison(GL_ALWAYS, 1), D3DCMP_ALWAYS);
  EXPECT_EQ(ToD3DBlend(GL_ONE_MINUS_DST_COLOR, 1), D3DBLEND_INVDESTCOLOR);
  EXPECT_EQ(ToD3DBlend(GL_SRC_ALPHA_SATURATE, 1), D3DBLEND_SRCALPHASAT);
  EXPECT_EQ(ToD3DBlend(GL_CONSTANT_COLOR, 1), D3DBLEND_BLENDFACTOR);
  EXPECT_EQ(ToD3DStencilOp(GL_INCR_WRAP, 1), D3DSTENCILOP_INCR);
  EXPECT_EQ(ToD3DStencilOp(GL_DECR, 1), D3DSTENCILOP_DECRSAT);
  EXPECT_EQ(ToD3DStencilOp(GL_INVERT, 1), D3DSTENCILOP_INVERT);

  // A known other line is stored first, so reading 77 afterwards shows that the failed conversion
  // itself recorded its second argument as the failure line.
  SetFailureSite("elsewhere", 1);
  // Comparisons end with GL_ALWAYS at 0x0207, so 0x0208 is just past the table. Each conversion
  // has its own fallback: LESS, ZERO, ADD and KEEP.
  EXPECT_EQ(ToD3DComparison(0x0208, 77), D3DCMP_LESS);
  EXPECT_EQ(FailureLine(), 77);
  EXPECT_EQ(ToD3DBlend(0x0309, 78), D3DBLEND_ZERO);
  EXPECT_EQ(ToD3DBlendOp(0x8007, 79), D3DBLENDOP_ADD);
  EXPECT_EQ(ToD3DStencilOp(1, 80), D3DSTENCILOP_KEEP);
  EXPECT_EQ(FailureLine(), 80);
}

}  // namespace

/*
 * Brings a Direct3D 9 device in line with a RenderState record. Apply first settles the enable
 * bits, then sends each flagged group whose feature is now on, turning GL values into Direct3D
 * ones through the StateConversions functions. The record carries the memory between calls, in
 * applied and the changed flags, so it must stay paired with the device it was sent to. Each send
 * passes its own line number along, so that a logged failure points at the state concerned.
 */
#include "RenderStateApplier.h"

#include "FailureSite.h"
#include "Log.h"
#include "SharedArithmetic.h"
#include "StateConversions.h"
#include "platform/Direct3DDevice9.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kRenderStateApplierUnit = "RenderStateApplier";

// Adds in 64 bits, where two 32-bit values cannot overflow, then clamps: 2147483647 + 10 gives
// 2147483647 instead of wrapping to a negative edge.
int32_t SaturatedSum(int32_t start, int32_t length) {
  const int64_t sum = int64_t(start) + length;
  if (sum > INT32_MAX) {
    return INT32_MAX;
  }
  return sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

// SetRenderState takes 32-bit integers, and float states travel as their bit pattern: 1.0f goes as
// 0x3F800000. A plain conversion would cut a bias of 0.5 to 0.
uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace

void RenderStateApplier::Send(D3DRENDERSTATETYPE type, uint32_t value, int line) {
  CheckD3DResult(device_.SetRenderState(type, value), line, kRenderStateApplierUnit);
}

// Callers pass a masked word such as enabled & kStencilTestBit; the bool parameter turns its 0x100
// into true, so Direct3D gets 1.
void RenderStateApplier::SendFlag(D3DRENDERSTATETYPE type, bool on, int line) {
  Send(type, on ? 1 : 0, line);
}

void RenderStateApplier::Apply(RenderState& state) {
  // Must come first: it brings applied up to date for the tests below and may raise
  // polygonOffsetChanged.
  ApplyEnables(state);
  const uint32_t applied = state.applied;
  // Tests applied rather than enabled, since the depth bit may have been masked out. A flag whose
  // feature is off stays up for a later call.
  if ((applied & kBlendBit) != 0 && state.blendChanged) {
    state.blendChanged = false;
    SendBlend(state);
  }
  if ((applied & kDepthTestBit) != 0 && state.depthChanged) {
    state.depthChanged = false;
    Send(D3DRS_ZFUNC, ToD3DComparison(state.depthFunction, __LINE__), __LINE__);
  }
  if ((applied & kPolygonOffsetFillBit) != 0 && state.polygonOffsetChanged) {
    state.polygonOffsetChanged = false;
    SendPolygonOffset(state.polygonOffsetFactor, state.polygonOffsetUnits);
  }
  if ((applied & kScissorTestBit) != 0 && state.scissorChanged) {
    state.scissorChanged = false;
    SendScissor(state);
  }
  if ((applied & kStencilTestBit) != 0 && state.stencilChanged) {
    state.stencilChanged = false;
    SendStencil(state);
  }
}

void RenderStateApplier::ApplyEnables(RenderState& state) {
  // A target without depth tests none, as GL has it.
  const uint32_t enabled = depthBits_ > 0 ? state.enabled : state.enabled & ~kDepthTestBit;
  // In a new record enabled is 0x8008 and applied 0x4, so with GL_DEPTH_TEST off the first pass
  // finds 0x800C: it sends the cull mode and switches the depth test off. Dithering has no state
  // to send and is only copied to applied.
  const uint32_t changed = enabled ^ state.applied;
  if (changed == 0) {
    return;
  }
  if (changed & kBlendBit) {
    SendFlag(D3DRS_ALPHABLENDENABLE, enabled & kBlendBit, __LINE__);
  }
  if (changed & (kCullFaceBit | kCullModeChangedBit)) {
    SendCullMode(state);
  }
  if (changed & kDepthTestBit) {
    Send(D3DRS_ZENABLE, (enabled & kDepthTestBit) ? D3DZB_TRUE : D3DZB_FALSE, __LINE__);
  }
  if (changed & kPolygonOffsetFillBit) {
    // Nothing is sent here; the raised flag makes Apply send the offset right after this step.
    if (enabled & kPolygonOffsetFillBit) {
      state.polygonOffsetChanged = true;
    } else {
      // Direct3D 9 has no switch for the depth bias, so off means setting both terms to zero.
      SendPolygonOffset(0.0f, 0.0f);
      // Turning it on again sends the values held then.
      state.polygonOffsetChanged = true;
    }
  }
  if (changed & kScissorTestBit) {
    SendFlag(D3DRS_SCISSORTESTENABLE, enabled & kScissorTestBit, __LINE__);
  }
  if (changed & kStencilTestBit) {
    SendFlag(D3DRS_STENCILENABLE, enabled & kStencilTestBit, __LINE__);
  }
  // Lowered once the mode is sent; left in enabled, it would differ from applied on every pass and
  // resend the mode each time. The masked depth bit is not written back, so the GL setting
  // outlives a target without depth.
  state.enabled &= ~kCullModeChangedBit;
  state.applied = enabled & ~kCullModeChangedBit;
}

void RenderStateApplier::SendCullMode(const RenderState& state) {
  D3DCULL mode = D3DCULL_NONE;
  if (state.enabled & kCullFaceBit) {
    // GL and Direct3D windings are the same: a GL counter-clockwise front
    // face means the clockwise triangles are the back faces.
    const bool frontIsCcw = state.frontFace == GL_CCW;
    // The Direct3D mode names the winding to discard: culling GL_FRONT with a GL_CCW front gives
    // D3DCULL_CCW.
    if (state.cullFace == GL_FRONT) {
      mode = frontIsCcw ? D3DCULL_CCW : D3DCULL_CW;
    } else if (state.cullFace == GL_BACK) {
      mode = frontIsCcw ? D3DCULL_CW : D3DCULL_CCW;
    }
  }
  Send(D3DRS_CULLMODE, mode, __LINE__);
}

// One flag covers the colour, equations and factors, so the whole group is sent together. Separate
// alpha blending is kept on, because without it Direct3D would use the colour operation and
// factors for alpha too.
void RenderStateApplier::SendBlend(const RenderState& state) {
  const GLfloat* colour = state.blendColour;
  Send(D3DRS_BLENDFACTOR, PackColor(colour[0], colour[1], colour[2], colour[3]), __LINE__);
  Send(D3DRS_SEPARATEALPHABLENDENABLE, 1, __LINE__);
  Send(D3DRS_BLENDOP, ToD3DBlendOp(state.blendEquationRgb, __LINE__), __LINE__);
  Send(D3DRS_BLENDOPALPHA, ToD3DBlendOp(state.blendEquationAlpha, __LINE__), __LINE__);
  Send(D3DRS_SRCBLEND, ToD3DBlend(state.blendSourceRgb, __LINE__), __LINE__);
  Send(D3DRS_DESTBLEND, ToD3DBlend(state.blendDestinationRgb, __LINE__), __LINE__);
  Send(D3DRS_SRCBLENDALPHA, ToD3DBlend(state.blendSourceAlpha, __LINE__), __LINE__);
  Send(D3DRS_DESTBLENDALPHA, ToD3DBlend(state.blendDestinationAlpha, __LINE__), __LINE__);
}

void RenderStateApplier::SendPolygonOffset(float slopeFactor, float units) {
  // GL units count the smallest resolvable depth step, 2^-bits of the
  // depth range; Direct3D takes the bias as a fraction of that range.
  Send(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(slopeFactor), __LINE__);
  // With 16 depth bits, 1 unit becomes 2^-16, about 0.0000153; with 24 bits, 2 units become 2^-23.
  Send(D3DRS_DEPTHBIAS, FloatBits(std::ldexp(units, -depthBits_)), __LINE__);
}

void RenderStateApplier::SendScissor(const RenderState& state) {
  const GlRect& box = state.scissor;
  // RECT holds edges, not sizes: x 10 and width 100 give left 10 and right 110.
  const RECT rect{box.x, box.y, SaturatedSum(box.x, box.width), SaturatedSum(box.y, box.height)};
  CheckD3DResult(device_.SetScissorRect(&rect), __LINE__, kRenderStateApplierUnit);
}

void RenderStateApplier::SendStencil(const RenderState& state) {
  // Direct3D keeps one set for clockwise and one for counter-clockwise
  // triangles; the GL front face decides which set the front values fill.
  const bool frontIsCcw = state.frontFace == GL_CCW;
  // With the default GL_CCW front, the front values go to the CCW_ states and the back values to
  // the plain ones.
  const StencilFace& clockwise = frontIsCcw ? state.back : state.front;
  const StencilFace& counterClockwise = frontIsCcw ? state.front : state.back;
  // Without this mode Direct3D ignores the CCW_ states and uses the plain set for both windings.
  Send(D3DRS_TWOSIDEDSTENCILMODE, 1, __LINE__);
  Send(D3DRS_STENCILFAIL, ToD3DStencilOp(clockwise.fail, __LINE__), __LINE__);
  Send(D3DRS_STENCILZFAIL, ToD3DStencilOp(clockwise.depthFail, __LINE__), __LINE__);
  Send(D3DRS_STENCILPASS, ToD3DStencilOp(clockwise.depthPass, __LINE__), __LINE__);
  Send(D3DRS_CCW_STENCILFAIL, ToD3DStencilOp(counterClockwise.fail, __LINE__), __LINE__);
  Send(D3DRS_CCW_STENCILZFAIL, ToD3DStencilOp(counterClockwise.depthFail, __LINE__), __LINE__);
  Send(D3DRS_CCW_STENCILPASS, ToD3DStencilOp(counterClockwise.depthPass, __LINE__), __LINE__);
  Send(D3DRS_STENCILFUNC, ToD3DComparison(clockwise.function, __LINE__), __LINE__);
  Send(D3DRS_CCW_STENCILFUNC, ToD3DComparison(counterClockwise.function, __LINE__), __LINE__);
  // The front values stand for both faces here; a differing back value is only logged below.
  Send(D3DRS_STENCILREF, uint32_t(state.front.reference), __LINE__);
  Send(D3DRS_STENCILMASK, state.front.valueMask, __LINE__);
  Send(D3DRS_STENCILWRITEMASK, state.front.writeMask, __LINE__);
  // Direct3D 9 shares these three between its two sets.
  SetFailureSite(kRenderStateApplierUnit, __LINE__);
  if (state.front.reference != state.back.reference) {
    LogGLESError("Stencil ref value for front and back faces need to be that same !");
  }
  if (state.front.valueMask != state.back.valueMask) {
    LogGLESError("Stencil read mask for front and back faces need to be that same !");
  }
  if (state.front.writeMask != state.back.writeMask) {
    LogGLESError("Stencil write mask for front and back faces need to be that same !");
  }
}

}  // namespace vitrel

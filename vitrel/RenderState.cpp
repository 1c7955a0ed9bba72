/*
 * Checks and stores the fixed-function values given to a GL ES context. A setter that can fail
 * tests its arguments before it writes, so a refused call leaves the earlier values whole. The
 * blend, depth function, stencil, scissor and polygon offset setters also raise a changed flag,
 * while capabilities are kept as bits in enabled. RenderStateApplier::Apply later compares enabled
 * with applied, sends the flagged groups whose feature is on and lowers their flags. Viewport,
 * depth range, clear values and colour mask are stored without a flag.
 */
#include "RenderState.h"

#include "ShaderModel.h"

namespace vitrel {
namespace {

// Relies on GL numbering the factors in two runs, 0x0300 to 0x0308 and 0x8001 to 0x8004, with
// GL_ZERO and GL_ONE apart as 0 and 1.
bool IsSourceFactor(GLenum factor) {
  return factor == GL_ZERO || factor == GL_ONE ||
         (factor >= GL_SRC_COLOR && factor <= GL_SRC_ALPHA_SATURATE) ||
         (factor >= GL_CONSTANT_COLOR && factor <= GL_ONE_MINUS_CONSTANT_ALPHA);
}

bool IsDestinationFactor(GLenum factor) {
  // GL ES 2 takes GL_SRC_ALPHA_SATURATE as a source factor only, so it is ruled out before the
  // shared test.
  return factor != GL_SRC_ALPHA_SATURATE && IsSourceFactor(factor);
}

bool IsBlendEquation(GLenum mode) {
  return mode == GL_FUNC_ADD || mode == GL_FUNC_SUBTRACT || mode == GL_FUNC_REVERSE_SUBTRACT;
}

// The eight comparisons are consecutive, 0x0200 to 0x0207, so two bounds cover them.
bool IsComparison(GLenum function) { return function >= GL_NEVER && function <= GL_ALWAYS; }

bool IsStencilOperation(GLenum operation) {
  switch (operation) {
    case GL_ZERO:
    case GL_INVERT:
    case GL_KEEP:
    case GL_REPLACE:
    case GL_INCR:
    case GL_DECR:
    case GL_INCR_WRAP:
    case GL_DECR_WRAP:
      return true;
    default:
      return false;
  }
}

bool IsFace(GLenum face) {
  return face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK;
}

// NaN lands on 0, like a value below the range.
GLfloat ClampUnit(GLfloat value) {
  if (!(value > 0.0f)) {
    return 0.0f;
  }
  return value > 1.0f ? 1.0f : value;
}

}  // namespace

// The 0 for an unknown name is the error signal SetCapability and IsEnabled test for.
// kCullModeChangedBit has no case here, so SetCapability cannot switch it.
uint32_t RenderState::CapabilityBit(GLenum capability) {
  switch (capability) {
    case GL_BLEND:
      return kBlendBit;
    case GL_CULL_FACE:
      return kCullFaceBit;
    case GL_DEPTH_TEST:
      return kDepthTestBit;
    case GL_DITHER:
      return kDitherBit;
    case GL_POLYGON_OFFSET_FILL:
      return kPolygonOffsetFillBit;
    case GL_SAMPLE_ALPHA_TO_COVERAGE:
      return kAlphaToCoverageBit;
    case GL_SAMPLE_COVERAGE:
      return kSampleCoverageBit;
    case GL_SCISSOR_TEST:
      return kScissorTestBit;
    case GL_STENCIL_TEST:
      return kStencilTestBit;
    default:
      return 0;
  }
}

// Only enabled changes; applied keeps what was last sent, so turning a feature on and off again
// between two Apply calls sends nothing for it.
GLenum RenderState::SetCapability(GLenum capability, bool on) {
  const uint32_t bit = CapabilityBit(capability);
  if (bit == 0) {
    return GL_INVALID_ENUM;
  }
  enabled = on ? enabled | bit : enabled & ~bit;
  return GL_NO_ERROR;
}

// An unknown capability has bit 0, so the output is written as false even when the answer is
// GL_INVALID_ENUM.
GLenum RenderState::IsEnabled(GLenum capability, bool* on) const {
  const uint32_t bit = CapabilityBit(capability);
  *on = (enabled & bit) != 0;
  return bit == 0 ? GLenum{GL_INVALID_ENUM} : GLenum{GL_NO_ERROR};
}

GLenum RenderState::SetBlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
  if (!IsSourceFactor(srcRgb) || !IsSourceFactor(srcAlpha) || !IsDestinationFactor(dstRgb) ||
      !IsDestinationFactor(dstAlpha)) {
    return GL_INVALID_ENUM;
  }
  blendSourceRgb = srcRgb;
  blendDestinationRgb = dstRgb;
  blendSourceAlpha = srcAlpha;
  blendDestinationAlpha = dstAlpha;
  // Raised even while blending is off; Apply leaves it up until GL_BLEND is on, so the new values
  // still get sent then.
  blendChanged = true;
  return GL_NO_ERROR;
}

GLenum RenderState::SetBlendEquation(GLenum rgb, GLenum alpha) {
  if (!IsBlendEquation(rgb) || !IsBlendEquation(alpha)) {
    return GL_INVALID_ENUM;
  }
  blendEquationRgb = rgb;
  blendEquationAlpha = alpha;
  blendChanged = true;
  return GL_NO_ERROR;
}

void RenderState::SetBlendColour(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  blendColour[0] = ClampUnit(red);
  blendColour[1] = ClampUnit(green);
  blendColour[2] = ClampUnit(blue);
  blendColour[3] = ClampUnit(alpha);
  blendChanged = true;
}

GLenum RenderState::SetDepthFunc(GLenum function) {
  if (!IsComparison(function)) {
    return GL_INVALID_ENUM;
  }
  depthFunction = function;
  depthChanged = true;
  return GL_NO_ERROR;
}

// Each end is clamped by itself and their order is not checked: 1 and 0 are kept as a reversed
// range.
void RenderState::SetDepthRange(GLfloat nearValue, GLfloat farValue) {
  depthNear = ClampUnit(nearValue);
  depthFar = ClampUnit(farValue);
}

void RenderState::SetClearColour(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  clearColour[0] = ClampUnit(red);
  clearColour[1] = ClampUnit(green);
  clearColour[2] = ClampUnit(blue);
  clearColour[3] = ClampUnit(alpha);
}

void RenderState::SetClearDepth(GLfloat depth) { clearDepth = ClampUnit(depth); }

// Callers must check face first: any value but GL_BACK and GL_FRONT passes both tests and changes
// both sides, which is meant for GL_FRONT_AND_BACK. The fixed GL_NO_ERROR lets them return this
// call directly.
template <class Change>
GLenum RenderState::ForFaces(GLenum face, Change change) {
  if (face != GL_BACK) {
    change(front);
  }
  if (face != GL_FRONT) {
    change(back);
  }
  stencilChanged = true;
  return GL_NO_ERROR;
}

GLenum RenderState::SetStencilFunc(GLenum face, GLenum function, GLint reference, GLuint mask) {
  if (!IsFace(face) || !IsComparison(function)) {
    return GL_INVALID_ENUM;
  }
  return ForFaces(face, [&](StencilFace& side) {
    side.function = function;
    side.reference = reference;
    side.valueMask = mask;
  });
}

GLenum RenderState::SetStencilOp(GLenum face, GLenum fail, GLenum depthFail, GLenum depthPass) {
  if (!IsFace(face) || !IsStencilOperation(fail) || !IsStencilOperation(depthFail) ||
      !IsStencilOperation(depthPass)) {
    return GL_INVALID_ENUM;
  }
  return ForFaces(face, [&](StencilFace& side) {
    side.fail = fail;
    side.depthFail = depthFail;
    side.depthPass = depthPass;
  });
}

GLenum RenderState::SetStencilMask(GLenum face, GLuint mask) {
  if (!IsFace(face)) {
    return GL_INVALID_ENUM;
  }
  return ForFaces(face, [&](StencilFace& side) { side.writeMask = mask; });
}

GLenum RenderState::SetCullFace(GLenum mode) {
  if (!IsFace(mode)) {
    return GL_INVALID_ENUM;
  }
  if (mode != cullFace) {
    cullFace = mode;
    // The bit rides in enabled so that the comparison with applied shows a difference even when no
    // capability changed. Setting the same mode again raises nothing.
    enabled |= kCullModeChangedBit;
  }
  return GL_NO_ERROR;
}

GLenum RenderState::SetFrontFace(GLenum mode) {
  if (mode != GL_CW && mode != GL_CCW) {
    return GL_INVALID_ENUM;
  }
  if (mode != frontFace) {
    frontFace = mode;
    // The Direct3D cull mode names a winding, so it depends on frontFace as well as on cullFace.
    enabled |= kCullModeChangedBit;
    // Which Direct3D stencil set holds the front values follows the winding.
    stencilChanged = true;
  }
  return GL_NO_ERROR;
}

void RenderState::SetColourMask(bool red, bool green, bool blue, bool alpha) {
  colourMask = (red ? kRedMaskBit : 0) | (green ? kGreenMaskBit : 0) |
               (blue ? kBlueMaskBit : 0) | (alpha ? kAlphaMaskBit : 0);
}

GLenum RenderState::SetScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (width < 0 || height < 0) {
    return GL_INVALID_VALUE;
  }
  // x and y may be negative, and x + width may pass the integer range; SendScissor holds that sum
  // inside it.
  scissor = GlRect{x, y, width, height};
  scissorChanged = true;
  return GL_NO_ERROR;
}

GLenum RenderState::SetViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  // A negative size would reach Direct3D as a huge unsigned one.
  if (width < 0 || height < 0) {
    return GL_INVALID_VALUE;
  }
  viewport = GlRect{x, y, width, height};
  return GL_NO_ERROR;
}

void RenderState::SetPolygonOffset(GLfloat factor, GLfloat units) {
  polygonOffsetFactor = factor;
  polygonOffsetUnits = units;
  polygonOffsetChanged = true;
}

void RenderState::SetSampleCoverage(GLfloat value, bool invert) {
  sampleCoverageValue = ClampUnit(value);
  sampleCoverageInvert = invert;
}

GLenum RenderState::SetHint(GLenum target, GLenum mode) {
  // The derivative hint is GL_OES_standard_derivatives', where offered.
  GLenum* hint = target == GL_GENERATE_MIPMAP_HINT ? &generateMipmapHint
                 : target == GL_FRAGMENT_SHADER_DERIVATIVE_HINT_OES && kDerivatives
                     ? &derivativeHint
                     : nullptr;
  // hint is null for an unknown target, and for the derivative hint when kDerivatives is false.
  // The three modes are consecutive, so two bounds test them.
  if (hint == nullptr || mode < GL_DONT_CARE || mode > GL_NICEST) {
    return GL_INVALID_ENUM;
  }
  *hint = mode;
  return GL_NO_ERROR;
}

GLenum RenderState::SetLineWidth(GLfloat width) {
  // Negated so that NaN, which fails the comparison, is refused as well.
  if (!(width > 0.0f)) {
    return GL_INVALID_VALUE;
  }
  lineWidth = width;
  return GL_NO_ERROR;
}

GLenum RenderState::SetPixelStore(GLenum name, GLint alignment) {
  // Tested before the name, so a call with both wrong answers GL_INVALID_VALUE.
  if (alignment != 1 && alignment != 2 && alignment != 4 && alignment != 8) {
    return GL_INVALID_VALUE;
  }
  if (name == GL_PACK_ALIGNMENT) {
    packAlignment = alignment;
  } else if (name == GL_UNPACK_ALIGNMENT) {
    unpackAlignment = alignment;
  } else {
    return GL_INVALID_ENUM;
  }
  return GL_NO_ERROR;
}

GLenum RenderState::SetActiveTexture(GLenum unit) {
  if (unit < GL_TEXTURE0 || unit > GL_TEXTURE7) {
    return GL_INVALID_ENUM;
  }
  // Keeps the GL name, not an index: unit 3 is held as GL_TEXTURE0 + 3.
  activeTexture = unit;
  return GL_NO_ERROR;
}

}  // namespace vitrel

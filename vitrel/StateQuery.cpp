/*
 * Answers state queries by writing the values for one name into the caller's array and returning
 * how many it wrote, or -1 when the name is not handled. An integer query tries the render state
 * and bindings first, then the limits, then the sizes of the surface being drawn to, and stops at
 * the first group that knows the name. Float and boolean queries look for a state stored as a
 * float and otherwise convert the integer answer. Nothing checks the room in the array, so no
 * answer may hold more than kMaxValues values.
 */
#include "StateQuery.h"

#include "CSFrameBuffer.h"
#include "CSTexture.h"
#include "Device.h"
#include "ShaderModel.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace vitrel {

namespace {

// The client type that reads a colour attachment of these sizes exactly.
GLenum ReadTypeFor(const ChannelBitCounts& bits) {
  // Green tells the 16-bit layouts apart, since it has 5, 4 or 6 bits in them. Sizes of 5, 5, 5
  // and 1 give GL_UNSIGNED_SHORT_5_5_5_1; the same colours without alpha match no packed type here
  // and are read as bytes.
  if (bits.alpha != 0 && bits.green == 5) {
    return GL_UNSIGNED_SHORT_5_5_5_1;
  }
  if (bits.alpha != 0 && bits.green == 4) {
    return GL_UNSIGNED_SHORT_4_4_4_4;
  }
  if (bits.alpha == 0 && bits.green == 6) {
    return GL_UNSIGNED_SHORT_5_6_5;
  }
  return GL_UNSIGNED_BYTE;
}

// A float state asked for as an integer is rounded to the nearest one...
GLint Rounded(GLfloat value) {
  // The work is done in double because 2147483647 has no exact float. std::round takes halves away
  // from zero, so 2.5 gives 3 and -2.5 gives -3.
  const double rounded = std::round(double(value));
  // The test is negated so that a NaN lands here too and gives 0, while values at or below the
  // smallest int give INT32_MIN. Converting a NaN or an out-of-range value directly would be
  // undefined.
  if (!(rounded > -2147483648.0)) {
    return rounded < 0 ? INT32_MIN : 0;
  }
  return rounded < 2147483647.0 ? GLint(rounded) : INT32_MAX;
}

// ...except colours and depths, whose range [0, 1] maps onto the whole
// positive range of an int.
GLint Mapped(GLfloat value) {
  // Clamping first keeps the product inside an int. In double, 1.0 gives exactly 2147483647, where
  // a float product would round up to 2147483648 and not fit; 0.5 gives 1073741823, the fraction
  // being dropped.
  const double clamped = value > 1.0f ? 1.0 : value < -1.0f ? -1.0 : double(value);
  return GLint(clamped * 2147483647.0);
}

GLint Flag(bool value) { return value ? 1 : 0; }

// The result is the length of the list itself, so the count cannot drift from what was written.
// The caller must supply room for the whole list.
int Put(GLint* values, std::initializer_list<GLint> answer) {
  int count = 0;
  for (GLint value : answer) {
    values[count++] = value;
  }
  return count;
}

int PutFloats(GLfloat* values, std::initializer_list<GLfloat> answer) {
  int count = 0;
  for (GLfloat value : answer) {
    values[count++] = value;
  }
  return count;
}

// The front names run without a gap from GL_STENCIL_FUNC to GL_STENCIL_WRITEMASK, and whatever
// lies outside counts as back. Pass only the name of a stencil face state: any other name outside
// that range would silently read the back face.
const StencilFace* FaceOf(const RenderState& state, GLenum name) {
  if (name >= GL_STENCIL_FUNC && name <= GL_STENCIL_WRITEMASK) {
    return &state.front;
  }
  return &state.back;
}

}  // namespace

int StateQuery::Integers(GLenum name, GLint* values) const {
  const int count = StateIntegers(name, values);
  // A count of 0 is a full answer, as for an empty format list, so only a negative one moves on to
  // the next group.
  if (count >= 0) {
    return count;
  }
  const int limits = LimitIntegers(name, values);
  return limits >= 0 ? limits : SurfaceIntegers(name, values);
}

int StateQuery::StateIntegers(GLenum name, GLint* values) const {
  const RenderState& state = device_.State();
  // Names that are also capabilities are settled first, from their bit in the enabled mask, so the
  // switch below needs no case for them.
  const uint32_t capability = RenderState::CapabilityBit(name);
  if (capability != 0) {
    return Put(values, {Flag((state.enabled & capability) != 0)});
  }
  switch (name) {
    case GL_LINE_WIDTH:
      return Put(values, {Rounded(state.lineWidth)});
    case GL_CULL_FACE_MODE:
      return Put(values, {GLint(state.cullFace)});
    case GL_FRONT_FACE:
      return Put(values, {GLint(state.frontFace)});
    case GL_DEPTH_RANGE:
      // Depths of 0 and 1 come out as 0 and 2147483647.
      return Put(values, {Mapped(state.depthNear), Mapped(state.depthFar)});
    case GL_DEPTH_WRITEMASK:
      return Put(values, {Flag(state.depthMask)});
    case GL_DEPTH_CLEAR_VALUE:
      return Put(values, {Mapped(state.clearDepth)});
    case GL_DEPTH_FUNC:
      return Put(values, {GLint(state.depthFunction)});
    case GL_STENCIL_CLEAR_VALUE:
      return Put(values, {state.clearStencil});
    case GL_STENCIL_FUNC:
    case GL_STENCIL_BACK_FUNC:
      return Put(values, {GLint(FaceOf(state, name)->function)});
    case GL_STENCIL_VALUE_MASK:
    case GL_STENCIL_BACK_VALUE_MASK:
      return Put(values, {GLint(FaceOf(state, name)->valueMask)});
    case GL_STENCIL_FAIL:
    case GL_STENCIL_BACK_FAIL:
      return Put(values, {GLint(FaceOf(state, name)->fail)});
    case GL_STENCIL_PASS_DEPTH_FAIL:
    case GL_STENCIL_BACK_PASS_DEPTH_FAIL:
      return Put(values, {GLint(FaceOf(state, name)->depthFail)});
    case GL_STENCIL_PASS_DEPTH_PASS:
    case GL_STENCIL_BACK_PASS_DEPTH_PASS:
      return Put(values, {GLint(FaceOf(state, name)->depthPass)});
    case GL_STENCIL_REF:
    case GL_STENCIL_BACK_REF:
      return Put(values, {FaceOf(state, name)->reference});
    case GL_STENCIL_WRITEMASK:
    case GL_STENCIL_BACK_WRITEMASK:
      return Put(values, {GLint(FaceOf(state, name)->writeMask)});
    case GL_VIEWPORT:
      return Put(values, {state.viewport.x, state.viewport.y, state.viewport.width,
                          state.viewport.height});
    case GL_SCISSOR_BOX:
      return Put(values,
                 {state.scissor.x, state.scissor.y, state.scissor.width, state.scissor.height});
    case GL_COLOR_CLEAR_VALUE:
      return Put(values, {Mapped(state.clearColour[0]), Mapped(state.clearColour[1]),
                          Mapped(state.clearColour[2]), Mapped(state.clearColour[3])});
    case GL_BLEND_COLOR:
      return Put(values, {Mapped(state.blendColour[0]), Mapped(state.blendColour[1]),
                          Mapped(state.blendColour[2]), Mapped(state.blendColour[3])});
    case GL_COLOR_WRITEMASK:
      // Each masked bit becomes a bool on its way into Flag, so the answer is 1 whatever the bit's
      // position.
      return Put(values, {Flag(state.colourMask & kRedMaskBit),
                          Flag(state.colourMask & kGreenMaskBit),
                          Flag(state.colourMask & kBlueMaskBit),
                          Flag(state.colourMask & kAlphaMaskBit)});
    case GL_UNPACK_ALIGNMENT:
      return Put(values, {state.unpackAlignment});
    case GL_PACK_ALIGNMENT:
      return Put(values, {state.packAlignment});
    case GL_POLYGON_OFFSET_UNITS:
      return Put(values, {Rounded(state.polygonOffsetUnits)});
    case GL_POLYGON_OFFSET_FACTOR:
      return Put(values, {Rounded(state.polygonOffsetFactor)});
    case GL_BLEND_EQUATION_RGB:
      return Put(values, {GLint(state.blendEquationRgb)});
    case GL_BLEND_EQUATION_ALPHA:
      return Put(values, {GLint(state.blendEquationAlpha)});
    case GL_BLEND_DST_RGB:
      return Put(values, {GLint(state.blendDestinationRgb)});
    case GL_BLEND_SRC_RGB:
      return Put(values, {GLint(state.blendSourceRgb)});
    case GL_BLEND_DST_ALPHA:
      return Put(values, {GLint(state.blendDestinationAlpha)});
    case GL_BLEND_SRC_ALPHA:
      return Put(values, {GLint(state.blendSourceAlpha)});
    case GL_SAMPLE_COVERAGE_VALUE:
      // Rounding makes a coverage of 0.4 read as 0 and one of 0.5 as 1; Floats gives the exact
      // value.
      return Put(values, {Rounded(state.sampleCoverageValue)});
    case GL_SAMPLE_COVERAGE_INVERT:
      return Put(values, {Flag(state.sampleCoverageInvert)});
    case GL_GENERATE_MIPMAP_HINT:
      return Put(values, {GLint(state.generateMipmapHint)});
    case GL_FRAGMENT_SHADER_DERIVATIVE_HINT_OES:
      // Without derivatives the hint is an unknown name: no later group has a case for it, so the
      // whole query ends in -1.
      if (!kDerivatives) {
        return -1;
      }
      return Put(values, {GLint(state.derivativeHint)});
    case GL_ACTIVE_TEXTURE:
      return Put(values, {GLint(state.activeTexture)});
    case GL_TEXTURE_BINDING_2D:
    case GL_TEXTURE_BINDING_CUBE_MAP:
      // activeTexture holds the enum and not the unit index, so with GL_TEXTURE2 active the
      // binding looked up is that of unit 2.
      return Put(values,
                 {GLint(device_.TextureBinding(
                     state.activeTexture - GL_TEXTURE0,
                     name == GL_TEXTURE_BINDING_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP))});
    case GL_ARRAY_BUFFER_BINDING:
      return Put(values, {GLint(device_.ArrayBufferBinding())});
    case GL_ELEMENT_ARRAY_BUFFER_BINDING:
      return Put(values, {GLint(device_.ElementArrayBufferBinding())});
    case GL_FRAMEBUFFER_BINDING:
      return Put(values, {GLint(device_.FramebufferBinding())});
    case GL_RENDERBUFFER_BINDING:
      return Put(values, {GLint(device_.RenderbufferBinding())});
    case GL_CURRENT_PROGRAM:
      return Put(values, {GLint(device_.CurrentProgram())});
    default:
      return -1;
  }
}

int StateQuery::LimitIntegers(GLenum name, GLint* values) const {
  const GLint textureSize = GLint(device_.MaxTextureSize());
  switch (name) {
    case GL_SAMPLE_BUFFERS:
    case GL_SAMPLES:
      return Put(values, {0});
    case GL_SUBPIXEL_BITS:
      return Put(values, {4});
    case GL_MAX_TEXTURE_SIZE:
    case GL_MAX_RENDERBUFFER_SIZE:
    case GL_MAX_CUBE_MAP_TEXTURE_SIZE:
      return Put(values, {textureSize});
    case GL_MAX_VIEWPORT_DIMS:
      return Put(values, {textureSize, textureSize});
    case GL_ALIASED_POINT_SIZE_RANGE:
    case GL_ALIASED_LINE_WIDTH_RANGE:
      return Put(values, {1, 1});
    case GL_NUM_COMPRESSED_TEXTURE_FORMATS:
      // This count and the list under the next name must change together, because clients size
      // their array by the count before they ask for the list.
      return Put(values, {device_.HasDxt1() ? 3 : 0});
    case GL_COMPRESSED_TEXTURE_FORMATS:
      // The empty list writes nothing and returns 0 rather than -1, so the name still counts as
      // answered.
      if (!device_.HasDxt1()) {
        return 0;
      }
      return Put(values, {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
                          GL_COMPRESSED_RGBA_S3TC_DXT5_EXT});
    case GL_MAX_VERTEX_ATTRIBS:
      return Put(values, {9});
    case GL_MAX_TEXTURE_IMAGE_UNITS:
    case GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS:
      return Put(values, {kTextureUnits});
    case GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS:
      return Put(values, {GLint(kVertexTextureUnits)});
    case GL_MAX_VARYING_VECTORS:
      return Put(values, {8});
    case GL_MAX_VERTEX_UNIFORM_VECTORS:
      return Put(values, {GLint(device_.Caps().MaxVertexShaderConst)});
    case GL_MAX_FRAGMENT_UNIFORM_VECTORS: {
      // Pixel shader constant registers: 32 in model 2, 224 in model 3.
      const bool model3 = (device_.Caps().PixelShaderVersion & 0xFFFF) >= 0x0300;
      return Put(values, {model3 ? 224 : 32});
    }
    // No binary format: the list is empty.
    case GL_SHADER_BINARY_FORMATS:
      return 0;
    case GL_NUM_SHADER_BINARY_FORMATS:
      return Put(values, {0});
    case GL_SHADER_COMPILER:
      return Put(values, {1});
    default:
      return -1;
  }
}

int StateQuery::SurfaceIntegers(GLenum name, GLint* values) const {
  // A bound framebuffer object takes over altogether: a name it does not answer gives -1 and is
  // not looked up in the config below.
  if (CSFrameBuffer* framebuffer = device_.BoundFramebuffer()) {
    return FramebufferIntegers(*framebuffer, name, values);
  }
  const EglConfig& config = device_.Config();
  // D24X8 has 24 depth bits and 8 unused ones, so it counts for depth here but not for stencil
  // below. Any other depth format is reported as 16 bits.
  const bool depth24 = config.depthFormat == d3d9::D3DFMT_D24S8 ||
                       config.depthFormat == d3d9::D3DFMT_D24X8;
  switch (name) {
    case GL_RED_BITS:
    case GL_GREEN_BITS:
    case GL_BLUE_BITS:
      return Put(values, {8});
    case GL_ALPHA_BITS:
      // The X byte of X8R8G8B8 is padding, so there is no alpha to report although a pixel takes
      // 32 bits.
      return Put(values, {config.colourFormat == d3d9::D3DFMT_X8R8G8B8 ? 0 : 8});
    case GL_DEPTH_BITS:
      return Put(values, {depth24 ? 24 : 16});
    case GL_STENCIL_BITS:
      return Put(values, {config.depthFormat == d3d9::D3DFMT_D24S8 ? 8 : 0});
    case GL_IMPLEMENTATION_COLOR_READ_FORMAT:
      return Put(values, {GL_RGBA});
    case GL_IMPLEMENTATION_COLOR_READ_TYPE:
      return Put(values, {GL_UNSIGNED_BYTE});
    default:
      return -1;
  }
}

int StateQuery::FramebufferIntegers(CSFrameBuffer& framebuffer, GLenum name,
                                    GLint* values) const {
  // This first switch turns unanswered names away before the framebuffer is touched, and picks the
  // names that need it validated.
  switch (name) {
    case GL_RED_BITS:
    case GL_GREEN_BITS:
    case GL_BLUE_BITS:
    case GL_ALPHA_BITS:
    case GL_STENCIL_BITS:
    case GL_IMPLEMENTATION_COLOR_READ_FORMAT:
    case GL_IMPLEMENTATION_COLOR_READ_TYPE:
      // Evaluated for its side effects only: the sizes read 0 unless complete.
      framebuffer.ValidateAndBind();
      break;
    case GL_DEPTH_BITS:
      break;
    default:
      return -1;
  }
  // The sizes are fetched after the validation because it can change them. While they are all 0,
  // the read format comes out as GL_RGB and the read type as GL_UNSIGNED_BYTE.
  const ChannelBitCounts bits = framebuffer.Bits();
  switch (name) {
    case GL_RED_BITS:
      return Put(values, {GLint(bits.red)});
    case GL_GREEN_BITS:
      return Put(values, {GLint(bits.green)});
    case GL_BLUE_BITS:
      return Put(values, {GLint(bits.blue)});
    case GL_ALPHA_BITS:
      return Put(values, {GLint(bits.alpha)});
    case GL_DEPTH_BITS:
      return Put(values, {GLint(bits.depth)});
    case GL_STENCIL_BITS:
      return Put(values, {GLint(bits.stencil)});
    case GL_IMPLEMENTATION_COLOR_READ_FORMAT:
      return Put(values, {bits.alpha != 0 ? GL_RGBA : GL_RGB});
    // Only GL_IMPLEMENTATION_COLOR_READ_TYPE gets this far. A name added to the first switch
    // without a case here would be answered with a read type.
    default:
      return Put(values, {GLint(ReadTypeFor(bits))});
  }
}

// The names here are the ones StateIntegers rounds or maps, and a new float state needs a case in
// both. Without one here, a depth of 1.0 would come out of Floats as about 2147483648 instead of
// 1.
int StateQuery::NativeFloats(GLenum name, GLfloat* values) const {
  const RenderState& state = device_.State();
  switch (name) {
    case GL_LINE_WIDTH:
      return PutFloats(values, {state.lineWidth});
    case GL_DEPTH_RANGE:
      return PutFloats(values, {state.depthNear, state.depthFar});
    case GL_DEPTH_CLEAR_VALUE:
      return PutFloats(values, {state.clearDepth});
    case GL_COLOR_CLEAR_VALUE:
      return PutFloats(values, {state.clearColour[0], state.clearColour[1], state.clearColour[2],
                                state.clearColour[3]});
    case GL_POLYGON_OFFSET_UNITS:
      return PutFloats(values, {state.polygonOffsetUnits});
    case GL_BLEND_COLOR:
      return PutFloats(values, {state.blendColour[0], state.blendColour[1], state.blendColour[2],
                                state.blendColour[3]});
    case GL_POLYGON_OFFSET_FACTOR:
      return PutFloats(values, {state.polygonOffsetFactor});
    case GL_SAMPLE_COVERAGE_VALUE:
      return PutFloats(values, {state.sampleCoverageValue});
    default:
      return -1;
  }
}

int StateQuery::Floats(GLenum name, GLfloat* values) const {
  const int native = NativeFloats(name, values);
  if (native >= 0) {
    return native;
  }
  GLint integers[kMaxValues];
  const int count = Integers(name, integers);
  // A count of -1 or 0 skips the loop and is passed on as it stands. Integers beyond 2^24 can lose
  // their low bits in a float: 16777217 becomes 16777216.
  for (int i = 0; i < count; ++i) {
    values[i] = GLfloat(integers[i]);
  }
  return count;
}

// A float state is true where it is not 0, before any rounding.
int StateQuery::Booleans(GLenum name, GLboolean* values) const {
  GLfloat floats[kMaxValues];
  // Asking for the floats first matters for small values: a sample coverage of 0.25 rounds to 0 as
  // an integer and would read as false, but is true here.
  const int native = NativeFloats(name, floats);
  if (native >= 0) {
    for (int i = 0; i < native; ++i) {
      values[i] = floats[i] != 0.0f ? GL_TRUE : GL_FALSE;
    }
    return native;
  }
  // Reached only by names NativeFloats does not know, so no rounded or mapped value is tested
  // here.
  GLint integers[kMaxValues];
  const int count = Integers(name, integers);
  for (int i = 0; i < count; ++i) {
    values[i] = integers[i] != 0 ? GL_TRUE : GL_FALSE;
  }
  return count;
}

}  // namespace vitrel

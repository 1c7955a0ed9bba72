#pragma once

#include "GlHeaders.h"

#include <cstdint>

namespace vitrel {

struct GlRect {
  GLint x = 0;
  GLint y = 0;
  GLsizei width = 0;
  GLsizei height = 0;
};

// Capability bits of the enabled and applied sets.
constexpr uint32_t kBlendBit = 0x1;
constexpr uint32_t kCullFaceBit = 0x2;
constexpr uint32_t kDepthTestBit = 0x4;
constexpr uint32_t kDitherBit = 0x8;
constexpr uint32_t kPolygonOffsetFillBit = 0x10;
constexpr uint32_t kAlphaToCoverageBit = 0x20;
constexpr uint32_t kSampleCoverageBit = 0x40;
constexpr uint32_t kScissorTestBit = 0x80;
constexpr uint32_t kStencilTestBit = 0x100;
// No GL name: the cull mode must be sent again.
constexpr uint32_t kCullModeChangedBit = 0x8000;

// Colour mask bits, also the Direct3D colour-write bits.
constexpr uint32_t kRedMaskBit = 0x1;
constexpr uint32_t kGreenMaskBit = 0x2;
constexpr uint32_t kBlueMaskBit = 0x4;
constexpr uint32_t kAlphaMaskBit = 0x8;

struct StencilFace {
  GLenum fail = GL_KEEP;
  GLenum depthFail = GL_KEEP;
  GLenum depthPass = GL_KEEP;
  GLuint writeMask = 0xFFFFFFFFu;
  GLuint valueMask = 0xFFFFFFFFu;
  GLint reference = 0;
  GLenum function = GL_ALWAYS;
};

// The fixed-function state of one GL ES context with its start values.
// The setters validate and record; they answer GL_NO_ERROR or the error
// to record, leaving the state unchanged on error unless said otherwise.
// Nothing here talks to Direct3D.
class RenderState {
 public:
  // The bit of one of the nine capabilities, 0 for any other value.
  static uint32_t CapabilityBit(GLenum capability);

  GLenum SetCapability(GLenum capability, bool enabled);
  GLenum IsEnabled(GLenum capability, bool* enabled) const;
  GLenum SetBlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
  GLenum SetBlendEquation(GLenum rgb, GLenum alpha);
  void SetBlendColour(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
  GLenum SetDepthFunc(GLenum function);
  void SetDepthRange(GLfloat nearValue, GLfloat farValue);
  void SetClearColour(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
  void SetClearDepth(GLfloat depth);
  GLenum SetStencilFunc(GLenum face, GLenum function, GLint reference, GLuint mask);
  GLenum SetStencilOp(GLenum face, GLenum fail, GLenum depthFail, GLenum depthPass);
  GLenum SetStencilMask(GLenum face, GLuint mask);
  GLenum SetCullFace(GLenum mode);
  GLenum SetFrontFace(GLenum mode);
  void SetColourMask(bool red, bool green, bool blue, bool alpha);
  GLenum SetScissor(GLint x, GLint y, GLsizei width, GLsizei height);
  GLenum SetViewport(GLint x, GLint y, GLsizei width, GLsizei height);
  void SetPolygonOffset(GLfloat factor, GLfloat units);
  void SetSampleCoverage(GLfloat value, bool invert);
  GLenum SetHint(GLenum target, GLenum mode);
  // A width of 0 or less is GL_INVALID_VALUE.
  GLenum SetLineWidth(GLfloat width);
  GLenum SetPixelStore(GLenum name, GLint alignment);
  GLenum SetActiveTexture(GLenum unit);

  // The record; the application step reads the values and consumes the
  // changed flags.
  uint32_t enabled = kDitherBit | kCullModeChangedBit;
  uint32_t applied = kDepthTestBit;
  GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GLfloat clearDepth = 1.0f;
  GLint clearStencil = 0;
  GLfloat blendColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  GLenum blendEquationRgb = GL_FUNC_ADD;
  GLenum blendEquationAlpha = GL_FUNC_ADD;
  GLenum blendSourceRgb = GL_ONE;
  GLenum blendDestinationRgb = GL_ZERO;
  GLenum blendSourceAlpha = GL_ONE;
  GLenum blendDestinationAlpha = GL_ZERO;
  GLenum cullFace = GL_BACK;
  GLenum frontFace = GL_CCW;
  uint32_t colourMask = kRedMaskBit | kGreenMaskBit | kBlueMaskBit | kAlphaMaskBit;
  GLenum depthFunction = GL_LESS;
  bool depthMask = true;
  GLfloat depthNear = 0.0f;
  GLfloat depthFar = 1.0f;
  GlRect viewport;
  GlRect scissor;
  GLenum generateMipmapHint = GL_DONT_CARE;
  GLenum derivativeHint = GL_DONT_CARE;
  GLfloat lineWidth = 1.0f;
  GLint packAlignment = 4;
  GLint unpackAlignment = 4;
  GLfloat polygonOffsetFactor = 0.0f;
  GLfloat polygonOffsetUnits = 0.0f;
  GLfloat sampleCoverageValue = 1.0f;
  bool sampleCoverageInvert = false;
  StencilFace front;
  StencilFace back;
  GLenum activeTexture = GL_TEXTURE0;

  bool blendChanged = true;
  bool depthChanged = true;
  bool stencilChanged = true;
  bool scissorChanged = true;
  bool polygonOffsetChanged = true;

 private:
  template <class Change>
  GLenum ForFaces(GLenum face, Change change);
};

}  // namespace vitrel

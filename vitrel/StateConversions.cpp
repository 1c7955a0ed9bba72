/*
 * Maps GL enums for comparison, blending and stencil to their Direct3D 9 counterparts, one
 * function for each kind. RenderStateApplier calls them while sending state. The RenderState
 * setters have already refused unknown values, so the fallbacks matter only for values written to
 * the record in another way.
 */
#include "StateConversions.h"

#include "FailureSite.h"

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kStateConversionsUnit = "StateConversions";

// Passes the caller's line to SetFailureSite and returns a usable value, so the caller needs no
// error path.
template <class Value>
Value Unknown(Value fallback, int line) {
  SetFailureSite(kStateConversionsUnit, line);
  return fallback;
}

}  // namespace

D3DCMPFUNC ToD3DComparison(GLenum function, int line) {
  if (function >= GL_NEVER && function <= GL_ALWAYS) {
    // Both lists run in the same order, GL from 0x0200 and Direct3D from 1: GL_LEQUAL, 0x0203,
    // gives 1 + 3 = 4, D3DCMP_LESSEQUAL.
    return D3DCMPFUNC(D3DCMP_NEVER + (function - GL_NEVER));
  }
  return Unknown(D3DCMP_LESS, line);
}

D3DBLEND ToD3DBlend(GLenum factor, int line) {
  switch (factor) {
    case GL_ZERO:
      return D3DBLEND_ZERO;
    case GL_ONE:
      return D3DBLEND_ONE;
    case GL_SRC_COLOR:
      return D3DBLEND_SRCCOLOR;
    case GL_ONE_MINUS_SRC_COLOR:
      return D3DBLEND_INVSRCCOLOR;
    case GL_SRC_ALPHA:
      return D3DBLEND_SRCALPHA;
    case GL_ONE_MINUS_SRC_ALPHA:
      return D3DBLEND_INVSRCALPHA;
    case GL_DST_ALPHA:
      return D3DBLEND_DESTALPHA;
    case GL_ONE_MINUS_DST_ALPHA:
      return D3DBLEND_INVDESTALPHA;
    case GL_DST_COLOR:
      return D3DBLEND_DESTCOLOR;
    case GL_ONE_MINUS_DST_COLOR:
      return D3DBLEND_INVDESTCOLOR;
    case GL_SRC_ALPHA_SATURATE:
      return D3DBLEND_SRCALPHASAT;
    case GL_CONSTANT_COLOR:
    case GL_CONSTANT_ALPHA:
      return D3DBLEND_BLENDFACTOR;
    case GL_ONE_MINUS_CONSTANT_COLOR:
    case GL_ONE_MINUS_CONSTANT_ALPHA:
      return D3DBLEND_INVBLENDFACTOR;
    default:
      return Unknown(D3DBLEND_ZERO, line);
  }
}

D3DBLENDOP ToD3DBlendOp(GLenum equation, int line) {
  switch (equation) {
    case GL_FUNC_ADD:
      return D3DBLENDOP_ADD;
    case GL_FUNC_SUBTRACT:
      return D3DBLENDOP_SUBTRACT;
    case GL_FUNC_REVERSE_SUBTRACT:
      return D3DBLENDOP_REVSUBTRACT;
    default:
      return Unknown(D3DBLENDOP_ADD, line);
  }
}

D3DSTENCILOP ToD3DStencilOp(GLenum operation, int line) {
  switch (operation) {
    case GL_KEEP:
      return D3DSTENCILOP_KEEP;
    case GL_ZERO:
      return D3DSTENCILOP_ZERO;
    case GL_REPLACE:
      return D3DSTENCILOP_REPLACE;
    case GL_INVERT:
      return D3DSTENCILOP_INVERT;
    // The names cross over: plain GL_INCR and GL_DECR stop at the ends of the range, while plain
    // D3DSTENCILOP_INCR and D3DSTENCILOP_DECR wrap around. Matching them by name would swap the
    // two behaviours.
    case GL_INCR:
      return D3DSTENCILOP_INCRSAT;
    case GL_DECR:
      return D3DSTENCILOP_DECRSAT;
    case GL_INCR_WRAP:
      return D3DSTENCILOP_INCR;
    case GL_DECR_WRAP:
      return D3DSTENCILOP_DECR;
    default:
      return Unknown(D3DSTENCILOP_KEEP, line);
  }
}

}  // namespace vitrel

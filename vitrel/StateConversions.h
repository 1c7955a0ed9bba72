#pragma once

#include "GlHeaders.h"
#include "platform/D3D9Types.h"

namespace vitrel {

// GL values to their Direct3D 9 counterparts. An unknown value gives the
// fallback named and only moves the failure site to the caller.
d3d9::D3DCMPFUNC ToD3DComparison(GLenum function, int line);      // D3DCMP_LESS
d3d9::D3DBLEND ToD3DBlend(GLenum factor, int line);               // D3DBLEND_ZERO
d3d9::D3DBLENDOP ToD3DBlendOp(GLenum equation, int line);         // D3DBLENDOP_ADD
d3d9::D3DSTENCILOP ToD3DStencilOp(GLenum operation, int line);    // D3DSTENCILOP_KEEP

}  // namespace vitrel

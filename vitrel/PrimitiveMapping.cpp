/*
 * Translates GL draw modes into Direct3D 9 primitive types and counts, dropping vertices that do
 * not complete a primitive.
 */
#include "PrimitiveMapping.h"

namespace vitrel {

using namespace d3d9;

bool PrimitiveMapping::IsDrawMode(GLenum mode) {
  return mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_LOOP || mode == GL_LINE_STRIP ||
         IsTriangleMode(mode);
}

bool PrimitiveMapping::IsTriangleMode(GLenum mode) {
  return mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN;
}

PrimitiveMapping PrimitiveMapping::Map(GLenum mode, uint32_t count) {
  // Stops at 0 where an unsigned subtraction would wrap: a strip of 5 vertices gives 3 triangles,
  // one of 2 gives none.
  auto minus = [count](uint32_t shared) { return count > shared ? count - shared : 0; };
  switch (mode) {
    case GL_POINTS:
      return {D3DPT_POINTLIST, count};
    case GL_LINES:
      return {D3DPT_LINELIST, count / 2};
    case GL_LINE_LOOP:
    case GL_LINE_STRIP:
      return {D3DPT_LINESTRIP, minus(1)};
    case GL_TRIANGLES:
      return {D3DPT_TRIANGLELIST, count / 3};
    case GL_TRIANGLE_STRIP:
      return {D3DPT_TRIANGLESTRIP, minus(2)};
    case GL_TRIANGLE_FAN:
      return {D3DPT_TRIANGLEFAN, minus(2)};
    default:
      // Unknown modes yield a count of 0.
      return {};
  }
}

}  // namespace vitrel

/*
 * Narrows the base's device shader to the vertex type, adding no reference.
 */
#include "CSESSLVertexShader.h"

#include "platform/Direct3DShader9.h"

namespace vitrel {

d3d9::Direct3DVertexShader9* CSESSLVertexShader::VertexShader() const {
  return static_cast<d3d9::Direct3DVertexShader9*>(DeviceShader());
}

}  // namespace vitrel

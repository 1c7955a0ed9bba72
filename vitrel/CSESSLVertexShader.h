#pragma once

#include "CSESSLShader.h"

namespace d3d9 {
class Direct3DVertexShader9;
}

namespace vitrel {

class CSESSLVertexShader : public CSESSLShader {
 public:
  CSESSLVertexShader(Device* device, uint32_t id)
      : CSESSLShader(device, id, kVertexShaderObject) {}

  // Primary records: the attributes; secondary: the varyings.
  bool Compile() { return CompileStage(false); }
  d3d9::Direct3DVertexShader9* VertexShader() const;
};

}  // namespace vitrel

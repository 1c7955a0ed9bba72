#pragma once

#include "CSESSLShader.h"

namespace d3d9 {
class Direct3DPixelShader9;
}

namespace vitrel {

class CSESSLFragmentShader : public CSESSLShader {
 public:
  CSESSLFragmentShader(Device* device, uint32_t id)
      : CSESSLShader(device, id, kFragmentShaderObject) {}

  // keepReference compiles against the primary records already held (the
  // vertex shader's varyings); otherwise they are emptied first.
  bool Compile(bool keepReference) { return CompileStage(keepReference); }
  // A private copy for linking, compiled with the given varyings as the
  // reference list. It has no name; null when memory ran out.
  CSESSLFragmentShader* CloneForLink(const ShaderIORecords& referenceRecords) const;
  d3d9::Direct3DPixelShader9* PixelShader() const;
};

}  // namespace vitrel

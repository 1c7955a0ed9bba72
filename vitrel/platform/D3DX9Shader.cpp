#include "platform/D3DX9Shader.h"

#include "platform/ShaderPreprocessor.h"

#include <string>

namespace d3d9 {

HRESULT D3DXPreprocessShader(const char* data, uint32_t length, const D3DXMACRO* defines,
                             const void* include, D3DXBuffer** shaderText, D3DXBuffer** errors) {
  if (shaderText != nullptr) {
    *shaderText = nullptr;
  }
  if (errors != nullptr) {
    *errors = nullptr;
  }
  if ((data == nullptr && length != 0) || include != nullptr || shaderText == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  ShaderPreprocessor preprocessor;
  for (const D3DXMACRO* define = defines; define != nullptr && define->Name != nullptr; ++define) {
    preprocessor.Define(define->Name, define->Definition != nullptr ? define->Definition : "");
  }
  std::string output;
  std::string messages;
  const bool ok = preprocessor.Run(data != nullptr ? std::string(data, length) : std::string(), &output, &messages);
  if (!messages.empty() && errors != nullptr) {
    *errors = D3DXBuffer::FromText(messages);
  }
  if (!ok) {
    return D3DXERR_INVALIDDATA;
  }
  *shaderText = D3DXBuffer::FromText(output);
  return *shaderText != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

}  // namespace d3d9

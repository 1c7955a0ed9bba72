#pragma once

#include "platform/D3D9Types.h"
#include "platform/D3DXBuffer.h"

#include <cstdint>

namespace d3d9 {

// One preprocessor symbol handed to the shader helpers; a list ends with
// an entry whose name is null.
struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};

// Runs the preprocessor over length bytes of data with the given symbols.
// The text comes back NUL-terminated in shaderText; messages, when there
// are any, in errors. Includes are not offered: include must be null.
HRESULT D3DXPreprocessShader(const char* data, uint32_t length, const D3DXMACRO* defines,
                             const void* include, D3DXBuffer** shaderText, D3DXBuffer** errors);

}  // namespace d3d9

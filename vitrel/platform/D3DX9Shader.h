#pragma once

#include "platform/D3D9Types.h"
#include "platform/D3DXBuffer.h"
#include "platform/D3DXConstantTable.h"

#include <cstdint>

namespace d3d9 {

constexpr HRESULT E_FAIL = ResultCode(0x80004005);

constexpr uint32_t D3DXSHADER_PACKMATRIX_ROWMAJOR = 0x8;
constexpr uint32_t D3DXSHADER_PREFER_FLOW_CONTROL = 0x400;
constexpr uint32_t D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY = 0x1000;

// Last word of compiled code.
constexpr uint32_t kShaderEndToken = 0x0000FFFF;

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

// Compiles HLSL for the profile vs_2_0, vs_3_0, ps_2_0 or ps_3_0 with
// function as the entry point. The text is preprocessed first, then goes
// to the HLSL front end; its errors and warnings come back in errors.
// Code: the profile's version token, the count of SPIR-V words, the words
// and kShaderEndToken. Constant table: the uniforms the shader reads, in
// the order their names first appear in the text, given registers as
// D3DXConstantTable says; booleans and integers are float4 constants
// too. More float4 or sampler registers than the profile has (256 or 224
// and 32 float4; 0, 4 or 16 samplers for vs_2_0, vs_3_0 and pixel shaders)
// is an error. Other flags than the row-major one change nothing.
HRESULT D3DXCompileShader(const char* data, uint32_t length, const D3DXMACRO* defines,
                          const void* include, const char* function, const char* profile,
                          uint32_t flags, D3DXBuffer** shader, D3DXBuffer** errors,
                          D3DXConstantTable** constantTable);

}  // namespace d3d9

/*
 * Turns ESSL source into a Direct3D 9 shader and keeps the byte code, constant table and device
 * shader for linking. Each compile first drops the old results, then runs on the compile thread
 * through a chain of steps: nesting check, reference front end, translation to HLSL, HLSL compile,
 * device shader creation. A failing step ends the chain with compiled_ still 0 and its message in
 * the info log. The class also manages the extra references that stand for a shader's name.
 */
#include "CSESSLShader.h"

#include "CompileThread.h"
#include "Device.h"
#include "EsslReference.h"
#include "EsslToHlsl.h"
#include "Log.h"
#include "ReleaseAndClear.h"
#include "ShaderModel.h"
#include "platform/D3DX9Shader.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DShader9.h"
#include "platform/NestingLimit.h"

namespace vitrel {
namespace {

const char kCSESSLShaderUnit[] = "CSESSLShader";

constexpr uint32_t kCompileFlags = d3d9::D3DXSHADER_PACKMATRIX_ROWMAJOR |
                                   d3d9::D3DXSHADER_PREFER_FLOW_CONTROL |
                                   d3d9::D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY;

}  // namespace

CSESSLShader::CSESSLShader(Device* device, uint32_t id, ObjectKind kind)
    : CSRefBase(device, id, kind) {
  // Read as signed, an id with its top bit set is negative: 5 gets the name's 0xFFFF references,
  // 0x80000001 gets none.
  if (int32_t(id) > 0) {
    AdjustReferences(kNameReferences);
  }
}

CSESSLShader::~CSESSLShader() { ReleaseResults(); }

void CSESSLShader::ReleaseResults() {
  ReleaseAndClear(deviceShader_);
  ReleaseAndClear(byteCode_);
  ReleaseAndClear(constantTable_);
}

EsslPrecision CSESSLShader::UniformPrecision(const std::string& name) const {
  const auto found = uniformPrecisions_.find(name);
  return found != uniformPrecisions_.end() ? found->second : EsslPrecision::Unstated;
}

void CSESSLShader::DeleteName() {
  if (nameDeleted_) {
    return;
  }
  nameDeleted_ = true;
  // With one program attached the count is 1 + 65535 + 1 = 65537; this step leaves 2 and Release
  // leaves the program's 1. With no program, Release drops the last reference, so no member may be
  // touched after it.
  AdjustReferences(-kNameReferences);
  Release();
}

bool CSESSLShader::CompileStage(bool keepReference) {
  ReleaseResults();
  infoLog_.clear();
  compiled_ = 0;
  hasMain_ = true;
  uniformPrecisions_.clear();
  bool compiled = false;
  // The lambda writes to this frame's variable by reference, so compiled is read only after Run
  // has returned.
  if (!CompileThread::Run([&] { compiled = RunCompile(keepReference); })) {
    infoLog_ = "The shader compiler could not start its thread !\n";
    return false;
  }
  return compiled;
}

bool CSESSLShader::RunCompile(bool keepReference) {
  const bool fragment = Kind() == kFragmentShaderObject;
  if (source_.empty()) {
    infoLog_ = "There is no code !\n";
    return false;
  }
  // No recursive step of the compile meets a text nested deeper than the
  // limit: the preprocessor, the front ends and their walks of the tree.
  if (!d3d9::NestingLimit::Check(source_, &infoLog_)) {
    return false;
  }
  // The translation's HLSL compiler knows nothing of ESSL's rules: the
  // reference front end judges the text first.
  const EsslFeatures features(Owner()->Extensions());
  EsslCheck check = EsslReference::Check(source_, fragment, features);
  if (!check.ok) {
    infoLog_ = std::move(check.log);
    return false;
  }
  uniformPrecisions_ = std::move(check.uniformPrecisions);
  // A fragment compile that keeps its reference passes the existing primary records to the
  // translator; in the other cases the list starts empty.
  if (!fragment || !keepReference) {
    primary_.clear();
  }
  secondary_.clear();
  std::string hlsl;
  bool hasMain = true;
  HlslLineOrigins lines;
  if (!TranslateESSLToHLSL(check.text.c_str(), &hlsl, &infoLog_, fragment, &primary_, &secondary_,
                           features, &hasMain, &lines)) {
    return false;
  }
  hasMain_ = hasMain;

  d3d9::D3DXBuffer* code = nullptr;
  d3d9::D3DXBuffer* errors = nullptr;
  d3d9::D3DXConstantTable* table = nullptr;
  const d3d9::HRESULT compiled = d3d9::D3DXCompileShader(
      hlsl.data(), uint32_t(hlsl.size()), nullptr, nullptr, hasMain ? "main" : kNoMainEntry,
      fragment ? kPixelShaderProfile : kVertexShaderProfile, kCompileFlags, &code, &errors, &table);
  // The buffer can hold warnings too, so its text is added to the log even when the compile
  // succeeds.
  if (errors != nullptr) {
    // The client reads its own line numbers, not the translation's.
    infoLog_ += ClientLineNumbers(static_cast<const char*>(errors->GetBufferPointer()), lines);
    errors->Release();
  }
  if (d3d9::Failed(compiled)) {
    ReleaseAndClear(code);
    ReleaseAndClear(table);
    return false;
  }

  // Without main the text is checked but makes no device shader: linking
  // refuses the shader.
  if (!hasMain) {
    ReleaseAndClear(code);
    ReleaseAndClear(table);
    compiled_ = 1;
    return true;
  }

  d3d9::Direct3DDevice9* device = Owner()->D3DDevice();
  const auto* words = static_cast<const uint32_t*>(code->GetBufferPointer());
  // Starting from a failure code sends a null device down the same path as a failed creation.
  d3d9::HRESULT created = d3d9::D3DERR_INVALIDCALL;
  if (device != nullptr && fragment) {
    d3d9::Direct3DPixelShader9* shader = nullptr;
    created = device->CreatePixelShader(words, &shader);
    deviceShader_ = shader;
  } else if (device != nullptr) {
    d3d9::Direct3DVertexShader9* shader = nullptr;
    created = device->CreateVertexShader(words, &shader);
    deviceShader_ = shader;
  }
  if (!CheckD3DResult(created, __LINE__, kCSESSLShaderUnit)) {
    infoLog_ += fragment ? "Failed to create pixel shader from valid code !\n"
                         : "Failed to create vertex shader from valid code !\n";
    deviceShader_ = nullptr;
    ReleaseAndClear(code);
    ReleaseAndClear(table);
    return false;
  }
  // The references to code and table pass to the members here; ReleaseResults gives them back at
  // the next compile or in the destructor.
  byteCode_ = code;
  constantTable_ = table;
  compiled_ = 1;
  return true;
}

}  // namespace vitrel

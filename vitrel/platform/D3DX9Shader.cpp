/*
 * Preprocesses shader text and compiles it into a code buffer and a constant table.
 * D3DXCompileShader looks up the profile, runs the preprocessor, hands the result to HlslCompiler,
 * and turns the reflected uniforms into table entries. It then checks these against the profile's
 * limits before packing the code. Problems found on the way are collected as text for the errors
 * buffer, and compiled.ok decides at the end whether output is made.
 */
#include "platform/D3DX9Shader.h"

#include "platform/HlslCompiler.h"
#include "platform/ShaderPreprocessor.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

namespace d3d9 {
namespace {

// What a target profile allows. D3DXCompileShader compares the finished shader with these limits,
// since HlslCompiler is told no more than whether it is a pixel shader.
struct Profile {
  const char* name;
  bool pixel;
  uint32_t version;
  uint32_t floatRegisters;
  uint32_t samplers;
  // The gradient instructions behind ddx, ddy and fwidth.
  bool derivatives;
};

const Profile kProfiles[] = {
    {"vs_2_0", false, VertexShaderVersion(2, 0), 256, 0, false},
    {"vs_3_0", false, VertexShaderVersion(3, 0), 256, 4, false},
    {"ps_2_0", true, PixelShaderVersion(2, 0), 32, 16, false},
    {"ps_3_0", true, PixelShaderVersion(3, 0), 224, 16, true},
};

const Profile* FindProfile(const char* name) {
  for (const Profile& profile : kProfiles) {
    if (name != nullptr && std::strcmp(name, profile.name) == 0) {
      return &profile;
    }
  }
  return nullptr;
}

// The cast matters because std::isalnum is undefined for negative values, which a plain char can
// hold.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where name first stands as a whole word in text.
size_t FirstAppearance(const std::string& text, const std::string& name) {
  // A hit inside a longer word is skipped and the search resumes one character on: in "material;
  // mat" the name mat is rejected at 0, where 'e' follows, and found at 10.
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool startsWord = at == 0 || !IsNameChar(text[at - 1]);
    const bool endsWord = at + name.size() >= text.size() || !IsNameChar(text[at + name.size()]);
    if (startsWord && endsWord) {
      return at;
    }
  }
  return std::string::npos;
}

// The constant a reflected uniform becomes; false for a type that the
// Direct3D 9 register sets cannot hold.
bool ToEntry(const HlslCompiler::Uniform& uniform, D3DXConstantTable::Entry* entry) {
  entry->name = uniform.name;
  entry->elements = uniform.elements;
  // Defaults for the numeric types: integers and booleans are placed in float4 registers as well.
  // Samplers replace the set below.
  entry->set = D3DXRS_FLOAT4;
  entry->rows = 1;
  const int type = uniform.glType;
  if (type >= 0x8B5D && type <= 0x8B60) {  // sampler 1D, 2D, 3D, cube
    entry->set = D3DXRS_SAMPLER;
    entry->parameterClass = D3DXPC_OBJECT;
    // Relies on both code ranges running in the same order: 0x8B5E, the 2D sampler, becomes
    // D3DXPT_SAMPLER1D + 1.
    entry->type = D3DXPARAMETER_TYPE(D3DXPT_SAMPLER1D + uint32_t(type - 0x8B5D));
    entry->columns = 1;
    return true;
  }
  struct Family {
    int scalar;
    int firstVector;
    D3DXPARAMETER_TYPE type;
  };
  // GL type codes: the scalar, then the first of three consecutive vector codes for 2, 3 and 4
  // components. For 0x8B51 the float family matches and columns is 0x8B51 - 0x8B50 + 2 = 3.
  const Family families[] = {
      {0x1406, 0x8B50, D3DXPT_FLOAT}, {0x1404, 0x8B53, D3DXPT_INT}, {0x8B56, 0x8B57, D3DXPT_BOOL}};
  for (const Family& family : families) {
    if (type == family.scalar || (type >= family.firstVector && type < family.firstVector + 3)) {
      entry->type = family.type;
      entry->parameterClass = type == family.scalar ? D3DXPC_SCALAR : D3DXPC_VECTOR;
      entry->columns = type == family.scalar ? 1 : uint32_t(type - family.firstVector + 2);
      return true;
    }
  }
  if (type >= 0x8B5A && type <= 0x8B5C) {  // square float matrices
    entry->type = D3DXPT_FLOAT;
    entry->parameterClass = D3DXPC_MATRIX_ROWS;
    // The codes run from 2x2 to 4x4, so 0x8B5C gives 4 rows and 4 columns.
    entry->rows = entry->columns = uint32_t(type - 0x8B5A + 2);
    return true;
  }
  return false;
}

// Layout in 32-bit words: version, word count, the words, end token. Two words for vs_3_0 make
// five, or 20 bytes, beginning with 0xFFFE0300 and 2. The bytes keep the machine's own order.
std::vector<uint8_t> PackCode(uint32_t version, const std::vector<uint32_t>& words) {
  std::vector<uint32_t> code;
  code.reserve(words.size() + 3);
  code.push_back(version);
  code.push_back(uint32_t(words.size()));
  code.insert(code.end(), words.begin(), words.end());
  code.push_back(kShaderEndToken);
  std::vector<uint8_t> bytes(code.size() * sizeof(uint32_t));
  std::memcpy(bytes.data(), code.data(), bytes.size());
  return bytes;
}

bool Preprocess(const char* data, uint32_t length, const D3DXMACRO* defines, std::string* text,
                std::string* messages) {
  ShaderPreprocessor preprocessor;
  // The array has no count; an entry with a null Name ends it. A null Definition defines the macro
  // as empty text.
  for (const D3DXMACRO* define = defines; define != nullptr && define->Name != nullptr; ++define) {
    preprocessor.Define(define->Name, define->Definition != nullptr ? define->Definition : "");
  }
  return preprocessor.Run(data != nullptr ? std::string(data, length) : std::string(), text,
                          messages);
}

void HandOutMessages(const std::string& messages, D3DXBuffer** errors) {
  if (!messages.empty() && errors != nullptr) {
    *errors = D3DXBuffer::FromText(messages);
  }
}

}  // namespace

HRESULT D3DXPreprocessShader(const char* data, uint32_t length, const D3DXMACRO* defines,
                             const void* include, D3DXBuffer** shaderText, D3DXBuffer** errors) {
  if (shaderText != nullptr) {
    *shaderText = nullptr;
  }
  if (errors != nullptr) {
    *errors = nullptr;
  }
  // Null data is accepted with length 0 and treated as empty source. Includes are not supported,
  // so any handler is refused rather than ignored.
  if ((data == nullptr && length != 0) || include != nullptr || shaderText == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  std::string output;
  std::string messages;
  const bool ok = Preprocess(data, length, defines, &output, &messages);
  if (!messages.empty() && errors != nullptr) {
    *errors = D3DXBuffer::FromText(messages);
  }
  // The messages were handed out above, so the caller gets the reason along with the failure code.
  if (!ok) {
    return D3DXERR_INVALIDDATA;
  }
  *shaderText = D3DXBuffer::FromText(output);
  return *shaderText != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT D3DXCompileShader(const char* data, uint32_t length, const D3DXMACRO* defines,
                          const void* include, const char* function, const char* profileName,
                          uint32_t flags, D3DXBuffer** shader, D3DXBuffer** errors,
                          D3DXConstantTable** constantTable) {
  // Outputs are cleared before any check, so each early return leaves null and not a stale pointer
  // the caller might release.
  for (void** out : {reinterpret_cast<void**>(shader), reinterpret_cast<void**>(errors),
                     reinterpret_cast<void**>(constantTable)}) {
    if (out != nullptr) {
      *out = nullptr;
    }
  }
  if ((data == nullptr && length != 0) || include != nullptr || function == nullptr ||
      shader == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  const Profile* profile = FindProfile(profileName);
  if (profile == nullptr) {
    HandOutMessages(std::string("error: unknown profile '") +
                        (profileName != nullptr ? profileName : "") + "'\n",
                    errors);
    return E_FAIL;
  }
  std::string text;
  std::string messages;
  if (!Preprocess(data, length, defines, &text, &messages)) {
    HandOutMessages(messages, errors);
    return E_FAIL;
  }
  HlslCompiler::Result compiled = HlslCompiler::Compile(text, function, profile->pixel);
  messages = compiled.messages;
  // The compiler accepts gradients for any pixel shader, so the profile is enforced here; in
  // kProfiles just ps_3_0 has them.
  if (compiled.ok && compiled.derivatives && !profile->derivatives) {
    messages += std::string("error X4532: cannot map expression to ") + profile->name +
                " instruction set: ddx, ddy and fwidth need ps_3_0\n";
    compiled.ok = false;
  }
  std::vector<D3DXConstantTable::Entry> entries;
  // The loop goes on after a failure so that each unsupported constant gets its own message. The
  // incomplete entries do no harm, as no table is built once ok is false.
  for (const HlslCompiler::Uniform& uniform : compiled.uniforms) {
    D3DXConstantTable::Entry entry{};
    if (!ToEntry(uniform, &entry)) {
      messages += "error: the type of constant '" + uniform.name + "' has no " +
                  profile->name + " registers\n";
      compiled.ok = false;
    }
    entries.push_back(entry);
  }
  // Puts the constants in the order the preprocessed text first names them. A name not found gives
  // npos and sorts last, and the stable sort keeps such entries in the compiler's order.
  std::stable_sort(entries.begin(), entries.end(), [&text](const auto& a, const auto& b) {
    return FirstAppearance(text, a.name) < FirstAppearance(text, b.name);
  });
  D3DXConstantTable* table = nullptr;
  if (compiled.ok) {
    table = new (std::nothrow) D3DXConstantTable(
        profile->version, std::move(entries), (flags & D3DXSHADER_PACKMATRIX_ROWMAJOR) != 0);
    if (table == nullptr) {
      return E_OUTOFMEMORY;
    }
    // The table itself supplies the register totals, so the check has to wait until it exists.
    // With vs_2_0 a single sampler register is already too many, and with ps_2_0 a 33rd float4.
    if (table->FloatRegisters() > profile->floatRegisters ||
        table->SamplerRegisters() > profile->samplers) {
      messages += "error: the constants need " + std::to_string(table->FloatRegisters()) +
                  " float4 and " + std::to_string(table->SamplerRegisters()) +
                  " sampler registers; " + profile->name + " has " +
                  std::to_string(profile->floatRegisters) + " and " +
                  std::to_string(profile->samplers) + "\n";
      compiled.ok = false;
      // The message above still reads the table, so the release comes after it; with ok false the
      // function returns before touching table again.
      table->Release();
    }
  }
  // Done before the test of ok, so messages of a successful compile reach the caller too.
  HandOutMessages(messages, errors);
  if (!compiled.ok) {
    return E_FAIL;
  }
  *shader = new (std::nothrow) D3DXBuffer(PackCode(profile->version, compiled.code));
  if (*shader == nullptr) {
    table->Release();
    return E_OUTOFMEMORY;
  }
  // The one reference to the table passes to the caller, or is dropped here when the caller didn't
  // ask for it.
  if (constantTable != nullptr) {
    *constantTable = table;
  } else {
    table->Release();
  }
  return D3D_OK;
}

}  // namespace d3d9

#pragma once

#include "CSRefBase.h"
#include "EsslReference.h"
#include "ShaderIORecord.h"

#include <map>
#include <string>

namespace d3d9 {
class D3DXBuffer;
class D3DXConstantTable;
class Direct3DShader9;
}  // namespace d3d9

namespace vitrel {

// What the vertex and fragment shader objects share: the ESSL source,
// the declaration records, the info log and the results of the last
// successful compile. A named shader starts with 0xFFFF references for
// its name on top of the creator's one; each program it is attached to
// adds one.
class CSESSLShader : public CSRefBase {
 public:
  static constexpr int32_t kNameReferences = 0xFFFF;

  const std::string& Source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }
  void ClearSource() { source_.clear(); }
  const std::string& InfoLog() const { return infoLog_; }
  bool IsCompiled() const { return compiled_ != 0; }
  // False for a shader that compiled without main, and so without a
  // device shader: a program cannot link it.
  bool HasMain() const { return hasMain_; }
  d3d9::D3DXConstantTable* ConstantTable() const { return constantTable_; }
  d3d9::D3DXBuffer* ByteCode() const { return byteCode_; }
  const ShaderIORecords& PrimaryRecords() const { return primary_; }
  const ShaderIORecords& SecondaryRecords() const { return secondary_; }
  // The precision of a uniform of a basic type as the last successful
  // compile declared it; EsslPrecision::Unstated for any other name.
  EsslPrecision UniformPrecision(const std::string& name) const;

  // Takes the name's weight away once; the object lives on while
  // programs hold it. A second call changes nothing.
  void DeleteName();
  bool IsNameDeleted() const { return nameDeleted_; }

 protected:
  // An id with its top bit set is a private copy that has no name.
  CSESSLShader(Device* device, uint32_t id, ObjectKind kind);
  ~CSESSLShader() override;

  // Checks, translates, compiles and makes the device shader, on the
  // compile thread. keepReference leaves the primary records in place as
  // the fragment reference list.
  bool CompileStage(bool keepReference);
  void SetPrimaryRecords(const ShaderIORecords& records) { primary_ = records; }
  d3d9::Direct3DShader9* DeviceShader() const { return deviceShader_; }

 private:
  void ReleaseResults();
  // CompileStage's work, on the compile thread.
  bool RunCompile(bool keepReference);

  std::string source_;
  d3d9::D3DXConstantTable* constantTable_ = nullptr;
  ShaderIORecords primary_;
  ShaderIORecords secondary_;
  std::string infoLog_;
  int32_t compiled_ = 0;
  d3d9::Direct3DShader9* deviceShader_ = nullptr;
  d3d9::D3DXBuffer* byteCode_ = nullptr;
  bool nameDeleted_ = false;
  bool hasMain_ = true;
  std::map<std::string, EsslPrecision> uniformPrecisions_;
};

}  // namespace vitrel

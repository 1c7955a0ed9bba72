#pragma once

#include "CSRefBase.h"

#include <cstdint>
#include <map>
#include <string>

namespace vitrel {

class CSESSLFragmentShader;
class CSESSLLinkedProgram;
class CSESSLShader;
class CSESSLVertexShader;

// A GL program object: one attached shader per stage, the attribute
// bindings for the next link and the result of the last link.
class CSESSLProgram : public CSRefBase {
 public:
  CSESSLProgram(Device* device, uint32_t id) : CSRefBase(device, id, kProgramObject) {}
  ~CSESSLProgram() override;

  CSESSLFragmentShader* FragmentShader() const { return fragmentShader_; }
  CSESSLVertexShader* VertexShader() const { return vertexShader_; }
  // False, attaching nothing, when the stage has a shader already (this
  // one or another).
  bool Attach(CSESSLShader* shader);
  // False when shader is not the one attached in its stage.
  bool Detach(CSESSLShader* shader);

  // Replaces the linked program; false (and no linked program) when the
  // link fails, with the reasons in the info log.
  bool Link();
  CSESSLLinkedProgram* Linked() const { return linked_; }

  // Every sampler must read a bound texture of its dimension.
  void Validate();
  bool ValidateStatus() const { return validateStatus_ != 0; }

  const std::string& InfoLog() const { return infoLog_; }
  void AppendToLog(const std::string& text) { infoLog_ += text; }

  void BindAttribLocation(uint32_t location, std::string name) {
    attributeBindings_[location] = std::move(name);
  }
  const std::map<uint32_t, std::string>& AttributeBindings() const { return attributeBindings_; }

 private:
  void ReleaseLinked();

  CSESSLFragmentShader* fragmentShader_ = nullptr;
  CSESSLVertexShader* vertexShader_ = nullptr;
  CSESSLLinkedProgram* linked_ = nullptr;
  uint8_t validateStatus_ = 0;
  std::string infoLog_;
  std::map<uint32_t, std::string> attributeBindings_;
};

}  // namespace vitrel

/*
 * Keeps at most one shader per stage, each held by a reference, and links the pair into a separate
 * object. Attach and Detach leave the last linked program in place; only the next link or the
 * destructor releases it. Validation reads that linked program, not the attached shaders.
 */
#include "CSESSLProgram.h"

#include "CSESSLFragmentShader.h"
#include "CSESSLLinkedProgram.h"
#include "CSESSLVertexShader.h"
#include "ReleaseAndClear.h"

namespace vitrel {

CSESSLProgram::~CSESSLProgram() {
  ReleaseAndClear(fragmentShader_);
  ReleaseAndClear(vertexShader_);
  ReleaseLinked();
}

void CSESSLProgram::ReleaseLinked() { ReleaseAndClear(linked_); }

bool CSESSLProgram::Attach(CSESSLShader* shader) {
  const bool vertex = shader->Kind() == kVertexShaderObject;
  if ((vertex && vertexShader_ != nullptr) || (!vertex && fragmentShader_ != nullptr)) {
    return false;
  }
  shader->AddRef();
  if (vertex) {
    vertexShader_ = static_cast<CSESSLVertexShader*>(shader);
  } else {
    fragmentShader_ = static_cast<CSESSLFragmentShader*>(shader);
  }
  return true;
}

bool CSESSLProgram::Detach(CSESSLShader* shader) {
  if (shader == vertexShader_) {
    ReleaseAndClear(vertexShader_);
    return true;
  }
  if (shader == fragmentShader_) {
    ReleaseAndClear(fragmentShader_);
    return true;
  }
  return false;
}

bool CSESSLProgram::Link() {
  // The old result goes first, so a failed link leaves linked_ null. The log is emptied before the
  // new object starts to append its messages to it.
  ReleaseLinked();
  infoLog_.clear();
  auto* linked = new CSESSLLinkedProgram(this, fragmentShader_, vertexShader_);
  if (linked == nullptr) {
    return false;
  }
  if (!linked->Link()) {
    linked->Release();
    return false;
  }
  linked_ = linked;
  return true;
}

void CSESSLProgram::Validate() {
  validateStatus_ = linked_ != nullptr && linked_->SamplerUnitsAgree() ? 1 : 0;
}

}  // namespace vitrel

#pragma once

#include "AttributeRecord.h"
#include "CSRefBase.h"
#include "UniformRecord.h"

#include <vector>

namespace d3d9 {
class D3DXConstantTable;
}

namespace vitrel {

class CSESSLFragmentShader;
class CSESSLProgram;
class CSESSLVertexShader;

// The outcome of linking a program: the vertex inputs and the merged
// uniforms with their values, and the shaders the draw sets. A uniform's
// GL location is its position in the list.
class CSESSLLinkedProgram : public CSRefBase {
 public:
  // Holds a reference on each shader given (either may be null).
  CSESSLLinkedProgram(CSESSLProgram* owner, CSESSLFragmentShader* fragmentShader,
                      CSESSLVertexShader* vertexShader);
  ~CSESSLLinkedProgram() override;

  // Runs the checks and builds the records; the messages go to the
  // owner's info log.
  bool Link();

  const std::vector<AttributeRecord>& Attributes() const { return attributes_; }
  const std::vector<UniformRecord>& Uniforms() const { return uniforms_; }
  // The uniform whose elements a location names, and the element: each
  // uniform's elements have locations one after the other, behind those
  // of the uniforms before it in the list. Null for a location that names
  // none.
  UniformRecord* Uniform(GLint location, int32_t* element = nullptr);
  const UniformRecord* Uniform(GLint location, int32_t* element = nullptr) const;
  // The location a name has: a uniform's own name and "name[0]" its first
  // element, "name[i]" element i; -1 for a name that has none.
  GLint UniformLocation(const std::string& name) const;
  CSESSLFragmentShader* FragmentShader() const { return fragmentShader_; }
  CSESSLVertexShader* VertexShader() const { return vertexShader_; }

  // Sets both device shaders; failures are logged and the step goes on.
  bool BindShaders() const;
  // True when every sampler reads a unit below 8 and no two samplers of
  // different types read one unit, which OpenGL ES forbids.
  bool SamplerUnitsAgree() const;

 private:
  enum class Stage { Vertex, Fragment };

  bool Fail(const std::string& message);
  bool CheckShaders();
  bool LinkAttributes();
  bool AssignInputSlot(AttributeRecord& record, int32_t semanticKind, int32_t semanticIndex);
  bool MatchVaryings();
  bool MergeConstantTable(const d3d9::D3DXConstantTable& table, Stage stage);
  // A uniform both stages read has one precision in both.
  bool MatchUniformPrecisions();
  UniformRecord& FindOrAppendUniform(const char* name);

  CSESSLProgram* owner_;
  CSESSLFragmentShader* fragmentShader_;
  CSESSLVertexShader* vertexShader_;
  std::vector<AttributeRecord> attributes_;
  std::vector<UniformRecord> uniforms_;
};

}  // namespace vitrel

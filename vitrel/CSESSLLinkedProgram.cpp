/*
 * Joins a compiled vertex and fragment shader into one program and answers questions about its
 * uniforms and samplers. Link checks the shaders, gives the vertex inputs locations and input
 * slots, lines up the varyings, and then merges both constant tables into one uniform list. The
 * order of that list defines the uniform locations, which Uniform and UniformLocation translate in
 * opposite directions. Failures are written to the owner's log.
 */
#include "CSESSLLinkedProgram.h"

#include "CSESSLFragmentShader.h"
#include "CSESSLProgram.h"
#include "CSESSLVertexShader.h"
#include "Device.h"
#include "HlslKeywords.h"
#include "Log.h"
#include "platform/D3DXConstantTable.h"
#include "platform/Direct3DDevice9.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace vitrel {
namespace {

const char kCSESSLLinkedProgramUnit[] = "CSESSLLinkedProgram";

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text beyond 1023 characters is cut off, since vsnprintf never writes past the buffer and ends it
// with a null.
std::string FormatText(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// Locations an attribute of that type occupies.
int32_t LocationsPerElement(GLenum type) {
  // A matrix takes one location per column; scalars and vectors fall to the default of one.
  switch (type) {
    case GL_FLOAT_MAT2:
      return 2;
    case GL_FLOAT_MAT3:
      return 3;
    case GL_FLOAT_MAT4:
      return 4;
    default:
      return 1;
  }
}

// The first location after the attribute. With a Size of 1, a vector at location 3 ends at 4 and a
// GL_FLOAT_MAT4 there would end at 7.
int32_t EndLocation(const AttributeRecord& record) {
  return record.Location + record.Size * LocationsPerElement(record.Type);
}

const char* StageWord(bool vertex) { return vertex ? "Vertex" : "Fragment"; }

// The GL type of a float4 constant, with its registers per element; type
// 0 when there is none.
GLenum FloatConstantType(const d3d9::D3DXCONSTANT_DESC& desc, int32_t* registersPerElement) {
  *registersPerElement = 1;
  switch (desc.Class) {
    case d3d9::D3DXPC_SCALAR:
      switch (desc.Type) {
        case d3d9::D3DXPT_BOOL:
          return GL_BOOL;
        case d3d9::D3DXPT_INT:
          return GL_INT;
        case d3d9::D3DXPT_FLOAT:
          return GL_FLOAT;
        default:
          return 0;
      }
    case d3d9::D3DXPC_VECTOR: {
      if (desc.Columns < 2 || desc.Columns > 4) {
        return 0;
      }
      if (desc.Type == d3d9::D3DXPT_INT) {
        // The GL vector types of one base type have consecutive values, so 3 columns give
        // GL_INT_VEC2 + 1, which is GL_INT_VEC3. The column check above keeps the sum within that
        // group.
        return GLenum(GL_INT_VEC2 + desc.Columns - 2);
      }
      if (desc.Type == d3d9::D3DXPT_FLOAT) {
        return GLenum(GL_FLOAT_VEC2 + desc.Columns - 2);
      }
      if (desc.Type == d3d9::D3DXPT_BOOL) {
        return GLenum(GL_BOOL_VEC2 + desc.Columns - 2);
      }
      return 0;
    }
    case d3d9::D3DXPC_MATRIX_ROWS:
    case d3d9::D3DXPC_MATRIX_COLUMNS: {
      // The square float matrices, one register per row (per column when
      // packed by columns: the same count).
      const GLenum type = SquareMatrixType(int(desc.Rows));
      if (desc.Type != d3d9::D3DXPT_FLOAT || desc.Rows != desc.Columns || type == 0) {
        return 0;
      }
      *registersPerElement = int32_t(desc.Rows);
      return type;
    }
    default:
      return 0;
  }
}

}  // namespace

// Takes a reference on each shader, which the destructor gives back. Either may be null here;
// CheckShaders reports that when linking.
CSESSLLinkedProgram::CSESSLLinkedProgram(CSESSLProgram* owner,
                                         CSESSLFragmentShader* fragmentShader,
                                         CSESSLVertexShader* vertexShader)
    : CSRefBase(owner->Owner(), 0, kInternalObject),
      owner_(owner),
      fragmentShader_(fragmentShader),
      vertexShader_(vertexShader) {
  if (fragmentShader_ != nullptr) {
    fragmentShader_->AddRef();
  }
  if (vertexShader_ != nullptr) {
    vertexShader_->AddRef();
  }
}

CSESSLLinkedProgram::~CSESSLLinkedProgram() {
  if (fragmentShader_ != nullptr) {
    fragmentShader_->Release();
  }
  if (vertexShader_ != nullptr) {
    vertexShader_->Release();
  }
}

// Returns false so that a caller can log and leave in one statement.
bool CSESSLLinkedProgram::Fail(const std::string& message) {
  owner_->AppendToLog(message);
  return false;
}

// The order matters. MatchVaryings may swap in another fragment shader, so the constant tables are
// read after it. Storage comes last because the type and count of a uniform are settled only once
// both tables are merged.
bool CSESSLLinkedProgram::Link() {
  if (!CheckShaders() || !LinkAttributes() || !MatchVaryings()) {
    return false;
  }
  // A stage without a constant table simply adds no uniforms.
  if (const d3d9::D3DXConstantTable* table = vertexShader_->ConstantTable()) {
    if (!MergeConstantTable(*table, Stage::Vertex)) {
      return false;
    }
  }
  if (const d3d9::D3DXConstantTable* table = fragmentShader_->ConstantTable()) {
    if (!MergeConstantTable(*table, Stage::Fragment)) {
      return false;
    }
  }
  if (!MatchUniformPrecisions()) {
    return false;
  }
  for (UniformRecord& uniform : uniforms_) {
    uniform.AllocateStorage();
  }
  return true;
}

// The null tests come first because the later ones dereference the shaders. HasMain is asked
// before the compiled shader, so a source without main gets that message rather than the one about
// compilation errors.
bool CSESSLLinkedProgram::CheckShaders() {
  if (fragmentShader_ == nullptr) {
    return Fail("Fragment shader not set !\n");
  }
  if (vertexShader_ == nullptr) {
    return Fail("Vertex shader not set !\n");
  }
  // ESSL looks for main when it links.
  if (!fragmentShader_->HasMain()) {
    return Fail("Fragment shader have no main function !\n");
  }
  if (!vertexShader_->HasMain()) {
    return Fail("Vertex shader have no main function !\n");
  }
  if (fragmentShader_->PixelShader() == nullptr) {
    return Fail("Fragment shader have compilation errors !\n");
  }
  if (vertexShader_->VertexShader() == nullptr) {
    return Fail("Vertex shader have compilation errors !\n");
  }
  return true;
}

bool CSESSLLinkedProgram::LinkAttributes() {
  for (const ShaderIORecord& input : vertexShader_->PrimaryRecords()) {
    // A name ending in a bracket, such as "a[0]", is an array element.
    if (!input.Name.empty() && input.Name.back() == ']') {
      return Fail(
          "Array type not supported for vertex attribute while parsing vertex shader assembly !\n");
    }
    if (input.Components < 1 || input.Components > 4) {
      return Fail("Invalid type for vertex attribute while parsing vertex shader assembly !\n");
    }
    AttributeRecord record;
    record.Name = input.Name;
    // One component gives GL_FLOAT; 3 components give GL_FLOAT_VEC2 + 1, which is GL_FLOAT_VEC3.
    // The range check above keeps the result at or below GL_FLOAT_VEC4.
    record.Type = input.Components == 1 ? GLenum(GL_FLOAT)
                                        : GLenum(GL_FLOAT_VEC2 + input.Components - 2);
    const auto& bindings = owner_->AttributeBindings();
    // The bindings pair a location with a name, so finding the location of a name takes a search
    // through the values.
    const auto bound = std::find_if(bindings.begin(), bindings.end(),
                                    [&](const auto& entry) { return entry.second == input.Name; });
    if (bound != bindings.end()) {
      record.Location = int32_t(bound->first);
      for (const AttributeRecord& other : attributes_) {
        // The new attribute is a scalar or vector and covers a single location, so testing that
        // one against the ranges already taken is enough.
        if (record.Location >= other.Location && record.Location < EndLocation(other)) {
          return Fail(FormatText("Aliasing conflict for vertex attribute [%s : %i - %i] with [%s "
                                 ": %i - %i] while parsing vertex shader assembly !\n",
                                 record.Name.c_str(), record.Location, record.Location + 1,
                                 other.Name.c_str(), other.Location, EndLocation(other)));
        }
      }
    } else {
      auto occupied = [this](int32_t location) {
        return std::any_of(attributes_.begin(), attributes_.end(), [&](const AttributeRecord& r) {
          return location >= r.Location && location < EndLocation(r);
        });
      };
      // Takes the lowest free location, counting from 0: with 0 and 1 occupied, the attribute gets
      // 2.
      while (occupied(record.Location)) {
        ++record.Location;
      }
    }
    if (!AssignInputSlot(record, input.SemanticKind, input.SemanticIndex)) {
      return false;
    }
    attributes_.push_back(std::move(record));
  }
  return true;
}

// Turns a shader semantic into the flat slot numbers of AttributeRecord.h: POSITION3 gives 3,
// TEXCOORD2 gives 12 and COLOR1 gives 31. The blend semantics have one slot each, so their index
// is ignored.
bool CSESSLLinkedProgram::AssignInputSlot(AttributeRecord& record, int32_t semanticKind,
                                          int32_t semanticIndex) {
  const bool eightInputs = semanticIndex >= 0 && semanticIndex <= 7;
  if (semanticKind == kSemanticPosition && eightInputs) {
    record.InputSlot = semanticIndex;
  } else if (semanticKind == kSemanticBlendWeight) {
    record.InputSlot = kBlendWeightInputSlot;
  } else if (semanticKind == kSemanticBlendIndices) {
    record.InputSlot = kBlendIndicesInputSlot;
  } else if (semanticKind == kSemanticTexCoord && eightInputs) {
    record.InputSlot = kTexCoordInputSlot + semanticIndex;
  } else if (semanticKind == kSemanticColour && (semanticIndex == 0 || semanticIndex == 1)) {
    record.InputSlot = kColourInputSlot + semanticIndex;
  } else {
    return Fail(
        "Unknown semantic for vertex attribute while parsing vertex shader assembly (Should be: "
        "POSITION<0-9>, TEXCOORD<0-9>, COLOR<0-1>) !\n");
  }
  return true;
}

// Varyings are paired by name, but Direct3D connects the stages by semantic. If a pair differs in
// semantic kind or index, the fragment shader is compiled again with the vertex shader's outputs
// as its reference.
bool CSESSLLinkedProgram::MatchVaryings() {
  const ShaderIORecords& outputs = vertexShader_->SecondaryRecords();
  bool recompile = false;
  for (const ShaderIORecord& varying : fragmentShader_->PrimaryRecords()) {
    const auto output = std::find_if(outputs.begin(), outputs.end(), [&](const ShaderIORecord& r) {
      return r.Name == varying.Name;
    });
    // A varying without a matching output is only logged; it does not fail the link.
    if (output == outputs.end()) {
      owner_->AppendToLog("Fragment shader expects vertex shader to out " + varying.Name +
                          " but there is no vertex shader output with that name ! Default "
                          "values will be used.\n");
    } else if (output->SemanticKind != varying.SemanticKind ||
               output->SemanticIndex != varying.SemanticIndex) {
      recompile = true;
    }
  }
  if (!recompile) {
    return true;
  }
  CSESSLFragmentShader* copy = fragmentShader_->CloneForLink(outputs);
  if (copy == nullptr) {
    return Fail("Fragment shader have compilation errors !\n");
  }
  // Gives back the reference taken in the constructor. The copy needs no AddRef, as this object
  // made it and releases it in the destructor. The application's own shader object is left
  // unchanged.
  fragmentShader_->Release();
  fragmentShader_ = copy;
  // CloneForLink returns a copy even if its compilation failed; the lack of a pixel shader shows
  // that.
  if (copy->PixelShader() == nullptr) {
    return Fail("Fragment shader have compilation errors !\n");
  }
  return true;
}

bool CSESSLLinkedProgram::MatchUniformPrecisions() {
  for (const UniformRecord& uniform : uniforms_) {
    // A register or sampler of -1 means that the stage does not use the uniform. Precisions are
    // compared only for uniforms found in both stages.
    const bool vertex = uniform.VertexRegister != -1 || uniform.VertexSampler != -1;
    const bool fragment = uniform.PixelRegister != -1 || uniform.PixelSampler != -1;
    if (!vertex || !fragment) {
      continue;
    }
    const EsslPrecision vertexPrecision = vertexShader_->UniformPrecision(uniform.Name);
    const EsslPrecision fragmentPrecision = fragmentShader_->UniformPrecision(uniform.Name);
    if (vertexPrecision != fragmentPrecision) {
      return Fail(
          FormatText("Uniform %s is declared %s in the vertex shader and %s in the "
                     "fragment shader !\n",
                     uniform.Name.c_str(), EsslPrecisionWord(vertexPrecision),
                     EsslPrecisionWord(fragmentPrecision)));
    }
  }
  return true;
}

// Both stages look uniforms up here by name, so one used in both ends up as a single record with
// the registers of each.
UniformRecord& CSESSLLinkedProgram::FindOrAppendUniform(const char* name) {
  const auto found = std::find_if(uniforms_.begin(), uniforms_.end(),
                                  [&](const UniformRecord& r) { return r.Name == name; });
  if (found != uniforms_.end()) {
    return *found;
  }
  UniformRecord& record = uniforms_.emplace_back();
  record.Name = name;
  record.device = Owner();
  return record;
}

bool CSESSLLinkedProgram::MergeConstantTable(const d3d9::D3DXConstantTable& table, Stage stage) {
  const bool vertex = stage == Stage::Vertex;
  d3d9::D3DXCONSTANTTABLE_DESC tableDesc;
  if (table.GetDesc(&tableDesc) < 0) {
    // A table that cannot be described adds no uniforms and does not fail the link.
    return true;
  }
  for (uint32_t index = 0; index < tableDesc.Constants; ++index) {
    const d3d9::D3DXHANDLE handle = table.GetConstant(nullptr, index);
    d3d9::D3DXCONSTANT_DESC desc;
    uint32_t count = 1;
    if (handle == nullptr || table.GetConstantDesc(handle, &desc, &count) < 0) {
      continue;
    }
    // Uniforms are stored and reported under the name OriginalName gives, not the one in the
    // constant table, so later lookups must use that name too.
    const std::string original = HlslKeywords::OriginalName(desc.Name != nullptr ? desc.Name : "");
    const char* name = original.c_str();
    switch (desc.RegisterSet) {
      case d3d9::D3DXRS_BOOL:
        return Fail(FormatText("%s shader uniform %s have BOOL register set assigned - this is "
                               "unsupported for now !\n",
                               StageWord(vertex), name));
      case d3d9::D3DXRS_INT4:
        return Fail(FormatText("%s shader uniform %s have INT4 register set assigned - this is "
                               "unsupported for now !\n",
                               StageWord(vertex), name));
      case d3d9::D3DXRS_SAMPLER: {
        GLenum type = 0;
        switch (desc.Type) {
          case d3d9::D3DXPT_SAMPLER2D:
            type = GL_SAMPLER_2D;
            break;
          case d3d9::D3DXPT_SAMPLER3D:
            type = GL_SAMPLER_3D_OES;
            break;
          case d3d9::D3DXPT_SAMPLERCUBE:
            type = GL_SAMPLER_CUBE;
            break;
          default:
            return Fail(FormatText("%s shader uniform %s have unsupported sampler type set !\n",
                                   StageWord(vertex), name));
        }
        UniformRecord& record = FindOrAppendUniform(name);
        record.Type = type;
        record.Count = 1;
        if (vertex) {
          // Direct3D 9 numbers vertex samplers from D3DVERTEXTEXTURESAMPLER0, apart from the pixel
          // samplers: register 1 becomes that base plus 1. The stored value already includes the
          // base.
          record.VertexSampler = int32_t(d3d9::D3DVERTEXTEXTURESAMPLER0 + desc.RegisterIndex);
        } else {
          record.PixelSampler = int32_t(desc.RegisterIndex);
        }
        break;
      }
      case d3d9::D3DXRS_FLOAT4: {
        if (desc.Class == d3d9::D3DXPC_OBJECT || desc.Class == d3d9::D3DXPC_STRUCT) {
          // Continues with the next constant of the table; objects and structs are passed over
          // without an error.
          continue;
        }
        int32_t registersPerElement = 1;
        const GLenum type = FloatConstantType(desc, &registersPerElement);
        if (type == 0) {
          return Fail(FormatText("%s shader uniform %s have unsupported type set !\n",
                                 StageWord(vertex), name));
        }
        const int32_t elements = std::max<int32_t>(int32_t(desc.Elements), 1);
        // Must be asked before FindOrAppendUniform adds the record. Otherwise a new record would
        // be compared while it still holds its default type and count.
        const bool existed = std::any_of(uniforms_.begin(), uniforms_.end(),
                                         [&](const UniformRecord& r) { return r.Name == name; });
        UniformRecord& record = FindOrAppendUniform(name);
        // The second stage to name a uniform must agree with the first on type, element count and
        // registers per element, since both share one record.
        if (existed && (record.Type != type || record.Count != elements ||
                        record.RegistersPerElement != registersPerElement)) {
          return Fail(FormatText("%s shader uniform %s have different properties set !\n",
                                 StageWord(vertex), name));
        }
        record.Type = type;
        record.Count = elements;
        record.RegistersPerElement = registersPerElement;
        (vertex ? record.VertexRegister : record.PixelRegister) = int32_t(desc.RegisterIndex);
        break;
      }
    }
  }
  return true;
}

// as_const selects the const overload, so this does not call itself. Casting the const away is
// valid because this object is not const here.
UniformRecord* CSESSLLinkedProgram::Uniform(GLint location, int32_t* element) {
  return const_cast<UniformRecord*>(std::as_const(*this).Uniform(location, element));
}

// Locations number the elements of all uniforms in list order. With counts 1, 4 and 1, location 3
// is element 2 of the second uniform and 5 is the third uniform. Location 6 gives null, and
// element is then left unwritten.
const UniformRecord* CSESSLLinkedProgram::Uniform(GLint location, int32_t* element) const {
  if (location < 0) {
    return nullptr;
  }
  int64_t first = 0;
  for (const UniformRecord& uniform : uniforms_) {
    if (location < first + uniform.Count) {
      if (element != nullptr) {
        *element = int32_t(location - first);
      }
      return &uniform;
    }
    first += uniform.Count;
  }
  return nullptr;
}

// The reverse of Uniform. If the second of uniforms with counts 1, 4 and 1 is "lights", then
// "lights" gives 1, "lights[2]" gives 3, and "lights[4]" gives -1 because it is past the end.
GLint CSESSLLinkedProgram::UniformLocation(const std::string& name) const {
  std::string base = name;
  int64_t element = 0;
  // "name[i]": i in decimal digits, nothing after the bracket.
  const size_t open = name.find('[');
  if (open != std::string::npos) {
    // For "a[12]" the bracket is at 1 and the size is 5, so 2 characters are taken: "12". For "a["
    // the length wraps to the largest value, but nothing follows the bracket, so the digits are
    // empty and refused below.
    const std::string digits = name.substr(open + 1, name.size() - open - 2);
    // At most nine digits are accepted, which keeps std::stoll from throwing for a number out of
    // range.
    if (name.back() != ']' || digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return -1;
    }
    base = name.substr(0, open);
    element = std::stoll(digits);
  }
  int64_t first = 0;
  for (const UniformRecord& uniform : uniforms_) {
    if (uniform.Name == base) {
      return element < uniform.Count ? GLint(first + element) : -1;
    }
    first += uniform.Count;
  }
  return -1;
}

// Meant for a program whose Link succeeded, since Link fails unless both device shaders exist. The
// results of the device calls go to CheckD3DResult and do not affect the return value.
bool CSESSLLinkedProgram::BindShaders() const {
  d3d9::Direct3DDevice9* device = Owner()->D3DDevice();
  CheckD3DResult(device->SetVertexShader(vertexShader_->VertexShader()), __LINE__, kCSESSLLinkedProgramUnit);
  CheckD3DResult(device->SetPixelShader(fragmentShader_->PixelShader()), __LINE__, kCSESSLLinkedProgramUnit);
  return true;
}

// GL does not let samplers of different types use the same texture unit in a draw. Two
// GL_SAMPLER_2D uniforms on unit 3 agree; one of them with a GL_SAMPLER_CUBE on unit 3 does not.
bool CSESSLLinkedProgram::SamplerUnitsAgree() const {
  GLenum unitTypes[kTextureUnits] = {};
  for (const UniformRecord& uniform : uniforms_) {
    if (!uniform.IsSampler()) {
      continue;
    }
    // This range check also guards the index into unitTypes below.
    if (uniform.SamplerUnit < 0 || uniform.SamplerUnit >= kTextureUnits) {
      return false;
    }
    GLenum& unitType = unitTypes[uniform.SamplerUnit];
    // A type of 0 marks a unit that no sampler has claimed so far.
    if (unitType != 0 && unitType != uniform.Type) {
      return false;
    }
    unitType = uniform.Type;
  }
  return true;
}

}  // namespace vitrel

#include "EsslToHlsl.h"

#include "EsslBuiltIns.h"
#include "EsslFeatures.h"
#include "HlslKeywords.h"
#include "platform/D3DX9Shader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <unordered_map>

namespace vitrel {
namespace {

// ESSL names mapped onto HLSL ones. The texture lookups of ESSL, and the
// built-in functions HLSL has no intrinsic for name for name, are the
// translation's own functions (EsslBuiltIns), defined per stage.
const char* const kPreamble[] = {
    "#define vec2 float2",
    "#define vec3 float3",
    "#define vec4 float4",
    "#define ivec2 int2",
    "#define ivec3 int3",
    "#define ivec4 int4",
    "#define mat4 float4x4",
    "#define mat3 float3x3",
    "#define mat2 float2x2",
    "#define samplerCube samplerCUBE",
    "#define texture1D tex1D",
    "#define texture1DLod tex1Dlod",
    "#define texture1DProj tex1Dproj",
    "#define texture1DProjLod UNSUPPORTED",
    "#define texture3D tex3D",
    "#define texture3DLod tex3Dlod",
    "#define texture3DProj tex3Dproj",
    "#define texture3DProjLod UNSUPPORTED",
    "#define discard clip(-1.0)",
    "#define mix lerp",
    "#define inversesqrt rsqrt",
    "#define lowp",
    "#define mediump",
    "#define highp",
};

struct TypeWord {
  const char* word;
  int32_t components;
};

const TypeWord kTypeTable[] = {
    {"float", 1},  {"half", 1},  {"fixed", 1},  {"float2", 2}, {"half2", 2}, {"fixed2", 2},
    {"float3", 3}, {"half3", 3}, {"fixed3", 3}, {"float4", 4}, {"half4", 4}, {"fixed4", 4},
    {"int", 1},    {"int2", 2},  {"int3", 3},   {"int4", 4},
};

constexpr size_t kMaxNameLength = 1023;
const char kSeparator[] = ",\n          ";

const char kPrecisionMessage[] = "Unexpected token while parsing 'precision' keyword !\n";
const char kDeclarationMessage[] = "Unexpected token while parsing 'varying' keyword !\n";
const char kSignatureMessage[] = "Unexpected token inside MAIN signature !\n";

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

size_t SkipWhite(const std::string& text, size_t position) {
  while (position < text.size() && IsWhite(text[position])) {
    ++position;
  }
  return position;
}

// The keyword at position, followed by white space.
bool StartsWithWord(const std::string& text, size_t position, const char* word) {
  const size_t length = std::strlen(word);
  return text.compare(position, length, word) == 0 && position + length < text.size() &&
         IsWhite(text[position + length]);
}

std::string CollapseBlanks(std::string text) {
  while (ReplaceAll(&text, "\t", " ") > 0) {
  }
  while (ReplaceAll(&text, "  ", " ") > 0) {
  }
  return text;
}

// Blanks out text[begin, end) but for its line feeds, so that every line
// after it keeps its number.
void BlankOut(std::string* text, size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) {
    if ((*text)[i] != '\n') {
      (*text)[i] = ' ';
    }
  }
}

// text with its leading prefix (which it has) exchanged.
std::string ReplacePrefix(const std::string& text, const std::string& prefix,
                          const std::string& replacement) {
  return text.compare(0, prefix.size(), prefix) == 0 ? replacement + text.substr(prefix.size())
                                                     : text;
}

const char* SemanticName(int32_t kind) {
  switch (kind) {
    case kSemanticColour:
      return "COLOR";
    case kSemanticPosition:
      return "POSITION";
    case kSemanticBlendWeight:
      return "BLENDWEIGHT";
    case kSemanticBlendIndices:
      return "BLENDINDICES";
    default:
      return "TEXCOORD";
  }
}

std::string WithSemantic(const std::string& declaration, int32_t kind, int32_t index) {
  return declaration + " : " + SemanticName(kind) + std::to_string(index);
}

// A declaration's record under the name the client gave it.
ShaderIORecord ReadDeclaration(const std::string& declaration, int32_t kind, int32_t index) {
  ShaderIORecord record = ParseShaderIODecl(declaration, kind, index);
  record.Name = HlslKeywords::OriginalName(record.Name);
  return record;
}

void AddTexCoordIndex(const ShaderIORecord& record, std::set<int32_t>* used) {
  if (record.SemanticKind == kSemanticTexCoord) {
    used->insert(record.SemanticIndex);
  }
}

// The semantic of a vertex attribute: six names stand for the fixed
// inputs, every other attribute takes TEXCOORD at its own position.
void AttributeSemantic(const std::string& name, int32_t position, int32_t* kind, int32_t* index) {
  *index = 0;
  if (name == "POSITION" || name == "IAPosition") {
    *kind = kSemanticPosition;
  } else if (name == "BLENDWEIGHT" || name == "IASkinWeights") {
    *kind = kSemanticBlendWeight;
  } else if (name == "BLENDINDICES" || name == "IASkinIndices") {
    *kind = kSemanticBlendIndices;
  } else {
    *kind = kSemanticTexCoord;
    *index = position;
  }
}

// Appends the fragment parameters; records go to primary.
void FragmentSignature(const std::vector<std::string>& varyings, ShaderIORecords* primary,
                       std::string* signature, std::string* globals) {
  *signature += "out float4 gl_FragColor : COLOR0";
  const ShaderIORecords reference = *primary;
  primary->clear();
  // Looked up by name and by index rather than searched for each varying,
  // which would make many varyings cost the cube of their count.
  std::unordered_map<std::string, const ShaderIORecord*> referenceByName;
  std::set<int32_t> usedTexCoords;
  for (const ShaderIORecord& record : reference) {
    referenceByName.emplace(record.Name, &record);
    AddTexCoordIndex(record, &usedTexCoords);
  }
  // Indexes are only ever taken, so the lowest free one never goes down.
  int32_t lowestFree = 0;
  if (!varyings.empty()) {
    *signature += kSeparator;
  }
  for (size_t n = 0; n < varyings.size(); ++n) {
    ShaderIORecord record = ReadDeclaration(varyings[n], kSemanticTexCoord, int32_t(n));
    if (!reference.empty()) {
      const auto match = referenceByName.find(record.Name);
      if (match != referenceByName.end()) {
        record.SemanticKind = match->second->SemanticKind;
        record.SemanticIndex = match->second->SemanticIndex;
      } else {
        while (usedTexCoords.count(lowestFree) != 0) {
          ++lowestFree;
        }
        record.SemanticIndex = lowestFree;
      }
    }
    AddTexCoordIndex(record, &usedTexCoords);
    primary->push_back(record);
    const std::string parameter = ReplacePrefix(
        WithSemantic(varyings[n], record.SemanticKind, record.SemanticIndex), "varying ", "in ");
    *signature += parameter;
    *globals += ReplacePrefix(parameter, "in ", "extern ") + ";\n";
    *signature += n + 1 < varyings.size() ? kSeparator : ")";
  }
  if (varyings.empty()) {
    *signature += ")";
  }
}

// Appends the vertex parameters: varyings to secondary, attributes to
// primary.
void VertexSignature(const std::vector<std::string>& varyings,
                     const std::vector<std::string>& attributes, ShaderIORecords* primary,
                     ShaderIORecords* secondary, std::string* signature, std::string* globals) {
  *signature += "out float4 gl_Position : POSITION";
  if (!varyings.empty() || !attributes.empty()) {
    *signature += kSeparator;
  }
  for (size_t j = 0; j < varyings.size(); ++j) {
    secondary->push_back(ReadDeclaration(varyings[j], kSemanticTexCoord, int32_t(j)));
    *signature += ReplacePrefix(WithSemantic(varyings[j], kSemanticTexCoord, int32_t(j)),
                                "varying ", "out ");
    if (j + 1 < varyings.size()) {
      *signature += kSeparator;
    }
  }
  if (attributes.empty()) {
    *signature += ")";
    return;
  }
  if (!varyings.empty()) {
    *signature += kSeparator;
  }
  for (size_t k = 0; k < attributes.size(); ++k) {
    int32_t kind = kSemanticTexCoord;
    int32_t index = 0;
    AttributeSemantic(ReadDeclaration(attributes[k], kind, 0).Name, int32_t(k), &kind, &index);
    primary->push_back(ReadDeclaration(attributes[k], kind, index));
    const std::string parameter =
        ReplacePrefix(WithSemantic(attributes[k], kind, index), "attribute ", "in ");
    *signature += parameter;
    *globals += ReplacePrefix(parameter, "in ", "extern ") + ";\n";
    *signature += k + 1 < attributes.size() ? kSeparator : ")";
  }
}

// What a statement at file scope declares, judged from its first words.
enum class FileScopeStatement { Variable, Struct, Other };

FileScopeStatement KindOfStatement(const std::string& text, size_t start) {
  size_t end = start;
  while (end < text.size() && IsNameCharacter(text[end])) {
    ++end;
  }
  const std::string first = text.substr(start, end - start);
  if (first == "struct") {
    return FileScopeStatement::Struct;
  }
  for (const char* kept : {"uniform", "static", "extern", "invariant"}) {
    if (first == kept) {
      return FileScopeStatement::Other;
    }
  }
  // A function's name is followed by its parameters; a variable's by an
  // initialiser, an array size, another name or the end of the statement.
  const size_t stop = text.find_first_of("(=[,;{", end);
  return stop != std::string::npos && text[stop] != '(' && text[stop] != '{'
             ? FileScopeStatement::Variable
             : FileScopeStatement::Other;
}

// HLSL takes a variable at file scope for a uniform unless it is static;
// ESSL's file-scope variables (const ones too) belong to the shader.
void MakeFileScopeVariablesStatic(std::string* text) {
  std::string out;
  int depth = 0;
  bool atStatementStart = true;
  // A struct's body ends at its ';', not at its closing brace.
  bool inStruct = false;
  for (size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (depth == 0 && atStatementStart && IsNameCharacter(c)) {
      atStatementStart = false;
      const FileScopeStatement kind = KindOfStatement(*text, i);
      inStruct = kind == FileScopeStatement::Struct;
      if (kind == FileScopeStatement::Variable) {
        out += "static ";
      }
    }
    out += c;
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
      atStatementStart = depth == 0 && !inStruct;
    } else if (c == ';' && depth == 0) {
      atStatementStart = true;
      inStruct = false;
    }
  }
  *text = std::move(out);
}

// HLSL has no precision: every precision statement goes, wherever it
// stands (a shader may repeat the one for float, as glmark2's do). Its
// qualifier is already gone, defined empty; the type must be one ESSL
// gives a precision to. False for a statement of another form.
bool DropPrecisionStatements(std::string* text) {
  for (size_t at = text->find("precision"); at != std::string::npos;
       at = text->find("precision", at + 1)) {
    const size_t afterKeyword = at + std::strlen("precision");
    if ((at > 0 && IsNameCharacter((*text)[at - 1])) ||
        (afterKeyword < text->size() && IsNameCharacter((*text)[afterKeyword]))) {
      continue;
    }
    const size_t typeStart = SkipWhite(*text, afterKeyword);
    size_t typeEnd = typeStart;
    while (typeEnd < text->size() && IsNameCharacter((*text)[typeEnd])) {
      ++typeEnd;
    }
    const std::string type = text->substr(typeStart, typeEnd - typeStart);
    const size_t end = SkipWhite(*text, typeEnd);
    const bool known =
        type == "float" || type == "int" || type == "sampler2D" || type == "samplerCUBE";
    if (!known || end >= text->size() || (*text)[end] != ';') {
      return false;
    }
    BlankOut(text, at, end + 1);
  }
  return true;
}

// Calls visit with each line of text (without its line feed) and its
// index; the text after the last line feed is a line too.
template <class Visit>
void ForEachLine(const std::string& text, Visit visit) {
  size_t begin = 0;
  for (size_t index = 0; begin <= text.size(); ++index) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    visit(text.substr(begin, end - begin), index);
    begin = end + 1;
  }
}

// The preprocessed text with each of its lines kept, directive lines
// empty, every other line without "\r", tabs and double blanks; origins
// receives, for each line, the line of the client's text it is, as the
// #line directives number them (0 before the first).
std::string NumberedLines(const std::string& preprocessed, HlslLineOrigins* origins) {
  std::string text;
  bool numbered = false;
  LineOrigin next;
  ForEachLine(preprocessed, [&](std::string line, size_t index) {
    long long number = 0;
    long long source = 0;
    const int read = std::sscanf(line.c_str(), "#line %lld %lld", &number, &source);
    if (read >= 1) {
      origins->push_back({});
      numbered = true;
      next.line = number;
      next.source = read == 2 ? source : next.source;
    } else if (numbered) {
      origins->push_back(next);
      ++next.line;
    } else {
      origins->push_back({});
    }
    if (!line.empty() && line[0] == '#') {
      line.clear();
    }
    ReplaceAll(&line, "\r", "");
    if (index > 0) {
      text += '\n';
    }
    text += CollapseBlanks(std::move(line));
  });
  return text;
}

// Origins for the lines a piece of text adds after the line it ends.
void AddOrigins(const std::string& piece, LineOrigin origin, HlslLineOrigins* origins) {
  origins->insert(origins->end(), size_t(std::count(piece.begin(), piece.end(), '\n')), origin);
}

// False for a line that is blank or starts with '#'; otherwise the line
// loses "\r", tabs and double blanks.
bool KeepLine(std::string* line) {
  if (std::all_of(line->begin(), line->end(), IsWhite) || (*line)[0] == '#') {
    return false;
  }
  ReplaceAll(line, "\r", "");
  *line = CollapseBlanks(std::move(*line));
  return true;
}

// The lines of text SplitShaderLines keeps, appended to out, each with
// the origin of the line of text it was (0 past the end of origins).
void AppendKeptLines(const std::string& text, const HlslLineOrigins& origins, std::string* out,
                     HlslLineOrigins* outOrigins) {
  ForEachLine(text, [&](std::string line, size_t index) {
    if (KeepLine(&line)) {
      *out += line + "\n";
      outOrigins->push_back(index < origins.size() ? origins[index] : LineOrigin{});
    }
  });
}

// The end of the digits from position on, where at least one and at most
// nine stand there and the character after them is stop; npos otherwise.
size_t DigitsEnd(const std::string& text, size_t position, char stop) {
  const size_t end = std::min(text.find_first_not_of("0123456789", position), text.size());
  return end > position && end - position <= 9 && end < text.size() && text[end] == stop
             ? end
             : std::string::npos;
}

// Where the line number of a compiler message stands: "(12): error: ..."
// (the preprocessor's) or "ERROR: 0:12: ..." (the source, then the line).
// The digits of a message's line number, [begin, end), and those of the
// source string number before it, [sourceBegin, begin - 1); sourceBegin is
// npos for a message that names no source.
bool FindLineNumber(const std::string& message, size_t* sourceBegin, size_t* begin, size_t* end) {
  *sourceBegin = std::string::npos;
  if (!message.empty() && message[0] == '(') {
    *begin = 1;
    *end = DigitsEnd(message, 1, ')');
    return *end != std::string::npos;
  }
  const size_t colon = message.find(": ");
  const size_t source = colon == std::string::npos ? colon : DigitsEnd(message, colon + 2, ':');
  if (source == std::string::npos) {
    return false;
  }
  *sourceBegin = colon + 2;
  *begin = source + 1;
  *end = DigitsEnd(message, *begin, ':');
  return *end != std::string::npos;
}

void AppendCommentList(const char* title, const std::vector<std::string>& declarations,
                       std::string* out) {
  if (declarations.empty()) {
    return;
  }
  *out += title;
  for (const std::string& declaration : declarations) {
    *out += "// " + declaration + "\n";
  }
  *out += "\n";
}

}  // namespace

int ReplaceAll(std::string* text, const std::string& pattern, const std::string& replacement) {
  if (pattern.empty()) {
    return 0;
  }
  // Built anew rather than replaced in place, which would move the rest of
  // the text at every occurrence.
  std::string result;
  int count = 0;
  size_t copied = 0;
  for (size_t position = text->find(pattern); position != std::string::npos;
       position = text->find(pattern, copied)) {
    result.append(*text, copied, position - copied);
    result += replacement;
    copied = position + pattern.size();
    ++count;
  }
  if (count > 0) {
    result.append(*text, copied);
    *text = std::move(result);
  }
  return count;
}

std::string NormalizeDeclaration(const std::string& text) {
  std::string result = text;
  // A line feed separates words like a blank: a declaration may span lines.
  ReplaceAll(&result, "\r", "");
  ReplaceAll(&result, "\n", " ");
  result = CollapseBlanks(std::move(result));
  size_t begin = 0;
  size_t end = result.size();
  while (begin < end && IsWhite(result[begin])) {
    ++begin;
  }
  while (end > begin && IsWhite(result[end - 1])) {
    --end;
  }
  return result.substr(begin, end - begin);
}

std::vector<std::string> SplitShaderLines(const std::string& text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&lines](std::string line, size_t) {
    if (KeepLine(&line)) {
      lines.push_back(std::move(line));
    }
  });
  return lines;
}

ShaderIORecord ParseShaderIODecl(const std::string& declaration, int32_t kind, int32_t index) {
  ShaderIORecord record;
  record.SemanticKind = kind;
  record.SemanticIndex = index;
  size_t position = 0;
  if (StartsWithWord(declaration, 0, "attribute")) {
    position = std::strlen("attribute");
  } else if (StartsWithWord(declaration, 0, "varying")) {
    position = std::strlen("varying");
  } else {
    return record;
  }
  position = SkipWhite(declaration, position);
  for (const TypeWord& type : kTypeTable) {
    if (StartsWithWord(declaration, position, type.word)) {
      record.Components = type.components;
      position = SkipWhite(declaration, position + std::strlen(type.word));
      break;
    }
  }
  size_t end = position;
  while (end < declaration.size() && !IsWhite(declaration[end]) && declaration[end] != ';') {
    ++end;
  }
  record.Name = declaration.substr(position, std::min(end - position, kMaxNameLength));
  return record;
}

namespace {

std::string RunPreprocessor(const std::string& text, const d3d9::D3DXMACRO* defines,
                            std::string* log) {
  d3d9::D3DXBuffer* output = nullptr;
  d3d9::D3DXBuffer* errors = nullptr;
  const d3d9::HRESULT result = d3d9::D3DXPreprocessShader(
      text.data(), uint32_t(text.size()), defines, nullptr, &output, &errors);
  if (errors != nullptr) {
    log->append(static_cast<const char*>(errors->GetBufferPointer()));
    errors->Release();
  }
  std::string preprocessed;
  if (output != nullptr) {
    if (!d3d9::Failed(result)) {
      preprocessed = static_cast<const char*>(output->GetBufferPointer());
    }
    output->Release();
  }
  return preprocessed;
}

}  // namespace

std::string PreprocessHLSL(const std::string& text, std::string* log) {
  const d3d9::D3DXMACRO defines[] = {{"HARDWARE_DX9", "1"}, {nullptr, nullptr}};
  return RunPreprocessor(text, defines, log);
}

std::string PreprocessESSL(const std::string& text, std::string* log) {
  return RunPreprocessor(text, nullptr, log);
}

bool TranslateESSLToHLSL(const char* essl, std::string* hlsl, std::string* log, bool isFragment,
                         ShaderIORecords* primary, ShaderIORecords* secondary,
                         const EsslFeatures& features, bool* hasMain,
                         HlslLineOrigins* lineOrigins) {
  if (!isFragment) {
    primary->clear();
  }
  secondary->clear();

  std::string work;
  for (const char* line : kPreamble) {
    work += line;
    work += '\n';
  }
  work += EsslBuiltIns::Defines(isFragment);
  work += features.Defines();
  // The client's lines keep their own numbers, in the preprocessor's
  // messages and in the compiler's.
  work += "#line 1\n";
  work += essl;
  std::string preprocessed = PreprocessHLSL(work, log);
  if (preprocessed.empty() || !features.CheckDirectives(preprocessed, log) ||
      !features.ApplyDerivatives(&preprocessed, isFragment, log)) {
    return false;
  }
  // From here on every rewrite keeps the lines where they are: origins
  // holds the client's line of each.
  HlslLineOrigins origins;
  work = HlslKeywords::RenameIn(NumberedLines(preprocessed, &origins));
  RewriteEsslQualifiers(&work, isFragment);

  if (!DropPrecisionStatements(&work)) {
    *log += kPrecisionMessage;
    return false;
  }
  std::vector<std::string> varyings;
  std::vector<std::string> attributes;
  // The client's line of each declaration, for its global.
  HlslLineOrigins varyingLines;
  HlslLineOrigins attributeLines;
  size_t line = 0;
  size_t counted = 0;
  for (size_t i = 0; i < work.size();) {
    const bool varying = StartsWithWord(work, i, "varying");
    if (!varying && !StartsWithWord(work, i, "attribute")) {
      ++i;
      continue;
    }
    const size_t end = work.find(';', i);
    if (end == std::string::npos) {
      *log += kDeclarationMessage;
      return false;
    }
    line += size_t(
        std::count(work.begin() + std::ptrdiff_t(counted), work.begin() + std::ptrdiff_t(i), '\n'));
    counted = i;
    (varying ? varyings : attributes).push_back(NormalizeDeclaration(work.substr(i, end - i)));
    (varying ? varyingLines : attributeLines).push_back(origins[line]);
    BlankOut(&work, i, end + 1);
    i = end + 1;
  }

  MakeFileScopeVariablesStatic(&work);

  std::string signature = "void main(";
  std::string globals;
  if (isFragment) {
    FragmentSignature(varyings, primary, &signature, &globals);
  } else {
    VertexSignature(varyings, attributes, primary, secondary, &signature, &globals);
  }

  // main is the "void main()" at brace depth 0.
  std::string program;
  HlslLineOrigins programOrigins;
  int depth = 0;
  for (size_t i = 0; i < work.size() && program.empty(); ++i) {
    if (work[i] == '{' || work[i] == '}') {
      depth += work[i] == '{' ? 1 : -1;
      continue;
    }
    if (depth != 0 || !StartsWithWord(work, i, "void")) {
      continue;
    }
    size_t position = SkipWhite(work, i + 4);
    const size_t afterMain = position + 4;
    if (work.compare(position, 4, "main") != 0 || afterMain >= work.size() ||
        !(IsWhite(work[afterMain]) || work[afterMain] == '(')) {
      i = position - 1;
      continue;
    }
    position = SkipWhite(work, afterMain);
    if (position < work.size() && work[position] == '(') {
      position = SkipWhite(work, position + 1);
      // ESSL's "main(void)" names no parameter either.
      if (work.compare(position, 4, "void") == 0 && position + 4 < work.size() &&
          (IsWhite(work[position + 4]) || work[position + 4] == ')')) {
        position = SkipWhite(work, position + 4);
      }
    } else {
      position = work.size();
    }
    if (position >= work.size() || work[position] != ')') {
      *log += kSignatureMessage;
      return false;
    }
    program = work.substr(0, i) + signature + work.substr(position + 1);
    // The signature's lines all stand for the line main starts on.
    const auto first = work.begin() + std::ptrdiff_t(i);
    const size_t mainLine = size_t(std::count(work.begin(), first, '\n'));
    const size_t lastLine =
        mainLine + size_t(std::count(first, work.begin() + std::ptrdiff_t(position), '\n'));
    programOrigins.assign(origins.begin(), origins.begin() + std::ptrdiff_t(mainLine) + 1);
    AddOrigins(signature, origins[mainLine], &programOrigins);
    programOrigins.insert(programOrigins.end(), origins.begin() + std::ptrdiff_t(lastLine) + 1,
                          origins.end());
  }
  // A shader without main is checked all the same, through an entry of
  // its own that does nothing; linking refuses it.
  if (hasMain != nullptr) {
    *hasMain = !program.empty();
  }
  if (program.empty()) {
    const std::string entry = std::string("\nvoid ") + kNoMainEntry + "() {}\n";
    program = work + entry;
    programOrigins = origins;
    AddOrigins(entry, {}, &programOrigins);
  }

  std::string out;
  AppendCommentList("// VARYINGS:\n", varyings, &out);
  AppendCommentList("// ATTRIBUTES:\n", attributes, &out);
  HlslLineOrigins outOrigins;
  AddOrigins(out, {}, &outOrigins);
  AppendKeptLines(EsslBuiltIns::FunctionsFor(program, isFragment), {}, &out, &outOrigins);
  AppendKeptLines(globals, isFragment ? varyingLines : attributeLines, &out, &outOrigins);
  AppendKeptLines(program, programOrigins, &out, &outOrigins);
  out += "\n// EOF\n\n";
  *hlsl = std::move(out);
  if (lineOrigins != nullptr) {
    *lineOrigins = std::move(outOrigins);
  }
  return true;
}

std::string ClientLineNumbers(const std::string& messages, const HlslLineOrigins& origins) {
  std::string mapped;
  ForEachLine(messages, [&](std::string line, size_t index) {
    size_t sourceBegin = 0;
    size_t begin = 0;
    size_t end = 0;
    if (FindLineNumber(line, &sourceBegin, &begin, &end)) {
      const size_t number = size_t(std::stoul(line.substr(begin, end - begin)));
      const LineOrigin origin =
          number >= 1 && number <= origins.size() ? origins[number - 1] : LineOrigin{};
      line.replace(begin, end - begin, std::to_string(origin.line));
      if (sourceBegin != std::string::npos) {
        line.replace(sourceBegin, begin - 1 - sourceBegin, std::to_string(origin.source));
      }
    }
    mapped += (index > 0 ? "\n" : "") + line;
  });
  return mapped;
}

}  // namespace vitrel

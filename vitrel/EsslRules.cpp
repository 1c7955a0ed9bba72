/*
 * Walks the tokens of a preprocessed shader from front to back and logs an error where a rule is
 * broken. Check drops the directive tokens and hands the rest to a RuleReader, whose constructor
 * sets the starting precisions and gathers the struct names. Run then reads the file scope in
 * order, so defaults_ and prototypes_ hold only what stood before the current token. Function
 * takes a whole function at once and tells Run where to go on. Brackets are matched by counting
 * alone, which relies on text that has already parsed.
 */
#include "EsslRules.h"

#include "EsslReference.h"
#include "platform/ShaderTokens.h"

#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace vitrel {
namespace {

using d3d9::ShaderToken;

// What a type's default precision is taken from.
enum class TypeFamily { Float, Int, Sampler, None };

const std::set<std::string_view> kFloatTypes = {"float", "vec2", "vec3", "vec4",
                                                "mat2",  "mat3", "mat4"};
const std::set<std::string_view> kIntTypes = {"int", "ivec2", "ivec3", "ivec4"};
const std::set<std::string_view> kSamplerTypes = {"sampler2D", "samplerCube", "sampler3D",
                                                  "samplerExternalOES"};
// These have no precision of their own, but IsType must know them, or "bool f(" would not be read
// as a function header.
const std::set<std::string_view> kOtherTypes = {"void", "bool", "bvec2", "bvec3", "bvec4"};
// Words that may stand before a type. They count as neither type nor name, and Parameters leaves
// them out of the signature.
const std::set<std::string_view> kQualifiers = {"const",   "in",        "out",    "inout",
                                                "lowp",    "mediump",   "highp",  "invariant",
                                                "uniform", "attribute", "varying"};

EsslPrecision PrecisionOf(const ShaderToken& token) {
  if (token.Is("lowp")) {
    return EsslPrecision::Low;
  }
  if (token.Is("mediump")) {
    return EsslPrecision::Medium;
  }
  return token.Is("highp") ? EsslPrecision::High : EsslPrecision::Unstated;
}

TypeFamily FamilyOf(std::string_view type) {
  if (kFloatTypes.count(type) != 0) {
    return TypeFamily::Float;
  }
  if (kIntTypes.count(type) != 0) {
    return TypeFamily::Int;
  }
  return kSamplerTypes.count(type) != 0 ? TypeFamily::Sampler : TypeFamily::None;
}

class RuleReader {
 public:
  RuleReader(std::vector<ShaderToken> tokens, bool fragment, std::string* log)
      : tokens_(std::move(tokens)), fragment_(fragment), log_(log) {
    // The defaults a shader starts with; a fragment shader has none for
    // float.
    defaults_[TypeFamily::Float] = fragment ? EsslPrecision::Unstated : EsslPrecision::High;
    defaults_[TypeFamily::Int] = fragment ? EsslPrecision::Medium : EsslPrecision::High;
    defaults_[TypeFamily::Sampler] = EsslPrecision::Low;
    defaults_[TypeFamily::None] = EsslPrecision::Unstated;
    // The struct names are gathered before Run starts, since IsType needs them to tell a type from
    // a name. The set holds views, so tokens_ must not change afterwards.
    for (size_t i = 0; i + 1 < tokens_.size(); ++i) {
      if (tokens_[i].Is("struct") && tokens_[i + 1].kind == ShaderToken::Kind::Name) {
        structs_.insert(tokens_[i + 1].text);
      }
    }
  }

  bool Run() {
    int depth = 0;
    for (size_t i = 0; i < tokens_.size(); ++i) {
      const ShaderToken& token = tokens_[i];
      if (token.Is("{")) {
        ++depth;
      } else if (token.Is("}")) {
        --depth;
      } else if (depth == 0 && token.Is("precision") && i + 2 < tokens_.size()) {
        // Changes the default only for what follows: a prototype already recorded keeps the
        // precision it was given.
        defaults_[FamilyOf(tokens_[i + 2].text)] = PrecisionOf(tokens_[i + 1]);
      } else if (depth == 0 && token.Is("invariant") && fragment_) {
        CheckInvariant(i);
      } else if (depth == 0 && token.Is("(") && IsFunctionHeader(i)) {
        // Goes on at the function's last token. Its braces are never counted here, so depth stays
        // 0, and a precision statement inside a body leaves the file scope's defaults alone.
        i = Function(i);
      }
    }
    return ok_;
  }

 private:
  bool IsType(const ShaderToken& token) const {
    return FamilyOf(token.text) != TypeFamily::None || kOtherTypes.count(token.text) != 0 ||
           structs_.count(token.text) != 0;
  }

  // "type name (" at file scope.
  bool IsFunctionHeader(size_t open) const {
    // The word before the bracket must not be a type, which rules out a constructor such as
    // "vec4(", and the one before that must be, which rules out a call in an initialiser such as
    // "= f(".
    return open >= 2 && tokens_[open - 1].kind == ShaderToken::Kind::Name &&
           !IsType(tokens_[open - 1]) && IsType(tokens_[open - 2]);
  }

  // The index of the bracket that closes the one at open, or the end.
  size_t Closing(size_t open) const {
    // The three kinds of bracket share one count, which is enough where they are properly nested.
    int depth = 0;
    for (size_t i = open; i < tokens_.size(); ++i) {
      if (tokens_[i].Is("(") || tokens_[i].Is("[") || tokens_[i].Is("{")) {
        ++depth;
      } else if ((tokens_[i].Is(")") || tokens_[i].Is("]") || tokens_[i].Is("}")) && --depth == 0) {
        return i;
      }
    }
    return tokens_.size();
  }

  void Error(const ShaderToken& token, const std::string& text) {
    *log_ += "ERROR: " + std::to_string(token.source) + ":" + std::to_string(token.line) + ": '" +
             std::string(token.text) + "' : " + text + "\n";
    // Reading goes on after an error, so one run can report several.
    ok_ = false;
  }

  void CheckInvariant(size_t at) {
    // Looks through the whole list up to the ';', as one statement may name several variables.
    for (size_t i = at + 1; i < tokens_.size() && !tokens_[i].Is(";"); ++i) {
      if (tokens_[i].Is("gl_FrontFacing")) {
        Error(tokens_[i], "cannot be declared invariant: it is not passed between the stages");
      }
    }
  }

  struct Parameter {
    std::string type;
    const ShaderToken* name = nullptr;
  };

  // The parameters between open and close: each one's type with its array
  // size, and its name where it has one.
  std::vector<Parameter> Parameters(size_t open, size_t close) const {
    std::vector<Parameter> parameters(1);
    int depth = 0;
    for (size_t i = open + 1; i < close; ++i) {
      const ShaderToken& token = tokens_[i];
      if (depth == 0 && token.Is(",")) {
        parameters.emplace_back();
        continue;
      }
      // Inside an array size a name belongs to the type, not to the parameter: "in lowp vec2 b[N]"
      // gives the type "vec2 [ N ] " and the name b.
      depth += token.Is("[") || token.Is("(") ? 1 : token.Is("]") || token.Is(")") ? -1 : 0;
      Parameter& parameter = parameters.back();
      if (depth == 0 && token.kind == ShaderToken::Kind::Name && !IsType(token) &&
          kQualifiers.count(token.text) == 0) {
        parameter.name = &token;
      } else if (kQualifiers.count(token.text) == 0) {
        parameter.type += std::string(token.text) + " ";
      }
    }
    // "(void)" names no parameter, as "()" does.
    if (parameters.size() == 1 && (parameters[0].type.empty() || parameters[0].type == "void ")) {
      parameters.clear();
    }
    return parameters;
  }

  // Reads the function whose parameters open at open; the index of its
  // last token.
  size_t Function(size_t open) {
    const size_t close = Closing(open);
    // Either the bracket is never closed or nothing follows it; the index returned ends Run's
    // loop.
    if (close + 1 >= tokens_.size()) {
      return close;
    }
    const ShaderToken& name = tokens_[open - 1];
    const ShaderToken& type = tokens_[open - 2];
    // An explicit qualifier stands directly before the return type; without one the default in
    // force here applies.
    EsslPrecision precision = open >= 3 ? PrecisionOf(tokens_[open - 3]) : EsslPrecision::Unstated;
    if (precision == EsslPrecision::Unstated) {
      precision = defaults_[FamilyOf(type.text)];
    }
    const std::vector<Parameter> parameters = Parameters(open, close);
    // The name with its parameter types keeps overloads apart: "float f(float a, vec2 b)" becomes
    // "f,float ,vec2 ". Parameter names and qualifiers may differ between prototype and definition
    // without parting them.
    std::string signature(name.text);
    for (const Parameter& parameter : parameters) {
      signature += "," + parameter.type;
    }
    if (tokens_[close + 1].Is(";")) {
      // emplace keeps the first precision recorded for a signature.
      prototypes_.emplace(signature, precision);
      return close + 1;
    }
    if (!tokens_[close + 1].Is("{")) {
      return close;
    }
    const auto prototype = prototypes_.find(signature);
    // With "precision mediump float; float f(); precision highp float;" before it, a definition
    // "float f() {" has High against the recorded Medium and is refused. A definition without an
    // earlier prototype has nothing to match.
    if (prototype != prototypes_.end() && prototype->second != precision) {
      Error(name, std::string("function returns ") + EsslPrecisionWord(precision) +
                      " where its prototype returns " + EsslPrecisionWord(prototype->second));
    }
    std::set<std::string_view> names;
    for (const Parameter& parameter : parameters) {
      if (parameter.name != nullptr) {
        names.insert(parameter.name->text);
      }
    }
    const size_t end = Closing(close + 1);
    CheckBody(close + 1, end, names);
    return end;
  }

  // The declarations of the body's outermost block, the parameters' scope,
  // must not name a parameter again.
  void CheckBody(size_t open, size_t close, const std::set<std::string_view>& parameters) {
    int depth = 0;
    bool statementStart = true;
    for (size_t i = open + 1; i < close; ++i) {
      const ShaderToken& token = tokens_[i];
      if (token.Is("{") || token.Is("(") || token.Is("[")) {
        ++depth;
        // Only a brace opens a place for statements. After the ')' of "for (...)" or "if (...)"
        // none is taken to start either.
        statementStart = token.Is("{");
        continue;
      }
      if (token.Is("}") || token.Is(")") || token.Is("]")) {
        --depth;
        statementStart = token.Is("}");
        continue;
      }
      if (token.Is(";")) {
        statementStart = true;
        continue;
      }
      // Deeper blocks are scopes of their own and may reuse a parameter's name.
      if (statementStart && depth == 0) {
        i = Declaration(i, close, parameters);
      }
      statementStart = false;
    }
  }

  // Reads a declaration starting at at, if one does; the index of its
  // last token read.
  size_t Declaration(size_t at, size_t end, const std::set<std::string_view>& parameters) {
    size_t i = at;
    while (i < end && kQualifiers.count(tokens_[i].text) != 0) {
      ++i;
    }
    // A declaration needs a type followed by a name; "vec2(a, b)" or "a = b" is an expression and
    // is left to CheckBody.
    if (i + 1 >= end || !IsType(tokens_[i]) || tokens_[i + 1].kind != ShaderToken::Kind::Name) {
      return at;
    }
    int depth = 0;
    for (++i; i < end; ++i) {
      const ShaderToken& token = tokens_[i];
      // A declared name follows the type, or a comma outside brackets. In "vec2 v = vec2(a, b),
      // a;" the first a and b stand at depth 1 and are passed over, while the last a is checked.
      if (depth == 0 && token.kind == ShaderToken::Kind::Name &&
          (tokens_[i - 1].Is(",") || IsType(tokens_[i - 1])) && parameters.count(token.text)) {
        Error(token, "redefinition of a parameter in the function's outermost block");
      }
      depth += token.Is("(") || token.Is("[") ? 1 : token.Is(")") || token.Is("]") ? -1 : 0;
      if (depth == 0 && token.Is(";")) {
        // Stops before the ';' so that CheckBody reads it and sees the next statement start.
        return i - 1;
      }
    }
    return i;
  }

  std::vector<ShaderToken> tokens_;
  bool fragment_;
  std::string* log_;
  bool ok_ = true;
  std::set<std::string_view> structs_;
  std::map<TypeFamily, EsslPrecision> defaults_;
  std::map<std::string, EsslPrecision> prototypes_;
};

std::vector<ShaderToken> CodeTokens(const std::string& text) {
  std::vector<ShaderToken> tokens = d3d9::SplitShaderTokens(text);
  // Directives such as #line would otherwise come between tokens that the reader expects side by
  // side.
  std::erase_if(tokens, [](const ShaderToken& token) { return token.directive; });
  return tokens;
}

}  // namespace

bool EsslRules::Check(const std::string& preprocessed, bool fragment, std::string* log) {
  return RuleReader(CodeTokens(preprocessed), fragment, log).Run();
}

}  // namespace vitrel

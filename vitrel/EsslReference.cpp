#include "EsslReference.h"

#include "EsslArrayForms.h"
#include "EsslRules.h"
#include "EsslToHlsl.h"
#include "platform/GlslangTables.h"
#include "platform/NestingLimit.h"

#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <algorithm>
#include <sstream>

namespace vitrel {
namespace {

constexpr int kEsslVersion = 100;

EsslPrecision FromGlslang(glslang::TPrecisionQualifier precision) {
  switch (precision) {
    case glslang::EpqLow:
      return EsslPrecision::Low;
    case glslang::EpqMedium:
      return EsslPrecision::Medium;
    case glslang::EpqHigh:
      return EsslPrecision::High;
    default:
      return EsslPrecision::Unstated;
  }
}

// The limits of an ES 2.0 device where the language names them: one
// colour output.
TBuiltInResource EsResources() {
  TBuiltInResource resources = *GetDefaultResources();
  resources.maxDrawBuffers = 1;
  return resources;
}

// The client's text through the library's own preprocessor, with the
// macros ESSL gives a shader and those of the device's extensions (not
// HARDWARE_DX9, which only the translation defines), into expanded: each
// of its lines is the client's line of that number. False on failure,
// the preprocessor's messages in log.
bool PreprocessForReference(const std::string& text, const EsslFeatures& features,
                            std::string* expanded, std::string* log) {
  const std::string macros = features.Defines() + "#line 1\n";
  const std::string preprocessed = PreprocessESSL(macros + text, log);
  if (preprocessed.empty()) {
    return false;
  }
  // The macros' lines go: a "#version" must come first.
  size_t start = 0;
  for (size_t line = std::count(macros.begin(), macros.end(), '\n'); line > 0; --line) {
    start = preprocessed.find('\n', start);
    start = start == std::string::npos ? preprocessed.size() : start + 1;
  }
  *expanded = preprocessed.substr(start);
  return true;
}

// The preprocessed text as the reference front end reads it: the
// directives that name an extension are the library's to judge
// (EsslFeatures::CheckDirectives), as glslang knows another list of them;
// only those naming an offered extension that changes the language, or
// all of them, stay. Each leaves its line.
std::string ForTheFrontEnd(const std::string& preprocessed, const EsslFeatures& features) {
  std::string text;
  std::istringstream lines(preprocessed);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first;
    std::string name;
    words >> first >> name;
    const std::string extension = name.substr(0, name.find(':'));
    if (first == "#extension" && extension != "all" && !features.ChangesTheLanguage(extension)) {
      line.clear();
    }
    text += line + "\n";
  }
  return text;
}

// glslang's front end on a preprocessed text, as "#version 100" of ES
// unless the text names another version.
class ReferenceShader {
 public:
  ReferenceShader(std::string text, bool fragment)
      : stage_(fragment ? EShLangFragment : EShLangVertex),
        text_(std::move(text)),
        address_(text_.c_str()),
        length_(int(text_.size())),
        shader_(stage_) {
    // The shader keeps the addresses, not what they hold.
    shader_.setStringsWithLengths(&address_, &length_, 1);
    shader_.setEnvInput(glslang::EShSourceGlsl, stage_, glslang::EShClientNone, kEsslVersion);
  }

  bool Parse() {
    static const TBuiltInResource resources = EsResources();
    return shader_.parse(&resources, kEsslVersion, EEsProfile, false, false, EShMsgDefault);
  }

  std::string InfoLog() { return shader_.getInfoLog(); }

  // The uniforms the shader declares, from the objects the front end
  // keeps for the linker.
  std::map<std::string, EsslPrecision> UniformPrecisions() const {
    std::map<std::string, EsslPrecision> precisions;
    const glslang::TIntermediate* intermediate = shader_.getIntermediate();
    TIntermNode* root = intermediate != nullptr ? intermediate->getTreeRoot() : nullptr;
    glslang::TIntermAggregate* top = root != nullptr ? root->getAsAggregate() : nullptr;
    if (top == nullptr) {
      return precisions;
    }
    for (TIntermNode* node : top->getSequence()) {
      glslang::TIntermAggregate* objects = node->getAsAggregate();
      if (objects == nullptr || objects->getOp() != glslang::EOpLinkerObjects) {
        continue;
      }
      for (TIntermNode* object : objects->getSequence()) {
        const glslang::TIntermSymbol* symbol = object->getAsSymbolNode();
        if (symbol != nullptr && symbol->getQualifier().storage == glslang::EvqUniform &&
            symbol->getBasicType() != glslang::EbtStruct) {
          precisions[symbol->getName().c_str()] = FromGlslang(symbol->getQualifier().precision);
        }
      }
    }
    return precisions;
  }

 private:
  EShLanguage stage_;
  const std::string text_;
  const char* address_;
  int length_;
  glslang::TShader shader_;
};

}  // namespace

const char* EsslPrecisionWord(EsslPrecision precision) {
  switch (precision) {
    case EsslPrecision::Low:
      return "lowp";
    case EsslPrecision::Medium:
      return "mediump";
    case EsslPrecision::High:
      return "highp";
    default:
      return "no precision";
  }
}

EsslCheck EsslReference::Check(const std::string& source, bool fragment,
                               const EsslFeatures& features) {
  EsslCheck check;
  check.text = EsslArrayForms::Rewrite(source);
  std::string preprocessed;
  if (!PreprocessForReference(check.text, features, &preprocessed, &check.log) ||
      !features.CheckDirectives(preprocessed, &check.log) ||
      // Macros may nest what the text as written does not.
      !d3d9::NestingLimit::Check(preprocessed, &check.log)) {
    return check;
  }
  d3d9::GlslangTables::Keep();
  ReferenceShader reference(ForTheFrontEnd(preprocessed, features), fragment);
  if (!reference.Parse()) {
    check.log += reference.InfoLog();
    return check;
  }
  if (!EsslRules::Check(preprocessed, fragment, &check.log)) {
    return check;
  }
  check.uniformPrecisions = reference.UniformPrecisions();
  // The translation reads the directives again and gives their warnings.
  check.log.clear();
  check.ok = true;
  return check;
}

}  // namespace vitrel

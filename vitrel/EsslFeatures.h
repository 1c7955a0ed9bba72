#pragma once

#include <string>
#include <vector>

namespace vitrel {

// What the shaders of a device may use beyond the core of ESSL 1.00: the
// extensions the device offers, each a macro of 1, and the directives
// that name them. Built from the extension text (names one blank apart).
class EsslFeatures {
 public:
  EsslFeatures() = default;
  explicit EsslFeatures(const std::string& extensionText);

  // #define lines for the top of a shader: GL_ES, __VERSION__,
  // GL_FRAGMENT_PRECISION_HIGH and a macro per offered extension.
  std::string Defines() const;
  // The offered extensions that change the language itself (new built-in
  // functions), as the reference front end must hear of them.
  bool ChangesTheLanguage(const std::string& name) const;
  // Reads the #version and #extension lines the preprocessor passed
  // through: a version other than 100, a behaviour it does not know, and
  // "require" of an extension not offered are errors; "enable" or "warn"
  // of one not offered is a warning. Messages go to log; false on error.
  bool CheckDirectives(const std::string& preprocessed, std::string* log) const;
  // The derivative functions dFdx, dFdy and fwidth exist in a fragment
  // shader whose #extension directives enable GL_OES_standard_derivatives
  // (where it is offered): dFdx and dFdy become HLSL's ddx and ddy in the
  // preprocessed text. Without it, a use of one is an error named in log
  // with its line; false then.
  bool ApplyDerivatives(std::string* preprocessed, bool isFragment, std::string* log) const;

 private:
  bool Offers(const std::string& name) const;

  std::vector<std::string> names_;
};

// ESSL forms an HLSL name alone cannot stand for, rewritten in the
// preprocessed text: "invariant" (Direct3D 9 has no such qualifier: a
// declaration "invariant varying ..." loses the word, a statement
// "invariant gl_Position;" goes), and gl_FragData[0], the one colour
// output of ES 2.0, as gl_FragColor.
void RewriteEsslQualifiers(std::string* text, bool isFragment);

// The next occurrence of word from position on, standing alone (no name
// character on either side); npos when there is none.
size_t FindWholeWord(const std::string& text, const std::string& word, size_t position);

}  // namespace vitrel

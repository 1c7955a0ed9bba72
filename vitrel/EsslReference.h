#pragma once

#include "EsslFeatures.h"

#include <map>
#include <string>

namespace vitrel {

// The precision a declaration has, explicit or from the default in force.
enum class EsslPrecision { Unstated, Low, Medium, High };

const char* EsslPrecisionWord(EsslPrecision precision);

// What the reference check found of one shader.
struct EsslCheck {
  bool ok = false;
  // Why the shader is refused, in the compilers' form with the client's
  // lines ("ERROR: 0:3: 'x' : ..."); empty when it passes.
  std::string log;
  // The client's text with the forms EsslArrayForms rewrites rewritten,
  // for the translation.
  std::string text;
  // The precision of each uniform of a basic type (structures left out),
  // for the link to compare between the stages.
  std::map<std::string, EsslPrecision> uniformPrecisions;
};

// Checks a shader as ESSL 1.00 defines it, before the translation to
// HLSL (which knows nothing of ESSL's rules) sees it. The library's own
// preprocessor expands the text with the macros of ESSL and of the
// device's extensions, as for the translation, and its version and
// extension directives are judged against what the device offers
// (EsslFeatures); glslang's reference front end for "#version 100" then
// checks the language, and EsslRules the rules that front end leaves out.
// The text must be within NestingLimit as written; the check bounds it
// again as its macros expand, before the front end sees it. The ESSL 1.00
// forms glslang would refuse are rewritten in the text before all this
// (EsslArrayForms).
class EsslReference {
 public:
  static EsslCheck Check(const std::string& source, bool fragment, const EsslFeatures& features);
};

}  // namespace vitrel

#pragma once

#include <string>

namespace vitrel {

// The built-in functions of ESSL 1.00 that no HLSL intrinsic stands for
// name for name: a different argument list (atan of two, the texture
// lookups with a bias or a level, the projective ones), a different
// meaning (mod, which is not fmod) or no intrinsic at all (matrixCompMult,
// the vector relations, not). Each is defined onto a function of the
// translation's own, named with the "gl_" that ESSL reserves, so no
// shader's name meets it; the functions go in front of the text that
// calls them.
//
// The texture lookups follow the stage: a fragment shader has the bias
// forms and no LOD forms, a vertex shader the LOD forms, its plain
// lookups reading the base level.
class EsslBuiltIns {
 public:
  // #define lines for the top of a shader of that stage.
  static std::string Defines(bool isFragment);
  // HLSL functions for the built-ins the text calls; empty when it calls
  // none.
  static std::string FunctionsFor(const std::string& text, bool isFragment);
};

}  // namespace vitrel

#pragma once

#include <string>

namespace vitrel {

// The rules of ESSL 1.00 that glslang's front end leaves unchecked, read
// from a shader's preprocessed text once that front end has taken it (so
// the text is valid ESSL in every other respect):
// - a function's definition returns the precision its prototype declares
//   (each with its explicit qualifier, or the default in force for its
//   type where it stands);
// - a function's body declares none of its parameters' names again in its
//   outermost block, which is the parameters' own scope;
// - gl_FrontFacing is not declared invariant: only what passes between
//   the stages may be.
// The errors go to log in the compilers' form; false when there is one.
class EsslRules {
 public:
  static bool Check(const std::string& preprocessed, bool fragment, std::string* log);
};

}  // namespace vitrel

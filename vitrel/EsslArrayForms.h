#pragma once

#include <string>

namespace vitrel {

// Two forms ESSL 1.00 allows that glslang's front end takes only from
// ESSL 3.00 on, and that HLSL has no word for either, rewritten in the
// client's text into forms of the same meaning that both take:
// - an array type in C's form, "float[2] x" (a parameter, or a variable
//   with each of its declarators), becomes "float x[2]";
// - a comma expression in brackets whose left operands are literals
//   alone, "(1, 2)", becomes its last operand, "(2)": ESSL 1.00 counts
//   it as a constant expression (an array's size, a constant's value),
//   where glslang, like ESSL 3.00, counts no comma expression as one.
// Every line keeps its number; directives are left as they stand, so a
// macro that holds such a form is not rewritten. The text must have
// passed NestingLimit: the rewrite copies each bracket's text once per
// bracket around it.
class EsslArrayForms {
 public:
  static std::string Rewrite(const std::string& source);
};

}  // namespace vitrel

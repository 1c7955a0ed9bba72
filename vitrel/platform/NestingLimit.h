#pragma once

#include <cstddef>
#include <string>

namespace d3d9 {

// How deep a shader's text may nest before a compiler's recursive steps
// see it. The front ends recurse once per level of the expression and
// statement trees they build: once per bracket, block and unary operator,
// once per operator of a chain ("a + b + c" is two levels deep), once per
// "else if". A text passes when, at every token, the brackets and blocks
// open around it, the operators of the expression each of them holds so
// far and the "else if"s of each open block add up to at most kMaxDepth.
// That counts more than a tree's depth (a product inside a sum is not
// below it), never less. Each preprocessor directive's line is measured
// on its own.
class NestingLimit {
 public:
  static constexpr size_t kMaxDepth = 1024;

  // True when text stays within the limit; otherwise false and message
  // names the first token past it and its line, in the compilers' form
  // ("ERROR: 0:12: '(' : ...").
  static bool Check(const std::string& text, std::string* message);
};

}  // namespace d3d9

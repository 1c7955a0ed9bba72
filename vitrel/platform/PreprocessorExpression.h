#pragma once

#include <cstdint>
#include <string>

namespace d3d9 {

// Evaluates the integer expression of an #if line after macro expansion:
// C's operators on 64-bit signed values, decimal, octal and hexadecimal
// numbers, and 0 for every identifier left. On failure error says why.
class PreprocessorExpression {
 public:
  static bool Evaluate(const std::string& text, int64_t* value, std::string* error);

 private:
  explicit PreprocessorExpression(const std::string& text) : text_(text) {}

  int64_t Conditional();
  int64_t Binary(int level);
  int64_t Unary();
  int64_t Primary();
  // The operator of the given precedence level at the cursor, or empty.
  std::string PeekOperator(int level);
  void SkipBlanks();
  // Steps over the closing character, or fails when it is not next.
  bool Expect(char closing);
  void Fail(const std::string& reason);

  const std::string& text_;
  size_t position_ = 0;
  int depth_ = 0;
  std::string error_;
};

}  // namespace d3d9

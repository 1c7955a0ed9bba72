#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace d3d9 {

// One token of a shader's text (ESSL or HLSL, both C's tokens), found
// without a recursive step, for the checks that must see a text before
// any compiler does.
struct ShaderToken {
  enum class Kind { Name, Number, Punctuator, Other };

  Kind kind;
  // A view into the text that was split.
  std::string_view text;
  size_t offset;
  // The line as the shader's #line directives number it (from 1 without
  // one), and the source string number they give (0 without one).
  int line;
  int source;
  // Whether the token stands on a preprocessor directive's line, and
  // whether it is the '#' that starts one.
  bool directive;
  bool directiveStart;

  bool Is(std::string_view spelling) const { return text == spelling; }
};

// Reads the tokens of a text one at a time, comments left out. A
// directive's line (its first non-blank character a '#', joined to the
// next by a backslash before the line feed) gives tokens marked as such;
// "#line N" and "#line N S" number the lines after it from N, as both
// languages' preprocessors do. The text must outlive the reader and its
// tokens.
class ShaderTokenReader {
 public:
  explicit ShaderTokenReader(const std::string& text) : text_(text) {}

  // The next token; false at the end of the text.
  bool Next(ShaderToken* token);

 private:
  void NewLine();
  void BlockComment();
  ShaderToken Token();

  const std::string& text_;
  size_t at_ = 0;
  int line_ = 1;
  int source_ = 0;
  bool lineStart_ = true;
  bool directive_ = false;
  // The words of the directive being read, up to a "#line"'s two numbers.
  std::vector<std::string_view> directiveWords_;
};

// Every token of text, as ShaderTokenReader reads them.
std::vector<ShaderToken> SplitShaderTokens(const std::string& text);

}  // namespace d3d9

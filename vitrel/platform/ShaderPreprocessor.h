#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace d3d9 {

// The C preprocessor in front of the shader compiler: object- and
// function-like #define, #undef, #if/#ifdef/#ifndef/#elif/#else/#endif
// with defined() and integer expressions, #error, and #line, which
// numbers the lines after it for the messages and for __LINE__ (__FILE__
// is the source number #line gives, 0 before). #version, #extension and
// #pragma are passed through as they stand, #line as "#line <number>" (the
// number of the line after it). Every other directive line, and every
// line of a skipped block, leaves an empty line, so that the output has
// the lines of the source, each where it stood. Comments
// become a blank; the "#" and "##" operators are not offered. A
// function-like macro's arguments must lie on the line of its name.
//
// Expansion is bounded: macros that each use the one before twice double
// the text at every step, and every level of nested calls reads the rest
// of the line again, so a run refuses to nest expansions (macro bodies and
// arguments) more than kMaxExpansionDepth deep, to expand more than
// kMaxExpansions macros, or to read and produce more than
// kMaxExpandedBytes of macro text.
class ShaderPreprocessor {
 public:
  static constexpr size_t kMaxExpansionDepth = 64;
  static constexpr size_t kMaxExpansions = size_t(1) << 18;
  static constexpr size_t kMaxExpandedBytes = size_t(4) << 20;

  // Defines an object-like macro as the command line would.
  void Define(const std::string& name, const std::string& body);

  // Stops at the first error, which goes to messages as
  // "(line): error: text\n"; output is only written on success.
  bool Run(const std::string& source, std::string* output, std::string* messages);

 private:
  struct Macro {
    bool functionLike = false;
    std::vector<std::string> parameters;
    std::string body;
    bool operator==(const Macro&) const = default;
  };
  struct Conditional {
    bool enclosingActive;
    bool taken;
    bool active;
    bool seenElse;
    int64_t line;
  };

  bool Directive(const std::string& line, std::string* passedThrough);
  bool DefineDirective(const std::string& rest);
  bool LineDirective(const std::string& rest, std::string* passedThrough);
  bool Condition(const std::string& expression, bool* value);
  bool Active() const;
  std::string Expand(const std::string& text);
  // The body of a function-like macro with its parameters replaced.
  static std::string Substitute(const Macro& macro, const std::vector<std::string>& arguments);
  // Counts macro text read as arguments or produced by an expansion; false
  // once the limit is passed.
  bool Spend(size_t bytes);
  bool Fail(const std::string& text);

  std::map<std::string, Macro> macros_;
  std::vector<Conditional> conditionals_;
  // The macros being expanded, innermost last: a macro is not expanded
  // again inside its own expansion.
  std::vector<std::string> expanding_;
  size_t expansionDepth_ = 0;
  size_t expansions_ = 0;
  size_t expandedBytes_ = 0;
  // The number messages give the current line: its physical line's, moved
  // by the last #line (which may name any line up to 2147483647, so the
  // lines after it count past an int).
  int64_t line_ = 0;
  int64_t lineShift_ = 0;
  int64_t nextPhysicalLine_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace d3d9

#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace d3d9 {

// The C preprocessor in front of the shader compiler: object- and
// function-like #define, #undef, #if/#ifdef/#ifndef/#elif/#else/#endif
// with defined() and integer expressions, and #error. #version,
// #extension, #pragma and #line are passed through as they stand. Every
// other directive line, and every line of a skipped block, leaves an
// empty line, so that line numbers stay those of the source. Comments
// become a blank; the "#" and "##" operators are not offered. A
// function-like macro's arguments must lie on the line of its name.
class ShaderPreprocessor {
 public:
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
    int line;
  };

  bool Directive(const std::string& line, std::string* passedThrough);
  bool DefineDirective(const std::string& rest);
  bool Condition(const std::string& expression, bool* value);
  bool Active() const;
  std::string Expand(const std::string& text, const std::set<std::string>& disabled);
  bool Fail(const std::string& text);

  std::map<std::string, Macro> macros_;
  std::vector<Conditional> conditionals_;
  int line_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace d3d9

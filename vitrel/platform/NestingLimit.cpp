#include "platform/NestingLimit.h"

#include "platform/ShaderTokens.h"

#include <string_view>
#include <vector>

namespace d3d9 {
namespace {

// One open bracket or block, the text before the first as the outermost.
struct Level {
  size_t operators = 0;
  size_t elseIfs = 0;
};

bool Opens(const ShaderToken& token) {
  return token.kind == ShaderToken::Kind::Punctuator &&
         (token.Is("(") || token.Is("[") || token.Is("{"));
}

bool Closes(const ShaderToken& token) {
  return token.kind == ShaderToken::Kind::Punctuator &&
         (token.Is(")") || token.Is("]") || token.Is("}"));
}

// The depth at a token: every open level, and what each holds.
class DepthCount {
 public:
  DepthCount() { Reset(); }

  void Reset() {
    levels_.assign(1, Level{});
    depth_ = 1;
  }

  // Takes one token, and whether the one before was "else"; the depth it
  // stands at.
  size_t Take(const ShaderToken& token, bool afterElse) {
    if (Opens(token)) {
      levels_.push_back(Level{});
      ++depth_;
    } else if (Closes(token)) {
      if (levels_.size() > 1) {
        depth_ -= 1 + levels_.back().operators + levels_.back().elseIfs;
        levels_.pop_back();
      }
      // A block ends the statement it is the body of.
      if (token.Is("}")) {
        EndStatement();
      }
    } else if (token.Is(";")) {
      EndStatement();
    } else if (token.kind == ShaderToken::Kind::Punctuator) {
      ++levels_.back().operators;
      ++depth_;
    } else if (token.Is("if") && afterElse) {
      // An "else if" chain nests each branch in the last, across
      // statements, until its block ends.
      ++levels_.back().elseIfs;
      ++depth_;
    } else if (token.Is("if") || token.Is("for") || token.Is("while") || token.Is("do") ||
               token.Is("else")) {
      // A statement without braces nests in the one before it.
      ++levels_.back().operators;
      ++depth_;
    }
    return depth_;
  }

 private:
  // The operators of the next statement start anew.
  void EndStatement() {
    depth_ -= levels_.back().operators;
    levels_.back().operators = 0;
  }

  std::vector<Level> levels_;
  size_t depth_ = 1;
};

}  // namespace

bool NestingLimit::Check(const std::string& text, std::string* message) {
  ShaderTokenReader reader(text);
  DepthCount code;
  DepthCount directive;
  bool afterElse = false;
  for (ShaderToken token; reader.Next(&token);) {
    if (token.directiveStart) {
      directive.Reset();
    }
    DepthCount& count = token.directive ? directive : code;
    if (count.Take(token, afterElse) > kMaxDepth) {
      *message = "ERROR: " + std::to_string(token.source) + ":" + std::to_string(token.line) +
                 ": '" + std::string(token.text) + "' : nested too deeply: more than " +
                 std::to_string(kMaxDepth) + " levels of brackets, blocks and chained operators\n";
      return false;
    }
    afterElse = token.Is("else");
  }
  return true;
}

}  // namespace d3d9

/*
 * Rewrites shader source in two passes, each splitting its input into tokens and building a new
 * string. The first keeps a stack of open round brackets and, as a grouping bracket closes, drops
 * the literal operands before its last comma. The second looks for a type followed by a square
 * bracket, collects the moves of the size as edits by offset, and applies them together at the
 * end. Both put back the line feeds of what they take out, so later lines keep their numbers.
 */
#include "EsslArrayForms.h"

#include "platform/ShaderTokens.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace vitrel {
namespace {

using d3d9::ShaderToken;

// Words that begin an array type when "[" follows. MoveArraySizes works on a copy, to which it
// adds the text's struct names.
const std::set<std::string_view> kBasicTypes = {
    "float", "vec2",  "vec3",  "vec4", "int",  "ivec2", "ivec3",     "ivec4",      "bool",
    "bvec2", "bvec3", "bvec4", "mat2", "mat3", "mat4",  "sampler2D", "samplerCube"};
// Words that cannot be a declarator's name.
const std::set<std::string_view> kKeywords = {
    "if",      "else",    "for",   "while",   "do",      "return",    "break",     "continue",
    "discard", "struct",  "true",  "false",   "const",   "in",        "out",       "inout",
    "lowp",    "mediump", "highp", "uniform", "varying", "attribute", "invariant", "precision"};

bool IsCode(const ShaderToken& token) { return !token.directive; }

// The line feeds of text, which stand in for it where it is moved away.
std::string LineFeedsOf(std::string_view text) {
  return std::string(size_t(std::count(text.begin(), text.end(), '\n')), '\n');
}

// A size may be inserted after several declarators, so its line feeds must not travel with it;
// LineFeedsOf leaves them at the old place.
std::string OnOneLine(std::string_view text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

// An operand that is a literal, however bracketed and operated on, has no
// effect and is a constant: no name but true and false, no assignment,
// no increment.
bool IsPure(const ShaderToken& token) {
  if (token.kind == ShaderToken::Kind::Name) {
    return token.Is("true") || token.Is("false");
  }
  if (token.kind != ShaderToken::Kind::Punctuator) {
    return token.kind == ShaderToken::Kind::Number;
  }
  // Assignments are told by their last character, "=" as well as "+="; the four comparisons that
  // end the same way are let through by name.
  return !(token.Is("++") || token.Is("--") ||
           (token.text.back() == '=' && !token.Is("==") && !token.Is("!=") && !token.Is("<=") &&
            !token.Is(">=")));
}

// One open round bracket and the text inside it so far.
struct Bracket {
  // A bracket of grouping, not of a call or constructor.
  bool grouping;
  std::string text;
  // Where the operand after the last comma starts in text.
  size_t lastOperand = 0;
  // Covers the operands before the last comma. operandPure covers the one being read and is merged
  // into this at each comma.
  bool leftOperandsPure = true;
  bool operandPure = true;
  bool hasComma = false;
};

std::string FoldLiteralCommas(const std::string& source) {
  const std::vector<ShaderToken> tokens = d3d9::SplitShaderTokens(source);
  // The bottom entry stands for the text outside all brackets. It is not grouping and is not
  // popped, so open.back() is valid throughout.
  std::vector<Bracket> open(1, Bracket{false, {}});
  size_t copied = 0;
  const ShaderToken* previous = nullptr;
  for (const ShaderToken& token : tokens) {
    Bracket& inner = open.back();
    inner.text.append(source, copied, token.offset - copied);
    copied = token.offset + token.text.size();
    const bool code = IsCode(token);
    if (code && token.Is("(")) {
      // After a name, ")" or "]" the bracket holds arguments, whose commas must stay: "vec2(1, 2)"
      // is left alone.
      const bool call = previous != nullptr && (previous->kind == ShaderToken::Kind::Name ||
                                                previous->Is(")") || previous->Is("]"));
      // push_back may move the stack's elements, so inner must not be used after it in this turn
      // of the loop.
      open.push_back(Bracket{!call, "("});
    } else if (code && token.Is(")") && open.size() > 1) {
      Bracket closed = std::move(open.back());
      open.pop_back();
      const bool pure = closed.leftOperandsPure && closed.operandPure;
      // For "(1, 2)" the text here is "(1, 2" and lastOperand is 3, just past the comma. "1," is
      // dropped and " 2" kept, which gives "( 2)".
      if (closed.grouping && closed.hasComma && closed.leftOperandsPure) {
        const std::string_view dropped =
            std::string_view(closed.text).substr(1, closed.lastOperand - 1);
        closed.text = "(" + LineFeedsOf(dropped) + closed.text.substr(closed.lastOperand);
      }
      open.back().text += closed.text + ")";
      // A closed bracket counts as part of the operand around it, so a nested "((1, 2), 3)" folds
      // as well, to "( 3)".
      open.back().operandPure = open.back().operandPure && pure;
    } else if (code && token.Is(",") && inner.grouping) {
      inner.text += ",";
      inner.leftOperandsPure = inner.leftOperandsPure && inner.operandPure;
      inner.operandPure = true;
      inner.hasComma = true;
      inner.lastOperand = inner.text.size();
    } else {
      inner.text += token.text;
      // A directive (a macro's definition, say) must not be dropped.
      inner.operandPure = inner.operandPure && code && IsPure(token);
    }
    if (code) {
      previous = &token;
    }
  }
  open.back().text.append(source, copied, std::string::npos);
  // Brackets left open keep their text as it stands.
  while (open.size() > 1) {
    const std::string text = std::move(open.back().text);
    open.pop_back();
    open.back().text += text;
  }
  return std::move(open.back().text);
}

// A text with pieces put in place of others, in order.
class Edits {
 public:
  void Replace(size_t at, size_t length, std::string text) {
    edits_.push_back({at, length, std::move(text)});
  }
  void Insert(size_t at, std::string text) { Replace(at, 0, std::move(text)); }

  std::string ApplyTo(const std::string& source) {
    // The sort is stable, so edits at one offset keep the order they were added in. Edits must not
    // overlap: copied would pass the next edit's start and the unsigned difference below would
    // wrap.
    std::stable_sort(edits_.begin(), edits_.end(),
                     [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string result;
    size_t copied = 0;
    for (const Edit& edit : edits_) {
      result.append(source, copied, edit.at - copied);
      result += edit.text;
      copied = edit.at + edit.length;
    }
    result.append(source, copied, std::string::npos);
    return result;
  }

 private:
  struct Edit {
    size_t at;
    size_t length;
    std::string text;
  };
  std::vector<Edit> edits_;
};

std::string MoveArraySizes(const std::string& source) {
  std::vector<ShaderToken> tokens = d3d9::SplitShaderTokens(source);
  // With directives gone, neighbours in the list are neighbours in the code, even where a
  // directive stands between them.
  std::erase_if(tokens, [](const ShaderToken& token) { return !IsCode(token); });
  std::set<std::string_view> types = kBasicTypes;
  // Struct names are gathered from the whole text first, without regard to scope.
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i].Is("struct") && tokens[i + 1].kind == ShaderToken::Kind::Name) {
      types.insert(tokens[i + 1].text);
    }
  }
  // Checks the index itself, so callers may ask about a position past the last token, as happens
  // when a "[" has no match.
  const auto isName = [&](size_t i) {
    return i < tokens.size() && tokens[i].kind == ShaderToken::Kind::Name &&
           types.count(tokens[i].text) == 0 && kKeywords.count(tokens[i].text) == 0;
  };
  Edits edits;
  int roundDepth = 0;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    roundDepth += tokens[i].Is("(") ? 1 : tokens[i].Is(")") ? -1 : 0;
    if (types.count(tokens[i].text) == 0 || !tokens[i + 1].Is("[")) {
      continue;
    }
    size_t close = i + 1;
    // Counts nested square brackets, so the size in "float[n[0]] x" ends at the outer "]".
    for (int depth = 0; close < tokens.size(); ++close) {
      depth += tokens[close].Is("[") ? 1 : tokens[close].Is("]") ? -1 : 0;
      if (depth == 0) {
        break;
      }
    }
    // Without a name after the size this is no declaration: the constructor in "float[2](a, b)"
    // stays.
    if (!isName(close + 1)) {
      continue;
    }
    const size_t sizeBegin = tokens[i + 1].offset;
    const size_t sizeEnd = tokens[close].offset + 1;
    const std::string_view size = std::string_view(source).substr(sizeBegin, sizeEnd - sizeBegin);
    edits.Replace(sizeBegin, sizeEnd - sizeBegin, LineFeedsOf(size));
    const auto sizeAfter = [&](size_t name) {
      edits.Insert(tokens[name].offset + tokens[name].text.size(), OnOneLine(size));
    };
    sizeAfter(close + 1);
    i = close + 1;
    // A variable's further declarators are arrays of the size too; a
    // parameter has one.
    for (int depth = 0; roundDepth == 0 && i + 1 < tokens.size() && !tokens[i + 1].Is(";"); ++i) {
      const ShaderToken& next = tokens[i + 1];
      depth += next.Is("(") || next.Is("[") ? 1 : next.Is(")") || next.Is("]") ? -1 : 0;
      if (depth == 0 && next.Is(",") && isName(i + 2)) {
        sizeAfter(i + 2);
      }
    }
  }
  return edits.ApplyTo(source);
}

}  // namespace

std::string EsslArrayForms::Rewrite(const std::string& source) {
  // Folding first means a size is already reduced when it is copied: "float[(1, 2)] x" becomes
  // "float[( 2)] x", then "float x[( 2)]".
  return MoveArraySizes(FoldLiteralCommas(source));
}

}  // namespace vitrel

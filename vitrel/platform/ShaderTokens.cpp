/*
 * Cuts a shader's text into tokens in one forward pass. Next skips blanks and comments and hands
 * over to Token at the first other character. On the way they share the position, the line number
 * and the state of the current directive, so a "#line" is collected word by word as its tokens are
 * read and takes effect when NewLine closes the directive.
 */
#include "platform/ShaderTokens.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace d3d9 {
namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNamePart(char c) { return IsNameStart(c) || IsDigit(c); }

// A directive's number, held within an int.
int NumberOf(std::string_view digits) {
  // The copy gives strtoll the terminating null that a view lacks. A number too long for long long
  // comes back as its limit, which the clamp then brings down to int.
  const long long value = std::strtoll(std::string(digits).c_str(), nullptr, 0);
  return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// C's punctuators of more than one character, the longest first.
const std::string_view kLongPunctuators[] = {
    "<<=", ">>=", "++", "--", "<=", ">=", "==", "!=", "&&", "||", "^^", "+=",
    "-=",  "*=",  "/=", "%=", "&=", "|=", "^=", "<<", ">>", "->", "::", "##",
};

}  // namespace

bool ShaderTokenReader::Next(ShaderToken* token) {
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (c == '\n') {
      NewLine();
      ++at_;
    } else if (c == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
      // A joined line goes on the line it continues.
      ++line_;
      at_ += 2;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++at_;
    } else if (text_.compare(at_, 2, "//") == 0) {
      // The line feed is left for the next round, so that NewLine sees it.
      while (at_ < text_.size() && text_[at_] != '\n') {
        ++at_;
      }
    } else if (text_.compare(at_, 2, "/*") == 0) {
      BlockComment();
    } else {
      *token = Token();
      return true;
    }
  }
  return false;
}

void ShaderTokenReader::NewLine() {
  // "#line 2147483647" numbers the line after it with the largest int.
  if (line_ < INT_MAX) {
    ++line_;
  }
  if (directive_ && directiveWords_.size() >= 3 && directiveWords_[1] == "line") {
    // "#line N" numbers the line after it N.
    line_ = NumberOf(directiveWords_[2]);
    if (directiveWords_.size() >= 4) {
      source_ = NumberOf(directiveWords_[3]);
    }
  }
  directive_ = false;
  directiveWords_.clear();
  lineStart_ = true;
}

// lineStart_ is not touched, so a '#' after a comment at the start of a line still opens a
// directive. An unclosed comment ends at the end of the text.
void ShaderTokenReader::BlockComment() {
  at_ += 2;
  while (at_ < text_.size() && text_.compare(at_, 2, "*/") != 0) {
    if (text_[at_] == '\n') {
      // The comment's line feed ends no directive, as it is a blank.
      ++line_;
    }
    ++at_;
  }
  at_ = std::min(at_ + 2, text_.size());
}

ShaderToken ShaderTokenReader::Token() {
  const size_t begin = at_;
  ShaderToken::Kind kind = ShaderToken::Kind::Other;
  const char c = text_[at_];
  if (IsNameStart(c)) {
    kind = ShaderToken::Kind::Name;
    while (at_ < text_.size() && IsNamePart(text_[at_])) {
      ++at_;
    }
  } else if (IsDigit(c) || (c == '.' && at_ + 1 < text_.size() && IsDigit(text_[at_ + 1]))) {
    kind = ShaderToken::Kind::Number;
    // A sign belongs to the number only after an e: "1e+5" is one token, "1+5" three. The first
    // character always passes one of the earlier tests, so at_ - 1 stays within the token.
    while (at_ < text_.size() && (IsNamePart(text_[at_]) || text_[at_] == '.' ||
                                  ((text_[at_] == '+' || text_[at_] == '-') &&
                                   (text_[at_ - 1] == 'e' || text_[at_ - 1] == 'E')))) {
      ++at_;
    }
  } else {
    kind = ShaderToken::Kind::Punctuator;
    at_ += 1;
    // Every longer punctuator goes on with one of these characters.
    const bool mayGoOn =
        at_ < text_.size() && std::string_view("=+-<>&|^#:").find(text_[at_]) != std::string::npos;
    for (const std::string_view punctuator : kLongPunctuators) {
      if (!mayGoOn) {
        break;
      }
      if (text_.compare(begin, punctuator.size(), punctuator) == 0) {
        at_ = begin + punctuator.size();
        break;
      }
    }
    // A byte above 127 is negative where char is signed and above '~' where it is not, so the two
    // range tests catch it either way.
    if (c < ' ' || c > '~' || c == '"' || c == '\'' || c == '@' || c == '$' || c == '`' ||
        c == '\\') {
      kind = ShaderToken::Kind::Other;
    }
  }
  const bool directiveStart = lineStart_ && c == '#';
  directive_ = directive_ || directiveStart;
  lineStart_ = false;
  const std::string_view spelling(text_.data() + begin, at_ - begin);
  // Comes after directive_ is set, so that the '#' itself is the first word.
  if (directive_ && directiveWords_.size() < 4) {
    directiveWords_.push_back(spelling);
  }
  return ShaderToken{kind, spelling, begin, line_, source_, directive_, directiveStart};
}

std::vector<ShaderToken> SplitShaderTokens(const std::string& text) {
  std::vector<ShaderToken> tokens;
  ShaderTokenReader reader(text);
  for (ShaderToken token; reader.Next(&token);) {
    tokens.push_back(token);
  }
  return tokens;
}

}  // namespace d3d9

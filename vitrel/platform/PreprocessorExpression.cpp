/*
 * Parses and computes an expression in a single pass by recursive descent, with no tree in
 * between. Conditional handles "?:" and calls Binary, which climbs through the precedence levels
 * down to Unary and Primary; a parenthesis in Primary leads back to Conditional. The methods share
 * one cursor, one depth count and one error text. After a failure the numbers they return mean
 * nothing, and Evaluate discards them.
 */
#include "platform/PreprocessorExpression.h"

#include <array>
#include <cctype>
#include <cstring>
#include <vector>

namespace d3d9 {
namespace {

// Binary operators from the loosest to the tightest binding.
const std::array<std::vector<std::string>, 9> kLevels = {{
    {"||"},
    {"&&"},
    {"|"},
    {"^"},
    {"&"},
    {"==", "!="},
    {"<=", ">=", "<", ">"},
    {"<<", ">>"},
    {"+", "-"},
}};
const std::vector<std::string> kMultiplicative = {"*", "/", "%"};
// The multiplicative operators sit one level past the table, at index 9, and bind tightest of the
// binary operators.
constexpr int kMultiplicativeLevel = int(kLevels.size());
// Nesting beyond this is refused rather than risking the stack.
constexpr int kMaxDepth = 200;

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Works on unsigned copies where signed arithmetic could overflow; comparisons, division and right
// shift use the signed values. Shift counts are taken modulo 64, so 1 << 65 gives 2.
int64_t Apply(const std::string& op, int64_t left, int64_t right, bool* divideByZero) {
  const uint64_t l = uint64_t(left);
  const uint64_t r = uint64_t(right);
  if (op == "||") return (left != 0 || right != 0) ? 1 : 0;
  if (op == "&&") return (left != 0 && right != 0) ? 1 : 0;
  if (op == "|") return int64_t(l | r);
  if (op == "^") return int64_t(l ^ r);
  if (op == "&") return int64_t(l & r);
  if (op == "==") return left == right ? 1 : 0;
  if (op == "!=") return left != right ? 1 : 0;
  if (op == "<=") return left <= right ? 1 : 0;
  if (op == ">=") return left >= right ? 1 : 0;
  if (op == "<") return left < right ? 1 : 0;
  if (op == ">") return left > right ? 1 : 0;
  // Shifts and arithmetic wrap as unsigned values do, never overflowing.
  if (op == "<<") return int64_t(l << (r & 63));
  if (op == ">>") return left >> (r & 63);
  if (op == "+") return int64_t(l + r);
  if (op == "-") return int64_t(l - r);
  if (op == "*") return int64_t(l * r);
  // INT64_MIN / -1 does not fit in 64 bits and is undefined in C++, as division by zero is, so
  // both are reported through the same flag.
  if (right == 0 || (left == INT64_MIN && right == -1)) {
    *divideByZero = true;
    return 0;
  }
  return op == "/" ? left / right : left % right;
}

}  // namespace

bool PreprocessorExpression::Evaluate(const std::string& text, int64_t* value,
                                      std::string* error) {
  PreprocessorExpression expression(text);
  const int64_t result = expression.Conditional();
  expression.SkipBlanks();
  // Text left over after a complete expression is an error: "1 2" stops after the 1 with the
  // cursor before the 2. A failed parse has already moved the cursor to the end, so its own reason
  // stands.
  if (expression.error_.empty() && expression.position_ != text.size()) {
    expression.Fail("unexpected text in #if expression");
  }
  if (!expression.error_.empty()) {
    *error = expression.error_;
    return false;
  }
  *value = result;
  return true;
}

// Keeps the first reason, since later ones only follow from it. Moving the cursor to the end makes
// the callers still on the stack run out of text, so their loops stop without checking for an
// error themselves.
void PreprocessorExpression::Fail(const std::string& reason) {
  if (error_.empty()) {
    error_ = reason;
  }
  position_ = text_.size();
}

bool PreprocessorExpression::Expect(char closing) {
  SkipBlanks();
  if (position_ >= text_.size() || text_[position_] != closing) {
    Fail(std::string("missing '") + closing + "' in #if expression");
    return false;
  }
  ++position_;
  return true;
}

void PreprocessorExpression::SkipBlanks() {
  while (position_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[position_]))) {
    ++position_;
  }
}

int64_t PreprocessorExpression::Conditional() {
  // Parentheses, "?:" arms and unary operators count towards the same limit. The early returns
  // skip the decrement, which is harmless because they follow a Fail that ends the parse.
  if (++depth_ > kMaxDepth) {
    Fail("#if expression nested too deeply");
    return 0;
  }
  const int64_t condition = Binary(0);
  SkipBlanks();
  int64_t result = condition;
  if (position_ < text_.size() && text_[position_] == '?') {
    ++position_;
    // Both arms are parsed whichever is chosen, because the cursor has to pass them. Parsing the
    // last arm with Conditional makes the operator group to the right: "0 ? 1 : 0 ? 2 : 3" gives
    // 3.
    const int64_t whenTrue = Conditional();
    if (!Expect(':')) {
      return 0;
    }
    const int64_t whenFalse = Conditional();
    result = condition != 0 ? whenTrue : whenFalse;
  }
  --depth_;
  return result;
}

std::string PreprocessorExpression::PeekOperator(int level) {
  SkipBlanks();
  const auto& operators = level == kMultiplicativeLevel ? kMultiplicative : kLevels[size_t(level)];
  for (const std::string& op : operators) {
    if (text_.compare(position_, op.size(), op) != 0) {
      continue;
    }
    // "|" must not take the first half of "||", nor "<" that of "<<".
    const char next = position_ + op.size() < text_.size() ? text_[position_ + op.size()] : '\0';
    // A doubled "+" or "-" is let through because the second sign can be a unary one: "1--1" is 1
    // - (-1), which gives 2. For the other one-character operators a doubled character or a
    // following "=" means a different token.
    if (op.size() == 1 && (next == op[0] || next == '=') && op != "-" && op != "+") {
      continue;
    }
    if ((op == "<" || op == ">") && next == op[0]) {
      continue;
    }
    return op;
  }
  return {};
}

// Reads one operand from the next tighter level, then folds in each operator of its own level as
// it comes, which groups to the left: "10-4-3" becomes 6 and then 3. In "1+2*3" the right operand
// of "+" is read one level up, so 2*3 is finished first.
int64_t PreprocessorExpression::Binary(int level) {
  if (level > kMultiplicativeLevel) {
    return Unary();
  }
  int64_t left = Binary(level + 1);
  for (std::string op = PeekOperator(level); !op.empty(); op = PeekOperator(level)) {
    position_ += op.size();
    const int64_t right = Binary(level + 1);
    bool divideByZero = false;
    left = Apply(op, left, right, &divideByZero);
    if (divideByZero) {
      Fail("division by zero in #if expression");
      return 0;
    }
  }
  return left;
}

int64_t PreprocessorExpression::Unary() {
  SkipBlanks();
  if (position_ < text_.size()) {
    const char c = text_[position_];
    if (c == '!' || c == '~' || c == '-' || c == '+') {
      ++position_;
      if (++depth_ > kMaxDepth) {
        Fail("#if expression nested too deeply");
        return 0;
      }
      // Calls itself so that signs can be stacked, as in "!-1". The operand is a Primary at the
      // innermost step, so "-2*3" negates the 2 before multiplying.
      const int64_t operand = Unary();
      --depth_;
      switch (c) {
        case '!':
          return operand == 0 ? 1 : 0;
        case '~':
          return ~operand;
        case '-':
          // Subtracting as unsigned keeps the negation of INT64_MIN defined; it wraps to itself.
          return int64_t(0 - uint64_t(operand));
        default:
          return operand;
      }
    }
  }
  return Primary();
}

int64_t PreprocessorExpression::Primary() {
  SkipBlanks();
  if (position_ >= text_.size()) {
    Fail("missing operand in #if expression");
    return 0;
  }
  const char c = text_[position_];
  if (c == '(') {
    ++position_;
    const int64_t value = Conditional();
    return Expect(')') ? value : 0;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) {
    // Takes the whole run of letters and digits, so "12ab" is refused as one bad number instead of
    // being read as 12 with text after it.
    size_t end = position_;
    while (end < text_.size() && IsIdentifierChar(text_[end])) {
      ++end;
    }
    std::string digits = text_.substr(position_, end - position_);
    // Suffixes do not change the type here; "16uL" is read as 16.
    while (!digits.empty() && std::strchr("uUlL", digits.back()) != nullptr) {
      digits.pop_back();
    }
    position_ = end;
    int base = 10;
    size_t start = 0;
    // Needs a character after the prefix. A bare "0x" falls to the octal case, where the "x" is
    // refused.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      base = 16;
      start = 2;
    } else if (digits.size() > 1 && digits[0] == '0') {
      base = 8;
      start = 1;
    }
    uint64_t value = 0;
    for (size_t i = start; i < digits.size(); ++i) {
      const int digit = std::isdigit(static_cast<unsigned char>(digits[i]))
                            ? digits[i] - '0'
                            : std::tolower(static_cast<unsigned char>(digits[i])) - 'a' + 10;
      if (digit < 0 || digit >= base) {
        Fail("invalid number in #if expression");
        return 0;
      }
      // Accumulates in unsigned form, so large values wrap: "0x1F" is 1*16 + 15 = 31, "017" is 1*8
      // + 7 = 15, and sixteen hexadecimal Fs become -1.
      value = value * uint64_t(base) + uint64_t(digit);
    }
    return int64_t(value);
  }
  if (IsIdentifierChar(c)) {
    while (position_ < text_.size() && IsIdentifierChar(text_[position_])) {
      ++position_;
    }
    // Only the name itself is skipped. In "foo(1)" the parenthesis stays behind and Evaluate
    // reports it as unexpected text.
    return 0;
  }
  Fail(std::string("unexpected '") + c + "' in #if expression");
  return 0;
}

}  // namespace d3d9

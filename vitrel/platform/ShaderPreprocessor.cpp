/*
 * Turns shader source into text with its macros expanded and its conditional blocks resolved. Run
 * cuts the source into logical lines and takes them in order: a line starting with '#' goes to
 * Directive, which changes the macro table, the stack of conditionals or the line numbering, and
 * other lines go through Expand while the innermost conditional is active. Conditions and #line
 * numbers use the same Expand, so they share its limits. An error is held in failed_ and error_;
 * Expand returns some text even then, so its result counts only while failed_ is false.
 */
#include "platform/ShaderPreprocessor.h"

#include "platform/PreprocessorExpression.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>

namespace d3d9 {
namespace {

// A line feed is left out, since no logical line contains one; '\r' is in, so that the end of a
// CRLF line is trimmed like a space.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
// The cast matters: std::isalpha is undefined for negative values other than EOF, and a char above
// 127 can be negative.
bool IsIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentifierPart(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

size_t SkipBlanks(const std::string& text, size_t position) {
  while (position < text.size() && IsBlank(text[position])) {
    ++position;
  }
  return position;
}

// Returns position itself when no name character stands there, which callers read as a missing
// name. Digits count too, so callers that need a proper name also test its first character with
// IsIdentifierStart.
size_t IdentifierEnd(const std::string& text, size_t position) {
  while (position < text.size() && IsIdentifierPart(text[position])) {
    ++position;
  }
  return position;
}

// The logical lines of the source: comments become one blank (their line
// feeds stay), and a backslash before a line feed joins two lines. The
// second of each pair is the first physical line's number, the third how
// many physical lines the logical one took.
struct LogicalLine {
  std::string text;
  int number;
  int spans;
};

// For "a", backslash, line feed, "b", line feed, "c" the result is {"ab", 1, 2} and {"c", 3, 1}.
// The last line is pushed after the loop, so an empty source gives one empty line, and so does the
// end of a source after its final line feed.
std::vector<LogicalLine> SplitLogicalLines(const std::string& source, bool* openComment) {
  std::vector<LogicalLine> lines;
  LogicalLine current{{}, 1, 1};
  int physical = 1;
  bool inBlockComment = false;
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (inBlockComment) {
      if (c == '*' && i + 1 < source.size() && source[i + 1] == '/') {
        inBlockComment = false;
        ++i;
      } else if (c == '\n') {
        lines.push_back(current);
        ++physical;
        current = LogicalLine{{}, physical, 1};
      }
      continue;
    }
    if (c == '\\' && i + 1 < source.size() &&
        (source[i + 1] == '\n' || (source[i + 1] == '\r' && i + 2 < source.size() &&
                                   source[i + 2] == '\n'))) {
      // Moves to the line feed, past a '\r' before it if there is one; the loop's own ++i then
      // steps over the line feed, so it ends no logical line.
      i += source[i + 1] == '\r' ? 2 : 1;
      ++physical;
      ++current.spans;
      continue;
    }
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      // Stops in front of the line feed, which the next round must see to end the logical line.
      while (i + 1 < source.size() && source[i + 1] != '\n') {
        ++i;
      }
      continue;
    }
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      inBlockComment = true;
      // The blank keeps the words on both sides apart: without it a comment between "int" and "x"
      // would leave "intx".
      current.text += ' ';
      // Steps over the '*', so that a slash right after it is not taken for the end of the
      // comment.
      ++i;
      continue;
    }
    if (c == '\n') {
      lines.push_back(current);
      ++physical;
      current = LogicalLine{{}, physical, 1};
      continue;
    }
    current.text += c;
  }
  lines.push_back(current);
  *openComment = inBlockComment;
  return lines;
}

// Splits "a, (b, c), d" at the commas outside parentheses.
std::vector<std::string> SplitArguments(const std::string& text) {
  // Starting with one element means that an empty text gives one empty argument, not none; Expand
  // allows for this with macros that have no parameters.
  std::vector<std::string> arguments(1);
  int depth = 0;
  for (const char c : text) {
    if (c == ',' && depth == 0) {
      arguments.emplace_back();
      continue;
    }
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    arguments.back() += c;
  }
  for (std::string& argument : arguments) {
    argument = Trim(argument);
  }
  return arguments;
}

}  // namespace

// Replaces a macro of the same name without the redefinition check of DefineDirective. Run does
// not empty macros_, so names given here before it are known to the source.
void ShaderPreprocessor::Define(const std::string& name, const std::string& body) {
  macros_[name] = Macro{false, {}, body};
}

// Later calls, such as those made while nested work unwinds, leave the first message and its line
// in place. The constant false lets a caller record the error and return in one statement.
bool ShaderPreprocessor::Fail(const std::string& text) {
  if (!failed_) {
    failed_ = true;
    error_ = "(" + std::to_string(line_) + "): error: " + text + "\n";
  }
  return false;
}

// The innermost entry is enough, as its active flag already takes in that of the block around it.
bool ShaderPreprocessor::Active() const {
  return conditionals_.empty() || conditionals_.back().active;
}

bool ShaderPreprocessor::Run(const std::string& source, std::string* output,
                             std::string* messages) {
  conditionals_.clear();
  expanding_.clear();
  // expansionDepth_ needs no reset, because DepthGuard takes back each level on every way out of
  // Expand.
  expansions_ = 0;
  expandedBytes_ = 0;
  failed_ = false;
  error_.clear();
  lineShift_ = 0;
  // Set anew, since a #line with a source number may have changed it in an earlier run.
  macros_["__FILE__"] = Macro{false, {}, "0"};
  bool openComment = false;
  const std::vector<LogicalLine> lines = SplitLogicalLines(source, &openComment);
  // Gets one line feed for each physical line: a logical line joined from three adds three after
  // its text, so the lines below it keep their numbers.
  std::string result;
  for (size_t index = 0; index < lines.size(); ++index) {
    const LogicalLine& line = lines[index];
    line_ = line.number + lineShift_;
    nextPhysicalLine_ = line.number + line.spans;
    // Renewed for each logical line, so __LINE__ on a joined line is the number of its first
    // physical line.
    macros_["__LINE__"] = Macro{false, {}, std::to_string(line_)};
    const size_t start = SkipBlanks(line.text, 0);
    if (start < line.text.size() && line.text[start] == '#') {
      std::string passedThrough;
      // Directives are read in skipped blocks too, because the #else or #endif that ends the
      // skipping has to be seen.
      if (!Directive(line.text.substr(start + 1), &passedThrough)) {
        break;
      }
      result += passedThrough.empty() ? std::string() : "#" + passedThrough;
    } else if (Active()) {
      const std::string expanded = Expand(line.text);
      if (failed_) {
        break;
      }
      result += expanded;
    }
    // The text after the last line feed is a line without one.
    result.append(size_t(line.spans) - (index + 1 == lines.size() ? 1 : 0), '\n');
  }
  if (!failed_ && openComment) {
    Fail("unterminated comment");
  }
  if (!failed_ && !conditionals_.empty()) {
    // The message names the line of the innermost open conditional, not the end of the source.
    line_ = conditionals_.back().line;
    Fail("unterminated #if");
  }
  if (failed_) {
    messages->append(error_);
    return false;
  }
  *output = std::move(result);
  return true;
}

// Takes the line without its '#'. Conditionals come first, active block or not, so that their
// nesting stays balanced; the Active test after them then drops all other directives of a skipped
// block, unknown names included.
bool ShaderPreprocessor::Directive(const std::string& line, std::string* passedThrough) {
  const size_t nameStart = SkipBlanks(line, 0);
  const size_t nameEnd = IdentifierEnd(line, nameStart);
  const std::string name = line.substr(nameStart, nameEnd - nameStart);
  const std::string rest = Trim(line.substr(nameEnd));

  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool value = false;
    // In a skipped block the expression is not looked at and cannot fail, but an entry is still
    // pushed for the matching #endif to pop.
    if (Active()) {
      if (name == "if") {
        if (!Condition(rest, &value)) {
          return false;
        }
      } else {
        const size_t end = IdentifierEnd(rest, 0);
        if (end == 0 || !IsIdentifierStart(rest[0])) {
          return Fail("#" + name + " without a macro name");
        }
        // Compares two truth values: with A defined, "#ifndef A" gives true == false, so its block
        // is skipped.
        value = (macros_.count(rest.substr(0, end)) != 0) == (name == "ifdef");
      }
    }
    // Active() still speaks of the enclosing block here, as the new entry is not on the stack yet.
    // taken starts as value, so a true #if rules out the branches after it.
    conditionals_.push_back(Conditional{Active(), value, Active() && value, false, line_});
    return true;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditionals_.empty()) {
      return Fail("#" + name + " without #if");
    }
    Conditional& conditional = conditionals_.back();
    if (name == "endif") {
      conditionals_.pop_back();
      return true;
    }
    if (conditional.seenElse) {
      return Fail("#" + name + " after #else");
    }
    // A branch runs only if none before it did. In "#if 0", "#elif 1", "#else", taken is false at
    // the #elif, whose condition makes it active and taken; at the #else value is therefore false.
    bool value = !conditional.taken;
    if (name == "else") {
      conditional.seenElse = true;
    } else if (conditional.enclosingActive && !conditional.taken) {
      // Evaluated only where the result can matter: after a taken branch, or inside a skipped
      // block, a malformed #elif expression is no error.
      if (!Condition(rest, &value)) {
        return false;
      }
    }
    conditional.active = conditional.enclosingActive && value;
    conditional.taken = conditional.taken || conditional.active;
    return true;
  }
  if (!Active()) {
    return true;
  }
  if (name.empty() && rest.empty()) {
    return true;
  }
  if (name == "define") {
    return DefineDirective(rest);
  }
  if (name == "undef") {
    // An unknown name is no error, as erase then removes nothing.
    macros_.erase(rest.substr(0, IdentifierEnd(rest, 0)));
    return true;
  }
  if (name == "error") {
    return Fail("#error " + rest);
  }
  if (name == "line") {
    return LineDirective(rest, passedThrough);
  }
  if (name == "version" || name == "extension" || name == "pragma") {
    *passedThrough = name + (rest.empty() ? "" : " " + rest);
    return true;
  }
  return Fail("unknown directive #" + name);
}

bool ShaderPreprocessor::LineDirective(const std::string& rest, std::string* passedThrough) {
  // "#line number [source]", the numbers decimal after macro expansion.
  std::vector<std::string> numbers;
  const std::string expanded = Trim(Expand(rest));
  for (size_t at = 0; at < expanded.size();) {
    const size_t end = std::min(expanded.find_first_of(" \t", at), expanded.size());
    numbers.push_back(expanded.substr(at, end - at));
    at = SkipBlanks(expanded, end);
  }
  // Each a decimal number of an int, as the C preprocessor's.
  const bool decimal = std::all_of(numbers.begin(), numbers.end(), [](const std::string& number) {
    // The length is tested before std::stoll, which throws on a number too large for its type; ten
    // digits fit.
    return !number.empty() && number.size() <= 10 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::stoll(number) <= INT32_MAX;
  });
  // If Expand has failed already, its message stands and this one is dropped.
  if (failed_ || numbers.empty() || numbers.size() > 2 || !decimal) {
    return Fail("#line needs a line number and at most a source number");
  }
  const int64_t next = std::stoll(numbers[0]);
  lineShift_ = next - nextPhysicalLine_;
  std::string source;
  if (numbers.size() == 2) {
    source = std::to_string(std::stoll(numbers[1]));
    macros_["__FILE__"] = Macro{false, {}, source};
  }
  *passedThrough = "line " + std::to_string(next) + (source.empty() ? "" : " " + source);
  return true;
}

// Builds the macro in a local and stores it last, so a #define that fails leaves the table as it
// was.
bool ShaderPreprocessor::DefineDirective(const std::string& rest) {
  if (rest.empty() || !IsIdentifierStart(rest[0])) {
    return Fail("#define without a macro name");
  }
  const size_t nameEnd = IdentifierEnd(rest, 0);
  const std::string name = rest.substr(0, nameEnd);
  Macro macro;
  size_t bodyStart = nameEnd;
  // Only a '(' directly after the name opens parameters: "F(x) x" is function-like, while "F (x)
  // x" is an object-like macro with the body "(x) x".
  if (nameEnd < rest.size() && rest[nameEnd] == '(') {
    macro.functionLike = true;
    const size_t close = rest.find(')', nameEnd);
    if (close == std::string::npos) {
      return Fail("missing ')' in the parameters of macro '" + name + "'");
    }
    const std::string list = Trim(rest.substr(nameEnd + 1, close - nameEnd - 1));
    // For "F()" the split would give one empty name, which the check below refuses, so an empty
    // list is left out.
    if (!list.empty()) {
      for (const std::string& parameter : SplitArguments(list)) {
        if (parameter.empty() || !IsIdentifierStart(parameter[0]) ||
            IdentifierEnd(parameter, 0) != parameter.size()) {
          return Fail("invalid parameter list of macro '" + name + "'");
        }
        macro.parameters.push_back(parameter);
      }
    }
    bodyStart = close + 1;
  } else if (nameEnd < rest.size() && !IsBlank(rest[nameEnd])) {
    return Fail("missing blank after the name of macro '" + name + "'");
  }
  // Runs of blanks count as one, so that redefinitions compare fairly.
  for (const char c : Trim(rest.substr(bodyStart))) {
    // The trimmed text starts with a non-blank character, so body is not empty when back() is
    // called.
    if (!IsBlank(c)) {
      macro.body += c;
    } else if (macro.body.back() != ' ') {
      macro.body += ' ';
    }
  }
  const auto found = macros_.find(name);
  // An identical redefinition is harmless; a different one is a mistake.
  if (found != macros_.end() && !(found->second == macro)) {
    return Fail("macro '" + name + "' redefined");
  }
  macros_[name] = macro;
  return true;
}

// Turns each "defined" into 1 or 0, expands the rest and has the text evaluated. With A defined
// and B as 2, "defined(A) && B > 1" becomes " 1  && B > 1", then " 1  && 2 > 1". value is written
// only on success.
bool ShaderPreprocessor::Condition(const std::string& expression, bool* value) {
  // "defined" is decided before expansion, on the names as written.
  std::string resolved;
  for (size_t i = 0; i < expression.size();) {
    if (!IsIdentifierStart(expression[i])) {
      resolved += expression[i++];
      continue;
    }
    const size_t end = IdentifierEnd(expression, i);
    const std::string word = expression.substr(i, end - i);
    i = end;
    if (word != "defined") {
      resolved += word;
      continue;
    }
    size_t cursor = SkipBlanks(expression, i);
    const bool parenthesised = cursor < expression.size() && expression[cursor] == '(';
    if (parenthesised) {
      cursor = SkipBlanks(expression, cursor + 1);
    }
    const size_t nameEnd = IdentifierEnd(expression, cursor);
    if (nameEnd == cursor || !IsIdentifierStart(expression[cursor])) {
      return Fail("'defined' without a macro name");
    }
    // __LINE__ and __FILE__ are entries of macros_ during a run, so they count as defined.
    const bool known = macros_.count(expression.substr(cursor, nameEnd - cursor)) != 0;
    cursor = nameEnd;
    if (parenthesised) {
      cursor = SkipBlanks(expression, cursor);
      if (cursor >= expression.size() || expression[cursor] != ')') {
        return Fail("missing ')' after 'defined'");
      }
      ++cursor;
    }
    // The blanks keep the digit from merging with a name or number next to it.
    resolved += known ? " 1 " : " 0 ";
    i = cursor;
  }
  const std::string expanded = Expand(resolved);
  if (failed_) {
    return false;
  }
  // Reached also when the expression is a macro with an empty body.
  if (Trim(expanded).empty()) {
    return Fail("#if without an expression");
  }
  int64_t result = 0;
  std::string reason;
  if (!PreprocessorExpression::Evaluate(expanded, &result, &reason)) {
    return Fail(reason);
  }
  *value = result != 0;
  return true;
}

// The sum runs over the whole source, not one line or macro, and may reach the limit but not pass
// it.
bool ShaderPreprocessor::Spend(size_t bytes) {
  expandedBytes_ += bytes;
  return expandedBytes_ <= kMaxExpandedBytes || Fail("macro expansion too large");
}

// There must be as many arguments as parameters, which Expand checks first. Inserted text is not
// searched again here: with parameters x and y, the body "x - y" and the arguments "y" and "1"
// give "y - 1".
std::string ShaderPreprocessor::Substitute(const Macro& macro,
                                           const std::vector<std::string>& arguments) {
  // The first of two parameters of the same name is the one used.
  std::unordered_map<std::string, size_t> indexes;
  for (size_t index = 0; index < macro.parameters.size(); ++index) {
    indexes.emplace(macro.parameters[index], index);
  }
  std::string substituted;
  for (size_t j = 0; j < macro.body.size();) {
    if (!IsIdentifierStart(macro.body[j])) {
      substituted += macro.body[j++];
      continue;
    }
    const size_t wordEnd = IdentifierEnd(macro.body, j);
    const std::string name = macro.body.substr(j, wordEnd - j);
    const auto found = indexes.find(name);
    substituted += found != indexes.end() ? arguments[found->second] : name;
    j = wordEnd;
  }
  return substituted;
}

// Arguments are expanded before they enter the body, while the macro's own name is not yet barred;
// the filled body is then expanded with it barred. With F(x) defined as x+1, F(F(1)) turns its
// argument into 1+1 and ends as 1+1+1.
std::string ShaderPreprocessor::Expand(const std::string& text) {
  // The line itself takes one level, so a chain of object-like macros can go 63 deep. The test
  // stands before the increment because the guard that undoes it does not exist yet.
  if (expansionDepth_ == kMaxExpansionDepth) {
    Fail("macro expansion nested too deeply");
    return {};
  }
  ++expansionDepth_;
  struct DepthGuard {
    size_t& depth;
    ~DepthGuard() { --depth; }
  } guard{expansionDepth_};

  std::string result;
  for (size_t i = 0; i < text.size() && !failed_;) {
    const char c = text[i];
    // A number's letters (1e5, 0x1F) are never names.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      size_t stop = i + 1;
      // A sign ends the number: 1e-5 is copied as "1e", "-" and "5", the last being a number of
      // its own.
      while (stop < text.size() && (text[stop] == '.' || IsIdentifierPart(text[stop]))) {
        ++stop;
      }
      result.append(text, i, stop - i);
      i = stop;
      continue;
    }
    if (!IsIdentifierStart(c)) {
      result += c;
      ++i;
      continue;
    }
    const size_t end = IdentifierEnd(text, i);
    const std::string word = text.substr(i, end - i);
    const auto found = macros_.find(word);
    if (found == macros_.end() ||
        std::find(expanding_.begin(), expanding_.end(), word) != expanding_.end()) {
      result += word;
      i = end;
      continue;
    }
    // Expanding defines and removes no macro, so the reference stays valid.
    const Macro& macro = found->second;
    std::string replacement;
    if (!macro.functionLike) {
      replacement = macro.body;
      i = end;
    } else {
      const size_t open = SkipBlanks(text, end);
      if (open >= text.size() || text[open] != '(') {
        // A function-like macro's name without arguments is left alone.
        result += word;
        i = end;
        continue;
      }
      int depth = 0;
      size_t close = open;
      // depth becomes 1 at the opening parenthesis and returns to 0 at its partner, so the list of
      // F((a), b) ends at the last one.
      for (; close < text.size(); ++close) {
        depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
        if (depth == 0) {
          break;
        }
      }
      if (close >= text.size()) {
        Fail("unterminated argument list of macro '" + word + "'");
        return {};
      }
      // Charged before the arguments are split and expanded, so the limit holds back the work too,
      // not just the output.
      if (!Spend(close - open)) {
        return {};
      }
      std::vector<std::string> arguments =
          SplitArguments(text.substr(open + 1, close - open - 1));
      // F() splits into one empty argument. A macro without parameters must not count it, while
      // one with a single parameter takes it as empty text.
      if (macro.parameters.empty() && arguments.size() == 1 && arguments[0].empty()) {
        arguments.clear();
      }
      if (arguments.size() != macro.parameters.size()) {
        Fail("macro '" + word + "' takes " + std::to_string(macro.parameters.size()) +
             " arguments, not " + std::to_string(arguments.size()));
        return {};
      }
      for (std::string& argument : arguments) {
        argument = Expand(argument);
      }
      replacement = Substitute(macro, arguments);
      i = close + 1;
    }
    // Macros with empty or tiny bodies cost few bytes, so their number has a limit of its own.
    if (++expansions_ > kMaxExpansions) {
      Fail("too many macro expansions");
      return {};
    }
    // With A defined as B and B as A, the A reached through B is barred and copied as it stands,
    // which ends the loop.
    expanding_.push_back(word);
    const std::string expansion = Expand(replacement);
    expanding_.pop_back();
    if (!Spend(expansion.size())) {
      return {};
    }
    result += expansion;
  }
  return result;
}

}  // namespace d3d9

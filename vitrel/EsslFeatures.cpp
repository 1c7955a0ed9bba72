/*
 * Keeps the names of the offered extensions and decides from them which macros, directives and
 * derivative functions a shader may use. The macros go in front of the client's text before
 * preprocessing; the checks and rewrites work on the preprocessed text, with messages appended to
 * a log and rewrites made in place. The rewrites keep every line feed, because a message finds the
 * client's line by counting lines after a "#line" directive. They all find their words through the
 * whole-word search defined near the end.
 */
#include "EsslFeatures.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

namespace vitrel {
namespace {

// The line feed is left out on purpose; SkipSpaceAndLines adds it where a construct may run over
// several lines.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Returns text.size() when nothing but blanks is left, so callers compare with the size before
// they index.
size_t SkipSpaceAndLines(const std::string& text, size_t position) {
  while (position < text.size() && (IsSpace(text[position]) || text[position] == '\n')) {
    ++position;
  }
  return position;
}

size_t WordEnd(const std::string& text, size_t position) {
  while (position < text.size() && IsWordCharacter(text[position])) {
    ++position;
  }
  return position;
}

// Puts replacement in place of text[at, at + length), followed by the line
// feeds that stood there, so that the lines after keep their numbers.
void ReplaceKeepingLines(std::string* text, size_t at, size_t length,
                         const std::string& replacement) {
  // A length of npos is allowed and means up to the end of the text; at must not lie beyond the
  // end.
  length = std::min(length, text->size() - at);
  const auto begin = text->begin() + std::ptrdiff_t(at);
  const size_t lines = size_t(std::count(begin, begin + std::ptrdiff_t(length), '\n'));
  text->replace(at, length, replacement + std::string(lines, '\n'));
}

// "invariant varying ..." keeps its declaration; "invariant a, b;" is a
// statement of its own and goes whole.
void RemoveInvariant(std::string* text) {
  // The search resumes at the same offset, since the word found there has been removed and other
  // text has moved into its place.
  for (size_t at = FindWholeWord(*text, "invariant", 0); at != std::string::npos;
       at = FindWholeWord(*text, "invariant", at)) {
    const size_t next = SkipSpaceAndLines(*text, at + 9);
    // WordEnd makes sure the word stops after these seven letters, so a name such as
    // "varyingColor" is not taken for the qualifier.
    if (text->compare(next, 7, "varying") == 0 && WordEnd(*text, next) == next + 7) {
      // Only the part before "varying" goes: "invariant varying vec2 v;" becomes "varying vec2
      // v;".
      ReplaceKeepingLines(text, at, next - at, "");
      continue;
    }
    const size_t end = text->find(';', next);
    ReplaceKeepingLines(text, at, end == std::string::npos ? std::string::npos : end + 1 - at, "");
  }
}

// gl_FragData[0], blanks allowed inside the brackets, as gl_FragColor.
void RenameFragData(std::string* text) {
  const std::string name = "gl_FragData";
  // The search moves on by one, because an occurrence that is not rewritten stays in the text and
  // would be found again forever.
  for (size_t at = FindWholeWord(*text, name, 0); at != std::string::npos;
       at = FindWholeWord(*text, name, at + 1)) {
    size_t position = SkipSpaceAndLines(*text, at + name.size());
    if (position >= text->size() || (*text)[position] != '[') {
      continue;
    }
    position = SkipSpaceAndLines(*text, position + 1);
    // Only the literal index 0 is renamed. "gl_FragData[1]", "gl_FragData[i]" and the bare name
    // stay as they are.
    if (position >= text->size() || (*text)[position] != '0') {
      continue;
    }
    position = SkipSpaceAndLines(*text, position + 1);
    if (position >= text->size() || (*text)[position] != ']') {
      continue;
    }
    ReplaceKeepingLines(text, at, position + 1 - at, "gl_FragColor");
  }
}

// The client's line of a position in preprocessed text, as its "#line"
// directives number the lines after them (0 before the first).
int ClientLineAt(const std::string& text, size_t position) {
  int line = 0;
  bool numbered = false;
  size_t start = 0;
  while (start <= position && start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    int number = 0;
    if (std::sscanf(text.c_str() + start, "#line %d", &number) == 1) {
      numbered = true;
      line = number;
    } else if (end >= position) {
      break;
    } else if (numbered) {
      ++line;
    }
    start = end + 1;
  }
  return numbered ? line : 0;
}

}  // namespace

EsslFeatures::EsslFeatures(const std::string& extensionText) {
  // Splits at white space of any length; an empty text offers no extensions.
  std::istringstream words(extensionText);
  for (std::string name; words >> name;) {
    names_.push_back(name);
  }
}

bool EsslFeatures::Offers(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::string EsslFeatures::Defines() const {
  // Each macro must be one whole line with its line feed: PreprocessForReference counts these
  // lines to cut them off again after preprocessing.
  std::string defines =
      "#define GL_ES 1\n"
      "#define __VERSION__ 100\n"
      "#define GL_FRAGMENT_PRECISION_HIGH 1\n";
  for (const std::string& name : names_) {
    defines += "#define " + name + " 1\n";
  }
  return defines;
}

bool EsslFeatures::ChangesTheLanguage(const std::string& name) const {
  // Other offered extensions give a macro but are not reported here, so ForTheFrontEnd blanks
  // their directives.
  return name == "GL_OES_standard_derivatives" && Offers(name);
}

bool EsslFeatures::ApplyDerivatives(std::string* preprocessed, bool isFragment,
                                    std::string* log) const {
  constexpr const char* kExtension = "GL_OES_standard_derivatives";
  // The last directive naming the extension (or all of them) decides.
  bool enabled = false;
  std::istringstream lines(*preprocessed);
  for (std::string line; std::getline(lines, line);) {
    std::string directive;
    std::string name;
    std::string behaviour;
    // Turns "name:enable" into two words, so the colon may stand with or without blanks.
    std::replace(line.begin(), line.end(), ':', ' ');
    std::istringstream words(line);
    words >> directive >> name >> behaviour;
    if (directive == "#extension" && (name == kExtension || name == "all")) {
      // Each matching directive overwrites the last. "all" switches the functions on only with
      // "warn"; for the extension itself anything but "disable" does, as CheckDirectives is what
      // reports unknown behaviours.
      enabled = behaviour != "disable" && (name == kExtension || behaviour == "warn");
    }
  }
  // The directives alone are not enough: in a vertex shader, or where the extension is not
  // offered, the functions stay off.
  enabled = enabled && isFragment && Offers(kExtension);
  // All three names are checked before anything is renamed, so the text is unchanged when this
  // fails. The error names the first function in this list that is used, which need not be the
  // first in the text.
  for (const char* function : {"dFdx", "dFdy", "fwidth"}) {
    const size_t at = FindWholeWord(*preprocessed, function, 0);
    if (at == std::string::npos || enabled) {
      continue;
    }
    *log += "ERROR: 0:" + std::to_string(ClientLineAt(*preprocessed, at)) + ": '" + function +
            "' : requires extension " + kExtension + " to be enabled\n";
    return false;
  }
  // fwidth has the same name in HLSL and needs no renaming. Both names here are four characters
  // long, the length replaced below.
  for (const auto& [name, hlsl] : {std::pair{"dFdx", "ddx"}, std::pair{"dFdy", "ddy"}}) {
    for (size_t at = FindWholeWord(*preprocessed, name, 0); at != std::string::npos;
         at = FindWholeWord(*preprocessed, name, at)) {
      preprocessed->replace(at, 4, hlsl);
    }
  }
  return true;
}

bool EsslFeatures::CheckDirectives(const std::string& preprocessed, std::string* log) const {
  // An error does not end the loop, so the log receives the messages for all directives at once.
  bool ok = true;
  std::istringstream lines(preprocessed);
  for (std::string line; std::getline(lines, line);) {
    const size_t hash = SkipSpaceAndLines(line, 0);
    if (hash >= line.size() || line[hash] != '#') {
      continue;
    }
    std::string directive;
    std::string name;
    std::string behaviour;
    std::istringstream words(line.substr(hash + 1));
    words >> directive;
    if (directive == "version") {
      words >> name;
      // A "#version" without a number leaves name empty and is an error too.
      if (name != "100") {
        *log += "Version '" + name + "' is not supported, only 100 !\n";
        ok = false;
      }
      continue;
    }
    if (directive != "extension") {
      continue;
    }
    // "#extension name : behaviour", the colon with or without blanks.
    std::string rest;
    // Takes the rest of the line whole, since reading word by word would give "name:enable" as a
    // single name.
    std::getline(words, rest);
    std::replace(rest.begin(), rest.end(), ':', ' ');
    std::istringstream parts(rest);
    parts >> name >> behaviour;
    // A missing behaviour is an empty string, which matches none of these and so is reported as
    // unexpected.
    const bool known = behaviour == "require" || behaviour == "enable" || behaviour == "warn" ||
                       behaviour == "disable";
    if (!known) {
      *log += "Unexpected behaviour '" + behaviour + "' of extension '" + name + "' !\n";
      ok = false;
    } else if (name == "all") {
      if (behaviour == "require" || behaviour == "enable") {
        *log += "Extension 'all' can only be warned of or disabled !\n";
        ok = false;
      }
    } else if (!Offers(name) && behaviour == "require") {
      *log += "Extension '" + name + "' is not supported !\n";
      ok = false;
    } else if (!Offers(name) && behaviour != "disable") {
      *log += "Warning: extension '" + name + "' is not supported !\n";
    }
  }
  // Warnings leave ok as it was; only the errors above clear it.
  return ok;
}

// The underscore counts as a name character, so "mod" is not found inside "gl_mod". A rejected
// match moves the search on by one character.
size_t FindWholeWord(const std::string& text, const std::string& word, size_t position) {
  for (size_t at = text.find(word, position); at != std::string::npos;
       at = text.find(word, at + 1)) {
    const bool startsAlone = at == 0 || !IsWordCharacter(text[at - 1]);
    const size_t end = at + word.size();
    if (startsAlone && (end == text.size() || !IsWordCharacter(text[end]))) {
      return at;
    }
  }
  return std::string::npos;
}

// gl_FragData belongs to fragment shaders, so a vertex shader only loses "invariant".
void RewriteEsslQualifiers(std::string* text, bool isFragment) {
  RemoveInvariant(text);
  if (isFragment) {
    RenameFragData(text);
  }
}

}  // namespace vitrel

#include "FuzzReaders.h"

#include "core/Regex.h"
#include "core/RegexEngine.h"
#include "core/String.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The entries of a match lie inside the text, each start before its end.
void CheckMatch(const std::vector<RegexMatch>& matches, std::size_t textLength)
{
    const auto length = static_cast<std::int32_t>(textLength);
    if (matches[0].start < 0 || matches[0].start > matches[0].end || matches[0].end > length)
        FuzzFailure("the whole match lies outside the text");
    for (const RegexMatch& entry : matches)
    {
        const bool unset = entry.start == -1 && entry.end == -1;
        if (!unset && (entry.start < -1 || entry.end < -1 || entry.start > length || entry.end > length))
            FuzzFailure("a group entry lies outside the text");
    }
}

// The bytes up to the first NUL are the pattern, the bytes after it up to
// the next NUL the text. The pattern is compiled and run against the text
// with an entry for every group, then through the wrapper. Returns the
// result of the match.
std::uint32_t MatchPattern(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string pattern = input.c_str();
    const std::string text = pattern.size() < input.size() ? input.c_str() + pattern.size() + 1 : "";

    CompiledRegex* expression = nullptr;
    const int code = RegexEngine::regcomp(&expression, pattern.c_str());
    if ((code == 0) != (expression != nullptr))
        FuzzFailure("compile result and expression disagree");
    char message[64];
    RegexEngine::regerror(code, expression, message, sizeof(message));

    int result = 0;
    if (expression != nullptr)
    {
        const int entries = RegexEngine::re_nsubexp(expression);
        if (entries < 1)
            FuzzFailure("a compiled expression has no entries");
        std::vector<RegexMatch> matches(static_cast<std::size_t>(entries));
        result = RegexEngine::regexec(expression, text.c_str(), entries, matches.data());
        if (result == 1)
            CheckMatch(matches, text.size());
        else if (result != 0 && result != -99)
            FuzzFailure("a match gave an unknown result");
        RegexEngine::regfree(expression);
    }

    Regex wrapper{String(pattern.c_str())};
    if (wrapper.Match(String(text.c_str())) != (result == 1))
        FuzzFailure("the wrapper and the engine disagree");
    return static_cast<std::uint32_t>(result + 99);
}

const FuzzReaderRegistration regexRegistration("Regex", MatchPattern);
} // namespace

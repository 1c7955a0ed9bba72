/*
 * Gives the regex compiler and matcher a C-style interface in which negative codes are errors.
 * regcomp hands out a heap block that the caller passes to regexec and re_nsubexp and gives back
 * through regfree. Those three working calls print a failure to stderr as well as returning its
 * code, while regerror only turns a code into text.
 */
#include "core/RegexEngine.h"

#include "core/RegexCompiler.h"
#include "core/RegexMatcher.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    void ReportError(const char* diagnostic)
    {
        std::fprintf(stderr, "REGEXP ERROR: %s\n", diagnostic);
    }

    bool IsIntact(const CompiledRegex* expression)
    {
        // The compiler writes this byte first, so a block without it is not taken for a program.
        return expression->Program()[0] == RegexProgram::kMagic;
    }

    const char* MessageOf(int code)
    {
        if (code >= 0)
            return "no errors detected";
        switch (code)
        {
        case -1: return "invalid argument";
        case -2: return "regular expression too big";
        case -3: return "out of memory";
        case -4: return "parenteses () not balanced";
        case -5: return "invalid character range";
        case -6: return "brackets [] not balanced";
        case -7: return "quantifier operator invalid";
        case -8: return "invalid escape \\ sequence";
        case -99: return "internal error!";
        default: return nullptr;
        }
    }
}

int RegexEngine::regcomp(CompiledRegex** out, const char* pattern)
{
    if (out == nullptr)
    {
        ReportError("Invalid out regexp pointer");
        return -1;
    }
    *out = nullptr;
    if (pattern == nullptr)
    {
        ReportError("Invalid expression");
        return -1;
    }
    const RegexCompiler::Result result = RegexCompiler::Compile(pattern);
    if (result.code != 0)
    {
        ReportError(result.diagnostic);
        // The caller's pointer was cleared before compiling, so it stays null on this path.
        return result.code;
    }
    *out = result.expression;
    return 0;
}

int RegexEngine::regexec(const CompiledRegex* expression, const char* text, std::int32_t entryCount,
                         RegexMatch* matches)
{
    if (expression == nullptr || text == nullptr)
    {
        ReportError("NULL argument to regexec");
        return -1;
    }
    if (!IsIntact(expression))
    {
        ReportError("corrupted regexp");
        return -1;
    }
    RegexMatcher matcher(*expression, text, entryCount, matches);
    const int result = matcher.Run();
    if (result < 0)
        ReportError(matcher.Diagnostic());
    return result;
}

int RegexEngine::re_nsubexp(const CompiledRegex* expression)
{
    if (expression == nullptr)
    {
        ReportError("NULL argument to re_nsubexp");
        return -1;
    }
    if (!IsIntact(expression))
    {
        ReportError("corrupted regexp");
        return -1;
    }
    // The count includes the whole match, so it is the number of entries a full match array needs.
    return expression->groupCount;
}

std::size_t RegexEngine::regerror(int code, const CompiledRegex*, char* buffer, std::size_t size)
{
    // The longest text made here, with eight hexadecimal digits, takes 33 bytes including the
    // terminator.
    char unknown[48];
    const char* message = MessageOf(code);
    if (message == nullptr)
    {
        // Negated as unsigned, so the most negative code has a value too.
        std::snprintf(unknown, sizeof(unknown), "unknown error code (0x%x)!", 0u - static_cast<unsigned>(code));
        message = unknown;
    }
    const std::size_t length = std::strlen(message);
    if (buffer != nullptr && size > 0)
    {
        // Space for the terminator is kept back: "out of memory" in a buffer of 5 becomes "out "
        // and a zero byte.
        const std::size_t copied = length < size - 1 ? length : size - 1;
        std::memcpy(buffer, message, copied);
        buffer[copied] = '\0';
    }
    // The size the full message needs, even when it was cut or no buffer was given, so a caller
    // can ask first and allocate afterwards.
    return length + 1;
}

void RegexEngine::regfree(CompiledRegex* expression)
{
    // The block came from malloc in the compiler, and free accepts null, so a failed regcomp needs
    // no special case.
    std::free(expression);
}

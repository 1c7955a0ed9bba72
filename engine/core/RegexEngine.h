#pragma once

#include "core/RegexProgram.h"

#include <cstddef>
#include <cstdint>

// The backtracking regular-expression engine. Syntax: alternatives with |,
// groups (...), sets [...] and [^...], . ^ $, the greedy * + ?, class escapes
// \m \a \b \c \d \g \l \p \n \s \u \x \w, word boundaries \< \>, and \ before
// any other character for the character itself. Classes follow the "C"
// locale. Every error prints "REGEXP ERROR: <diagnostic>" to stderr.
namespace RegexEngine
{
    // Compiles pattern into *out (null on failure). 0, or -1 for a null
    // argument, -2 for a program too big or groups nested more than 256 deep,
    // -3 without memory, -4 unbalanced (), -5 a reversed [] range, -6
    // unbalanced [], -7 a misplaced quantifier, -8 a bad escape (a trailing
    // \ or an upper-case class letter), -99 too many groups.
    int regcomp(CompiledRegex** out, const char* pattern);

    // 1 on a match, with matches (when not null) filled for entryCount
    // entries: entry 0 the whole match, entry n group n, {-1, -1} when unset.
    // 0 on none; -1 for a null argument or a damaged expression; -99 for a
    // damaged program or a match that recursed too deep or took too many
    // steps (RegexMatcher).
    int regexec(const CompiledRegex* expression, const char* text, std::int32_t entryCount, RegexMatch* matches);

    // Groups + 1, or -1 for a null or damaged expression.
    int re_nsubexp(const CompiledRegex* expression);

    // Writes the code's message, cut to size - 1 characters and terminated.
    // Returns the length of the whole message plus one.
    std::size_t regerror(int code, const CompiledRegex* expression, char* buffer, std::size_t size);

    void regfree(CompiledRegex* expression);
}

#pragma once

#include "core/RegexProgram.h"

#include <cstddef>
#include <cstdint>

// Runs a compiled program against one text by recursive backtracking. The
// recursion is bounded, so a huge text fails the match instead of the stack,
// and so is the work: backtracking can take exponential time ((a|a)*b on a
// run of a), so a match that takes more steps than a fixed allowance plus a
// few per byte of text fails instead of hanging.
class RegexMatcher
{
public:
    // matches may be null; otherwise it has entryCount entries.
    RegexMatcher(const CompiledRegex& expression, const char* text, std::int32_t entryCount, RegexMatch* matches);

    // 1 on a match (entries filled), 0 on none, -99 when the program is
    // damaged or the match recursed too deep or took too many steps
    // (Diagnostic() says which).
    int Run();
    const char* Diagnostic() const { return diagnostic_; }

    static constexpr int kMaxDepth = 2000;
    // A step is a node sequence tried or a character taken by a repetition.
    static constexpr std::size_t kBaseSteps = 100000;
    static constexpr std::size_t kStepsPerByte = 32;

private:
    bool TryAt(const char* start);
    bool MatchFrom(const std::uint8_t* node, const char* input);
    bool MatchOne(const std::uint8_t* node, char c) const;
    std::size_t CountRepeats(const std::uint8_t* node, const char* input);
    void Record(std::int32_t group, bool atStart, const char* at);
    bool Fail(const char* diagnostic);

    const CompiledRegex& expression_;
    const char* text_;
    std::int32_t entryCount_;
    RegexMatch* matches_;
    const char* matchEnd_ = nullptr;
    int depth_ = 0;
    std::size_t steps_ = 0;
    std::size_t maxSteps_ = 0;
    const char* diagnostic_ = nullptr;
};

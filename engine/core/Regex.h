#pragma once

#include "core/RegexProgram.h"

#include <cstdint>

class String;

// A compiled pattern that answers whether texts match it. A pattern that does
// not compile (the diagnostic was printed) gives a regex that matches nothing.
class Regex
{
public:
    explicit Regex(const String& pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool IsValid() const { return expression_ != nullptr; }
    bool Match(const String& text);

private:
    CompiledRegex* expression_ = nullptr;
    // One entry per group and one for the whole match, on the engine heap.
    RegexMatch* matches_ = nullptr;
    std::int32_t entryCount_ = 0;
};

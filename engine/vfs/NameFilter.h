#pragma once

#include "core/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A file-name pattern where '*' stands for any run of characters and '?' for
// exactly one; everything else is compared byte for byte, case-sensitive.
// An empty pattern, "*" and "*.*" match every name.
class NameFilter
{
public:
    NameFilter() { Compile(String()); }

    void Compile(const String& pattern);
    const String& GetPattern() const { return pattern_; }
    // An empty name never matches.
    bool Matches(std::string_view name) const;

private:
    enum class ElementKind : std::uint8_t
    {
        kMatchAll,
        kAnyRun,
        kAnyOne,
        kLiteral,
        kEnd,
    };

    struct Element
    {
        ElementKind kind;
        std::string literal;
    };

    String pattern_;
    std::vector<Element> elements_;
    bool hasWildcards_ = false;
};

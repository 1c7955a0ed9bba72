#pragma once

#include <cstdint>
#include <string>

// A statement that looks like a declaration: its text up to its first "="
// or "(", and the brace depth it stands at (0 for a parameter).
struct ScriptDeclaration
{
    std::string text;
    std::int32_t depth = 0;

    bool operator==(const ScriptDeclaration&) const = default;
};

#pragma once

#include <angelscript.h>

#include <cstddef>

// The engine's 2.35 build stops the program on a reference followed by the
// auto-handle mark ("&+"), which its parsers let through in declarations.
// Script text and declarations holding that pair of tokens are refused
// before the engine sees them; an expression such as "a & +b" is refused
// with them.
class ScriptTextGuard
{
public:
    static constexpr const char* kRefusal = "A reference followed by '+' is not accepted";

    explicit ScriptTextGuard(const AngelScript::asIScriptEngine& engine) : engine_(engine) {}

    bool IsAccepted(const char* text, std::size_t length) const;

private:
    const AngelScript::asIScriptEngine& engine_;
};

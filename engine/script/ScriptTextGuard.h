#pragma once

#include <angelscript.h>

#include <cstddef>

// Debian's build of the engine 2.35 and its add-ons stops the program at an
// assertion, overflows its stack or reads past its buffers on some forms of
// text that its parsers let through. Script text and the declarations of a
// script interface are checked for them before the engine sees them:
// - a NUL byte, or a string that does not end before the text does (the
//   tokenizer makes an open '"""' string one byte longer than the text):
//   the script builder's metadata scan then reads past its copy of the text;
// - a reference followed by the auto-handle mark ("&+"), which an
//   expression such as "a & +b" holds too;
// - a name of 100 characters or more, which the engine takes as a type's name
//   and then asserts is shorter;
// - brackets and conditional expressions nested more than 256 deep;
// - more than 1000 statement keywords (if, else, for, while, do) or
//   assignments in a row at one bracket level without a ';' or ',' between
//   them ("if (a) if (b) ...", "a = b = ...", long "else if" chains).
// The engine parses the last two by recursion, one level per step.
class ScriptTextGuard
{
public:
    static constexpr const char* kNulByte = "A NUL byte in script text is not accepted";
    static constexpr const char* kOpenString = "A string that does not end before the script does is not accepted";
    static constexpr const char* kReferencePlus = "A reference followed by '+' is not accepted";
    static constexpr const char* kLongName = "A name of 100 characters or more is not accepted";
    static constexpr const char* kDeepNesting = "Brackets or conditions nested more than 256 deep are not accepted";
    static constexpr const char* kLongChain =
        "More than 1000 nested statements or assignments in a row are not accepted";
    static constexpr std::size_t kLongestName = 99;
    static constexpr std::size_t kDeepestNesting = 256;
    static constexpr std::size_t kLongestChain = 1000;

    explicit ScriptTextGuard(const AngelScript::asIScriptEngine& engine) : engine_(engine) {}

    // Why the text must not reach the engine, or null.
    const char* FindProblem(const char* text, std::size_t length) const;
    bool IsAccepted(const char* text, std::size_t length) const { return FindProblem(text, length) == nullptr; }

private:
    const AngelScript::asIScriptEngine& engine_;
};

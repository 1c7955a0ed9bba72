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
//   The engine parses the last two by recursion, one level per step;
// - texts the engine writes whole into a declaration or a message: it
//   formats them into 1024 bytes and, for a longer text, reads its argument
//   list a second time without a copy, which gives garbage or a fault. It
//   writes every script function's declaration, default arguments in full
//   (as their tokens one space apart), before compiling the function, so a
//   default argument of 256 terms ("1+1+...") stops the program, and a call
//   that matches no function is reported with the type of each argument.
//   Refused are a parameter or argument list (the brackets after a name)
//   longer than 384 characters as the engine keeps it (string constants
//   count only within default arguments) or of more than 32 items, a run
//   of type tokens (names, "::", "<>", "[]", "@", "&", "const") of more than
//   160 characters, and namespaces nested to names of more than 160
//   characters together.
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
    static constexpr const char* kLongList =
        "A parameter or argument list longer than 384 characters (default arguments included) is not accepted";
    static constexpr const char* kManyItems = "A parameter or argument list of more than 32 items is not accepted";
    static constexpr const char* kLongType = "A type of more than 160 characters is not accepted";
    static constexpr const char* kLongNamespace =
        "Namespaces nested to names of more than 160 characters are not accepted";
    static constexpr std::size_t kLongestName = 99;
    static constexpr std::size_t kDeepestNesting = 256;
    static constexpr std::size_t kLongestChain = 1000;
    static constexpr std::size_t kLongestList = 384;
    static constexpr std::size_t kMostItems = 32;
    static constexpr std::size_t kLongestType = 160;

    // A refusal and where it shows: the line and column (from 1) of the
    // token, or of the bracket that opens a refused list.
    struct Problem
    {
        const char* text = nullptr;
        int row = 0;
        int column = 0;
    };

    explicit ScriptTextGuard(const AngelScript::asIScriptEngine& engine) : engine_(engine) {}

    // Why the text must not reach the engine, and where; no text when it may.
    Problem Find(const char* text, std::size_t length) const;
    const char* FindProblem(const char* text, std::size_t length) const { return Find(text, length).text; }
    bool IsAccepted(const char* text, std::size_t length) const { return FindProblem(text, length) == nullptr; }

private:
    const AngelScript::asIScriptEngine& engine_;
};

#pragma once

#include <angelscript.h>

#include <istream>
#include <map>
#include <string>
#include <string_view>

// Configures an engine from a script interface description through the
// add-on's configuration reader, which trusts its text: an entry cut short
// by the end of the text makes it read past its buffer, an entry too long
// for the engine's refusal message makes the engine fault, an unknown
// behaviour number stops the program on the engine's assertion, and a
// missing name makes it throw. Such texts are refused with a message before it
// reads them, and whatever it throws is caught. False when the engine was not
// configured; the messages go to the engine's callback.
class ScriptInterfaceReader
{
public:
    ScriptInterfaceReader(AngelScript::asIScriptEngine& engine, AngelScript::asIStringFactory& strings)
        : engine_(engine), strings_(strings)
    {
    }

    bool Read(std::istream& text, const char* name);

private:
    // The text as the add-on's reader sees it: line by line, each cut at
    // 999 bytes and at its first NUL, and the reading stops at a cut line.
    static std::string AsReaderSees(std::istream& lines);
    // Walks the entries token by token as the add-on's reader does, applying
    // the engine properties it would apply: why the reader must not see the
    // text (an entry whose arguments it would read from past the end, one
    // whose refusal the engine cannot report, an unknown behaviour), or
    // null.
    const char* FindProblem(const std::string& config);
    // Remembers the value each property had before its first change.
    const char* WalkEntries(const std::string& config,
                            std::map<AngelScript::asEEngineProp, AngelScript::asPWORD>& before);
    // The next token after white space and comments; moves position past it
    // (one past the end when the text is used up).
    bool IsTypeName(std::string_view name) const;
    std::string NextToken(const std::string& config, std::size_t& position) const;

    AngelScript::asIScriptEngine& engine_;
    AngelScript::asIStringFactory& strings_;
};

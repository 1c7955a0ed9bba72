#pragma once

#include "script/ScriptDeclaration.h"

#include <angelscript.h>

#include <cstddef>
#include <string>
#include <vector>

// The words of the text between delimiters: one delimiter right after
// another gives an empty word, one at the very end gives no last word.
std::vector<std::string> SplitText(const std::string& text, char delimiter);

// Walks a script text token by token and lists the parameters of the
// functions at brace depth 0 and the statements inside braces that look like
// declarations (two or more words before their first "=" or "("). Statements
// in the parentheses of "if" and "for", member accesses, "break", "continue"
// and an unterminated last statement are left out.
class ScriptDeclarationScan
{
public:
    explicit ScriptDeclarationScan(const AngelScript::asIScriptEngine& engine) : engine_(engine) {}

    std::vector<ScriptDeclaration> Scan(const char* text, std::size_t length);

private:
    struct Token
    {
        std::size_t start = 0;
        std::size_t length = 0;
        AngelScript::asETokenClass kind = AngelScript::asTC_UNKNOWN;
    };

    // False at the end of the text.
    bool Next(Token& token);
    bool Is(const Token& token, const char* text) const;
    void Append(std::string& collected, const Token& token) const;
    void ChangeDepth(const Token& token);
    void CollectStatement(Token token);
    void CollectParameter(Token token);
    // Passes over a parenthesised condition or header; false at the end.
    bool SkipParenthesised(Token& token);
    void AddParameter(std::string text, std::size_t cut);

    const AngelScript::asIScriptEngine& engine_;
    const char* text_ = nullptr;
    std::size_t length_ = 0;
    std::size_t position_ = 0;
    std::int32_t depth_ = 0;
    std::int32_t parenthesisDepth_ = 0;
    bool inParameters_ = false;
    std::vector<ScriptDeclaration> found_;
};

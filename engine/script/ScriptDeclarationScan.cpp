/*
 * Picks out text that looks like variable or parameter declarations, using the engine's tokenizer
 * but no real parse. Scan walks the tokens: inside braces it hands each statement to
 * CollectStatement, and at depth 0 it looks only at parenthesised lists, through CollectParameter.
 * These helpers read on from the same position_, so Scan resumes after whatever they consumed.
 * Brace depth carries over between them and is stored with each result.
 */
#include "script/ScriptDeclarationScan.h"

#include "script/ScriptManager.h"

#include <cstring>

using namespace AngelScript;

namespace
{
    bool IsSpacing(asETokenClass kind)
    {
        return kind == asTC_COMMENT || kind == asTC_WHITESPACE;
    }
}

// Adjacent delimiters give an empty word, but a trailing one does not: "int x " split at spaces
// gives "int" and "x".
std::vector<std::string> SplitText(const std::string& text, char delimiter)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos)
            end = text.size();
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::vector<ScriptDeclaration> ScriptDeclarationScan::Scan(const char* text, std::size_t length)
{
    text_ = text;
    // A null text counts as empty, so the first Next ends the scan.
    length_ = text ? length : 0;
    position_ = 0;
    depth_ = 0;
    parenthesisDepth_ = 0;
    inParameters_ = false;
    found_.clear();

    Token token;
    while (Next(token))
    {
        if (IsSpacing(token.kind))
            continue;
        if (Is(token, "{") || Is(token, "}"))
        {
            ChangeDepth(token);
            continue;
        }
        if (depth_ > 0)
        {
            CollectStatement(token);
            continue;
        }
        // A surplus closing brace takes the depth below 0; nothing is collected until an opening
        // brace brings it back.
        if (depth_ < 0)
            continue;
        if (Is(token, "("))
            inParameters_ = true;
        if (inParameters_)
            CollectParameter(token);
    }
    // A member is not moved implicitly on return; the next Scan clears what is left.
    return std::move(found_);
}

bool ScriptDeclarationScan::Next(Token& token)
{
    if (position_ >= length_)
        return false;
    const std::size_t left = length_ - position_;
    asUINT tokenLength = 0;
    token.kind = engine_.ParseToken(text_ + position_, left, &tokenLength);
    // Every step moves on, whatever the tokenizer answers.
    token.length = tokenLength == 0 ? 1 : (tokenLength > left ? left : tokenLength);
    token.start = position_;
    position_ += token.length;
    return true;
}

bool ScriptDeclarationScan::Is(const Token& token, const char* text) const
{
    // Tokens are not null-terminated, so length and bytes both have to match; "iffy" is not "if".
    return token.length == std::strlen(text) && std::memcmp(text_ + token.start, text, token.length) == 0;
}

void ScriptDeclarationScan::Append(std::string& collected, const Token& token) const
{
    collected.append(text_ + token.start, token.length);
}

void ScriptDeclarationScan::ChangeDepth(const Token& token)
{
    depth_ += Is(token, "{") ? 1 : -1;
}

void ScriptDeclarationScan::CollectStatement(Token token)
{
    std::string text;
    std::size_t cut = std::string::npos;
    do
    {
        // The tokenizer classes brackets, separators and operators as keywords too, so other kinds
        // just join the text. Spacing is kept because the word count below depends on it. The
        // continue still runs Next in the loop condition.
        if (token.kind != asTC_KEYWORD)
        {
            Append(text, token);
            continue;
        }
        if (Is(token, "{") || Is(token, "}"))
        {
            // What was collected before a brace, such as a function header, is dropped.
            ChangeDepth(token);
            return;
        }
        if (Is(token, "if") || Is(token, "for"))
        {
            // Skipping the brackets keeps the semicolons of a for header from ending a statement;
            // its loop variables are not reported.
            SkipParenthesised(token);
            return;
        }
        if (Is(token, ";"))
        {
            if (cut != std::string::npos)
                text.resize(cut);
            if (text == "break" || text == "continue" || text.find('.') != std::string::npos)
                return;
            // "int x = 5;" is cut to "int x ", two words, and kept; "x = 5;" leaves one word and
            // is dropped.
            if (SplitText(text, ' ').size() >= 2)
                found_.push_back({text, depth_});
            return;
        }
        // Measured before the token is appended, so the cut excludes it; later ones do not move
        // it.
        if ((Is(token, "=") || Is(token, "(")) && cut == std::string::npos)
            cut = text.size();
        Append(text, token);
    } while (Next(token));
}

void ScriptDeclarationScan::CollectParameter(Token token)
{
    std::string text;
    std::size_t cut = std::string::npos;
    do
    {
        if (token.kind != asTC_KEYWORD)
        {
            Append(text, token);
            continue;
        }
        if (Is(token, "("))
        {
            ++parenthesisDepth_;
            return;
        }
        if (Is(token, ")") || Is(token, ","))
        {
            if (Is(token, ")"))
            {
                // Only the bracket that closes the outermost level ends the list.
                if (parenthesisDepth_ == 1)
                    inParameters_ = false;
                --parenthesisDepth_;
            }
            AddParameter(std::move(text), cut);
            return;
        }
        if (Is(token, "=") && cut == std::string::npos)
            cut = text.size();
        Append(text, token);
    } while (Next(token));
}

bool ScriptDeclarationScan::SkipParenthesised(Token& token)
{
    std::int32_t open = 0;
    while (Next(token))
    {
        if (token.kind == asTC_VALUE || IsSpacing(token.kind))
            continue;
        if (Is(token, "("))
            ++open;
        else if (Is(token, ")"))
            --open;
        // For "(f(a))" the count runs 1, 2, 1, 0 and stops at the last bracket.
        if (open == 0)
            return true;
    }
    return false;
}

void ScriptDeclarationScan::AddParameter(std::string text, std::size_t cut)
{
    if (cut != std::string::npos)
        text.resize(cut);
    // An empty list "()" reaches this with no text and adds nothing.
    if (!text.empty())
        found_.push_back({std::move(text), 0});
}

std::vector<ScriptDeclaration> ScriptManager::ScanDeclarations(const char* text, std::size_t length) const
{
    const asIScriptEngine* engine = engineHolder_->engine;
    if (!engine)
        return {};
    return ScriptDeclarationScan(*engine).Scan(text, length);
}

#include "script/ScriptTextGuard.h"

#include <cstring>
#include <string_view>
#include <vector>

using namespace AngelScript;

namespace
{
    // One bracket level: the statement keywords and assignments since its
    // last ';' or ',', and its open conditional expressions.
    struct Level
    {
        std::size_t chain = 0;
        std::size_t conditions = 0;
    };

    bool IsOpening(std::string_view token)
    {
        return token == "(" || token == "[" || token == "{";
    }

    bool IsClosing(std::string_view token)
    {
        return token == ")" || token == "]" || token == "}";
    }

    bool ExtendsChain(std::string_view token)
    {
        static constexpr std::string_view kChained[] = {"if", "else", "for", "while", "do", "=", "+=", "-=",
                                                         "*=", "/=", "%=", "**=", "&=", "|=", "^=", "<<=", ">>=",
                                                         ">>>="};
        for (std::string_view chained : kChained)
            if (token == chained)
                return true;
        return false;
    }

    // Follows the nesting of the text token by token.
    class NestingCheck
    {
    public:
        NestingCheck() : levels_(1) {}

        const char* Take(std::string_view token)
        {
            if (IsOpening(token))
            {
                levels_.emplace_back();
                return Deeper();
            }
            if (IsClosing(token))
            {
                if (levels_.size() > 1)
                {
                    conditions_ -= levels_.back().conditions;
                    levels_.pop_back();
                }
                return nullptr;
            }
            Level& level = levels_.back();
            if (token == ";" || token == ",")
            {
                conditions_ -= level.conditions;
                level = Level{};
            }
            else if (token == "?")
            {
                ++level.conditions;
                ++conditions_;
                return Deeper();
            }
            else if (token == ":" && level.conditions > 0)
            {
                --level.conditions;
                --conditions_;
            }
            else if (ExtendsChain(token) && ++level.chain > ScriptTextGuard::kLongestChain)
                return ScriptTextGuard::kLongChain;
            return nullptr;
        }

    private:
        const char* Deeper() const
        {
            return levels_.size() - 1 + conditions_ > ScriptTextGuard::kDeepestNesting ? ScriptTextGuard::kDeepNesting
                                                                                       : nullptr;
        }

        std::vector<Level> levels_;
        std::size_t conditions_ = 0;
    };
}

const char* ScriptTextGuard::FindProblem(const char* text, std::size_t length) const
{
    if (!text)
        return nullptr;
    if (std::memchr(text, '\0', length))
        return kNulByte;
    NestingCheck nesting;
    bool afterReference = false;
    std::size_t position = 0;
    while (position < length)
    {
        asUINT tokenLength = 0;
        const asETokenClass kind = engine_.ParseToken(text + position, length - position, &tokenLength);
        if (tokenLength > length - position)
            return kOpenString;
        const std::size_t step = tokenLength == 0 ? 1 : tokenLength;
        if (kind == asTC_IDENTIFIER && step > kLongestName)
            return kLongName;
        if (kind != asTC_WHITESPACE && kind != asTC_COMMENT)
        {
            const std::string_view token(text + position, step);
            if (kind == asTC_KEYWORD)
                if (const char* problem = nesting.Take(token))
                    return problem;
            const bool single = kind == asTC_KEYWORD && step == 1;
            if (afterReference && single && text[position] == '+')
                return kReferencePlus;
            afterReference = single && text[position] == '&';
        }
        position += step;
    }
    return nullptr;
}

/*
 * Scans script text with the engine's own tokenizer and reports the first construct found to break
 * a limit, with its row and column. Find feeds keyword tokens to NestingCheck, which bounds
 * nesting depth and statement chains, and each token that is not whitespace or a comment to
 * PrintedTextCheck, which bounds type names, namespace paths and lists. Both keep running state,
 * so they need the tokens in text order and are made afresh for each scan. Either returns null to
 * go on or a problem text, which ends the scan.
 */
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

    // Each match adds one to the chain: "else if" counts 2, and "a = b = c" also counts 2.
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
            // Bracket kinds are not matched against each other, and a stray closing bracket at the
            // outermost level is ignored, which keeps levels_ from becoming empty. Conditions
            // still open inside the closed level leave the total along with it.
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
                // A separator ends the statement or item, so its conditions and chain start from
                // zero: "if (a) b = c;" reaches a chain of 2 before the ';' clears it.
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
                // A ':' with no open condition on its level, as in a case label, does not get
                // here, so neither count can drop below zero.
                --level.conditions;
                --conditions_;
            }
            else if (ExtendsChain(token) && ++level.chain > ScriptTextGuard::kLongestChain)
                return ScriptTextGuard::kLongChain;
            return nullptr;
        }

    private:
        // The base level is not counted: "f((a ? b" has two open brackets and one open condition,
        // a depth of 3. A depth equal to the limit passes.
        const char* Deeper() const
        {
            return levels_.size() - 1 + conditions_ > ScriptTextGuard::kDeepestNesting ? ScriptTextGuard::kDeepNesting
                                                                                       : nullptr;
        }

        std::vector<Level> levels_;
        std::size_t conditions_ = 0;
    };

    // Follows what the engine writes whole into its declarations and
    // messages: parameter and argument lists, type names and namespaces.
    class PrintedTextCheck
    {
    public:
        PrintedTextCheck() : levels_(1) {}

        // The token at the offset; kind is the engine's class of it. A
        // refused list moves the offset to its opening bracket.
        const char* Take(std::string_view token, asETokenClass kind, std::size_t& offset)
        {
            // TakeNamespace must run before TakeList: for a namespace's brace it pushes the level
            // itself and sets opened_, which keeps TakeList from pushing a second. afterName_ is
            // updated last because TakeList needs to know about the token before this one.
            const char* problem = TakeRun(token, kind);
            if (!problem)
                problem = TakeNamespace(token, kind);
            if (!problem)
                problem = TakeList(token, offset);
            afterName_ = kind == asTC_IDENTIFIER;
            return problem;
        }

        // Lists still open at the end of the text, checked as they stand;
        // the offset of the first refused one's bracket.
        const char* Finish(std::size_t& offset)
        {
            while (levels_.size() > 1)
            {
                if (const char* problem = Close(offset))
                    return problem;
            }
            return nullptr;
        }

    private:
        struct Level
        {
            bool list = false;
            std::size_t opened = 0;
            std::size_t items = 0;
            std::size_t length = 0;
            // Values of plain_ and full_ where the current item began; the differences give its
            // length.
            std::size_t itemPlain = 0;
            std::size_t itemFull = 0;
            bool itemDefault = false;
            bool itemEmpty = true;
            std::size_t namespaceLength = 0;
        };

        static bool IsRunToken(std::string_view token, asETokenClass kind)
        {
            static constexpr std::string_view kTypeTokens[] = {
                "::",    "<",    ">",     ">>",     ">>>",    "[",      "]",     "@",     "&",     "const",
                "in",    "out",  "inout", "void",   "auto",   "bool",   "int",   "int8",  "int16", "int32",
                "int64", "uint", "uint8", "uint16", "uint32", "uint64", "float", "double"};
            if (kind == asTC_IDENTIFIER)
                return true;
            if (kind != asTC_KEYWORD)
                return false;
            for (std::string_view typeToken : kTypeTokens)
                if (token == typeToken)
                    return true;
            return false;
        }

        const char* TakeRun(std::string_view token, asETokenClass kind)
        {
            // Adds up neighbouring type tokens without their spaces: "array<int>@" makes 5 + 1 + 3
            // + 1 + 1 = 11. Any other token sets the run back to 0.
            run_ = IsRunToken(token, kind) ? run_ + token.size() : 0;
            return run_ > ScriptTextGuard::kLongestType ? ScriptTextGuard::kLongType : nullptr;
        }

        // "namespace a::b {" adds the names before its brace to the path of
        // the names its block's declarations are written with.
        const char* TakeNamespace(std::string_view token, asETokenClass kind)
        {
            if (kind == asTC_KEYWORD && token == "namespace")
            {
                naming_ = true;
                pendingNamespace_ = 0;
                return nullptr;
            }
            if (!naming_)
                return nullptr;
            if (token == "{")
            {
                naming_ = false;
                // "namespace a::b {" adds 1 + 2 + 1 + 2 = 6, and a "namespace c {" inside it 3
                // more, 9 in all. The level remembers its share so that Close can take it off
                // again.
                namespaces_ += pendingNamespace_ + 2;
                if (namespaces_ > ScriptTextGuard::kLongestType)
                    return ScriptTextGuard::kLongNamespace;
                levels_.emplace_back();
                levels_.back().namespaceLength = pendingNamespace_ + 2;
                opened_ = true;
                return nullptr;
            }
            if (kind == asTC_IDENTIFIER || token == "::")
                pendingNamespace_ += token.size();
            else
                naming_ = false;
            return nullptr;
        }

        const char* TakeList(std::string_view token, std::size_t& offset)
        {
            const bool text = !token.empty() && (token.front() == '"' || token.front() == '\'');
            const char* problem = nullptr;
            if (opened_)
                opened_ = false;
            else if (IsOpening(token))
            {
                levels_.back().itemEmpty = false;
                // The bracket is counted before the new level takes its starting totals, so it
                // belongs to the enclosing item, not to the first item inside.
                Add(token, text);
                levels_.emplace_back();
                Level& level = levels_.back();
                // A '(' directly after an identifier, as in "f(a, b)", opens a list; one after a
                // keyword such as "if", or a '[' or '{', gets a level whose items are not
                // measured.
                level.list = token == "(" && afterName_;
                level.opened = offset;
                level.itemPlain = plain_;
                level.itemFull = full_;
                return nullptr;
            }
            else if (IsClosing(token))
            {
                if (levels_.size() > 1)
                    problem = Close(offset);
            }
            else if (token == ",")
            {
                if (levels_.back().list)
                    problem = EndItem(levels_.back(), offset);
            }
            else if (token == "=")
            {
                levels_.back().itemDefault = true;
            }
            if (token != "," && !IsClosing(token))
                levels_.back().itemEmpty = false;
            // A comma or closing bracket is counted after the item before it has ended: in "f(a,
            // b)" the items measure 2 and 4, the second including the comma.
            Add(token, text);
            return problem;
        }

        void Add(std::string_view token, bool text)
        {
            // Each token costs one more for the space after it. A string of 7 characters with its
            // quotes adds 8 to full_ but 2 to plain_.
            full_ += token.size() + 1;
            plain_ += (text ? 1 : token.size()) + 1;
        }

        const char* Close(std::size_t& offset)
        {
            Level& level = levels_.back();
            const char* problem = level.list ? EndItem(level, offset) : nullptr;
            namespaces_ -= level.namespaceLength;
            levels_.pop_back();
            return problem;
        }

        // The item before a ',' or the list's end, as the engine keeps it:
        // its tokens one space apart.
        const char* EndItem(Level& level, std::size_t& offset)
        {
            // An item with a default value counts its strings in full: int a = "xyz" measures 4 +
            // 2 + 2 + 6 = 14, where the plain count would be 10.
            level.length += level.itemDefault ? full_ - level.itemFull : plain_ - level.itemPlain;
            if (!level.itemEmpty)
                ++level.items;
            level.itemPlain = plain_;
            level.itemFull = full_;
            level.itemDefault = false;
            level.itemEmpty = true;
            offset = level.opened;
            if (level.length > ScriptTextGuard::kLongestList)
                return ScriptTextGuard::kLongList;
            return level.items > ScriptTextGuard::kMostItems ? ScriptTextGuard::kManyItems : nullptr;
        }

        std::vector<Level> levels_;
        std::size_t run_ = 0;
        std::size_t plain_ = 0;
        std::size_t full_ = 0;
        bool afterName_ = false;
        bool naming_ = false;
        bool opened_ = false;
        std::size_t pendingNamespace_ = 0;
        std::size_t namespaces_ = 0;
    };

    ScriptTextGuard::Problem At(const char* problem, const char* text, std::size_t offset)
    {
        ScriptTextGuard::Problem found;
        found.text = problem;
        found.row = 1;
        std::size_t lineStart = 0;
        // Rows and columns start at 1 and columns count bytes: offset 4 in "ab", newline, "cd" is
        // row 2, column 2.
        for (std::size_t at = 0; at < offset; ++at)
        {
            if (text[at] == '\n')
            {
                ++found.row;
                lineStart = at + 1;
            }
        }
        found.column = static_cast<int>(offset - lineStart) + 1;
        return found;
    }
}

ScriptTextGuard::Problem ScriptTextGuard::Find(const char* text, std::size_t length) const
{
    if (!text)
        return {};
    // Checked over the whole text first, so a NUL byte is reported ahead of any other problem,
    // even an earlier one.
    if (const void* nul = std::memchr(text, '\0', length))
        return At(kNulByte, text, static_cast<std::size_t>(static_cast<const char*>(nul) - text));
    NestingCheck nesting;
    PrintedTextCheck printed;
    bool afterReference = false;
    std::size_t position = 0;
    while (position < length)
    {
        asUINT tokenLength = 0;
        const asETokenClass kind = engine_.ParseToken(text + position, length - position, &tokenLength);
        if (tokenLength > length - position)
            return At(kOpenString, text, position);
        // At least one byte is consumed each round, so the loop ends even if a token has length 0.
        const std::size_t step = tokenLength == 0 ? 1 : tokenLength;
        if (kind == asTC_IDENTIFIER && step > kLongestName)
            return At(kLongName, text, position);
        if (kind != asTC_WHITESPACE && kind != asTC_COMMENT)
        {
            const std::string_view token(text + position, step);
            if (kind == asTC_KEYWORD)
                if (const char* problem = nesting.Take(token))
                    return At(problem, text, position);
            std::size_t at = position;
            if (const char* problem = printed.Take(token, kind, at))
                return At(problem, text, at);
            const bool single = kind == asTC_KEYWORD && step == 1;
            // Whitespace and comments leave afterReference alone, so "& +" is refused like "&+",
            // while "&&" and "+=" do not count because they are two characters long.
            if (afterReference && single && text[position] == '+')
                return At(kReferencePlus, text, position);
            afterReference = single && text[position] == '&';
        }
        position += step;
    }
    std::size_t opened = 0;
    if (const char* problem = printed.Finish(opened))
        return At(problem, text, opened);
    return {};
}

#pragma once

#include "core/RegexProgram.h"

#include <cstddef>
#include <cstdint>

// Turns a pattern into a CompiledRegex in two passes: the first measures the
// program, the second writes it into a block from the C library's heap.
class RegexCompiler
{
public:
    struct Result
    {
        // 0, or a negative error code.
        int code;
        // What went wrong, for the diagnostic; null on success.
        const char* diagnostic;
        // Owned by the caller (free it with std::free); null on failure.
        CompiledRegex* expression;
    };

    static Result Compile(const char* pattern);

    // Deeper nesting of groups fails as too big: no match could run through
    // it within the matcher's recursion limit.
    static constexpr std::uint32_t kMaxNesting = 256;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Flags of a parsed part of the pattern.
    enum : int
    {
        kWorst = 0,
        kHasWidth = 1,         // never matches the empty text
        kSimple = 2,           // one character: can be repeated by a star or plus node
        kStartsWithRepeat = 4, // starts with * or ?
    };

    // A null program only measures.
    RegexCompiler(const char* pattern, std::uint8_t* program);

    // Each returns the offset of the part's first node, or kNone on error.
    std::size_t ParseAlternatives(bool inGroup, int& flags);
    std::size_t ParseBranch(int& flags);
    std::size_t ParsePiece(int& flags);
    std::size_t ParseAtom(int& flags);
    std::size_t ParseSet();
    std::size_t ParseEscape(int& flags);
    std::size_t ParseRun(int& flags);

    std::size_t EmitNode(std::uint8_t opcode);
    std::size_t EmitGroupNode(std::uint8_t base, std::int32_t group);
    void EmitByte(std::uint8_t byte);
    // Puts a node without operand in front of the node at offset.
    void InsertNode(std::uint8_t opcode, std::size_t offset);
    // Links the last node of the chain from offset to target.
    void LinkTail(std::size_t offset, std::size_t target);
    // LinkTail on the operand of a branch node; nothing for other nodes.
    void LinkOperandTail(std::size_t offset, std::size_t target);
    std::size_t NextOf(std::size_t offset) const;

    void FindLiterals(CompiledRegex& expression, int flags) const;

    std::size_t Fail(int code, const char* diagnostic);

    const char* cursor_;
    std::uint8_t* program_;
    std::size_t size_ = 0;
    std::int32_t groupCount_ = 1;
    // Groups open around the cursor; each one is a level of recursion here
    // and two in the matcher.
    std::uint32_t nesting_ = 0;
    int error_ = 0;
    const char* diagnostic_ = nullptr;
};

#pragma once

#include <cstdint>

// A compiled regular expression: this header and, behind it in the same
// block, the program of nodes. A node is an opcode byte, the offset of the
// next node (two bytes, high first; 0 for none; counted backwards for a
// back-link) and an operand.
struct CompiledRegex
{
    // Groups + 1: entry 0 is the whole match.
    std::int32_t groupCount;
    // Every match starts with this byte, or 0.
    std::uint8_t firstChar;
    // The pattern starts with ^.
    bool anchored;
    // A literal every match contains (inside the program), or null.
    const char* requiredLiteral;
    std::uint32_t requiredLength;
    std::uint32_t programSize;

    std::uint8_t* Program() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    const std::uint8_t* Program() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
};

// Offsets into the matched text; -1 when not set.
struct RegexMatch
{
    std::int32_t start;
    std::int32_t end;
};

namespace RegexProgram
{
    constexpr std::uint8_t kMagic = 0x9C;
    constexpr std::uint32_t kMaxSize = 32766;
    constexpr std::int32_t kMaxGroups = 32766;
    constexpr std::uint32_t kNodeHeader = 3;

    enum Opcode : std::uint8_t
    {
        kEnd = 0,
        kBol = 1,       // beginning of text
        kEol = 2,       // end of text
        kAny = 3,
        kAnyOf = 4,     // operand: the set, NUL-terminated
        kAnyBut = 5,    // operand: the set, NUL-terminated
        kBranch = 6,    // operand: the alternative
        kBack = 7,      // loop back-link
        kExact = 8,     // operand: the text, NUL-terminated
        kNothing = 9,
        kStar = 10,     // operand: a single-character node
        kPlus = 11,     // operand: a single-character node
        kClass = 12,    // operand: one byte, the class index
        kWordStart = 13,
        kWordEnd = 14,
        kOpen = 20,     // operand: the group number, two bytes high first
        kClose = 30,    // operand: the group number, two bytes high first
    };

    // Groups 1 to 9 have opcodes of their own and no operand.
    constexpr std::int32_t kShortGroups = 9;

    inline const std::uint8_t* Operand(const std::uint8_t* node) { return node + kNodeHeader; }

    inline const std::uint8_t* Next(const std::uint8_t* node)
    {
        const unsigned offset = (static_cast<unsigned>(node[1]) << 8) | node[2];
        if (offset == 0)
            return nullptr;
        return node[0] == kBack ? node - offset : node + offset;
    }

    inline bool IsOpen(std::uint8_t opcode) { return opcode >= kOpen && opcode <= kOpen + kShortGroups; }
    inline bool IsClose(std::uint8_t opcode) { return opcode >= kClose && opcode <= kClose + kShortGroups; }

    // For an open or close node.
    inline std::int32_t GroupNumber(const std::uint8_t* node)
    {
        const std::uint8_t base = IsOpen(node[0]) ? kOpen : kClose;
        if (node[0] != base)
            return node[0] - base;
        return (static_cast<std::int32_t>(node[3]) << 8) | node[4];
    }
}

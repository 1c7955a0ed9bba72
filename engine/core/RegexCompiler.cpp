/*
 * Compiles a pattern by recursive descent into a byte program of linked nodes. Compile runs the
 * same parser twice, first with a null program to get the size, then writing into a block of that
 * size, so no parsing decision may depend on the program's content. Alternatives parse branches,
 * branches parse pieces, pieces parse atoms, and a group atom goes back to alternatives. A node is
 * an opcode, a two-byte relative link and, for some opcodes, an operand. An error is recorded by
 * Fail and passed up as kNone.
 */
#include "core/RegexCompiler.h"

#include <cstdlib>
#include <cstring>

using namespace RegexProgram;

namespace
{
    // Characters that end a literal run. A ']' is not among them, so outside a set it is an
    // ordinary character.
    constexpr char kSpecial[] = "^$.[()|?+*\\";
    // A letter's position here is the class number stored in the program, so reordering the
    // letters changes what is stored.
    constexpr char kClassLetters[] = "mabcdglpnsuxw";
    constexpr char kComplementLetters[] = "MABCDGLPNSUXW";

    bool IsRepeat(char c) { return c == '*' || c == '+' || c == '?'; }
}

RegexCompiler::RegexCompiler(const char* pattern, std::uint8_t* program) : cursor_(pattern), program_(program)
{
}

RegexCompiler::Result RegexCompiler::Compile(const char* pattern)
{
    RegexCompiler measure(pattern, nullptr);
    measure.EmitByte(kMagic);
    int flags = 0;
    if (measure.ParseAlternatives(false, flags) == kNone)
        return {measure.error_, measure.diagnostic_, nullptr};
    if (measure.size_ > kMaxSize)
        return {-2, "regexp too big", nullptr};

    auto* expression = static_cast<CompiledRegex*>(std::malloc(sizeof(CompiledRegex) + measure.size_));
    if (expression == nullptr)
        return {-3, "out of space", nullptr};

    RegexCompiler write(pattern, expression->Program());
    write.EmitByte(kMagic);
    // The block has room for the measured size only; a differing size means the two passes
    // disagreed, and the program can't be used.
    if (write.ParseAlternatives(false, flags) == kNone || write.size_ != measure.size_)
    {
        std::free(expression);
        return {-99, "internal error", nullptr};
    }
    expression->groupCount = write.groupCount_;
    expression->programSize = static_cast<std::uint32_t>(write.size_);
    // This follows links, so it can only run on the written program, not while measuring.
    write.FindLiterals(*expression, flags);
    return {0, nullptr, expression};
}

// Where every match must start, and a literal every match must contain; only
// for a pattern without top-level alternatives.
void RegexCompiler::FindLiterals(CompiledRegex& expression, int flags) const
{
    // The block comes from malloc with indeterminate contents, so the fields are set before the
    // early returns below.
    expression.firstChar = 0;
    expression.anchored = false;
    expression.requiredLiteral = nullptr;
    expression.requiredLength = 0;

    // Offset 0 holds the magic byte; the first branch node follows it. If that branch links to
    // anything but the end node, there is a second alternative.
    const std::uint8_t* first = program_ + 1;
    if (Next(first) == nullptr || Next(first)[0] != kEnd)
        return;
    const std::uint8_t* node = Operand(first);
    if (node[0] == kExact)
        expression.firstChar = Operand(node)[0];
    else if (node[0] == kBol)
        expression.anchored = true;

    // A pattern starting with a repetition is tried at many positions; a
    // quick search for its longest literal rules most of them out.
    if ((flags & kStartsWithRepeat) == 0)
        return;
    for (; node != nullptr; node = Next(node))
    {
        if (node[0] != kExact)
            continue;
        const auto* text = reinterpret_cast<const char*>(Operand(node));
        const std::size_t length = std::strlen(text);
        // On equal lengths the later literal wins: x*ab.cd yields "cd". The pointer refers into
        // the program itself, so it lives as long as the expression.
        if (length >= expression.requiredLength)
        {
            expression.requiredLiteral = text;
            expression.requiredLength = static_cast<std::uint32_t>(length);
        }
    }
}

std::size_t RegexCompiler::Fail(int code, const char* diagnostic)
{
    if (error_ == 0)
    {
        error_ = code;
        diagnostic_ = diagnostic;
    }
    return kNone;
}

std::size_t RegexCompiler::ParseAlternatives(bool inGroup, int& flags)
{
    // Width is assumed until a branch without it clears the flag: a|b has width, a|b* has not.
    flags = kHasWidth;
    std::int32_t group = 0;
    std::size_t first = kNone;
    if (inGroup)
    {
        if (groupCount_ > kMaxGroups)
            return Fail(-99, "Too many ()");
        // The number is taken before the contents are parsed, so groups count by their opening
        // parenthesis. Counting starts at 1 because entry 0 is the whole match; (a)(b) ends with a
        // groupCount_ of 3.
        group = groupCount_++;
        first = EmitGroupNode(kOpen, group);
    }

    for (bool firstBranch = true; firstBranch || *cursor_ == '|'; firstBranch = false)
    {
        if (!firstBranch)
            ++cursor_;
        int branchFlags = 0;
        const std::size_t branch = ParseBranch(branchFlags);
        if (branch == kNone)
            return kNone;
        if (first == kNone)
            first = branch;
        else
            LinkTail(first, branch);
        if ((branchFlags & kHasWidth) == 0)
            flags &= ~kHasWidth;
        flags |= branchFlags & kStartsWithRepeat;
    }

    const std::size_t ender = inGroup ? EmitGroupNode(kClose, group) : EmitNode(kEnd);
    LinkTail(first, ender);
    // The contents of each alternative continue at the ender, whichever one matched. The open node
    // is on this chain too, but LinkOperandTail passes over nodes that are not branches.
    for (std::size_t branch = first; branch != kNone; branch = NextOf(branch))
        LinkOperandTail(branch, ender);

    if (inGroup)
    {
        // ParseBranch stops only at the end, '|' or ')', and the loop above consumes each '|', so
        // anything but ')' here is the end of the pattern.
        if (*cursor_ != ')')
            return Fail(-4, "unterminated ()");
        ++cursor_;
    }
    else if (*cursor_ == ')')
    {
        return Fail(-4, "unmatched ()");
    }
    return first;
}

std::size_t RegexCompiler::ParseBranch(int& flags)
{
    flags = kWorst;
    const std::size_t branch = EmitNode(kBranch);
    std::size_t chain = kNone;
    while (*cursor_ != '\0' && *cursor_ != '|' && *cursor_ != ')')
    {
        int pieceFlags = 0;
        const std::size_t piece = ParsePiece(pieceFlags);
        if (piece == kNone)
            return kNone;
        // One piece with width gives the whole branch width, but only the first piece decides
        // whether the branch starts with a repetition.
        flags |= pieceFlags & kHasWidth;
        if (chain == kNone)
            flags |= pieceFlags & kStartsWithRepeat;
        else
            LinkTail(chain, piece);
        chain = piece;
    }
    // An empty alternative, as in a|, still needs a node as the branch's operand.
    if (chain == kNone)
        EmitNode(kNothing);
    return branch;
}

std::size_t RegexCompiler::ParsePiece(int& flags)
{
    int atomFlags = 0;
    const std::size_t atom = ParseAtom(atomFlags);
    if (atom == kNone)
        return kNone;
    const char op = *cursor_;
    if (!IsRepeat(op))
    {
        flags = atomFlags;
        return atom;
    }
    // Repeating something that can match the empty text could loop without advancing, so (a*)* is
    // refused; (a*)? is allowed, as it tries its operand at most once.
    if ((atomFlags & kHasWidth) == 0 && op != '?')
        return Fail(-7, "*+ operand could be empty");
    flags = op != '+' ? (kWorst | kStartsWithRepeat) : (kWorst | kHasWidth);

    const bool simple = (atomFlags & kSimple) != 0;
    // A one-character operand needs no loop of branches: the star node simply stands in front of
    // it.
    if (op == '*' && simple)
    {
        InsertNode(kStar, atom);
    }
    else if (op == '*')
    {
        // x* becomes (x loop-back | nothing).
        InsertNode(kBranch, atom);
        // The operand's tail goes to the back node first; the next call then finds that back node
        // as the tail and links it to the branch at atom, closing the loop.
        LinkOperandTail(atom, EmitNode(kBack));
        LinkOperandTail(atom, atom);
        LinkTail(atom, EmitNode(kBranch));
        // This node directly follows the second branch, so it is that branch's operand as well as
        // the point where the loop is left.
        LinkTail(atom, EmitNode(kNothing));
    }
    else if (op == '+' && simple)
    {
        InsertNode(kPlus, atom);
    }
    else if (op == '+')
    {
        // x+ becomes x (loop-back | nothing).
        const std::size_t loop = EmitNode(kBranch);
        LinkTail(atom, loop);
        // The back node directly follows the loop branch and so becomes its operand: taking that
        // branch returns to the start of x.
        LinkTail(EmitNode(kBack), atom);
        LinkTail(loop, EmitNode(kBranch));
        LinkTail(atom, EmitNode(kNothing));
    }
    else
    {
        // x? becomes (x | nothing).
        InsertNode(kBranch, atom);
        LinkTail(atom, EmitNode(kBranch));
        const std::size_t nothing = EmitNode(kNothing);
        LinkTail(atom, nothing);
        LinkOperandTail(atom, nothing);
    }
    ++cursor_;
    if (IsRepeat(*cursor_))
        return Fail(-7, "nested *?+");
    return atom;
}

std::size_t RegexCompiler::ParseAtom(int& flags)
{
    flags = kWorst;
    switch (*cursor_)
    {
    case '^':
        ++cursor_;
        return EmitNode(kBol);
    case '$':
        ++cursor_;
        return EmitNode(kEol);
    case '.':
        ++cursor_;
        flags |= kHasWidth | kSimple;
        return EmitNode(kAny);
    case '[':
        ++cursor_;
        flags |= kHasWidth | kSimple;
        return ParseSet();
    case '(':
    {
        if (nesting_ == kMaxNesting)
            return Fail(-2, "() nested too deeply");
        ++cursor_;
        ++nesting_;
        int groupFlags = 0;
        const std::size_t group = ParseAlternatives(true, groupFlags);
        --nesting_;
        // kSimple is not passed on, so even (a)* is built from branches; a star node would skip
        // the group's open and close nodes.
        flags |= groupFlags & (kHasWidth | kStartsWithRepeat);
        return group;
    }
    case '?':
    case '+':
    case '*':
        return Fail(-7, "?+* follows nothing");
    case '\\':
        ++cursor_;
        return ParseEscape(flags);
    default:
        return ParseRun(flags);
    }
}

std::size_t RegexCompiler::ParseSet()
{
    std::size_t set = kNone;
    if (*cursor_ == '^')
    {
        set = EmitNode(kAnyBut);
        ++cursor_;
    }
    else
    {
        set = EmitNode(kAnyOf);
    }
    // A ']' or '-' in first place stands for itself: []a] is the set of ']' and 'a'.
    if (*cursor_ == ']' || *cursor_ == '-')
        EmitByte(static_cast<std::uint8_t>(*cursor_++));
    while (*cursor_ != '\0' && *cursor_ != ']')
    {
        if (*cursor_ != '-')
        {
            EmitByte(static_cast<std::uint8_t>(*cursor_++));
            continue;
        }
        ++cursor_;
        if (*cursor_ == ']' || *cursor_ == '\0')
        {
            EmitByte('-');
            continue;
        }
        // The range's start is already in the set.
        unsigned from = static_cast<unsigned char>(cursor_[-2]) + 1u;
        // For a-d the 'a' is already emitted and from starts at 'b', adding b, c and d. For a-a
        // from equals to + 1 and nothing is added; b-a fails. The unsigned types let a range end
        // at byte 255 without wrapping.
        const unsigned to = static_cast<unsigned char>(*cursor_);
        if (from > to + 1)
            return Fail(-5, "invalid [] range");
        for (; from <= to; ++from)
            EmitByte(static_cast<std::uint8_t>(from));
        ++cursor_;
    }
    EmitByte(0);
    if (*cursor_ != ']')
        return Fail(-6, "unmatched []");
    ++cursor_;
    return set;
}

std::size_t RegexCompiler::ParseEscape(int& flags)
{
    const char escaped = *cursor_;
    // This test must come before the strchr calls, which would find a zero byte at the end of the
    // letter strings.
    if (escaped == '\0')
        return Fail(-8, "trailing \\");
    ++cursor_;
    if (escaped == '<')
        return EmitNode(kWordStart);
    if (escaped == '>')
        return EmitNode(kWordEnd);
    // The upper-case letters would be complement classes; no pattern needs them.
    if (std::strchr(kComplementLetters, escaped) != nullptr)
        return Fail(-8, "complement class escape not supported");

    flags |= kHasWidth | kSimple;
    if (const char* letter = std::strchr(kClassLetters, escaped))
    {
        const std::size_t node = EmitNode(kClass);
        // The operand is an index, not the letter: \d stores 4.
        EmitByte(static_cast<std::uint8_t>(letter - kClassLetters));
        return node;
    }
    const std::size_t node = EmitNode(kExact);
    EmitByte(static_cast<std::uint8_t>(escaped));
    EmitByte(0);
    return node;
}

std::size_t RegexCompiler::ParseRun(int& flags)
{
    // For abc* the length is 3, cut to 2: this call emits "ab" and the next one emits "c", which
    // is simple and takes the star.
    std::size_t length = std::strcspn(cursor_, kSpecial);
    // A repetition after the run applies to its last character alone.
    if (length > 1 && IsRepeat(cursor_[length]))
        --length;
    flags |= kHasWidth;
    if (length == 1)
        flags |= kSimple;
    const std::size_t node = EmitNode(kExact);
    for (; length > 0; --length)
        EmitByte(static_cast<std::uint8_t>(*cursor_++));
    EmitByte(0);
    return node;
}

std::size_t RegexCompiler::EmitNode(std::uint8_t opcode)
{
    const std::size_t node = size_;
    EmitByte(opcode);
    EmitByte(0);
    EmitByte(0);
    return node;
}

std::size_t RegexCompiler::EmitGroupNode(std::uint8_t base, std::int32_t group)
{
    // Low group numbers are part of the opcode. Others follow the base opcode as two bytes, high
    // byte first: 300 is stored as 1, 44. Groups start at 1, so the bare base opcode is free to
    // mark this form.
    if (group <= kShortGroups)
        return EmitNode(static_cast<std::uint8_t>(base + group));
    const std::size_t node = EmitNode(base);
    EmitByte(static_cast<std::uint8_t>(group >> 8));
    EmitByte(static_cast<std::uint8_t>(group));
    return node;
}

void RegexCompiler::EmitByte(std::uint8_t byte)
{
    if (program_ != nullptr)
        program_[size_] = byte;
    ++size_;
}

void RegexCompiler::InsertNode(std::uint8_t opcode, std::size_t offset)
{
    if (program_ != nullptr)
    {
        // Links are relative distances, so those within the moved nodes stay right. No earlier
        // node may link to this offset yet; ParseBranch links a piece only after ParsePiece has
        // finished with it.
        std::memmove(program_ + offset + kNodeHeader, program_ + offset, size_ - offset);
        program_[offset] = opcode;
        program_[offset + 1] = 0;
        program_[offset + 2] = 0;
    }
    size_ += kNodeHeader;
}

std::size_t RegexCompiler::NextOf(std::size_t offset) const
{
    if (program_ == nullptr)
        return kNone;
    const std::uint8_t* next = Next(program_ + offset);
    return next == nullptr ? kNone : static_cast<std::size_t>(next - program_);
}

void RegexCompiler::LinkTail(std::size_t offset, std::size_t target)
{
    if (program_ == nullptr)
        return;
    std::size_t last = offset;
    for (std::size_t next = NextOf(last); next != kNone; next = NextOf(last))
        last = next;
    // Links are stored as positive distances, high byte first; only a back node's distance counts
    // towards the start of the program.
    const std::size_t distance = program_[last] == kBack ? last - target : target - last;
    program_[last + 1] = static_cast<std::uint8_t>(distance >> 8);
    program_[last + 2] = static_cast<std::uint8_t>(distance);
}

void RegexCompiler::LinkOperandTail(std::size_t offset, std::size_t target)
{
    if (program_ == nullptr || program_[offset] != kBranch)
        return;
    LinkTail(offset + kNodeHeader, target);
}

/*
 * Tries a compiled program at successive start positions of the text until one matches. Run uses
 * the expression's hints to skip hopeless texts and starts, TryAt clears the entries for one
 * start, and MatchFrom walks the node chain, calling itself at choices and groups. MatchFrom
 * returns true only once the walk has reached kEnd, so groups are recorded while successful calls
 * unwind and a failed branch leaves nothing behind. A set diagnostic_ makes pending alternatives
 * fail at once and turns the result into -99. steps_ and diagnostic_ are never reset, so an object
 * serves one Run.
 */
#include "core/RegexMatcher.h"

#include <cstring>

using namespace RegexProgram;

namespace
{
    // The classes of the C locale, whatever the process locale is; bytes from
    // 0x80 up belong to none.
    bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
    bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
    bool IsAlpha(unsigned char c) { return IsUpper(c) || IsLower(c); }
    bool IsAlnum(unsigned char c) { return IsAlpha(c) || IsDigit(c); }
    bool IsGraph(unsigned char c) { return c > ' ' && c < 0x7F; }
    bool IsWord(unsigned char c) { return IsAlnum(c) || c == '_'; }

    // Indexes as the class letters "mabcdglpnsuxw".
    bool InClass(std::uint8_t index, unsigned char c)
    {
        switch (index)
        {
        case 0: return IsAlnum(c);
        case 1: return IsAlpha(c);
        case 2: return c == ' ' || c == '\t';
        case 3: return c < ' ' || c == 0x7F;
        case 4: return IsDigit(c);
        case 5: return IsGraph(c);
        case 6: return IsLower(c);
        case 7: return IsGraph(c) || c == ' ';
        case 8: return IsGraph(c) && !IsAlnum(c);
        // The range from tab to carriage return also takes in newline, vertical tab and form feed.
        case 9: return c == ' ' || (c >= '\t' && c <= '\r');
        case 10: return IsUpper(c);
        case 11: return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        case 12: return IsWord(c);
        default: return false;
        }
    }

    const char* OperandText(const std::uint8_t* node) { return reinterpret_cast<const char*>(Operand(node)); }
}

// Keeps a reference and a pointer, so expression and text must outlive the matcher. A null matches
// or a negative count becomes 0 entries, which is why later code checks entryCount_ alone.
RegexMatcher::RegexMatcher(const CompiledRegex& expression, const char* text, std::int32_t entryCount,
                           RegexMatch* matches)
    : expression_(expression), text_(text), entryCount_(matches != nullptr && entryCount > 0 ? entryCount : 0),
      matches_(matches)
{
}

int RegexMatcher::Run()
{
    // One allowance covers the starts together, not each start anew: a text of 10 bytes gets
    // 100000 + 32 * 10 = 100320 steps.
    maxSteps_ = kBaseSteps + kStepsPerByte * std::strlen(text_);
    if (expression_.requiredLiteral != nullptr && std::strstr(text_, expression_.requiredLiteral) == nullptr)
        return 0;

    if (expression_.anchored)
        return TryAt(text_) ? 1 : (diagnostic_ != nullptr ? -99 : 0);

    const char* start = text_;
    for (;;)
    {
        if (expression_.firstChar != 0)
        {
            start = std::strchr(start, static_cast<char>(expression_.firstChar));
            if (start == nullptr)
                return 0;
        }
        if (TryAt(start))
            return 1;
        if (diagnostic_ != nullptr)
            return -99;
        // The terminator is tested after the attempt, so the empty rest at the end of the text is
        // tried too; a pattern such as a* or $ can match there.
        if (*start++ == '\0')
            return 0;
    }
}

bool RegexMatcher::TryAt(const char* start)
{
    for (std::int32_t i = 0; i < entryCount_; ++i)
        matches_[i] = {-1, -1};
    depth_ = 0;
    // The nodes begin one byte into the program.
    if (!MatchFrom(expression_.Program() + 1, start))
        return false;
    if (entryCount_ > 0)
        matches_[0] = {static_cast<std::int32_t>(start - text_), static_cast<std::int32_t>(matchEnd_ - text_)};
    return true;
}

bool RegexMatcher::Fail(const char* diagnostic)
{
    if (diagnostic_ == nullptr)
        diagnostic_ = diagnostic;
    return false;
}

void RegexMatcher::Record(std::int32_t group, bool atStart, const char* at)
{
    if (group >= entryCount_)
        return;
    // Calls unwind from the end of the match backwards, so a group passed several times keeps its
    // last pass: (a|b)* on "ab" leaves group 1 at {1, 2}.
    std::int32_t& slot = atStart ? matches_[group].start : matches_[group].end;
    // The innermost success is recorded first and kept.
    if (slot == -1)
        slot = static_cast<std::int32_t>(at - text_);
}

bool RegexMatcher::MatchOne(const std::uint8_t* node, char c) const
{
    // The terminator must be refused first: strchr finds it in any set, and kAny or kAnyBut would
    // otherwise carry a repetition past the end of the text.
    if (c == '\0')
        return false;
    switch (node[0])
    {
    case kAny: return true;
    case kExact: return OperandText(node)[0] == c;
    case kAnyOf: return std::strchr(OperandText(node), c) != nullptr;
    case kAnyBut: return std::strchr(OperandText(node), c) == nullptr;
    case kClass: return InClass(Operand(node)[0], static_cast<unsigned char>(c));
    default: return false;
    }
}

std::size_t RegexMatcher::CountRepeats(const std::uint8_t* node, const char* input)
{
    std::size_t count = 0;
    while (MatchOne(node, input[count]))
        ++count;
    // Only counted here; the next MatchFrom compares the sum with the limit.
    steps_ += count;
    return count;
}

bool RegexMatcher::MatchFrom(const std::uint8_t* node, const char* input)
{
    if (diagnostic_ != nullptr)
        return false;
    if (++steps_ > maxSteps_)
        return Fail("match took too many steps");
    if (++depth_ > kMaxDepth)
        return Fail("match recursion too deep");
    // Gives the level back on whichever return is taken, so depth_ counts only the calls still
    // active.
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{depth_};

    while (node != nullptr)
    {
        const std::uint8_t* next = Next(node);
        const std::uint8_t opcode = node[0];
        switch (opcode)
        {
        case kBol:
            if (input != text_)
                return false;
            break;
        case kEol:
            if (*input != '\0')
                return false;
            break;
        case kAny:
        case kAnyOf:
        case kAnyBut:
        case kClass:
            if (!MatchOne(node, *input))
                return false;
            ++input;
            break;
        case kExact:
        {
            const char* literal = OperandText(node);
            const std::size_t length = std::strlen(literal);
            // A text that ends early differs at its terminator, so input never moves beyond it.
            if (std::strncmp(literal, input, length) != 0)
                return false;
            input += length;
            break;
        }
        case kWordStart:
            if (!IsWord(static_cast<unsigned char>(*input)) ||
                (input != text_ && IsWord(static_cast<unsigned char>(input[-1]))))
                return false;
            break;
        case kWordEnd:
            if (IsWord(static_cast<unsigned char>(*input)))
                return false;
            break;
        case kNothing:
        case kBack:
            break;
        case kBranch:
            if (next == nullptr || next[0] != kBranch)
            {
                // A lone alternative needs no backtracking point.
                next = Operand(node);
                break;
            }
            // Each alternative is followed through to the end of the program, not just to the end
            // of its group, so a later failure comes back here and the next one starts from the
            // same input.
            for (const std::uint8_t* branch = node; branch != nullptr && branch[0] == kBranch; branch = Next(branch))
            {
                if (MatchFrom(Operand(branch), input))
                    return true;
            }
            return false;
        case kStar:
        case kPlus:
        {
            // Take as many as possible, then give them back one at a time.
            const std::uint8_t* repeated = Operand(node);
            // When a literal follows, counts that do not leave its first character next are
            // skipped without a recursive call. '\0' means no such shortcut.
            const char nextChar = next != nullptr && next[0] == kExact ? OperandText(next)[0] : '\0';
            const std::size_t minimum = opcode == kStar ? 0 : 1;
            // The count starts one too high because the test decrements it before the body runs:
            // with 3 repeats, kPlus tries 3, 2, 1 and kStar also 0.
            for (std::size_t count = CountRepeats(repeated, input) + 1; count-- > minimum;)
            {
                if ((nextChar == '\0' || input[count] == nextChar) && MatchFrom(next, input + count))
                    return true;
            }
            return false;
        }
        case kEnd:
            matchEnd_ = input;
            return true;
        default:
            // The rest of the program is matched before the position is stored, and input is still
            // the place where this node was met. Opcode 23, for example, opens group 3.
            if (IsOpen(opcode) || IsClose(opcode))
            {
                if (!MatchFrom(next, input))
                    return false;
                Record(GroupNumber(node), IsOpen(opcode), input);
                return true;
            }
            return Fail("regexp corruption");
        }
        node = next;
    }
    // An intact chain leaves through kEnd, so running out of nodes means damage, not a mismatch.
    return Fail("corrupted pointers");
}

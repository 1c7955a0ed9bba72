/*
 * Splits text into lines greedily: Break takes the whole rest if it fits, otherwise the piece
 * FittingLength picks, then trims and skips blanks before the next round. Only the space character
 * counts as a blank.
 */
#include "core/TextLineBreaker.h"

namespace
{
    bool IsContinuationByte(char byte)
    {
        return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
    }

    // The end of the character that starts at position.
    std::size_t NextCharacter(std::string_view text, std::size_t position)
    {
        // Steps at least one byte even on a stray continuation byte, which is what keeps the loops
        // moving. The position must be inside the text.
        ++position;
        while (position < text.size() && IsContinuationByte(text[position]))
            ++position;
        return position;
    }

    std::size_t SkipBlanks(std::string_view text, std::size_t position)
    {
        while (position < text.size() && text[position] == ' ')
            ++position;
        return position;
    }

    // The longest start of the rest that fits: up to its last blank when
    // there is one, else as many whole characters as fit, at least one.
    std::size_t FittingLength(std::string_view rest, float width, const TextLineBreaker::Measure& measure)
    {
        std::size_t fits = NextCharacter(rest, 0);
        // Zero means no blank yet; a blank at position 0 is not recorded, as the loop starts after
        // the first character.
        std::size_t lastBlank = 0;
        for (std::size_t end = fits; end < rest.size(); end = NextCharacter(rest, end))
        {
            if (rest[end] == ' ')
                lastBlank = end;
            // The blank is noted before measuring, so one that itself overflows still ends the
            // line. At one unit per character and width 3, "ab cd" overflows at "ab c" and returns
            // 2, giving "ab".
            if (measure(rest.substr(0, NextCharacter(rest, end))) > width)
                return lastBlank > 0 ? lastBlank : fits;
            fits = NextCharacter(rest, end);
        }
        return fits;
    }
}

std::vector<std::string> TextLineBreaker::Break(std::string_view text, float width, const Measure& measure)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::string_view rest = text.substr(start);
        const std::size_t length = measure(rest) <= width ? rest.size() : FittingLength(rest, width, measure);
        std::string_view line = rest.substr(0, length);
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = SkipBlanks(text, start + length);
    }
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

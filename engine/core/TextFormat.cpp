// String::Format and WString::Format: one expansion over both text types.

#include "core/FormatArgument.h"
#include "core/PtrVector.h"
#include "core/String.h"
#include "core/WString.h"

#include <cstdint>

namespace
{
    // Stands for an index that cannot be met: both the cap for oversized numbers and the result
    // for negative ones. Expand turns it down with the same range test as any other index.
    constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

    bool IsDigitUnit(std::uint32_t unit)
    {
        return unit >= '0' && unit <= '9';
    }

    bool IsBlankUnit(std::uint32_t unit)
    {
        return unit == ' ' || (unit >= '\t' && unit <= '\r');
    }

    // Decimal digits from position up to end, saturating instead of wrapping
    // so that a huge index never lands on a real argument.
    template <typename Text>
    std::uint32_t ReadDigits(const Text& text, std::uint32_t position, std::uint32_t end, bool* anyDigit)
    {
        // Sixty-four bits hold the capped value times ten plus a digit, so the step cannot wrap
        // before it is capped. Once at the cap, further digits leave it there.
        std::uint64_t value = 0;
        *anyDigit = false;
        for (; position < end && IsDigitUnit(text[position]); ++position)
        {
            *anyDigit = true;
            value = value * 10 + (text[position] - '0');
            if (value > kNoIndex)
                value = kNoIndex;
        }
        return static_cast<std::uint32_t>(value);
    }

    // Narrow placeholders read their index as an unsigned scanf conversion
    // does: leading blanks and a sign are allowed, no digits read as 0.
    std::uint32_t ReadIndex(const String& text, std::uint32_t position, std::uint32_t end)
    {
        // The blanks, the sign and the digits must come in this order, so "{ +1}" reads as 1 and
        // "{+ 1}" as 0.
        while (position < end && IsBlankUnit(static_cast<unsigned char>(text[position])))
            ++position;
        bool negative = false;
        if (position < end && (text[position] == '-' || text[position] == '+'))
            negative = text[position++] == '-';
        bool anyDigit = false;
        const std::uint32_t value = ReadDigits(text, position, end, &anyDigit);
        if (!anyDigit)
            return 0;
        // "{-0}" still names argument 0, while "{-1}" becomes an index that is out of range rather
        // than wrapping.
        return negative && value != 0 ? kNoIndex : value;
    }

    // Wide placeholders take only the digits right after the '{'.
    std::uint32_t ReadIndex(const WString& text, std::uint32_t position, std::uint32_t end)
    {
        bool anyDigit = false;
        // Whether there was a digit is ignored: "{}" gives 0, and so does "{ 1}", because the
        // blank ends the number at once.
        return ReadDigits(text, position, end, &anyDigit);
    }

    std::uint32_t FindUnit(const String& text, char unit, std::uint32_t start)
    {
        return text.Find(&unit, &unit + 1, start);
    }

    std::uint32_t FindUnit(const WString& text, char16_t unit, std::uint32_t start)
    {
        return text.FindChar(unit, start);
    }

    // The format text of a placeholder, narrowed to the low byte of each unit.
    template <typename Text>
    String FormatText(const Text& text, std::uint32_t begin, std::uint32_t end)
    {
        String format;
        for (std::uint32_t i = begin; i < end; ++i)
        {
            // Units above 0xFF lose their high byte, so format texts are expected to be plain
            // ASCII.
            const char byte = static_cast<char>(text[i] & 0xFF);
            format.Append(&byte, 1);
        }
        return format;
    }

    // The two overloads let Expand stay one template: the type of the output text picks the narrow
    // or the wide rendering.
    void Render(const FormatArgument& argument, const String& format, String& text)
    {
        argument.ToString(text, format);
    }

    void Render(const FormatArgument& argument, const String& format, WString& text)
    {
        argument.ToWString(text, format);
    }

    template <typename Text>
    void Expand(Text& result, const Text& format, const PtrVector<FormatArgument>& arguments,
                std::uint32_t* badIndexCount)
    {
        // The placeholders are replaced inside this copy, so every position below refers to the
        // text as expanded so far, not to the original format.
        result = format;
        std::uint32_t position = 0;
        while (position < result.Length())
        {
            const std::uint32_t open = FindUnit(result, '{', position);
            if (open == Text::kNotFound)
                return;
            // A backslash before the brace keeps the placeholder from being expanded; the
            // backslash itself stays in the result.
            if (open > 0 && result[open - 1] == '\\')
            {
                position = open + 1;
                continue;
            }
            const std::uint32_t close = FindUnit(result, '}', open);
            // An unclosed '{' and everything after it stay as written.
            if (close == Text::kNotFound)
                return;

            const std::uint32_t index = ReadIndex(result, open + 1, close);
            // A null entry counts as a bad index too. The placeholder is left as written and
            // scanning goes on after its '}'. The counter is only added to, so the caller sets its
            // starting value.
            if (index >= arguments.Count() || !arguments[index])
            {
                if (badIndexCount)
                    ++*badIndexCount;
                position = close + 1;
                continue;
            }
            // The first comma splits index from format text, and later ones belong to the format:
            // "{0,a,b}" hands over "a,b". A comma found beyond the '}' is ordinary text and gives
            // an empty format.
            const std::uint32_t comma = FindUnit(result, ',', open + 2);
            const String formatText = comma < close ? FormatText(result, comma + 1, close) : String();

            Text text;
            Render(*arguments[index], formatText, text);
            result.Replace(open, close - open + 1, text.CStr(), text.Length());
            // Resumes after the inserted text, so braces that come from an argument are not
            // expanded in turn. For "a{0}b" with "xyz", open is 1, three units are replaced and
            // scanning goes on at 4, on the 'b'.
            position = open + text.Length();
        }
    }
}

void String::Format(String& result, const String& format, const PtrVector<FormatArgument>& arguments,
                    std::uint32_t* badIndexCount)
{
    Expand(result, format, arguments, badIndexCount);
}

void WString::Format(WString& result, const WString& format, const PtrVector<FormatArgument>& arguments,
                     std::uint32_t* badIndexCount)
{
    Expand(result, format, arguments, badIndexCount);
}

/*
 * Joins two texts with a "space=" tag between two delimiter characters, its value worked out from
 * the measured widths of both texts.
 */
#include "game/app/MarkupLine.h"

#include "core/String.h"
#include "core/TextPrinter.h"
#include "ui/Text2D.h"

namespace
{
constexpr char16_t kMarkupLineDelimiter = 0xE001;

float MarkupLineWidth(const Text2D* font, const WString& text)
{
    return font ? font->GetWidthWide(text, -1) : 0.0f;
}
} // namespace

WString MarkupLine(const Text2D* font, float width, const WString& left, const WString& right)
{
    const float space = MarkupLineWidth(font, WString(u" "));
    float gap = width - (MarkupLineWidth(font, left) + MarkupLineWidth(font, right));
    // A width of 200 with texts of 120 and 50 leaves a gap of 30; with 120 and 90 it would be -10,
    // so the width of one space is used.
    if (space >= gap)
        gap = space;
    char tag[48];
    TextPrinter printer(tag, sizeof(tag));
    printer.Append("space=");
    printer.AppendFixed(gap, 5);
    const WString wideTag = WString::FromAscii(String(tag));

    WString line = left;
    line.Append(&kMarkupLineDelimiter, 1);
    line.Append(wideTag.CStr(), wideTag.Length());
    line.Append(&kMarkupLineDelimiter, 1);
    line.Append(right.CStr(), right.Length());
    return line;
}

/*
 * Packs colours for an editor's layout and fills layout entries, whose constructor takes its
 * comment through the same SetComment that later changes use.
 */
#include "script/LayoutEntry.h"

namespace
{
    constexpr std::uint32_t kLayoutAlpha = 128;
}

std::uint32_t LayoutEntry::MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // MakeColour(1, 2, 3) gives 0x80030201.
    return std::uint32_t{red} | std::uint32_t{green} << 8 | std::uint32_t{blue} << 16 | kLayoutAlpha << 24;
}

LayoutEntry::LayoutEntry(float x, float y, StateNode* state, StateGroup* group, StateLink* link,
                         std::uint32_t colour, LayoutEntryKind kind, const char* comment)
    : x_(x), y_(y), colour_(colour), state_(state), group_(group), link_(link), kind_(kind)
{
    SetComment(comment);
}

void LayoutEntry::SetComment(const char* comment)
{
    if (comment && *comment)
        comment_.AssignCString(comment);
}

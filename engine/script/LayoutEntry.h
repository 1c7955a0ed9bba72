#pragma once

#include "core/String.h"

#include <cstdint>

class StateGroup;
class StateNode;
struct StateLink;

enum LayoutEntryKind : std::int32_t
{
    kLayoutNode = 0,
    kLayoutGroup = 1,
    kLayoutTransition = 2,
};

// One thing an editor draws of a template: a state as a node at a position,
// a group as a colour, or a link's transition arrow with its comment.
// Positions matter only for nodes.
class LayoutEntry
{
public:
    // Red in bits 0..7, green 8..15, blue 16..23; alpha 128 in 24..31.
    static std::uint32_t MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    LayoutEntry(float x, float y, StateNode* state, StateGroup* group, StateLink* link, std::uint32_t colour,
                LayoutEntryKind kind, const char* comment);

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    void SetPosition(float x, float y)
    {
        x_ = x;
        y_ = y;
    }
    std::uint32_t GetColour() const { return colour_; }
    void SetColour(std::uint32_t colour) { colour_ = colour; }
    StateNode* GetState() const { return state_; }
    StateGroup* GetGroup() const { return group_; }
    StateLink* GetLink() const { return link_; }
    LayoutEntryKind GetKind() const { return kind_; }

    bool HasComment() const { return !comment_.IsEmpty(); }
    const char* GetComment() const { return comment_.CStr(); }
    // Null or "" keeps the comment there is.
    void SetComment(const char* comment);

private:
    float x_;
    float y_;
    std::uint32_t colour_;
    StateNode* state_;
    StateGroup* group_;
    StateLink* link_;
    LayoutEntryKind kind_;
    String comment_;
};

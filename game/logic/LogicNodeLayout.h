#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LogicDefinitionTable;
class LogicNode;

// How the editor lays a node out, in graph units: a zoomed-out node is one
// box centred on its position, a collapsed one its title line, and an
// expanded one a column of lines from its position down. An expanded
// command is followed by a line for each parameter of its definition.
class LogicNodeLayout
{
public:
    // The areas a click and the drawing share, in graph units: the
    // expander at a line's left end, the delay beside it, the link handle
    // at an action line's right end, and a group's resize corner and name
    // strip.
    static constexpr float kExpanderWidth = 0.02f;
    static constexpr float kDelayAreaWidth = 0.04f;
    static constexpr float kLinkHandleWidth = 0.02f;
    static constexpr float kGroupCornerSize = 0.01f;
    static constexpr float kGroupNameHeight = 0.02f;

    enum class LineKind
    {
        kTitle,
        kCondition,
        kConditionParam,
        kAddCondition,
        kAction,
        kActionParam,
        kAddAction,
    };

    struct Line
    {
        LineKind kind;
        // The position of the condition or action in its list.
        std::size_t command = 0;
        std::int32_t param = 0;
    };

    struct Box
    {
        float x1;
        float y1;
        float x2;
        float y2;
    };

    LogicNodeLayout(const LogicNode& node, const LogicDefinitionTable& conditionTable,
                    const LogicDefinitionTable& actionTable);

    Box GetBox() const;
    // Edges are outside.
    bool Contains(float gx, float gy) const;
    // The line whose top and bottom gy lies strictly between, or null.
    const Line* LineAt(float gy) const;
    // From the title line down.
    const std::vector<Line>& GetLines() const { return lines_; }

private:
    const LogicNode& node_;
    std::vector<Line> lines_;
};

#pragma once

#include "game/logic/LogicNodeLayout.h"

#include <cstdint>

class LogicGraph;
class LogicGroup;
class LogicNode;
class Text2D;
struct LogicCommand;
struct LogicLink;

// Draws an editor's graph once: links beneath the nodes, groups on top.
// Node boxes are HUD quad 1 per line, outlines and icons are canvas lines,
// and a graph position p lands at p * zoom - pan.
class LogicGraphPainter
{
public:
    static constexpr std::uint32_t kBlack = 0xFF000000u;
    static constexpr std::uint32_t kLinkColour = 0xFF666666u;
    static constexpr std::uint32_t kNodeTextColour = 0xFF444444u;
    // Text alignments: centred both ways, the left edge at x and the
    // vertical centre at y, and centred on x hanging from y.
    static constexpr std::uint32_t kCentred = 10;
    static constexpr std::uint32_t kLeftMiddle = 8;
    static constexpr std::uint32_t kHangingCentred = 2;

    LogicGraphPainter(const LogicGraph& graph, float panX, float panY);
    void Draw() const;

private:
    float ScreenX(float gx) const;
    float ScreenY(float gy) const;
    void DrawLink(const LogicLink& link) const;
    void DrawGroup(const LogicGroup& group) const;
    void DrawNode(const LogicNode& node) const;
    // Each line in the node's text colour.
    void DrawTitle(const LogicNode& node, float top, std::uint32_t colour) const;
    void DrawLine(const LogicNode& node, const LogicNodeLayout::Line& line, float top, std::uint32_t colour) const;
    void DrawParam(const LogicCommand& command, std::int32_t k, bool isAction, float left, float middle) const;
    // A box of the icon size, crossed while on.
    void DrawFlagIcon(float left, float middle, bool on, std::uint32_t colour) const;
    // A plus while collapsed, a minus while expanded.
    void DrawExpander(float left, float middle, bool expanded, std::uint32_t colour) const;
    void Line(float x0, float y0, float x1, float y1, std::uint32_t colour) const;

    const LogicGraph& graph_;
    float panX_;
    float panY_;
};

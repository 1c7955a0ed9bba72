#pragma once

#include "game/logic/LogicCommand.h"
#include "game/logic/NamedObject.h"

#include <cstdint>
#include <vector>

class DataElement;

// One node of a logic graph: it fires once all its conditions hold, and then
// queues its actions.
class LogicNode : public NamedObject
{
public:
    static constexpr std::int32_t kInactive = 0;
    static constexpr std::int32_t kActive = 1;
    // Dropped at the next list rebuild.
    static constexpr std::int32_t kDiscarded = 2;

    // The editor's icons are this wide, in graph units.
    static constexpr float kIconSize = 0.01f;

    // Takes its editor width and line height from HUD quad 1 as it is now.
    LogicNode(float x, float y);

    // Copies of the other node's conditions and actions, in order.
    void CopyCommands(const LogicNode& other);

    // The text form: the node's fields as attributes of the element, with a
    // "CONDITION" child per condition and an "ACTION" child per action of a
    // type above 0, those in the order of their delays. Reading replaces
    // the commands, adds idOffset to the node's ID and, when positive, to
    // the IDs its actions name.
    void WriteText(DataElement& element) const;
    void ReadText(const DataElement& element, std::int32_t idOffset);

    // Moves a node that lies at or right of and below the origin onto the
    // editor's grid of 1.1 node widths.
    void SnapToGrid();

    std::vector<LogicCommand> conditions;
    std::vector<LogicCommand> actions;
    // Any state but the three above keeps the node out of both lists.
    std::int32_t state = kInactive;
    // Kept for the editor; the runtime does not interpret it.
    std::int32_t type = 0;
    std::int32_t ID = 0;
    // Nonzero: a fired node stays as an inactive one instead of going.
    std::int32_t doNotDelete = 0;

    // The editor's view of the node.
    bool selected = false;
    std::uint8_t exp = 0;
    float zoom = 1.0f;
    float x;
    float y;
    // One width and one line height serve every form of the node.
    float width;
    float height;
};

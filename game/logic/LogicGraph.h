#pragma once

#include "game/logic/LogicDefinitionTable.h"
#include "game/logic/LogicGroup.h"
#include "game/logic/LogicHit.h"
#include "game/logic/LogicLink.h"
#include "game/logic/LogicNode.h"

#include "core/MemoryStream.h"
#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class Stream;
class Text2D;

// A graph of logic nodes with the editor's groups and links. The game's
// mission graph and the editor's graph both are one.
class LogicGraph
{
public:
    LogicGraph();
    virtual ~LogicGraph() = default;
    LogicGraph(const LogicGraph&) = delete;
    LogicGraph& operator=(const LogicGraph&) = delete;

    // Drops links, nodes, groups and both definition tables.
    virtual void Clear();
    // Destroys a node of this graph by identity and rebuilds the links;
    // nothing for any other node.
    void DeleteNode(const LogicNode* node);
    void RebuildLinks();
    // The smallest ID from 1 up that no node uses.
    std::int32_t NextFreeId() const;
    // A node named "Logic" with the next free ID, the graph's zoom, one
    // condition of type 0 and one action of type 1.
    LogicNode* AddNode(float x, float y);
    LogicGroup* AddGroup(float x, float y);
    void AddLink(const LogicCommand* action, LogicNode* holder, LogicNode* named);
    // The first node with that ID, or null.
    LogicNode* FindNode(std::int32_t id) const;

    // The editor's operations, in graph units. Boxes leave their edges out.
    void SetZoom(float value);
    void ClearSelection();
    // The first node whose box, or group whose rectangle, holds the point.
    LogicNode* NodeAt(float gx, float gy) const;
    LogicGroup* GroupAt(float gx, float gy) const;
    // Selects just the nodes whose positions lie inside.
    void SelectInRect(float x1, float y1, float x2, float y2);
    std::int32_t CountSelected() const;
    void MoveSelected(float dx, float dy);
    // What a click at the point meets. A node hit becomes the only one
    // selected; its flag icons and expander lines toggle and its add lines
    // append a command at once.
    LogicHit HitTest(float gx, float gy);
    // Links, then nodes, then groups, at graph position * zoom - pan.
    void Draw(float panX, float panY) const;

    // The graph as a version-1001 stream, with the timers, storages and quests when
    // saveFlag is set; null when the stream cannot be opened.
    std::unique_ptr<MemoryStream> Write(bool saveFlag) const;
    // Appends the stream's nodes (and groups of a version-1000 stream) with
    // their IDs and the nodes their actions name moved up by idOffset; with
    // saveFlag the timers, storages and quests are replaced too. Only a whole,
    // well-formed stream is taken: false leaves everything as it was.
    bool Read(Stream& stream, bool saveFlag, std::int32_t idOffset);
    // Reads the shipped logic file of that number, or with saveFlag the
    // saved copy in the save folder. False when missing or unreadable.
    bool Load(std::int32_t number, bool saveFlag, std::int32_t idOffset);
    // Writes the saved copy of that number into the save folder, never over
    // the shipped file; the old copy stays when the write fails.
    bool Save(std::int32_t number, bool saveFlag) const;
    static String ShippedPath(std::int32_t number);
    static String SavedPath(std::int32_t number);

    std::vector<std::unique_ptr<LogicNode>> nodes;
    std::vector<LogicLink> links;
    std::vector<std::unique_ptr<LogicGroup>> groups;
    // What the editor knows of the action and condition types; empty in
    // the game's graph.
    LogicDefinitionTable actionDefinitions;
    LogicDefinitionTable conditionDefinitions;
    // The editor's zoom, which new nodes copy.
    float zoom = 1.0f;
    // The editor's fonts, owned by the editor: titles and command lines in
    // font, parameter lines in smallFont. Without them no text is drawn.
    Text2D* font = nullptr;
    Text2D* smallFont = nullptr;

private:
    // The code of a click on the node, which is in its box.
    std::int32_t HitNode(LogicNode& node, float gx, float gy, LogicHit& hit);
};

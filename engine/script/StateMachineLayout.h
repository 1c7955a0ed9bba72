#pragma once

#include "script/LayoutEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StateGroup;
class StateMachineTemplate;
class StateNode;
class StateTransition;
class XmlNode;

// How an editor draws a template: node positions, group colours, comments
// on transitions and the scroll position of the view. Kept beside the
// template file in a document of its own ("guard.smt" has "guard.smv"), and
// asked which node or transition arrow lies under a point.
class StateMachineLayout
{
public:
    explicit StateMachineLayout(StateMachineTemplate* owner);
    virtual ~StateMachineLayout();
    StateMachineLayout(const StateMachineLayout&) = delete;
    StateMachineLayout& operator=(const StateMachineLayout&) = delete;

    // The template path cut before its first ".smt", then ".smv" appended.
    static std::string PathFor(const char* templatePath);
    // The colour of an element's "r", "g" and "b" (255 for each one missing).
    static std::uint32_t ReadColour(const XmlNode& element);

    // Writes the layout of the template at templatePath beside it, with the
    // view position given; the answer is whether the file was written.
    bool Save(const char* templatePath, float viewX, float viewY);
    // Reads the layout beside the template file into the entries: entries
    // that exist are updated, and text ids that match nothing of the
    // template are skipped. False when the file cannot be read or is not a
    // layout.
    bool Load(const char* templatePath);

    // False for null.
    bool AddEntry(std::unique_ptr<LayoutEntry> entry);
    // An entry of the colour for a group new to the template.
    void AddGroupEntry(StateGroup* group, std::uint32_t colour);
    std::uint32_t GetEntryCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    LayoutEntry* GetEntry(std::uint32_t index) const;
    // The first entry for it; null for null.
    LayoutEntry* FindEntryForState(const StateNode* state) const;
    LayoutEntry* FindEntryForGroup(const StateGroup* group) const;
    LayoutEntry* FindEntryForTransition(const StateTransition* transition) const;
    // Delete the first entry of that kind for it; false when there is none.
    bool RemoveNodeEntry(const StateNode* state);
    bool RemoveGroupEntry(const StateGroup* group);
    bool RemoveTransitionEntry(const StateTransition* transition);

    // The first node entry at most radius away from the point.
    LayoutEntry* FindNodeAt(float x, float y, float radius) const;
    // The transition of the first link whose arrow point, two thirds of the
    // way from its source node to its destination node, lies at most radius
    // away from the point. Links to states without a node entry are skipped.
    StateTransition* FindTransitionAt(float x, float y, float radius) const;

    float GetViewX() const { return viewX_; }
    float GetViewY() const { return viewY_; }
    void SetView(float x, float y)
    {
        viewX_ = x;
        viewY_ = y;
    }

private:
    template <typename Match>
    LayoutEntry* FindEntry(Match match) const;
    template <typename Match>
    bool RemoveEntry(Match match);

    StateMachineTemplate* owner_;
    std::vector<std::unique_ptr<LayoutEntry>> entries_;
    float viewX_ = 0.0f;
    float viewY_ = 0.0f;
};

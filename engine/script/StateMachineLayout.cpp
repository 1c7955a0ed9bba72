/*
 * Keeps an editor's drawing data for a template as one flat list of entries for groups, nodes and
 * transitions, and stores it as XML under a path derived from the template's. Entries point at the
 * template's own objects: they are matched by pointer in memory and by text id in the file, so the
 * template has to be filled before Load. Searches and hit tests walk the same list in order of
 * insertion, and the first match wins.
 */
#include "script/StateMachineLayout.h"

#include "script/ScriptXml.h"
#include "script/StateGroup.h"
#include "script/StateLink.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "vfs/DataFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr const char* kLayoutType = "StatesMachine_VisualParams";
    constexpr const char* kTemplateExtension = ".smt";
    constexpr const char* kLayoutExtension = ".smv";
    // Where the arrow of a transition is drawn, from its source node on.
    constexpr float kArrowPoint = 0.666f;
    // Nodes are placed at whole hundredths.
    constexpr int kPositionDecimals = 2;
    constexpr std::int32_t kMissingComponent = 255;
    // Where an editor first draws a group.
    constexpr float kNewGroupPosition = 15.0f;

    bool Within(float x, float y, float pointX, float pointY, float radius)
    {
        const float dx = pointX - x;
        const float dy = pointY - y;
        // A point exactly at the radius still counts as a hit.
        return std::sqrt(dx * dx + dy * dy) <= radius;
    }

    std::uint8_t Component(std::uint32_t colour, int shift)
    {
        // The cast keeps the low byte after the shift. For 0x00204080 the shifts 0, 8 and 16 give
        // 0x80, 0x40 and 0x20, which Save writes as r, g and b.
        return static_cast<std::uint8_t>(colour >> shift);
    }

    // A number beyond a byte wraps round: 300 is stored as 44.
    std::uint8_t ReadComponent(const XmlNode& element, const char* name)
    {
        // Components are bytes of the colour word.
        return static_cast<std::uint8_t>(ScriptXml::Decimal(element, name, kMissingComponent));
    }
}

StateMachineLayout::StateMachineLayout(StateMachineTemplate* owner) : owner_(owner) {}

StateMachineLayout::~StateMachineLayout() = default;

std::uint32_t StateMachineLayout::ReadColour(const XmlNode& element)
{
    // An element with none of the three attributes therefore comes out white.
    return LayoutEntry::MakeColour(ReadComponent(element, "r"), ReadComponent(element, "g"),
                                   ReadComponent(element, "b"));
}

std::string StateMachineLayout::PathFor(const char* templatePath)
{
    std::string path = templatePath ? templatePath : "";
    // The cut falls at the first match and drops everything after it: "guard.smt.bak" and "guard"
    // both give "guard.smv". A null path gives just ".smv".
    const std::size_t extension = path.find(kTemplateExtension);
    if (extension != std::string::npos)
        path.resize(extension);
    return path + kLayoutExtension;
}

bool StateMachineLayout::Save(const char* templatePath, float viewX, float viewY)
{
    // The view is taken over before the path is checked, so it is kept even when nothing can be
    // written.
    SetView(viewX, viewY);
    if (!templatePath || !*templatePath)
        return false;
    XmlNode document(XmlNodeKind::Document);
    XmlNode& root = ScriptXml::StartScriptDocument(document, kLayoutType);
    root.SetAttribute("version", "1.0.0.0");
    XmlNode& screen = ScriptXml::AppendElement(root, "SCREEN");
    ScriptXml::SetFixed(screen, "x", viewX_);
    ScriptXml::SetFixed(screen, "y", viewY_);
    // Groups get a loop of their own ahead of the nodes, because Load skips a node whose group has
    // no entry yet. Only the colour of a group is written, not its position.
    for (const auto& entry : entries_)
    {
        if (entry->GetKind() != kLayoutGroup || !entry->GetGroup())
            continue;
        XmlNode& group = ScriptXml::AppendElement(root, "GROUP");
        group.SetAttribute("textid", entry->GetGroup()->GetTextId());
        ScriptXml::SetDecimal(group, "r", Component(entry->GetColour(), 0));
        ScriptXml::SetDecimal(group, "g", Component(entry->GetColour(), 8));
        ScriptXml::SetDecimal(group, "b", Component(entry->GetColour(), 16));
    }
    for (const auto& entry : entries_)
    {
        if (entry->GetKind() == kLayoutNode && entry->GetState())
        {
            XmlNode& node = ScriptXml::AppendElement(root, "NODE");
            node.SetAttribute("textid", entry->GetState()->GetTextId());
            ScriptXml::SetFixed(node, "x", entry->GetX(), kPositionDecimals);
            ScriptXml::SetFixed(node, "y", entry->GetY(), kPositionDecimals);
            if (entry->HasComment())
                node.SetAttribute("comment", entry->GetComment());
        }
        else if (entry->GetKind() == kLayoutTransition && entry->GetLink() && entry->GetLink()->transition &&
                 entry->HasComment())
        {
            // A transition has nothing to save but its comment, since its arrow is worked out from
            // the node positions. Without a comment no element is written for it.
            const StateLink& link = *entry->GetLink();
            XmlNode& transition = ScriptXml::AppendElement(root, "TRANSITION");
            transition.SetAttribute("srcTextId", link.transition->GetSource()->GetTextId());
            transition.SetAttribute("dstTextId", link.destination->GetTextId());
            transition.SetAttribute("comment", entry->GetComment());
        }
    }
    return ScriptXml::WriteFile(PathFor(templatePath).c_str(), document);
}

bool StateMachineLayout::Load(const char* templatePath)
{
    if (!templatePath || !*templatePath || !owner_)
        return false;
    const std::unique_ptr<XmlNode> document = ScriptXml::ReadFile(PathFor(templatePath).c_str(), PT_NOTNEEDED);
    const XmlNode* root = ScriptXml::ScriptRoot(document.get(), kLayoutType);
    if (!root)
        return false;
    // The list is not cleared first: entries the file does not mention stay as they are, and so
    // does the view when there is no SCREEN element.
    for (const XmlNode* element = root->GetFirstChildElement(); element; element = ScriptXml::NextElement(*element))
    {
        const char* comment = ScriptXml::Text(*element, "comment");
        if (element->HasValue("SCREEN"))
        {
            SetView(ScriptXml::Float(*element, "x", 0.0f), ScriptXml::Float(*element, "y", 0.0f));
        }
        else if (element->HasValue("GROUP"))
        {
            StateGroup* group = owner_->FindGroupByTextId(ScriptXml::Text(*element, "textid"));
            if (!group)
                continue;
            const std::uint32_t colour = ReadColour(*element);
            // An entry may be there already, for instance from AddGroupEntry; then its colour
            // changes and its position stays.
            if (LayoutEntry* entry = FindEntryForGroup(group))
                entry->SetColour(colour);
            else
                AddEntry(std::make_unique<LayoutEntry>(0.0f, 0.0f, nullptr, group, nullptr, colour, kLayoutGroup,
                                                       nullptr));
        }
        else if (element->HasValue("NODE"))
        {
            // Written with two decimals: read as floats, so that a position
            // comes back as it was saved.
            const float x = ScriptXml::Float(*element, "x", 0.0f);
            const float y = ScriptXml::Float(*element, "y", 0.0f);
            StateNode* state = owner_->FindStateByTextId(ScriptXml::Text(*element, "textid"));
            // The entry must come from an earlier GROUP element or from before the load. The node
            // takes its colour from it, as NODE elements carry none.
            const LayoutEntry* groupEntry = state ? FindEntryForGroup(state->GetGroup()) : nullptr;
            if (!groupEntry)
                continue;
            // Looked up before adding, because AddEntry accepts duplicates; loading a layout twice
            // moves the node and does not list it a second time.
            if (LayoutEntry* entry = FindEntryForState(state))
            {
                entry->SetPosition(x, y);
                entry->SetColour(groupEntry->GetColour());
                entry->SetComment(comment);
            }
            else
            {
                AddEntry(std::make_unique<LayoutEntry>(x, y, state, nullptr, nullptr, groupEntry->GetColour(),
                                                       kLayoutNode, comment));
            }
        }
        else if (element->HasValue("TRANSITION"))
        {
            const StateNode* source = owner_->FindStateByTextId(ScriptXml::Text(*element, "srcTextId"));
            // The link is searched from the source's side, so the order of the two text ids
            // matters: a link from A to B is not found by a TRANSITION from B to A.
            StateLink* link =
                source ? source->FindLink(owner_->FindStateByTextId(ScriptXml::Text(*element, "dstTextId"))) : nullptr;
            if (!link)
                continue;
            // Read again, a layout keeps one entry per transition.
            if (LayoutEntry* entry = FindEntryForTransition(link->transition.get()))
                entry->SetComment(comment);
            else
                AddEntry(std::make_unique<LayoutEntry>(0.0f, 0.0f, nullptr, nullptr, link, 0, kLayoutTransition,
                                                       comment));
        }
    }
    // Skipped elements do not count as a failure.
    return true;
}

bool StateMachineLayout::AddEntry(std::unique_ptr<LayoutEntry> entry)
{
    if (!entry)
        return false;
    // The list owns the entry from here on. It is not compared with those present, so a caller
    // that wants one entry per object has to search first.
    entries_.push_back(std::move(entry));
    return true;
}

void StateMachineLayout::AddGroupEntry(StateGroup* group, std::uint32_t colour)
{
    // The position is the same for each new group, so several of them start on one spot until they
    // are moved.
    AddEntry(std::make_unique<LayoutEntry>(kNewGroupPosition, kNewGroupPosition, nullptr, group, nullptr, colour,
                                           kLayoutGroup, nullptr));
}

LayoutEntry* StateMachineLayout::GetEntry(std::uint32_t index) const
{
    // Indexes follow the order of insertion, and those behind a removed entry move down by one.
    return index < entries_.size() ? entries_[index].get() : nullptr;
}

template <typename Match>
LayoutEntry* StateMachineLayout::FindEntry(Match match) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return match(*entry); });
    return found != entries_.end() ? found->get() : nullptr;
}

template <typename Match>
bool StateMachineLayout::RemoveEntry(Match match)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return match(*entry); });
    if (found == entries_.end())
        return false;
    // This destroys the entry, so pointers to it from GetEntry or the searches end here. Pointers
    // to other entries stay valid, as each entry is allocated on its own.
    entries_.erase(found);
    return true;
}

LayoutEntry* StateMachineLayout::FindEntryForState(const StateNode* state) const
{
    // Group and transition entries made by Load hold a null state; without the test for null, a
    // null argument would match one of them.
    return FindEntry([state](const LayoutEntry& entry) { return state && entry.GetState() == state; });
}

LayoutEntry* StateMachineLayout::FindEntryForGroup(const StateGroup* group) const
{
    // Node entries made by Load hold no group, so the search passes them by and arrives at the
    // entry with the group's colour.
    return FindEntry([group](const LayoutEntry& entry) { return group && entry.GetGroup() == group; });
}

LayoutEntry* StateMachineLayout::FindEntryForTransition(const StateTransition* transition) const
{
    return FindEntry([transition](const LayoutEntry& entry) {
        // An entry refers to the link and not to the transition itself, so the link has to be
        // tested before it is followed; group and node entries made by Load have none.
        return transition && entry.GetLink() && entry.GetLink()->transition.get() == transition;
    });
}

bool StateMachineLayout::RemoveNodeEntry(const StateNode* state)
{
    return RemoveEntry([state](const LayoutEntry& entry) {
        // The kind is tested as well, which the search by state does not do, so an entry of
        // another kind is not deleted by mistake.
        return state && entry.GetKind() == kLayoutNode && entry.GetState() == state;
    });
}

bool StateMachineLayout::RemoveGroupEntry(const StateGroup* group)
{
    return RemoveEntry([group](const LayoutEntry& entry) {
        return group && entry.GetKind() == kLayoutGroup && entry.GetGroup() == group;
    });
}

bool StateMachineLayout::RemoveTransitionEntry(const StateTransition* transition)
{
    return RemoveEntry([transition](const LayoutEntry& entry) {
        return transition && entry.GetKind() == kLayoutTransition && entry.GetLink() &&
               entry.GetLink()->transition.get() == transition;
    });
}

LayoutEntry* StateMachineLayout::FindNodeAt(float x, float y, float radius) const
{
    // The answer is the first hit and not the nearest: where two nodes both lie within the radius,
    // the one added earlier is returned.
    return FindEntry([&](const LayoutEntry& entry) {
        return entry.GetKind() == kLayoutNode && Within(x, y, entry.GetX(), entry.GetY(), radius);
    });
}

StateTransition* StateMachineLayout::FindTransitionAt(float x, float y, float radius) const
{
    // Arrow points are worked out anew from the node entries on each call, so they follow nodes
    // that have moved, and a transition needs no entry of its own to be hit.
    for (const auto& source : entries_)
    {
        if (source->GetKind() != kLayoutNode || !source->GetState())
            continue;
        const StateNode& state = *source->GetState();
        for (std::uint32_t i = 0; i < state.GetLinkCount(); ++i)
        {
            const StateLink& link = *state.GetLink(i);
            const LayoutEntry* destination = FindEntryForState(link.destination);
            if (!destination || !link.transition)
                continue;
            // From a source at (0, 0) to a destination at (300, 150) the arrow lies at (199.8,
            // 99.9). Being nearer the destination, the arrows of two opposite links between the
            // same nodes stay apart.
            const float arrowX = source->GetX() + (destination->GetX() - source->GetX()) * kArrowPoint;
            const float arrowY = source->GetY() + (destination->GetY() - source->GetY()) * kArrowPoint;
            if (Within(x, y, arrowX, arrowY, radius))
                return link.transition.get();
        }
    }
    return nullptr;
}

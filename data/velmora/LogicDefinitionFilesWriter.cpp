/*
 * Turns two tables of condition and action types into documents for the logic editor. Each table
 * row holds its parameters as one compact string; ParsedParameters expands it into slots, and
 * Definition writes these as numbered attributes of a LOGIC element. WriteDefinitions puts the
 * LIST elements first, so each document carries the names for the group and list numbers its LOGIC
 * elements use. The numbers in the tables, in the list constants and in AddLists must therefore be
 * kept in agreement by hand.
 */
#include "LogicDefinitionFilesWriter.h"

#include "DocumentFileWriter.h"

#include "vfs/DataFormat.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    // A type and its parameters, written "<kind><slot>[@<list>]:<name>"
    // and separated by ";": kind "i" reads param_int[slot], "f"
    // param_float[slot]; a list gives the choices of an integer.
    struct TypeDefinition
    {
        // Written out rather than taken from the row's position, so the numbering may have gaps:
        // the conditions skip 58, the actions 21, 27, 38 and 76.
        std::int32_t id;
        // Index into kGroups, 0 to 7.
        std::int32_t group;
        const char* name;
        // An empty string means no parameters. A name may contain ":" but not ";", which ends the
        // item.
        const char* params;
    };

    // Written as ListID and, for parameters, as pList. The number after "@" in the tables is one
    // of these typed as a digit, so renumbering a list means editing the strings too. The tables
    // have no "@0": pList 0 is also what a parameter without choices gets.
    constexpr std::int32_t kGroupList = 0;
    constexpr std::int32_t kQuestStatusList = 1;
    constexpr std::int32_t kPartyList = 2;
    constexpr std::int32_t kRelationList = 3;
    constexpr std::int32_t kOnOffList = 4;

    // Menu groups, entry g naming group g.
    constexpr std::array<const char*, 8> kGroups = {"Other",  "Timers",  "Player",  "Ships",
                                                    "Fleets", "Storage", "Screens", "Story"};

    // Slots may start above 0 or leave gaps, since each slot number is an index into the parameter
    // arrays. Condition 4 begins at f1, so slot 0 is written as an unused one and its ParamCount
    // is 5, not 4.
    constexpr TypeDefinition kConditions[] = {
        {1, 1, "Timer above", "i0:Timer;f1:Seconds"},
        {2, 1, "Timer below", "i0:Timer;f1:Seconds"},
        {3, 4, "Fleet or camera near point", "i0:Fleet;f1:X;f2:Z;f3:Distance;i4:Target fleet"},
        {4, 2, "Player near point", "f1:X;f2:Y;f3:Z;f4:Distance"},
        {5, 2, "Player speed above", "f0:Speed"},
        {6, 4, "Fleet inactive", "i0:Fleet"},
        {7, 2, "Cash above", "i0:Cash"},
        {8, 2, "Cash below", "i0:Cash"},
        {9, 5, "Storage integer above", "i0:Storage;i1:Value"},
        {10, 5, "Storage integer below", "i0:Storage;i1:Value"},
        {11, 5, "Storage float above", "i0:Storage;f1:Value"},
        {12, 5, "Storage float below", "i0:Storage;f1:Value"},
        {13, 3, "Ship farther from player", "i0:Ship;f1:Distance"},
        {14, 3, "Salvage sold above", "i0:Amount;i1:Carrier"},
        {15, 6, "Docked screen shown", ""},
        {16, 2, "Player docking with", "i0:Carrier"},
        {17, 3, "Living ship near player", "i0:Ship;f1:Distance"},
        {18, 3, "Ship near player", "i0:Ship;f1:Distance"},
        {19, 3, "Ship docking with", "i0:Ship;i1:Carrier"},
        {20, 3, "Ship near living ship", "i0:Ship;i1:Other ship;f2:Distance"},
        {21, 3, "Ships near each other", "i0:Ship;i1:Other ship;f2:Distance"},
        {22, 6, "Docked screen shown", ""},
        {23, 2, "Player flies ship", "i0:Ship"},
        {24, 2, "Player ship lost", ""},
        {25, 3, "Ship destroyed", "i0:Ship"},
        {26, 3, "Alive ships of party below", "i0:Count;i1@2:Party"},
        {27, 3, "Alive ships of party above", "i0:Count;i1@2:Party"},
        {28, 2, "Player not docking with", "i0:Carrier"},
        {29, 3, "Last kill by party", "i0@2:Party"},
        {30, 4, "Fleet or camera far from point", "i0:Fleet;f1:X;f2:Z;f3:Distance;i4:Target fleet"},
        {31, 2, "Player storage above", "i0:Amount"},
        {32, 4, "Fleet of party near point", "i0@2:Party;f1:Radius;f2:X;f3:Z"},
        {33, 2, "Player targets ship", "i0:Ship"},
        {34, 2, "Player targets a part", ""},
        {35, 2, "Player weapon selected", "i0:Weapon"},
        {36, 2, "Player shield above %", "i0:Percent"},
        {37, 2, "Player shield below %", "i0:Percent"},
        {38, 2, "Player energy above %", "i0:Percent"},
        {39, 2, "Player energy below %", "i0:Percent"},
        {40, 2, "Ship ahead of player", "i0:Ship;f1:Degrees"},
        {41, 2, "Player ammunition above", "i0:Amount;i1:Cannon"},
        {42, 2, "Player ammunition below", "i0:Amount;i1:Cannon"},
        {43, 2, "Nearest target key pressed", ""},
        {44, 2, "Next mission target key pressed", ""},
        {45, 2, "Player x above", "f0:X"},
        {46, 2, "Player x below", "f0:X"},
        {47, 2, "Player y above", "f0:Y"},
        {48, 2, "Player y below", "f0:Y"},
        {49, 2, "Player z above", "f0:Z"},
        {50, 2, "Player z below", "f0:Z"},
        {51, 6, "Flight screen, nothing playing", ""},
        {52, 3, "Salvage price above", "i0:Price;i1:Carrier"},
        {53, 3, "Salvage price below", "i0:Price;i1:Carrier"},
        {54, 2, "Player hull below %", "i0:Percent"},
        {55, 2, "Ship not ahead of player", "i0:Ship;f1:Degrees"},
        {56, 3, "Ship without cannons", "i0:Ship"},
        {57, 4, "No fleet of party near point", "i0@2:Party;f1:Radius;f2:X;f3:Z"},
        {59, 4, "Home under attack", ""},
    };

    // The highest slot in use is 7, as in action 15, so no type writes more than eight parameters.
    // Integers and floats share one run of slot numbers: action 24 has integers in 0 and 1 and its
    // float in 2.
    constexpr TypeDefinition kActions[] = {
        {1, 0, "Activate node", "i0:Node"},
        {2, 0, "Deactivate node", "i0:Node"},
        {3, 0, "Remove node", "i0:Node"},
        {4, 3, "Spawn ship beside ship", "i0:New ship;i1:Fleet;i2:SHIP record;i3@2:Party;i4:Tactic;i5:Beside;f6:Up"},
        {5, 4, "Set party relation", "i0@2:Party;i1@2:Other party;i2@3:Relation"},
        {6, 1, "Add timer counting up", "i0:Timer;f1:Seconds"},
        {7, 1, "Add timer counting down", "i0:Timer;f1:Seconds"},
        {8, 1, "Set timer", "i0:Timer;f1:Seconds"},
        {9, 1, "Add to timer", "i0:Timer;f1:Seconds"},
        {10, 1, "Reset timer", "i0:Timer"},
        {11, 7, "Show message", "i0:Message;i1:Timer;i2:Storage;i3:Maximum;f4:Seconds;i5:Colour"},
        {12, 1, "Pause timer", "i0:Timer"},
        {13, 3, "Place salvage", "f0:X;f1:Y;f2:Z;i3:Behind ship"},
        {14, 4, "Move fleet", "i0:Fleet;i1:Order;i2:Target fleet;f3:X;f4:Z"},
        {15, 3, "Spawn ship at point", "i0:New ship;i1:Fleet;i2:SHIP record;i3@2:Party;i4:Tactic;f5:X;f6:Y;f7:Z"},
        {16, 4, "Remove fleet", "i0:Fleet"},
        {17, 3, "Destroy ship", "i0:Ship;i1@4:With effects"},
        {18, 3, "Clear salvage sold", "i0:Carrier"},
        {19, 3, "Salvage price", "i0:Price;i1:Carrier;i2@4:Add"},
        {20, 3, "Place special object", "i2:Kind;f3:X;f4:Y;f5:Z;f6:Turn;f7:Pitch"},
        {22, 3, "Mark ship destroyed", "i0:Ship"},
        {23, 2, "Add cash", "i0:Cash"},
        {24, 5, "Add storage", "i0:Storage;i1:Integer;f2:Float"},
        {25, 5, "Set storage integer", "i0:Storage;i1:Value"},
        {26, 5, "Set storage float", "i0:Storage;f1:Value"},
        {28, 5, "Add to storage", "i0:Storage;i1:Integer;f2:Float"},
        {29, 0, "Merge logic file", "i0:Logic file"},
        {30, 0, "Load mission file", "i0:Mission file"},
        {31, 7, "Play dialog", "i0:Dialog"},
        {32, 3, "Place ammunition", "f0:X;f1:Y;f2:Z;i3:Behind ship"},
        {33, 7, "Add quest", "i0:Quest;i1:Objective fleet;f2:X;f3:Z"},
        {34, 7, "Set quest status", "i0:Quest;i1@1:Status"},
        {35, 3, "Dock ship at carrier", "i0:Ship;i1:Carrier"},
        {36, 3, "Set ship party", "i0:Ship;i1@2:Party"},
        {37, 4, "Set fleet party", "i0:Fleet;i1@2:Party"},
        {39, 2, "Earn achievement", "i0:Achievement"},
        {40, 2, "Target ship", "i0:Ship"},
        {41, 1, "Resume timer", "i0:Timer"},
        {42, 7, "Play radio message", "i0:Message"},
        {43, 3, "Upgrade price", "i0:Carrier;f1:Price"},
        {44, 0, "Lock saving", "i0@4:Locked"},
        {45, 2, "Lock firing", "i0@4:Locked"},
        {46, 3, "Order: attack ship", "i0:Fleet;i1:Ship;i2:Target"},
        {47, 2, "Add storage to player", "i0:Amount"},
        {48, 3, "Order 48 (no effect)", "i0:Fleet;i1:Ship"},
        {49, 3, "Order: stop", "i0:Fleet;i1:Ship"},
        {50, 3, "Order: hold", "i0:Fleet;i1:Ship;f2:Argument"},
        {51, 3, "Order: fly to point", "i0:Fleet;i1:Ship;f2:X;f3:Y;f4:Z;f5:Argument"},
        {52, 3, "Order 52 (no effect)", "i0:Fleet;i1:Ship"},
        {53, 3, "Order 53 (no effect)", "i0:Fleet;i1:Ship"},
        {54, 3, "Order: dock at", "i0:Fleet;i1:Ship;i2:Carrier"},
        {55, 3, "Order: undock", "i0:Ship;i1:Ship of order"},
        {56, 4, "Set fleet map quad", "i0:Fleet;i1:Quad"},
        {57, 4, "Deactivate fleet", "i0:Fleet"},
        {58, 7, "Remove messages", "i0:Message"},
        {59, 7, "Clear messages", ""},
        {60, 3, "Ship immune", "i0:Ship;i1@4:Immune"},
        {61, 3, "Forget last kill", ""},
        {62, 7, "Play sound", "i0:Sound"},
        {63, 4, "Fleet attack radius", "i0:Fleet;f1:Radius"},
        {64, 2, "Give player cannon", "i0:CANNON record"},
        {65, 0, "Chapter to save", "i0:Chapter;i1:Fleet"},
        {66, 4, "Destroy fleet near point", "i0@2:Party;f1:Radius;f2:X;f3:Z"},
        {67, 2, "Add points", "i0:Points"},
        {68, 4, "Fleet scanner range", "i0:Fleet;f1:Range"},
        {69, 4, "Points for fleet near point", "i0@2:Party;f1:Radius;f2:X;f3:Z;i4:Factor"},
        {70, 6, "Show screen", "i0:Screen;i1:Game over text"},
        {71, 3, "Disable engines", "i0:Ship;i1@4:Disabled"},
        {72, 3, "Show ships", "i0:First ship;i1:Last ship;i2@4:Shown"},
        {73, 7, "Cutscene", "i0:Cutscene"},
        {74, 7, "Outro", "i0:Outro"},
        {75, 7, "Dialog cutscene", "i0:Dialog"},
        {77, 6, "Fade in", ""},
        {78, 0, "Replace planet 3", ""},
        {79, 3, "Add ship vector", "i0:Ship;i1:Target;i2:Kind"},
        {80, 3, "Remove ship vector", "i0:Ship;i1@4:All"},
        {81, 7, "Quest objectives", "i0:Quest;i1:Fleet;i2:Fleet;i3:Fleet;i4:Fleet;i5:Fleet;i6:Fleet;i7:Fleet"},
        {82, 3, "Watch ships", "i0:Ship;i1:Ship;i2:Ship;i3:Ship;i4:Ship;i5:Ship;i6:Ship;i7:Ship"},
        {83, 2, "Allow cockpit view", "i0@4:Allowed"},
    };

    struct Parameter
    {
        // 0 for an unused slot, 1 for an integer, 2 for a float.
        std::int32_t type = 0;
        // One of the list constants, or 0 when the item names no list.
        std::int32_t list = 0;
        std::string name;
    };

    // "i1@2:Party" -> slot 1, integer, list 2, "Party".
    std::vector<Parameter> ParsedParameters(std::string_view text)
    {
        std::vector<Parameter> slots;
        // Takes one item off the front per pass; empty text leaves no slots.
        while (!text.empty())
        {
            const std::size_t end = text.find(';');
            const std::string_view item = text.substr(0, end);
            // The last item has no ";" after it. npos + 1 would wrap to 0 and hand back the whole
            // text, so the loop would never end; an empty view stops it.
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            const std::size_t colon = item.find(':');
            const std::size_t at = item.find('@');
            // Without "@", find gives npos, the largest value, so the colon ends the slot number.
            // In "i1@2:Party" at is 2 and colon is 4, so the slot is the one character at position
            // 1. An "@" inside the name, after the colon, doesn't count.
            const std::size_t slotEnd = at < colon ? at : colon;
            // stoi throws when there are no digits, so each item must have a number after its kind
            // letter.
            const auto slot = static_cast<std::size_t>(std::stoi(std::string(item.substr(1, slotEnd - 1))));
            // Grows to the highest slot seen, whatever the order of the items; skipped slots keep
            // type 0, list 0 and an empty name. The reference below is taken only after this, as
            // growing can move the elements.
            if (slots.size() <= slot)
                slots.resize(slot + 1);
            Parameter& parameter = slots[slot];
            // Every letter but "i" counts as a float.
            parameter.type = item[0] == 'i' ? 1 : 2;
            // For "i1@2:Party" this takes 4 - 2 - 1 = 1 character from position 3, giving list 2.
            if (at < colon)
                parameter.list = std::stoi(std::string(item.substr(at + 1, colon - at - 1)));
            parameter.name = std::string(item.substr(colon + 1));
        }
        return slots;
    }

    // One choice of a list: Value is the number, Text what it is called.
    DocumentElement ListEntry(std::int32_t list, std::int32_t value, const char* text)
    {
        return DocumentElement("LIST").Int("ListID", list).Int("Value", value).Int("Group", 0).Text("Text", text);
    }

    // Adds 24 entries: 8 groups, 3 quest states, 8 parties, 3 relations and 2 for no and yes. Both
    // documents get them all, though the conditions refer only to groups and parties.
    void AddLists(std::vector<DocumentElement>& out)
    {
        // The position in kGroups becomes the value, so a new group belongs at the end; inserting
        // one earlier would shift the names of the groups after it.
        for (std::size_t group = 0; group < kGroups.size(); ++group)
            out.push_back(ListEntry(kGroupList, static_cast<std::int32_t>(group), kGroups[group]));
        out.push_back(ListEntry(kQuestStatusList, 0, "Active"));
        out.push_back(ListEntry(kQuestStatusList, 1, "Complete"));
        out.push_back(ListEntry(kQuestStatusList, 2, "Failed"));
        static constexpr const char* kParties[] = {"Player", "Allies", "Raiders", "Party 3",
                                                   "Party 4", "Party 5", "Party 6", "Party 7"};
        // The bound is the length of kParties and has to change with it.
        for (std::int32_t party = 0; party < 8; ++party)
            out.push_back(ListEntry(kPartyList, party, kParties[party]));
        out.push_back(ListEntry(kRelationList, 0, "Neutral"));
        out.push_back(ListEntry(kRelationList, 1, "Hostile"));
        out.push_back(ListEntry(kRelationList, 2, "Allied"));
        out.push_back(ListEntry(kOnOffList, 0, "No"));
        out.push_back(ListEntry(kOnOffList, 1, "Yes"));
    }

    DocumentElement Definition(const TypeDefinition& type)
    {
        // The count that follows is of slots, not items: action 20 lists six parameters in slots 2
        // to 7 and gets a ParamCount of 8, with the first two named "-".
        const std::vector<Parameter> parameters = ParsedParameters(type.params);
        DocumentElement element("LOGIC");
        element.Int("ID", type.id).Int("group", type.group).Text("Name", type.name);
        element.Int("ParamCount", static_cast<std::int32_t>(parameters.size()));
        for (std::size_t k = 0; k < parameters.size(); ++k)
        {
            // Attributes count from 1 while slots count from 0: slot 0 becomes PName1, pType1 and
            // pList1.
            const std::string number = std::to_string(k + 1);
            // Slots a type does not use stay unnamed and cannot be edited.
            const Parameter& parameter = parameters[k];
            element.Text("PName" + number, parameter.name.empty() ? "-" : parameter.name);
            element.Int("pType" + number, parameter.type).Int("pList" + number, parameter.list);
        }
        return element;
    }

    // The span lets tables of different lengths, 58 conditions and 79 actions, share one path;
    // with the lists the documents hold 82 and 103 elements.
    bool WriteDefinitions(const DemoSetFolder& folder, std::string_view relative,
                          std::span<const TypeDefinition> types)
    {
        std::vector<DocumentElement> elements;
        AddLists(elements);
        for (const TypeDefinition& type : types)
            elements.push_back(Definition(type));
        DocumentHeader header;
        header.kind = "LOGD";
        return DocumentFileWriter::Write(folder, relative, PT_TML, header, elements);
    }
}

bool LogicDefinitionFilesWriter::Write(const DemoSetFolder& folder)
{
    // The conditions come first: if they can't be written, the actions aren't attempted, and if
    // only the actions fail, the conditions document has already been written.
    return WriteDefinitions(folder, "Parameters/Editor-Logic-Conditions.tml", kConditions) &&
           WriteDefinitions(folder, "Parameters/Editor-Logic-Actions.tml", kActions);
}

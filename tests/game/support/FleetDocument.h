#pragma once

#include "game/world/FleetManager.h"

#include "core/ElementAttributes.h"

#include "DocumentRoundTrip.h"
#include "ParameterFileWriter.h"

#include <string>
#include <utility>
#include <vector>

// FLEET elements as mission files and saves hold them, read into the fleet
// manager the way the game-state document does.

// Every FLEET element of the document joins the manager in document order.
inline void ReadFleets(const std::string& bytes, bool xml, bool fromSave)
{
    DocumentRoundTrip(xml).Read(bytes, [fromSave](const std::string& name, ElementAttributes& attributes) {
        if (name == "FLEET")
            FleetManager::Instance().ReadFleet(attributes, fromSave);
    });
}

inline std::string MissionFleets(const std::vector<ParameterElement>& fleets)
{
    const std::vector<std::uint8_t> bytes = WriteParameterDocument(fleets, false);
    return std::string(bytes.begin(), bytes.end());
}

// A fleet of party 2 at (10, 0, 20) with 200 hit points and speed 4, its
// ships in tier 2 of ship file 7, without an order; the changes replace or
// join its attributes.
inline ParameterElement FleetElement(std::int32_t id,
                                     const std::vector<std::pair<std::string, ParameterValue>>& changes)
{
    ParameterElement fleet{"FLEET",
                           {{"ID", id},
                            {"loadFileID", 7},
                            {"tierID", 2},
                            {"party", 2},
                            {"speed", 4.0f},
                            {"pos", Vec4Value{10.0f, 0.0f, 20.0f, 1.0f}},
                            {"HP", 200.0f},
                            {"tactic", 0},
                            {"inactiveTime", 0.0f}}};
    return WithChanges(std::move(fleet), changes);
}
